/*
 * Keeps the files of recovery copies: each record and RTF is named after its owner process (pid,
 * start ticks, boot id, window number), so a later start can tell copies of dead processes from
 * live ones. listCopies reads the records, newest first. claim renames one to the claiming
 * process's name, so only one process gets it. readCopy checks size and SHA-256 before the RTF is
 * used. removeCopy, setAside and removeStrayCopies clear copies that were handled, that were
 * unreadable or that no record names.
 */
#include "desktop/RecoveryStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace recovery {

namespace {

// Captures pid, start ticks, boot id (empty when the boot id could not be read) and window number,
// e.g. "1234-5678-ab12cd34-1.record".
const QRegularExpression RecordName(QStringLiteral("^(\\d+)-(\\d+)-([0-9a-z]*)-(\\d+)\\.record$"));
// The record's stem plus a generation, e.g. "1234-5678-ab12cd34-1.3.rtf"; the same first three
// captures let ownerFromMatch read the owner.
const QRegularExpression CopyName(QStringLiteral("^(\\d+)-(\\d+)-([0-9a-z]*)-\\d+\\.\\d+\\.rtf$"));
constexpr qint64 MaxRecordBytes = 64 * 1024;

// Gives an empty array when the file cannot be opened or is larger than limit, so a missing or
// oversized file parses as nothing.
QByteArray readSmallFile(const QString &path, qint64 limit)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > limit) return {};
    return f.readAll();
}

// Field 22 of /proc/<pid>/stat; the command name before it may hold blanks and parentheses.
std::optional<quint64> startTicksOf(qint64 pid)
{
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/%1/stat").arg(pid), 4096);
    // The last ')' closes the command name even when the name holds one; close + 2 skips ") " to
    // reach the state field.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is field 3 (state), so field 22 is fields[19].
    if (fields.size() < 20) return std::nullopt;
    bool ok = false;
    const quint64 ticks = fields[19].toULongLong(&ok);
    return ok ? std::optional<quint64>(ticks) : std::nullopt;
}

QString bootId()
{
    // Computed once per process: dashes dropped, the first eight characters lowercased; empty when
    // the file cannot be read.
    static const QString id = [] {
        QString s = QString::fromLatin1(readSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id"), 128)).trimmed();
        s.remove(QLatin1Char('-'));
        return s.left(8).toLower();
    }();
    return id;
}

std::optional<ProcessIdentity> ownerFromMatch(const QRegularExpressionMatch &m)
{
    // No match, or a pid or start-ticks field that does not parse as a number, gives nullopt, and
    // listCopies then skips the file.
    if (!m.hasMatch()) return std::nullopt;
    ProcessIdentity p;
    bool okPid = false, okStart = false;
    p.pid = m.captured(1).toLongLong(&okPid);
    p.startTicks = m.captured(2).toULongLong(&okStart);
    p.boot = m.captured(3);
    if (!okPid || !okStart) return std::nullopt;
    return p;
}

} // namespace

QString ProcessIdentity::fileStem() const
{
    return QStringLiteral("%1-%2-%3").arg(pid).arg(startTicks).arg(boot);
}

ProcessIdentity currentProcess()
{
    ProcessIdentity p;
    p.pid = ::getpid();
    // 0 when /proc cannot be read, so such a process's identity rests on pid and boot id only.
    p.startTicks = startTicksOf(p.pid).value_or(0);
    p.boot = bootId();
    return p;
}

bool isRunning(const ProcessIdentity &process)
{
    if (process.pid <= 0) return false;
    // An empty boot id on either side skips this check rather than failing it.
    if (!process.boot.isEmpty() && !bootId().isEmpty() && process.boot != bootId()) return false; // from before a restart
    // The same pid with another start time is a reused pid, so the owner counts as gone.
    if (const auto ticks = startTicksOf(process.pid)) return *ticks == process.startTicks;
    if (QFileInfo::exists(QStringLiteral("/proc/self/stat"))) return false; // /proc works and the pid is gone
    // No /proc: all we can ask is whether the pid exists.
    return ::kill(pid_t(process.pid), 0) == 0 || errno == EPERM;
}

QByteArray recordBytes(const Record &r)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), r.name);
    o.insert(QStringLiteral("saved"), r.saved.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("pid"), r.pid);
    o.insert(QStringLiteral("rtf"), r.rtfFile);
    o.insert(QStringLiteral("size"), r.size);
    o.insert(QStringLiteral("sha256"), QString::fromLatin1(r.sha256));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Absent fields read as empty, invalid or -1 (size), so each of them fails the check below.
