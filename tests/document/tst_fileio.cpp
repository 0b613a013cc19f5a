/*
 * Unit tests for the fileio functions: plain-text decoding and encoding, document export,
 * file-type detection, save messages and atomicWrite. The table-driven tests pair each *_data
 * method with its test, and the test reads one row at a time through QFETCH. The save tests build
 * real scenes in a temporary folder: read-only files, dangling links, full file systems and killed
 * writers. After each save they check the target's bytes, its mode and the folder listing. Scenes
 * that need other privileges, limits or mounts run in a forked child, which sends a ChildReport
 * back through a pipe.
 */
#include "document/FileIO.h"

#include <QDir>
#include <QRandomGenerator>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fileio;

// These registrations let the enums serve as QTest data columns and as QCOMPARE operands.
Q_DECLARE_METATYPE(fileio::LineBreak)
Q_DECLARE_METATYPE(fileio::TextEncoding)
Q_DECLARE_METATYPE(fileio::FileType)
Q_DECLARE_METATYPE(fileio::SaveResult::Status)

namespace {

// Used both as user id and as group id when files are handed to another owner or privileges are
// dropped.
constexpr uid_t kNobody = 65534;

// Encodes each QChar as two bytes, so characters outside the BMP come out as their surrogate pair.
// For example, 'A' (0x0041) gives 00 41 big-endian and 41 00 little-endian.
QByteArray utf16(const QString &s, bool bigEndian)
{
    QByteArray out;
    for (const QChar c : s) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}

// On failure it returns a marker instead of an empty array, so a missing file never compares equal
// to expected empty content.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Truncates, writes every byte and then sets the mode explicitly, so the umask cannot change the
// permissions a test relies on.
bool writeBytes(const QString &path, const QByteArray &data, mode_t mode = 0644)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size()
        && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Uses lstat, so for a symlink it reports the link itself. Masking with 07777 keeps the
// permission, setuid, setgid and sticky bits and drops the file type; mode_t(-1) means the path
// could not be examined.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}

// Lists every entry including hidden ones, so a leftover dot-prefixed temporary file shows up in
// the comparisons.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The stored text is written into the link as given, so relative targets resolve against the
// link's folder.
bool makeLink(const QString &stored, const QString &link)
{
    return ::symlink(QFile::encodeName(stored).constData(), QFile::encodeName(link).constData()) == 0;
}

int chownPath(const QString &path, uid_t uid)
{
    // lchown changes a link itself rather than its target, and the group is set to the same number
    // as the user.
    return ::lchown(QFile::encodeName(path).constData(), uid, gid_t(uid));
}

// What a forked child found out; plain data so it can cross a pipe.
struct ChildReport {
    // This is the first member, so ChildReport{err} fills only this field. It is set to -1 when no
    // full report arrived.
    int skipErrno = 0; // the child could not build its scene (no privileges for it)
    // Holds SaveResult::Status as an int, because only plain bytes cross the pipe.
    int status = -1;
    int errorNumber = 0;
    // These three fields are 0/1 flags and a count that the child computes before it exits, since
    // the parent never sees the child's view of the file system.
    int contentAsExpected = 0;
    int modeKept = 0;
    int entryCount = -1;
};

// Runs fn in a child process, so it may drop privileges, change limits or
// mount file systems without touching the test process.
template <typename Fn>
ChildReport runInChild(Fn fn)
{
    // fds[0] is the read end kept by the parent, and fds[1] is the write end used by the child.
    int fds[2];
    if (::pipe(fds) != 0)
        qFatal("pipe: %s", std::strerror(errno));
    const pid_t pid = ::fork();
    // _exit skips exit handlers and static destructors, so the child cannot run the test
    // framework's teardown or flush buffers it shares with the parent.
    if (pid == 0) {
        ::close(fds[0]);
        const ChildReport report = fn();
        (void)!::write(fds[1], &report, sizeof report);
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent closes its copy of the write end first, so read returns 0 instead of blocking if
    // the child dies without reporting.
    ChildReport report;
    ssize_t n;
    // A read interrupted by a signal is retried, and any other result ends the loop.
    while ((n = ::read(fds[0], &report, sizeof report)) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    // A short or failed read turns into skipErrno -1, which the callers' QCOMPARE(c.skipErrno, 0)
    // reports as a failure.
    if (n != ssize_t(sizeof report))
        report.skipErrno = -1;
    return report;
}

// In a child: become an ordinary user when running as root.
bool dropPrivileges()
{
    if (::geteuid() != 0)
        return true;
    // Supplementary groups and the gid are dropped before the uid, because after setuid the
    // process no longer has the right to change them.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

// In a child: a mount namespace of its own, so mounts stay private to it.
int privateMounts()
{
    // After unshare the child has its own copy of the mount table. Making / recursively private
    // stops later mounts from spreading back to a shared peer namespace.
    if (::unshare(CLONE_NEWNS) != 0)
        return errno;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errno;
    return 0;
}

// Copies only the status and the error number; errorText stays behind because a QString cannot
// cross the pipe as plain bytes.
ChildReport reportOf(const SaveResult &r)
{
    ChildReport report;
    report.status = int(r.status);
    report.errorNumber = r.errorNumber;
    return report;
}

// How far the process pid has got in a file of dir it holds open, or -1.
// The position moves only when a write call returns.
qint64 writerPosition(pid_t pid, const QString &dir)
{
    // Each entry in /proc/<pid>/fd is a link to an open file; the process's open files are matched
    // by the folder prefix of their targets.
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(fdDir).entryList(QDir::Files | QDir::System)) {
        // Appending the slash keeps a sibling folder whose name merely begins with dir from
        // matching.
        if (!QFile::symLinkTarget(fdDir + u'/' + fd).startsWith(dir + u'/'))
            continue;
        QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        // The fdinfo file has a line such as "pos:\t4096", which gives 4096. Only the first
        // matching descriptor is reported.
        for (const QByteArray &line : info.readAll().split('\n'))
            if (line.startsWith("pos:"))
                return line.mid(4).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

// Each private slot is one test case, and a slot named X_data supplies the rows for slot X.
class TestFileIO : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void windows1252KeepsEveryByte();
    void readPlainFile_data();
    void readPlainFile();
    void encode_data();
    void encode();
    void documentRoundTrip_data();
    void documentRoundTrip();
    void fileType_data();
    void fileType();
    void saveMessage_data();
    void saveMessage();

    void writeNewFile();
    void overwriteKeepsPermissions_data();
    void overwriteKeepsPermissions();
    void writeThroughSymlink_data();
    void writeThroughSymlink();
    void refused_data();
    void refused();
    void deviceReportsFull();
    void failsHalfWay_data();
    void failsHalfWay();
    void killedWriterLeavesOldFile();
};

// ------------------------------------------------------------------ decoding

void TestFileIO::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<LineBreak>("lineBreak");

    // Mixes two-byte, three-byte and four-byte UTF-8 characters, including an emoji that becomes a
    // surrogate pair in UTF-16.
    const QString intl = QStringLiteral("Grüße € Ωmega 你好 😀");
    QTest::newRow("utf-16 le mark") << QByteArray("\xFF\xFE") + utf16(intl + "\r\nend", false)
                                    << intl + "\nend" << TextEncoding::Utf16LE << LineBreak::CrLf;
    QTest::newRow("utf-16 be mark") << QByteArray("\xFE\xFF") + utf16(intl + "\nend", true)
                                    << intl + "\nend" << TextEncoding::Utf16BE << LineBreak::Lf;
    // A file with only the byte-order mark decodes to empty text but keeps its encoding, and with
    // no line to vote on it gets kPlatformLineBreak.
    QTest::newRow("utf-16 le, only the mark") << QByteArray("\xFF\xFE") << QString() << TextEncoding::Utf16LE
                                              << kPlatformLineBreak;
    // The bytes FF FE, 41 00, 42 give "A" and then a single byte that cannot form a unit, which
    // becomes U+FFFD.
    QTest::newRow("utf-16 le, odd last byte") << QByteArray("\xFF\xFE" "A\0B", 5) << QStringLiteral("A\uFFFD")
                                              << TextEncoding::Utf16LE << kPlatformLineBreak;
    // Without a mark, UTF-16 text is valid UTF-8, so its NUL bytes are kept as characters rather
    // than ending the text.
    QTest::newRow("utf-16 without mark keeps its NULs")
        << QByteArray("H\0i\0", 4) << QString(QStringLiteral("H") + QChar(0) + u'i' + QChar(0))
        << TextEncoding::Utf8 << kPlatformLineBreak;
    QTest::newRow("utf-8 mark dropped") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9\r\n") << QStringLiteral("café\n")
                                        << TextEncoding::Utf8Bom << LineBreak::CrLf;
    // Only one leading mark is removed, and the second survives as U+FEFF in the text.
    QTest::newRow("utf-8 mark twice keeps the second")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QStringLiteral("\uFEFFx") << TextEncoding::Utf8Bom
        << kPlatformLineBreak;
    QTest::newRow("utf-8") << intl.toUtf8() + "\n" << intl + "\n" << TextEncoding::Utf8 << LineBreak::Lf;
    QTest::newRow("ascii, no line break") << QByteArray("abc") << QStringLiteral("abc") << TextEncoding::Utf8
                                          << kPlatformLineBreak;
    QTest::newRow("empty") << QByteArray() << QString() << TextEncoding::Utf8 << kPlatformLineBreak;
    // The byte count of 6 is passed explicitly, because a C string would stop at the NUL.
    QTest::newRow("NUL does not cut the text") << QByteArray("a\0b\r\nc", 6)
                                               << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b\nc"))
                                               << TextEncoding::Utf8 << LineBreak::CrLf;
    // Invalid UTF-8 falls back to Windows-1252. Its five unassigned bytes (81, 8D, 8F, 90, 9D)
    // come out as C1 control characters of the same value, so no byte is lost.
    QTest::newRow("windows-1252") << QByteArray("\x80 \x81\x8D\x8F\x90\x9D \x85\x99\x9F \xA0\xE9\xFF")
                                  << QStringLiteral("\u20AC \u0081\u008D\u008F\u0090\u009D \u2026\u2122\u0178 \u00A0\u00E9\u00FF")
                                  << TextEncoding::Windows1252 << kPlatformLineBreak;
    QTest::newRow("windows-1252 with crlf") << QByteArray("caf\xE9\r\nna\xEFve\r\n") << QStringLiteral("café\nnaïve\n")
                                            << TextEncoding::Windows1252 << LineBreak::CrLf;
    // Overlong forms, surrogates, sequences cut off at the end and a mark followed by bad bytes
    // all make the whole input Windows-1252, and even the mark's bytes then decode as characters.
    QTest::newRow("overlong utf-8 is not utf-8") << QByteArray("\xC0\xAF") << QStringLiteral("À¯")
                                                 << TextEncoding::Windows1252 << kPlatformLineBreak;
    QTest::newRow("utf-8 surrogate is not utf-8") << QByteArray("\xED\xA0\x80") << QStringLiteral("í\u00A0€")
                                                  << TextEncoding::Windows1252 << kPlatformLineBreak;
    QTest::newRow("truncated utf-8 at the end") << QByteArray("ab\xE2\x82") << QStringLiteral("ab\u00E2\u201A")
                                                << TextEncoding::Windows1252 << kPlatformLineBreak;
    QTest::newRow("utf-8 mark before broken utf-8") << QByteArray("\xEF\xBB\xBF\xFF") << QStringLiteral("ï»¿ÿ")
                                                    << TextEncoding::Windows1252 << kPlatformLineBreak;
    // The break style is chosen by counting CRLF against LF; here two CRLF beat one LF.
    QTest::newRow("mostly crlf") << QByteArray("a\r\nb\nc\r\n") << QStringLiteral("a\nb\nc\n") << TextEncoding::Utf8
                                 << LineBreak::CrLf;
    QTest::newRow("mostly lf") << QByteArray("a\nb\r\nc\n") << QStringLiteral("a\nb\nc\n") << TextEncoding::Utf8
                               << LineBreak::Lf;
    // On a tie, the style of the first break seen wins.
    QTest::newRow("tie, lf first") << QByteArray("a\nb\r\n") << QStringLiteral("a\nb\n") << TextEncoding::Utf8
                                   << LineBreak::Lf;
    QTest::newRow("tie, crlf first") << QByteArray("a\r\nb\n") << QStringLiteral("a\nb\n") << TextEncoding::Utf8
                                     << LineBreak::CrLf;
    // A lone CR still ends a line in the text but is not counted, so with no votes the platform
    // style is used.
    QTest::newRow("lone cr breaks, does not vote") << QByteArray("a\rb\r\rc") << QStringLiteral("a\nb\n\nc")
                                                   << TextEncoding::Utf8 << kPlatformLineBreak;
    // CR followed by CRLF gives two breaks but only one CRLF vote, so the result is CrLf.
    QTest::newRow("cr cr lf") << QByteArray("a\r\r\nb") << QStringLiteral("a\n\nb") << TextEncoding::Utf8
                              << LineBreak::CrLf;
}

void TestFileIO::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(LineBreak, lineBreak);

    const DecodedText d = decodePlainText(bytes);
    QCOMPARE(d.text, text);
    QCOMPARE(d.encoding, encoding);
    QCOMPARE(d.lineBreak, lineBreak);
}

void TestFileIO::windows1252KeepsEveryByte()
{
    // Every byte value appears once; 0x80 alone makes the input invalid UTF-8, so it must be
    // decoded as Windows-1252.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const DecodedText d = decodePlainText(all);
    QCOMPARE(d.encoding, TextEncoding::Windows1252);
    // CR becomes LF, so 255 distinct characters remain for 256 bytes.
    QCOMPARE(d.text.size(), 256);
    QSet<QChar> distinct(d.text.cbegin(), d.text.cend());
    QCOMPARE(distinct.size(), 255);
    QVERIFY(!d.text.contains(QChar::ReplacementCharacter));
}

void TestFileIO::readPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");

    QTest::newRow("regular file") << "file" << true << QStringLiteral("one\ntwo\n");
    QTest::newRow("empty file") << "empty" << true << QString();
    QTest::newRow("missing") << "missing" << false << QString();
    QTest::newRow("a folder") << "folder" << false << QString();
    QTest::newRow("a pipe without writer does not hang") << "fifo" << false << QString();
    QTest::newRow("larger than the limit") << "huge" << false << QString();
}

void TestFileIO::readPlainFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, ok);
    QFETCH(QString, text);

    // Each row builds the same doc.txt path as a different kind of object.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("doc.txt"));
    const QByteArray native = QFile::encodeName(path);
    // The "huge" row truncates an empty file up to one byte over kMaxPlainFileBytes, giving a
    // sparse file that takes no real disk space.
    if (kind == u"file")
        QVERIFY(writeBytes(path, "one\r\ntwo\r\n"));
    else if (kind == u"empty")
        QVERIFY(writeBytes(path, {}));
    else if (kind == u"folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("doc.txt")));
    else if (kind == u"fifo")
        QVERIFY(::mkfifo(native.constData(), 0644) == 0);
    else if (kind == u"huge")
        QVERIFY(writeBytes(path, {}) && ::truncate(native.constData(), kMaxPlainFileBytes + 1) == 0);

    // Starting from the opposite of the expected value makes the test fail if readPlainFile never
    // sets the flag.
    bool readOk = !ok;
    const DecodedText d = fileio::readPlainFile(path, &readOk);
    QCOMPARE(readOk, ok);
    QCOMPARE(d.text, text);
    if (kind == u"file")
        QCOMPARE(d.lineBreak, LineBreak::CrLf);
}

