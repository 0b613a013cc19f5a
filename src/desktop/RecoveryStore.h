#pragma once
// Recovery copies on disk: the document as RTF plus a small record (its name, the
// time, the writing process), in the user's recovery folder.
//
// A record's file name names the process that owns the copy:
//   <pid>-<start>-<boot>-<seq>.record   start = the process's start time since boot,
//                                       boot = the start of this boot's id, seq = a window
// so a copy is another running Quillet's exactly when that process still runs with
// the same start time in the same boot; a recycled pid does not count. Taking over
// a dead process's copy renames its record to the new owner, which only one
// process can do. The record is written last and names its RTF with size and
// SHA-256, so a record on disk always points at a whole copy, or the copy is
// known to be damaged.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace recovery {

struct ProcessIdentity {
    qint64 pid = 0;
    quint64 startTicks = 0;   // /proc/<pid>/stat start time
    QString boot;             // first characters of the boot id
    QString fileStem() const; // "<pid>-<start>-<boot>"
    bool operator==(const ProcessIdentity &) const = default;
};

ProcessIdentity currentProcess();
bool isRunning(const ProcessIdentity &process);

struct Record {
    QString name;         // CurrentFileName when it was written ("Untitled" included)
    QDateTime saved;
    qint64 pid = 0;       // the process that wrote it
    QString rtfFile;      // beside the record
    qint64 size = 0;
    QByteArray sha256;    // hex
};

QByteArray recordBytes(const Record &r);
std::optional<Record> parseRecord(const QByteArray &data);

// A record found on disk with its owner.
struct Found {
    QString recordPath;
    ProcessIdentity owner;
    int seq = 0;
    std::optional<Record> record; // empty when the record itself is unreadable
};

// Every record in folder, newest first (unreadable ones by their file time).
QList<Found> listCopies(const QString &folder);

// Renames a dead process's record to owner/seq. Empty when another process got it first.
QString claim(const Found &copy, const ProcessIdentity &owner, int seq);

// The RTF of a record, checked against its size and hash; empty when it does not match.
std::optional<QByteArray> readCopy(const QString &folder, const Record &record);

// Removes a record and its RTF.
void removeCopy(const QString &recordPath, const std::optional<Record> &record);

// Moves a record and its RTF (when there is one) into folder/unreadable; returns that folder.
QString setAside(const QString &recordPath, const std::optional<Record> &record);

// RTF files of processes that are gone and that no record names (a write cut off
// between the copy and its record).
void removeStrayCopies(const QString &folder);

// Makes the private recovery folder (owner only). False when it cannot be made.
bool makeFolder(const QString &folder);

} // namespace recovery
