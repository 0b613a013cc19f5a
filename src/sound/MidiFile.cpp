/*
 * Measures a Standard MIDI File without playing it. lengthInTicks checks the header chunk, walks
 * the chunks in order and hands each MTrk body to trackLength, which steps through the events with
 * a bounds-checked Reader and adds up the delta times. Any failed check makes the whole file -1;
 * otherwise the result is the largest end tick among the tracks.
 */
#include "sound/MidiFile.h"

#include <QtEndian>

namespace midifile {

namespace {

// A cursor over a byte range. Once a read runs past the end, ok stays false and reads return 0, so
// a caller can test ok once after several reads.
struct Reader {
    const uchar *p;
    const uchar *end;
    bool ok = true;

    uchar byte()
    {
        if (p >= end) {
            ok = false;
            return 0;
        }
        return *p++;
    }
    // Variable-length quantity: at most four bytes.
    quint32 varlen()
    {
        // Seven bits per byte, with the high bit meaning more follows: 0x81 0x00 gives 1·128 + 0 =
        // 128. A fourth byte still flagged clears ok.
        quint32 v = 0;
        for (int i = 0; i < 4; ++i) {
            const uchar b = byte();
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    void skip(quint32 n)
    {
        if (quint64(end - p) < n) ok = false;
        else p += n;
    }
};

// The track's end tick, or -1 when its events do not parse.
qint64 trackLength(const uchar *data, qsizetype size)
{
    Reader r{data, data + size};
    qint64 tick = 0;
    uchar running = 0;
    while (r.ok && r.p < r.end) {
        tick += r.varlen();
        uchar status = r.byte();
        if (!r.ok) break;
        // Running status: a data byte where a status is due reuses the last channel status. It
        // fails when none is in force, as right after a meta or system-exclusive event.
        if (status < 0x80) {
            if (!running) return -1;
            --r.p; // a data byte: the last status runs on
            status = running;
        }
        if (status == 0xFF) {
            const uchar type = r.byte();
            const quint32 len = r.varlen();
            r.skip(len);
            if (type == 0x2F) return r.ok ? tick : -1;
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            r.skip(r.varlen());
            running = 0;
        } else if (status >= 0xF0) {
            return -1; // no other system messages belong in a file
        } else {
            running = status;
            // Program change and channel pressure carry one data byte, and every other channel
            // message carries two. A data byte with its high bit set rejects the track.
            const int count = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            for (int i = 0; i < count; ++i)
                if (r.byte() & 0x80) return -1;
        }
    }
    return r.ok ? tick : -1;
}

} // namespace

qint64 lengthInTicks(const QByteArray &data)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    if (size < 14 || !data.startsWith("MThd")) return -1;
    const quint32 headerLength = qFromBigEndian<quint32>(p + 4);
    if (headerLength < 6 || headerLength > quint64(size) - 8) return -1;
    const quint16 format = qFromBigEndian<quint16>(p + 8);
    const quint16 tracks = qFromBigEndian<quint16>(p + 10);
    const quint16 division = qFromBigEndian<quint16>(p + 12);
    if (format > 2 || tracks == 0 || division == 0 || (division & 0x8000)) return -1;

    qint64 longest = 0;
    int found = 0;
    qsizetype at = 8 + qsizetype(headerLength);
    // Only MTrk chunks count toward the announced number. For example, tracks ending at 960 and
    // 1920 give 1920.
    while (found < tracks) {
        if (size - at < 8) return -1;
        const quint32 length = qFromBigEndian<quint32>(p + at + 4);
        if (length > quint64(size - at - 8)) return -1;
        if (data.mid(at, 4) == "MTrk") {
            const qint64 t = trackLength(p + at + 8, length);
            if (t < 0) return -1;
            longest = std::max(longest, t);
            ++found;
        } // chunks of other kinds are skipped, as the format allows
        at += 8 + qsizetype(length);
    }
    return longest;
}

} // namespace midifile