// ------------------------------------------------------------------ encoding

void TestFileIO::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<LineBreak>("lineBreak");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("lf") << "a\nb\n" << LineBreak::Lf << QByteArray("a\nb\n");
    QTest::newRow("crlf") << "a\nb\n" << LineBreak::CrLf << QByteArray("a\r\nb\r\n");
    // U+2029 and U+2028, the paragraph and line separators of QTextDocument, both become the
    // chosen break.
    QTest::newRow("paragraph and line separators")
        << QStringLiteral("a\u2029b\u2028c") << LineBreak::CrLf << QByteArray("a\r\nb\r\nc");
    // A CRLF pair already in the text gives one break, and a lone CR also gives one.
    QTest::newRow("crlf in the text is one break") << "a\r\nb" << LineBreak::CrLf << QByteArray("a\r\nb");
    QTest::newRow("crlf in the text, lf style") << "a\r\nb\rc" << LineBreak::Lf << QByteArray("a\nb\nc");
    QTest::newRow("table frame marks") << QStringLiteral("a\u2029\uFDD0x\u2029y\uFDD1\u2029b") << LineBreak::Lf
                                       << QByteArray("a\n\nx\ny\n\nb");
    // The object replacement character U+FFFC is dropped entirely.
    QTest::newRow("picture left out") << QStringLiteral("pic\uFFFCture") << LineBreak::Lf << QByteArray("picture");
    QTest::newRow("non-ascii as utf-8") << QStringLiteral("€ é 你 😀\u00A0") << LineBreak::Lf
                                        << QByteArray("\xE2\x82\xAC \xC3\xA9 \xE4\xBD\xA0 \xF0\x9F\x98\x80\xC2\xA0");
    QTest::newRow("NUL kept") << QString(QStringLiteral("a") + QChar(0) + u'b') << LineBreak::Lf
                              << QByteArray("a\0b", 3);
    QTest::newRow("empty") << QString() << LineBreak::CrLf << QByteArray();
}

