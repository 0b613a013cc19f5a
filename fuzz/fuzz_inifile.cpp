// libFuzzer target: any bytes as a configuration file. The first line names the
// section, key and value to use ("section<TAB>key<TAB>value"); the rest is the file.
// Reads never return more than a fixed buffer holds, a write of a storable value
// reads back, and writing one key leaves every other key's value alone.

#include "platform/IniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The folder is in memory where possible: every write is flushed to disk.
QString scratchDir()
{
    static const QString dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString d = base + QStringLiteral("/quillet-fuzz-ini-%1").arg(::getpid());
        QDir().mkpath(d);
        static const std::string removeCommand = QDir(d).absolutePath().toStdString();
        std::atexit([] { QDir(QString::fromStdString(removeCommand)).removeRecursively(); });
        return d;
    }();
    return dir;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

QByteArray trimmedBytes(QByteArray s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s.remove(0, 1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

// What a read hands back for a stored value, as the header describes it.
QString asRead(const QString &value)
{
    QString s = QString::fromUtf8(trimmedBytes(value.toUtf8()));
    if (const qsizetype nul = s.indexOf(QChar(u'\0')); nul >= 0)
        s.truncate(nul);
    if (s.size() > IniFile::MaxValueLength)
        s.truncate(s.at(IniFile::MaxValueLength - 1).isHighSurrogate() ? IniFile::MaxValueLength - 1
                                                                        : IniFile::MaxValueLength);
    return s;
}

struct Name {
    QString section, key;
};

// Every (section, key) pair the file seems to hold, so their values can be compared.
QList<Name> namesIn(const QByteArray &file)
{
    QList<Name> names;
    QString section;
    for (const QByteArray &raw : file.split('\n')) {
        const QByteArray line = trimmedBytes(raw);
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            section = QString::fromUtf8(trimmedBytes(line.mid(1, end < 0 ? -1 : end - 1)));
        } else if (const qsizetype eq = line.indexOf('='); eq > 0 && !section.isEmpty()) {
            names.append({section, QString::fromUtf8(trimmedBytes(line.left(eq)))});
        }
        if (names.size() >= 64)
            break;
    }
    return names;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype eol = input.indexOf('\n');
    const QList<QByteArray> head = (eol < 0 ? input : input.left(eol)).split('\t');
    const QByteArray file = eol < 0 ? QByteArray() : input.mid(eol + 1);
    const QString section = QString::fromUtf8(head.value(0));
    const QString key = QString::fromUtf8(head.value(1));
    const QString value = QString::fromUtf8(head.value(2));

    const QString path = scratchDir() + QStringLiteral("/test.ini");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(file) != file.size())
            std::abort();
    }
    IniFile ini(path);

    const QString before = ini.read(section, key, QStringLiteral("default"));
    if (before.size() > IniFile::MaxValueLength || before.contains(QChar(u'\0')))
        std::abort();

    const QList<Name> others = namesIn(file);
    QStringList othersBefore;
    for (const Name &n : others)
        othersBefore << ini.read(n.section, n.key, QStringLiteral("\x01missing"));

    if (!ini.write(section, key, value))
        return 0;
    // Whatever the write stored must come back, unless the names cannot be found again.
    const QString after = ini.read(section, key, QStringLiteral("\x01missing"));
    if (after != asRead(value))
        std::abort();
    for (qsizetype i = 0; i < others.size(); ++i) {
        const Name &n = others[i];
        if (sameName(n.section.trimmed(), section.trimmed()) && sameName(n.key.trimmed(), key.trimmed()))
            continue;
        if (ini.read(n.section, n.key, QStringLiteral("\x01missing")) != othersBefore[i])
            std::abort();
    }
    return 0;
}