std::optional<Record> parseRecord(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    Record r;
    r.name = o.value(QStringLiteral("name")).toString();
    r.saved = QDateTime::fromString(o.value(QStringLiteral("saved")).toString(), Qt::ISODateWithMs);
    r.pid = o.value(QStringLiteral("pid")).toInteger();
    r.rtfFile = o.value(QStringLiteral("rtf")).toString();
    r.size = o.value(QStringLiteral("size")).toInteger(-1);
    r.sha256 = o.value(QStringLiteral("sha256")).toString().toLatin1();
    // The RTF must be a plain name beside the record, never a path elsewhere.
    if (r.name.isEmpty() || !r.saved.isValid() || r.size < 0 || r.sha256.size() != 64 || r.rtfFile.isEmpty()
        || r.rtfFile.contains(QLatin1Char('/')) || r.rtfFile.startsWith(QLatin1Char('.')) || !CopyName.match(r.rtfFile).hasMatch())
        return std::nullopt;
    return r;
}

QList<Found> listCopies(const QString &folder)
{
    QList<Found> found;
    const QDir dir(folder);
    for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("*.record")}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = RecordName.match(fi.fileName());
        const auto owner = ownerFromMatch(m);
        // A record whose content does not parse is still listed, with an empty record, so the
        // caller can set it aside.
        if (!owner) continue; // not one of ours
        Found f;
        f.recordPath = fi.filePath();
        f.owner = *owner;
        f.seq = m.captured(4).toInt();
        f.record = parseRecord(readSmallFile(fi.filePath(), MaxRecordBytes));
        found.append(f);
    }
    auto when = [](const Found &f) {
        return f.record ? f.record->saved : QFileInfo(f.recordPath).lastModified();
    };
    // Newest first by the saved time, or by the file's modification time when the record is
    // unreadable; ties keep directory order.
    std::stable_sort(found.begin(), found.end(), [&](const Found &a, const Found &b) { return when(a) > when(b); });
    return found;
}

QString claim(const Found &copy, const ProcessIdentity &owner, int seq)
{
    // The new name carries the claimant's stem, so other processes now see a running owner and
    // leave the copy alone.
    const QString target = QFileInfo(copy.recordPath).dir().filePath(QStringLiteral("%1-%2.record").arg(owner.fileStem()).arg(seq));
    // rename() is atomic: of two processes taking the same copy, one finds it gone.
    if (::rename(QFile::encodeName(copy.recordPath).constData(), QFile::encodeName(target).constData()) != 0) return {};
    return target;
}

std::optional<QByteArray> readCopy(const QString &folder, const Record &record)
{
    QFile f(QDir(folder).filePath(record.rtfFile));
    // Size is checked before and after reading; the stored hash must equal toHex's lowercase form.
    if (!f.open(QIODevice::ReadOnly) || f.size() != record.size) return std::nullopt;
    QByteArray data = f.readAll();
    if (data.size() != record.size) return std::nullopt;
    if (QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() != record.sha256) return std::nullopt;
    return data;
}

void removeCopy(const QString &recordPath, const std::optional<Record> &record)
{
    // The record goes even when it did not parse; the RTF only when its name is known.
    QFile::remove(recordPath);
    if (record) QFile::remove(QFileInfo(recordPath).dir().filePath(record->rtfFile));
}

QString setAside(const QString &recordPath, const std::optional<Record> &record)
{
    const QDir dir = QFileInfo(recordPath).dir();
    const QString aside = dir.filePath(QStringLiteral("unreadable"));
    QDir().mkpath(aside);
    auto move = [&](const QString &name) {
        const QString from = dir.filePath(name);
        if (!QFileInfo::exists(from)) return;
        QString to = QDir(aside).filePath(name);
        // A name already in the folder becomes "2.name", then "3.name" and so on, until one is
        // free.
        for (int n = 2; QFileInfo::exists(to); ++n) to = QDir(aside).filePath(QStringLiteral("%1.%2").arg(n).arg(name));
        if (!QFile::rename(from, to)) QFile::remove(from); // never offered again either way
    };
    move(QFileInfo(recordPath).fileName());
    if (record) move(record->rtfFile);
    return aside;
}

void removeStrayCopies(const QString &folder)
{
    const QDir dir(folder);
    QSet<QString> named;
    // Only parsed records name their RTF, so the RTF of an unreadable record counts as stray once
    // its owner is gone.
    for (const Found &f : listCopies(folder))
        if (f.record) named.insert(f.record->rtfFile);
    for (const QString &name : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files)) {
        const auto owner = ownerFromMatch(CopyName.match(name));
        // An RTF whose name does not match CopyName is not ours and is never removed.
        if (owner && !named.contains(name) && !isRunning(*owner)) QFile::remove(dir.filePath(name));
    }
}

bool makeFolder(const QString &folder)
{
    // mkpath also succeeds when the folder exists, so the permissions are set again on every call.
    if (!QDir().mkpath(folder)) return false;
    // Unsaved documents are private: the folder is the owner's only.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QFileInfo(folder).isDir();
}

} // namespace recovery