void TestFileIO::encode()
{
    QFETCH(QString, text);
    QFETCH(LineBreak, lineBreak);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodePlainText(text, lineBreak), bytes);
}

// A plain file opened into a document and saved again comes back as it was
// (as UTF-8 when it was not UTF-8).
void TestFileIO::documentRoundTrip_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("crlf with a last break") << QByteArray("one\r\n\r\ntwo\r\n") << QByteArray("one\r\n\r\ntwo\r\n");
    QTest::newRow("lf without a last break") << QByteArray("one\ntwo") << QByteArray("one\ntwo");
    QTest::newRow("no-break space and tab survive") << QByteArray("a\xC2\xA0" "b\tc\n") << QByteArray("a\xC2\xA0" "b\tc\n");
    QTest::newRow("windows-1252 saved as utf-8") << QByteArray("\x80 caf\xE9\r\n")
                                                 << QByteArray("\xE2\x82\xAC caf\xC3\xA9\r\n");
    QTest::newRow("utf-16 saved as utf-8") << QByteArray("\xFF\xFE") + utf16(QStringLiteral("Ω\r\n"), false)
                                           << QByteArray("\xCE\xA9\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestFileIO::documentRoundTrip()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, saved);

    // The path covers decode, then QTextDocument, then export, so a break lost by setPlainText or
    // by documentBytes would show up here.
    const DecodedText d = decodePlainText(input);
    QTextDocument doc;
    doc.setPlainText(d.text);
    QCOMPARE(documentBytes(doc, FileType::PlainText, d.lineBreak), saved);
    // Only the RTF header is checked, because the rest of the rich-text output is not compared.
    QVERIFY(documentBytes(doc, FileType::RichText, d.lineBreak).startsWith("{\\rtf"));
}

