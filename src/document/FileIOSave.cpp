// The all-or-nothing save. Written on POSIX calls rather than QSaveFile
// because the caller needs the errno of the failing step, a read-only file
// must be refused even though rename would replace it, and an anonymous
// temporary (O_TMPFILE) leaves nothing behind when the program is killed.

#include "document/FileIO.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

namespace {

SaveResult failure(int err)
{
    SaveResult result;
    result.status = (err == EACCES || err == EPERM || err == EROFS) ? SaveResult::Status::ReadOnly
                                                                     : SaveResult::Status::Other;
    result.errorNumber = err;
    result.errorText = QString::fromLocal8Bit(std::strerror(err));
    return result;
}

QByteArray directoryOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// Follows a chain of symlinks to the file they finally name, which need not
// exist yet. Returns 0 or an errno.
int resolveSymlinks(QByteArray &path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0; // not a link, or not there: later steps report what is wrong
        QByteArray target(qMax<qsizetype>(st.st_size, 255) + 1, Qt::Uninitialized);
        ssize_t n;
        while ((n = ::readlink(path.constData(), target.data(), size_t(target.size()))) == target.size()) {
            if (target.size() > 65536)
                return ENAMETOOLONG;
            target.resize(target.size() * 2);
        }
        if (n < 0)
            return errno;
        target.truncate(n);
        path = target.startsWith('/') ? target : directoryOf(path) + '/' + target;
    }
    return ELOOP;
}

int writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(qMin<qsizetype>(left, qsizetype(1) << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        p += n;
        left -= n;
    }
    return 0;
}

int closeChecked(int fd)
{
    // On Linux the descriptor is gone even when close reports EINTR.
    return (::close(fd) != 0 && errno != EINTR) ? errno : 0;
}

QByteArray freshTempName(const QByteArray &dir)
{
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = dir + "/.quillet-";
    for (int i = 0; i < 10; ++i)
        name += kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
    return name;
}

// A named temporary for systems without O_TMPFILE. Returns the fd or -1 with errno set.
int createNamedTemp(const QByteArray &dir, mode_t mode, QByteArray *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = freshTempName(dir);
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0)
                name->clear();
            return fd;
        }
    }
    name->clear();
    errno = EEXIST;
    return -1;
}

// Gives an anonymous temporary a name in its folder, ready for the rename.
int linkAnonymousTemp(int fd, const QByteArray &dir, QByteArray *name)
{
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = freshTempName(dir);
        if (::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, candidate.constData(), AT_SYMLINK_FOLLOW) == 0) {
            *name = candidate;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Owner and permissions of the file being replaced, then the data, on disk.
int fillTemp(int fd, const struct stat *old, const QByteArray &data)
{
    if (old) {
        // Only root may give a file away; a group we belong to still carries over.
        if (::fchown(fd, old->st_uid, old->st_gid) != 0)
            (void)!::fchown(fd, uid_t(-1), old->st_gid);
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            return errno;
    }
    if (const int err = writeAll(fd, data))
        return err;
    return ::fsync(fd) != 0 ? errno : 0;
}

// The rename is only durable once the folder itself is on disk. Best effort:
// the new file is already in place, and some file systems cannot sync folders.
void syncDirectory(const QByteArray &dir)
{
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Devices and pipes have no content to lose and must not be replaced by a file.
SaveResult writeInPlace(const QByteArray &target, const QByteArray &data)
{
    // Non-blocking open so a pipe without a reader fails instead of hanging.
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return failure(errno);
    const int flags = ::fcntl(fd, F_GETFL);
    int err = (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) ? errno : 0;
    if (!err)
        err = writeAll(fd, data);
    if (!err && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        err = errno;
    const int closeErr = closeChecked(fd);
    if (!err)
        err = closeErr;
    return err ? failure(err) : SaveResult{};
}

// The file a save would replace: its name encoded, symbolic links followed, and
// what it is now (if anything). A folder in its place is refused here.
struct SaveTarget {
    QByteArray path;
    struct stat st {};
    bool exists = false;
};

int resolveSaveTarget(const QString &path, SaveTarget *target)
{
    target->path = QFile::encodeName(path);
    if (target->path.isEmpty())
        return ENOENT;
    if (const int err = resolveSymlinks(target->path))
        return err;
    if (target->path.endsWith('/'))
        return EISDIR;
    target->exists = ::stat(target->path.constData(), &target->st) == 0;
    if (!target->exists && errno != ENOENT)
        return errno;
    if (target->exists && S_ISDIR(target->st.st_mode))
        return EISDIR;
    return 0;
}

} // namespace

SaveResult atomicWrite(const QString &path, const QByteArray &data)
{
    SaveTarget resolved;
    if (const int err = resolveSaveTarget(path, &resolved))
        return failure(err);
    const QByteArray &target = resolved.path;
    const struct stat &old = resolved.st;
    const bool exists = resolved.exists;
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return writeInPlace(target, data);
        // A read-only file stays as it is, although renaming over it would work.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return failure(errno);
        if ((old.st_mode & 0222) == 0) // read-only even for root
            return failure(EACCES);
    }

    const QByteArray dir = directoryOf(target);
    // A new file gets the usual 0666 less the umask; a replacement starts
    // private and takes the old file's permissions before any data goes in.
    const mode_t createMode = exists ? 0600 : 0666;
    QByteArray tempName;
    int fd = -1;
    if (::access("/proc/self/fd", X_OK) == 0) {
        fd = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
        // EISDIR and EOPNOTSUPP: the kernel or the file system has no O_TMPFILE.
        if (fd < 0 && errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL)
            return failure(errno);
    }
    if (fd < 0) {
        fd = createNamedTemp(dir, createMode, &tempName);
        if (fd < 0)
            return failure(errno);
    }

    int err = fillTemp(fd, exists ? &old : nullptr, data);
    // Once the finished temporary has a name only the rename follows, to keep
    // the moment a kill could leave it behind short; the close can wait, as
    // fsync has already reported any write error.
    if (!err && tempName.isEmpty())
        err = linkAnonymousTemp(fd, dir, &tempName);
    if (!err && ::rename(tempName.constData(), target.constData()) != 0)
        err = errno;
    ::close(fd);
    if (err) {
        if (!tempName.isEmpty())
            ::unlink(tempName.constData());
        return failure(err);
    }
    syncDirectory(dir);
    return {};
}

SaveResult checkWritable(const QString &path)
{
    SaveTarget resolved;
    if (const int err = resolveSaveTarget(path, &resolved))
        return failure(err);
    const QByteArray &target = resolved.path;
    const struct stat &st = resolved.st;
    if (resolved.exists) {
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return failure(errno);
        if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)
            return failure(EACCES);
        if (!S_ISREG(st.st_mode))
            return {};
    }
    // The new file is made in the folder, so the folder must take it.
    const QByteArray dir = directoryOf(target);
    if (::faccessat(AT_FDCWD, dir.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return failure(errno);
    return {};
}

QString saveFailureMessage(const SaveResult &result)
{
    switch (result.status) {
    case SaveResult::Status::Ok:
        return {};
    case SaveResult::Status::ReadOnly:
        return QStringLiteral("This document is Read-Only and cannot be modified.");
    case SaveResult::Status::Other:
        break;
    }
    return QStringLiteral("Error") + QString::number(result.errorNumber) + QStringLiteral(" - ") + result.errorText;
}

} // namespace fileio
