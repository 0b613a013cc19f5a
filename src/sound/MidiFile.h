#pragma once
// A look at a Standard MIDI File before it is handed to the synthesiser, which
// accepts anything at first and only fails later.

#include <QByteArray>

namespace midifile {

// The tick of the file's last event (its longest track's end), or -1 when the
// file is no Standard MIDI File a player can use: not beginning with "MThd", a
// broken header or track, fewer tracks than announced, time in SMPTE frames.
// 0 means the file is sound but has no playing time.
qint64 lengthInTicks(const QByteArray &data);

} // namespace midifile