void TestFileIO::fileType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<FileType>("type");

    // The type comes from the name's ending, compared without regard to case, and folders in front
    // do not matter.
    QTest::newRow("a.RTF") << "a.RTF" << FileType::RichText;
    QTest::newRow("b.doc") << "b.doc" << FileType::WordDocument;
    QTest::newRow("report.DoC") << "letters/report.DoC" << FileType::WordDocument;
    QTest::newRow("c.txt") << "c.txt" << FileType::PlainText;
    // "rtf" and "doc" match as plain suffixes even without a dot, for example "letterrtf".
    QTest::newRow("rtf, the whole name") << "rtf" << FileType::RichText;
    QTest::newRow("letterrtf, no dot") << "letterrtf" << FileType::RichText;
    QTest::newRow("x.html") << "x.html" << FileType::PlainText;
    QTest::newRow("x.docx") << "x.docx" << FileType::WordDocument;
    QTest::newRow("X.ODT") << "letters/X.ODT" << FileType::WordDocument;
    // docx and odt count only after a dot, so "letterdocx" stays plain text.
    QTest::newRow("docx without a dot") << "letterdocx" << FileType::PlainText;
    QTest::newRow("odt without a dot") << "letterodt" << FileType::PlainText;
    QTest::newRow("letterdoc, no dot") << "letterdoc" << FileType::WordDocument;
    // Names too short for a suffix, empty names and names with a trailing blank all fall back to
    // PlainText.
    QTest::newRow("ab, shorter than three") << "ab" << FileType::PlainText;
    QTest::newRow("empty") << "" << FileType::PlainText;
    QTest::newRow("trailing blank") << "a.rtf " << FileType::PlainText;
}

