/*
 * Converts Word documents to RTF and back by running LibreOffice headless as a child process, one
 * process per conversion. Each call first runs prepare, which finds the program on PATH and makes
 * a private temporary folder with an empty out subfolder. The input is placed there under a fixed
 * name, and runConverter starts the converter in its own session with a fresh profile in that
 * folder. It waits under a time limit and then stops the whole process group. Success is judged by
 * the bytes of the file left in out, not by the converter's exit, and failureReason turns a status
 * into message text.
 */
#include "platform/WordConverter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace wordconv {

namespace {

// Only the last 64 KiB of merged output is kept; that is enough for lastErrorLine, which reads
// from the end.
constexpr qsizetype kKeptOutput = 64 * 1024;
// Time the group gets after SIGTERM before SIGKILL.
constexpr int kTermGraceMs = 2000;

QString systemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

Result failure(Result::Status status, const QString &detail = {})
{
    Result r;
    r.status = status;
    r.detail = detail;
    return r;
}

QString extensionOf(WordFormat f)
{
    switch (f) {
    case WordFormat::Doc: return QStringLiteral("doc");
    case WordFormat::Docx: return QStringLiteral("docx");
    case WordFormat::Odt: return QStringLiteral("odt");
    }
    return {};
}

QString filterOf(WordFormat f)
{
    switch (f) {
    case WordFormat::Doc: return QStringLiteral("doc:MS Word 97");
    case WordFormat::Docx: return QStringLiteral("docx:MS Word 2007 XML");
    case WordFormat::Odt: return QStringLiteral("odt:writer8");
    }
    return {};
}

// Copies a file byte for byte. 0 or the errno of the failing step.
int copyFile(const QString &from, const QString &to)
{
    // O_NONBLOCK keeps the open from hanging when the path names a FIFO or device; O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0) return errno;
    // O_EXCL fails if the target already exists, and mode 0600 keeps the copy readable by the user
    // alone.
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    int err = 0;
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { err = errno; break; }
        if (n == 0) break;
        for (const char *p = buf; n > 0;) {
            const ssize_t w = ::write(out, p, size_t(n));
            if (w < 0 && errno == EINTR) continue;
            // A write returning 0 is counted as EIO so the loop cannot spin without progress.
            if (w <= 0) { err = w < 0 ? errno : EIO; break; }
            p += w;
            n -= w;
        }
        if (err) break;
    }
    ::close(in);
    // A close error is reported only when nothing failed before it, and an EINTR from close is not
    // counted.
    if (::close(out) != 0 && !err && errno != EINTR) err = errno;
    return err;
}

int writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return errno ? errno : EIO;
    if (f.write(data) != data.size()) return errno ? errno : EIO;
    f.close();
    return f.error() == QFileDevice::NoError ? 0 : EIO;
}

// Scans lines from last to first, so for the lines "a", "Error: x", "b" it returns "Error: x";
// empty when no line contains "error" in any case.
QString lastErrorLine(const QByteArray &output)
{
    const QList<QByteArray> lines = output.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = QString::fromLocal8Bit(*it).trimmed();
        if (line.contains(QLatin1String("error"), Qt::CaseInsensitive)) return line;
    }
    return {};
}

// True while any process of the group is alive.
bool groupAlive(pid_t group) { return group > 0 && ::kill(-group, 0) == 0; }

// Runs one conversion in dir; sourceName is there already. The converter's
// output lands in dir/out. Returns Ok with empty data (the caller reads the
// result), or the failure.
Result runConverter(const QString &program, const QString &dir, const QString &sourceName,
                    const QString &convertTo, const Options &options)
{
    // Each conversion gets its own profile inside its folder, which is deleted along with it.
    const QString profileUrl = QUrl::fromLocalFile(dir + QStringLiteral("/profile")).toString(QUrl::FullyEncoded);
    QProcess p;
    p.setProgram(program);
    p.setArguments({QStringLiteral("--headless"), QStringLiteral("--norestore"),
                    QStringLiteral("-env:UserInstallation=") + profileUrl, QStringLiteral("--convert-to"), convertTo,
                    QStringLiteral("--outdir"), dir + QStringLiteral("/out"), dir + QLatin1Char('/') + sourceName});
    p.setWorkingDirectory(dir);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::MergedChannels);
    // soffice starts a second process; a group of its own lets one signal reach both.
    p.setChildProcessModifier([] { ::setsid(); });

    QByteArray output;
    QEventLoop loop;
    bool finished = false, failedToStart = false;
    QObject::connect(&p, &QProcess::readyRead, &loop, [&] {
        output += p.readAll();
        if (output.size() > kKeptOutput) output.remove(0, output.size() - kKeptOutput);
    });
    QObject::connect(&p, &QProcess::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // Only FailedToStart ends the wait here; any other error leaves the wait to finished or the
    // timer.
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);

    QElapsedTimer ran;
    ran.start();
    p.start();
    if (failedToStart) return failure(Result::Status::NoResult, p.errorString());
    const pid_t group = pid_t(p.processId());
    limit.start(options.timeLimitMs);
    // Repaints and timers go on; no key or click reaches a command meanwhile.
    if (!finished && !failedToStart) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (failedToStart) return failure(Result::Status::NoResult, p.errorString());

    // The loop ended without finished, so the time limit ran out.
    const bool timedOut = !finished;
    if (timedOut) {
        ::kill(-group, SIGTERM);
        // The same timer is reused for the grace period after SIGTERM.
        limit.start(kTermGraceMs);
        if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Nothing of a conversion outlives it, whether it ended, was stopped or left a helper behind.
    if (groupAlive(group)) ::kill(-group, SIGKILL);
    // Waits up to 5 s so the process killed just above is reaped before its last output is read.
    if (!finished) p.waitForFinished(5000);
    output += p.readAll();
    // A timed-out run is reported as TimedOut even if it ended during the grace period.
    if (timedOut) return failure(Result::Status::TimedOut);
    Result ok;
    ok.converterNs = ran.nsecsElapsed();
    // The last error line travels in detail, so the callers can put it into a NoResult failure.
    ok.detail = lastErrorLine(output);
    return ok;
}