void TestFileIO::fileType()
{
    QFETCH(QString, name);
    QFETCH(FileType, type);
    QCOMPARE(fileTypeOf(name), type);
}

void TestFileIO::saveMessage_data()
{
    QTest::addColumn<SaveResult::Status>("status");
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QString>("message");

    // The ReadOnly message is fixed text, and the error number does not appear in it.
    QTest::newRow("read-only") << SaveResult::Status::ReadOnly << EACCES
                               << "This document is Read-Only and cannot be modified.";
    // For Other, the message is "Error" followed by the number, " - " and errorText; the expected
    // text relies on strerror's wording for this number.
    QTest::newRow("other") << SaveResult::Status::Other << 28 << "Error28 - No space left on device";
    QTest::newRow("ok") << SaveResult::Status::Ok << 0 << QString();
}

void TestFileIO::saveMessage()
{
    QFETCH(SaveResult::Status, status);
    QFETCH(int, errorNumber);
    QFETCH(QString, message);
    SaveResult r;
    r.status = status;
    r.errorNumber = errorNumber;
    // errorText is filled as atomicWrite would fill it, so saveFailureMessage sees a realistic
    // result.
    r.errorText = QString::fromLocal8Bit(std::strerror(errorNumber));
    QCOMPARE(saveFailureMessage(r), message);
}

// ------------------------------------------------------------------ saving

void TestFileIO::writeNewFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.txt"));
    // umask can only be read by setting it, so it is set and then restored at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);

    const SaveResult r = atomicWrite(path, "hello\n");
    QVERIFY(r.ok());
    QCOMPARE(readBytes(path), QByteArray("hello\n"));
    // A new file gets the usual 0666 minus the umask; with 022 that is 0644.
    QCOMPARE(modeOf(path), mode_t(0666 & ~mask));
    // Only the target remains in the folder, so no temporary file was left behind.
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("new.txt")});
}

void TestFileIO::overwriteKeepsPermissions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("foreignOwner");

    QTest::newRow("0640") << 0640 << false;
    QTest::newRow("0600") << 0600 << false;
    QTest::newRow("0604") << 0604 << false;
    QTest::newRow("0755") << 0755 << false;
    // This row needs root to hand the file to kNobody, and it checks that the save keeps both
    // owner and group.
    QTest::newRow("0664 of another owner") << 0664 << true;
}

void TestFileIO::overwriteKeepsPermissions()
{
    QFETCH(int, mode);
    QFETCH(bool, foreignOwner);
    if (foreignOwner && ::geteuid() != 0)
        QSKIP("only root can save a file owned by someone else");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    QVERIFY(writeBytes(path, "old", mode_t(mode)));
    if (foreignOwner)
        QCOMPARE(chownPath(path, kNobody), 0);

    // The payload is about 3 MiB against three old bytes, so a short write or a leftover of the
    // old content would fail the byte comparison.
    const QByteArray big(3 * 1024 * 1024 + 17, 'x');
    const SaveResult r = atomicWrite(path, big);
    QVERIFY(r.ok());
    QCOMPARE(readBytes(path), big);
    QCOMPARE(modeOf(path), mode_t(mode));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("keep.txt")});
    if (foreignOwner) {
        QFileInfo info(path);
        QCOMPARE(info.ownerId(), uint(kNobody));
        QCOMPARE(info.groupId(), uint(kNobody));
    }
}

void TestFileIO::writeThroughSymlink_data()
{
    QTest::addColumn<QString>("linkTarget"); // as stored in the link, relative to the link's folder
    QTest::addColumn<bool>("targetExists");

    // An '@' is replaced below by the temporary folder, which turns this into an absolute target.
    QTest::newRow("absolute, other folder") << "@/other/real.txt" << true;
    QTest::newRow("relative, other folder") << "../other/real.txt" << true;
    QTest::newRow("dangling") << "../other/real.txt" << false;
    // The "chain" row links doc.txt to hop, and hop to ../other/real.txt, so the save must follow
    // two links.
    QTest::newRow("chain") << "hop" << true;
}

void TestFileIO::writeThroughSymlink()
{
    QFETCH(QString, linkTarget);
    QFETCH(bool, targetExists);

    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkdir(QStringLiteral("links")) && root.mkdir(QStringLiteral("other")));
    const QString real = dir.filePath(QStringLiteral("other/real.txt"));
    if (targetExists)
        QVERIFY(writeBytes(real, "old", 0640));
    linkTarget.replace(u'@', dir.path());
    const QString link = dir.filePath(QStringLiteral("links/doc.txt"));
    // Only the chain row creates the intermediate link.
    if (linkTarget == u"hop")
        QVERIFY(makeLink(QStringLiteral("../other/real.txt"), dir.filePath(QStringLiteral("links/hop"))));
    QVERIFY(makeLink(linkTarget, link));
    // The link's target is recorded before the save so the test can check afterwards that the link
    // itself was not replaced by a regular file.
    const QString storedBefore = QFile::symLinkTarget(link);

    const SaveResult r = atomicWrite(link, "new");
    QVERIFY(r.ok());
    // The save must write to the final target while the link stays a link.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFile::symLinkTarget(link), storedBefore);
    QCOMPARE(QFileInfo(link).canonicalFilePath(), QFileInfo(real).canonicalFilePath());
    QCOMPARE(readBytes(real), QByteArray("new"));
    if (targetExists)
        QCOMPARE(modeOf(real), mode_t(0640));
    QCOMPARE(entries(dir.filePath(QStringLiteral("other"))), QStringList{QStringLiteral("real.txt")});
    // The links folder must hold no leftover temporary file carrying the writer's prefix.
    QVERIFY(!entries(dir.filePath(QStringLiteral("links"))).join(u' ').contains(QStringLiteral("quillet")));
}

// Each value names how the save is blocked: a file without write bits, a file only group and
// others may write, a folder without write bits, a parent folder that was removed, a path that is
// a folder, and a link that points to itself.
enum class Scene { ReadOnlyFile, OwnerCannotWrite, ReadOnlyFolder, VanishedFolder, PathIsFolder, SymlinkLoop };
Q_DECLARE_METATYPE(Scene)

void TestFileIO::refused_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<bool>("unprivileged");
    QTest::addColumn<SaveResult::Status>("status");
    QTest::addColumn<int>("errorNumber");

    using S = SaveResult::Status;
    // The first row runs as whoever runs the test, even root, and it still expects ReadOnly with
    // EACCES.
    QTest::newRow("read-only file") << Scene::ReadOnlyFile << false << S::ReadOnly << EACCES;
    QTest::newRow("read-only file, ordinary user") << Scene::ReadOnlyFile << true << S::ReadOnly << EACCES;
    // Mode 0466 lets group and others write but not the owner, and the owner's bits are the ones
    // that apply to the owner.
    QTest::newRow("owner may not write, others may") << Scene::OwnerCannotWrite << true << S::ReadOnly << EACCES;
    // The file itself is writable, but a file cannot be created or renamed in the folder, which
    // also counts as ReadOnly.
    QTest::newRow("read-only folder, ordinary user") << Scene::ReadOnlyFolder << true << S::ReadOnly << EACCES;
    // The refusals that are not permission problems report Other with the system's error number.
    QTest::newRow("vanished folder") << Scene::VanishedFolder << false << S::Other << ENOENT;
    QTest::newRow("path is a folder") << Scene::PathIsFolder << false << S::Other << EISDIR;
    QTest::newRow("symlink loop") << Scene::SymlinkLoop << false << S::Other << ELOOP;
}

void TestFileIO::refused()
{
    QFETCH(Scene, scene);
    QFETCH(bool, unprivileged);
    QFETCH(SaveResult::Status, status);
    QFETCH(int, errorNumber);

    QTemporaryDir dir;
    const bool asRoot = ::geteuid() == 0;
    // QTemporaryDir creates its folder accessible only to its owner, so when root it is opened up
    // for the dropped-privilege child to get through.
    if (unprivileged && asRoot)
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath(QStringLiteral("docs"));
    const QString file = folder + QStringLiteral("/letter.txt");
    const QByteArray old("old letter\n");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("docs")));
    QVERIFY(writeBytes(file, old, 0644));
    // Giving the folder and the file to kNobody makes the child, once it is kNobody, their owner.
    if (unprivileged && asRoot) {
        QCOMPARE(chownPath(folder, kNobody), 0);
        QCOMPARE(chownPath(file, kNobody), 0);
    }

    QString target = file;
    switch (scene) {
    case Scene::ReadOnlyFile:
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0444), 0);
        break;
    case Scene::OwnerCannotWrite:
        // 0466 means r-- for the owner and rw- for group and others.
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0466), 0);
        break;
    case Scene::ReadOnlyFolder:
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        break;
    case Scene::VanishedFolder:
        // The folder is created and then removed again, which leaves a path whose parent no longer
        // exists.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gone")));
        target = dir.filePath(QStringLiteral("gone/letter.txt"));
        QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("gone")));
        break;
    case Scene::PathIsFolder:
        target = folder;
        break;
    case Scene::SymlinkLoop:
        target = folder + QStringLiteral("/loop");
        // The link "loop" points to its own name, so resolving it fails with ELOOP.
        QVERIFY(makeLink(QStringLiteral("loop"), target));
        break;
    }
    // These snapshots of mode and listings are taken after the scene is set up, so only changes
    // made by the save are caught.
    const mode_t fileMode = modeOf(file);
    const QStringList before = entries(folder);
    const QStringList rootBefore = entries(dir.path());

    SaveResult r;
    if (unprivileged) {
        // The child drops to an ordinary user before saving, and only its status and errno come
        // back.
        const ChildReport c = runInChild([&] {
            if (!dropPrivileges())
                return ChildReport{errno};
            return reportOf(atomicWrite(target, "new"));
        });
        QCOMPARE(c.skipErrno, 0);
        r.status = SaveResult::Status(c.status);
        r.errorNumber = c.errorNumber;
    } else {
        // errorText is checked only in-process, because the child report does not carry it.
        r = atomicWrite(target, "new");
        QCOMPARE(r.errorText, QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755); // let the temporary dir clean up

    QCOMPARE(r.status, status);
    QCOMPARE(r.errorNumber, errorNumber);
    // A refused save must leave the old bytes, the mode and both folder listings exactly as they
    // were.
    QCOMPARE(readBytes(file), old);
    QCOMPARE(modeOf(file), fileMode);
    QCOMPARE(entries(folder), before);
    QCOMPARE(entries(dir.path()), rootBefore);
}