// A missing or unreadable file gives empty data, which the callers' content checks reject.
QByteArray readResult(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Owns the temporary folder, and destroying it removes the folder with everything in it; error is
// Ok unless a step failed.
struct Prepared {
    std::unique_ptr<QTemporaryDir> dir;
    QString program;
    Result error;
    bool ok() const { return error.ok(); }
};

Prepared prepare(const Options &options)
{
    Prepared p;
    p.program = QStandardPaths::findExecutable(options.program);
    if (p.program.isEmpty()) {
        p.error = failure(Result::Status::NotInstalled);
        return p;
    }
    p.dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quillet-convert-XXXXXX"));
    if (!p.dir->isValid()) {
        p.error = failure(Result::Status::SystemError, p.dir->errorString());
        return p;
    }
    // A folder that cannot be created counts as a SystemError, with the system's text for errno.
    if (!QDir(p.dir->path()).mkdir(QStringLiteral("out"))) p.error = failure(Result::Status::SystemError, systemText(errno));
    return p;
}

} // namespace

NameKind wordKindOf(const QString &name)
{
    // "Report.DOCX" gives Docx, and "notes.doc" gives Doc.
    if (name.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive)) return NameKind::Docx;
    if (name.endsWith(QLatin1String(".odt"), Qt::CaseInsensitive)) return NameKind::Odt;
    if (name.endsWith(QLatin1String("doc"), Qt::CaseInsensitive)) return NameKind::Doc;
    return NameKind::NotWord;
}

WordFormat formatOf(NameKind kind)
{
    // NotWord falls through to Doc.
    return kind == NameKind::Docx ? WordFormat::Docx : kind == NameKind::Odt ? WordFormat::Odt : WordFormat::Doc;
}

bool hasSignature(const QByteArray &data, WordFormat format)
{
    if (format == WordFormat::Doc) return data.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
    // Docx and Odt share this check, so it cannot tell one from the other.
    return data.startsWith(QByteArrayLiteral("PK\x03\x04"));
}

Result toRtf(const QString &wordFile, NameKind kind, const Options &options)
{
    Prepared prep = prepare(options);
    if (!prep.ok()) return prep.error;
    // A fixed name: the user's name never reaches the converter's command line.
    const QString source = QStringLiteral("source.") + extensionOf(formatOf(kind));
    if (const int err = copyFile(wordFile, prep.dir->filePath(source)))
        return failure(Result::Status::SystemError, systemText(err));
    Result r = runConverter(prep.program, prep.dir->path(), source, QStringLiteral("rtf"), options);
    // Failures from the converter run are returned unchanged.
    if (!r.ok()) return r;
    // LibreOffice reports success even when it could not load the file: only the result counts.
    r.data = readResult(prep.dir->filePath(QStringLiteral("out/source.rtf")));
    // Empty or non-RTF output becomes NoResult, carrying the converter's last error line.
    if (!r.data.startsWith("{\\rtf")) return failure(Result::Status::NoResult, r.detail);
    // On success detail is cleared, so it no longer holds the error line gathered while running.
    r.detail.clear();
    return r;
}

Result fromRtf(const QByteArray &rtf, WordFormat format, const Options &options)
{
    Prepared prep = prepare(options);
    if (!prep.ok()) return prep.error;
    const QString source = QStringLiteral("document.rtf");
    if (const int err = writeFile(prep.dir->filePath(source), rtf))
        return failure(Result::Status::SystemError, systemText(err));
    Result r = runConverter(prep.program, prep.dir->path(), source, filterOf(format), options);
    if (!r.ok()) return r;
    // The extension in front of the filter's colon gives the output file its name, here
    // document.docx, document.doc or document.odt.
    r.data = readResult(prep.dir->filePath(QStringLiteral("out/document.") + extensionOf(format)));
    if (!hasSignature(r.data, format)) return failure(Result::Status::NoResult, r.detail);
    r.detail.clear();
    return r;
}

QString failureReason(const Result &result, const Options &options)
{
    switch (result.status) {
    case Result::Status::Ok:
        return {};
    case Result::Status::NotInstalled:
        return QStringLiteral("LibreOffice is not installed (the program soffice was not found).");
    case Result::Status::TimedOut:
        return QStringLiteral("The conversion did not finish within %1 seconds and was stopped.")
            .arg(options.timeLimitMs / 1000);
    case Result::Status::NoResult:
        return result.detail.isEmpty()
                   ? QStringLiteral("LibreOffice could not convert this file.")
                   : QStringLiteral("LibreOffice could not convert this file.\n") + result.detail;
    case Result::Status::SystemError:
        // The system's text alone, as stored by the failing step.
        return result.detail;
    }
    return {};
}

} // namespace wordconv