// A device has nothing to replace; it is written directly and its error comes back.
void TestFileIO::deviceReportsFull()
{
    if (::access("/dev/full", W_OK) != 0)
        QSKIP("no writable /dev/full");
    // The write of 100000 bytes fails on /dev/full with ENOSPC, and that error must reach the
    // SaveResult.
    const SaveResult r = atomicWrite(QStringLiteral("/dev/full"), QByteArray(100000, 'x'));
    QCOMPARE(r.status, SaveResult::Status::Other);
    QCOMPARE(r.errorNumber, ENOSPC);
    QVERIFY(saveFailureMessage(r).startsWith(QStringLiteral("Error%1 - ").arg(ENOSPC)));
}

// Each value is the system limit that a save runs into: none, the per-process file size limit, or
// a full file system.
enum class Limit { None, FileSize, FullDisk };
Q_DECLARE_METATYPE(Limit)

// Saves that run into a real limit of the system after some bytes were
// written. Each runs in a child: the limit, the small file system and a
// /proc hidden to force the named temporary file stay inside the child.
void TestFileIO::failsHalfWay_data()
{
    QTest::addColumn<Limit>("limit");
    QTest::addColumn<bool>("hideProc");
    QTest::addColumn<int>("errorNumber");

    // The first two rows use the default temporary file, and the last two hide /proc so the writer
    // must use a named temporary file instead.
    QTest::newRow("file system full") << Limit::FullDisk << false << ENOSPC;
    QTest::newRow("file size limit") << Limit::FileSize << false << EFBIG;
    QTest::newRow("file size limit, named temporary") << Limit::FileSize << true << EFBIG;
    // With no limit, a named temporary file must still give a complete, successful save.
    QTest::newRow("no limit, named temporary") << Limit::None << true << 0;
}

void TestFileIO::failsHalfWay()
{
    QFETCH(Limit, limit);
    QFETCH(bool, hideProc);
    QFETCH(int, errorNumber);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("disk")));
    const QString file = folder + QStringLiteral("/essay.txt");
    const QByteArray old(1000, 'o');
    const QByteArray payload(256 * 1024, 'n');

    const ChildReport c = runInChild([&] {
        ChildReport report;
        // A private mount namespace is needed only when something gets mounted in the child.
        if (limit == Limit::FullDisk || hideProc) {
            if (const int err = privateMounts())
                return ChildReport{err};
        }
        // A 64 KiB tmpfs mounted over the folder cannot hold the 256 KiB payload, but the
        // 1000-byte old file fits.
        if (limit == Limit::FullDisk
            && ::mount("quillet-test", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
            return ChildReport{errno};
        // An empty tmpfs is mounted over /proc, which hides it inside the child only.
        if (hideProc && ::mount("quillet-test", "/proc", "tmpfs", 0, "size=4k") != 0)
            return ChildReport{errno};
        // The old file is written before any limit is set, so it always fits and has mode 0640.
        if (!writeBytes(file, old, 0640))
            return ChildReport{EIO};
        // SIGXFSZ is ignored so that a write over the limit returns EFBIG instead of killing the
        // child. The limit is 64 KiB against a 256 KiB payload.
        if (limit == Limit::FileSize) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit lim{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        // After a failed save the file must still hold the old bytes, and after a successful one
        // the new bytes; each case is checked against its own expected content.
        report = reportOf(atomicWrite(file, payload));
        report.contentAsExpected = readBytes(file) == (report.errorNumber ? old : payload);
        report.modeKept = modeOf(file) == 0640;
        // A count of 1 means no temporary file was left in the folder.
        report.entryCount = int(entries(folder).size());
        return report;
    });
    // Private namespaces and mounts need privileges the test may not have, so those cases skip
    // instead of failing.
    if (c.skipErrno == EPERM || c.skipErrno == EACCES)
        QSKIP("no permission for a private mount namespace here");
    QCOMPARE(c.skipErrno, 0);
    QCOMPARE(c.errorNumber, errorNumber);
    QCOMPARE(SaveResult::Status(c.status), errorNumber ? SaveResult::Status::Other : SaveResult::Status::Ok);
    QVERIFY(c.contentAsExpected);
    QVERIFY(c.modeKept);
    QCOMPARE(c.entryCount, 1);
}

// The writer is killed at a random point while it holds a file in the
// folder open (writing or flushing): the old file must still be there byte
// for byte, with no trace of the new one.
void TestFileIO::killedWriterLeavesOldFile()
{
    // writerPosition reads /proc/<pid>/fd and fdinfo, so the test cannot watch the writer without
    // them.
    if (!QFileInfo::exists(QStringLiteral("/proc/self/fdinfo")))
        QSKIP("needs /proc to watch the writer");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("novel.txt"));
    QByteArray old;
    // The 20000 numbered lines make the old file about a megabyte, with content unlike the
    // payload.
    for (int i = 0; i < 20000; ++i)
        old += "Chapter " + QByteArray::number(i) + ": it was a dark and stormy night.\r\n";
    // 48 MiB keeps the writer busy long enough to be caught partway through.
    QByteArray payload(48 * 1024 * 1024, 'n');
    // Every 4096-byte block starts with a letter from A to Z (block 27 gets 'B'), so a file mixing
    // blocks would not match either version.
    for (qsizetype i = 0; i < payload.size(); i += 4096)
        payload[i] = char('A' + (i / 4096) % 26);

    // The first save runs to its end and shows for how many polls a save
    // holds its file open; later ones are killed after a random share of
    // that, anywhere from the first byte to the flush.
    int openPolls = -1;
    int oldSurvived = 0;
    // The test stops after 40 attempts or once the old file has survived a kill five times,
    // whichever comes first.
    for (int attempt = 0; attempt < 40 && oldSurvived < 5; ++attempt) {
        QVERIFY(writeBytes(file, old, 0644));
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        // The child reports the save result only through its exit code.
        if (pid == 0)
            ::_exit(atomicWrite(file, payload).ok() ? 0 : 1);

        // The first attempt never kills, because INT_MAX cannot be reached. Later attempts pick a
        // poll between 0 and openPolls, both included.
        const int killAfter = openPolls < 0 ? INT_MAX : QRandomGenerator::global()->bounded(openPolls + 1);
        int seenOpen = 0;
        bool killed = false;
        int ws = 0;
        // The parent polls every 100 microseconds until the child exits or is killed.
        while (::waitpid(pid, &ws, WNOHANG) == 0) {
            // Only polls during which the writer holds a file in the folder open are counted. The
            // kill comes on the poll where the count reaches killAfter, so 0 means the first such
            // poll.
            if (writerPosition(pid, dir.path()) >= 0 && seenOpen++ >= killAfter) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &ws, 0);
                // The kill counts only if the child really died from a signal; a child that exits
                // on its own in the meantime falls into the else branch.
                killed = WIFSIGNALED(ws);
                break;
            }
            const timespec pause{0, 100 * 1000};
            ::nanosleep(&pause, nullptr);
        }
        // Set once from the first, unkilled attempt; if it is 0, every later attempt kills on the
        // first open poll.
        if (openPolls < 0)
            openPolls = seenOpen;
        const QByteArray now = readBytes(file);
        if (killed) {
            // Killed after the rename is a finished save; anything else must leave the old file.
            QVERIFY2(now == old || now == payload, "a half-written file took the old one's place");
            // Survivals of the old file are counted to show that kills did land before the rename.
            oldSurvived += now == old;
        } else {
            QVERIFY(WIFEXITED(ws) && WEXITSTATUS(ws) == 0);
            QCOMPARE(now, payload);
        }
        // A kill between naming the finished temporary and the rename can
        // leave it behind: complete, and never in the target's place.
        for (const QString &e : entries(dir.path())) {
            if (e == u"novel.txt")
                continue;
            // Any extra entry must be a temporary file with the writer's prefix. It holds the
            // whole payload and is removed so the next attempt starts clean.
            QVERIFY2(e.startsWith(QStringLiteral(".quillet-")), qPrintable(e));
            QCOMPARE(readBytes(dir.filePath(e)), payload);
            QVERIFY(QFile::remove(dir.filePath(e)));
        }
        // Whether the old file survived or was replaced, its mode must stay 0644.
        QCOMPARE(modeOf(file), mode_t(0644));
    }
    // If every kill came after the rename, the test proved nothing about interrupted saves, so it
    // fails.
    QVERIFY2(oldSurvived > 0, "the writer was never killed before it finished");
}

// Generates main(), which creates a QApplication and runs every private slot of TestFileIO.
QTEST_MAIN(TestFileIO)
#include "tst_fileio.moc"
