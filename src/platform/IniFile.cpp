#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <optional>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// The file as raw lines, so lines we do not touch go back out byte for byte
// (even when they are not valid UTF-8).
struct Lines {
    QList<QByteArray> lines;   // without '\n'; a CR of a CR LF ending stays on the line
    bool endsWithNewline = false;
    bool bom = false;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

QByteArray trimmed(const QByteArray &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

std::optional<QByteArray> loadBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (f.size() > IniFile::MaxFileSize)
        return std::nullopt;
    // In pieces, as the size is only a hint (a device reports 0): a single read of
    // MaxFileSize would claim megabytes for every key of a file of a few lines.
    QByteArray data;
    data.reserve(f.size() + 1);
    char chunk[16 * 1024];
    for (;;) {
        const qint64 n = f.read(chunk, sizeof chunk);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        if (data.size() + n > IniFile::MaxFileSize)
            return std::nullopt;
        data.append(chunk, qsizetype(n));
    }
    return data;
}

Lines splitLines(QByteArray data)
{
    Lines out;
    if (data.startsWith(Utf8Bom)) {
        out.bom = true;
        data.remove(0, Utf8Bom.size());
    }
    if (data.isEmpty())
        return out;
    out.lines = data.split('\n');
    if (data.endsWith('\n')) {
        out.lines.removeLast();
        out.endsWithNewline = true;
    }
    return out;
}

// "[name]" -> name; a header without its closing bracket runs to the end of the line.
std::optional<QString> sectionOf(const QByteArray &line)
{
    const QByteArray t = trimmed(line);
    if (!t.startsWith('['))
        return std::nullopt;
    qsizetype end = t.indexOf(']');
    if (end < 0)
        end = t.size();
    return QString::fromUtf8(trimmed(t.mid(1, end - 1)));
}

struct KeyLine {
    QString key;
    QByteArray value;
};

std::optional<KeyLine> keyOf(const QByteArray &line)
{
    const QByteArray t = trimmed(line);
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#') || t.startsWith('['))
        return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return std::nullopt;
    return KeyLine{QString::fromUtf8(trimmed(t.left(eq))), trimmed(t.mid(eq + 1))};
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key lives: the first section of that name, the first key of that name in it.
struct Location {
    qsizetype section = -1;      // header line
    qsizetype key = -1;          // key line
    qsizetype lastContent = -1;  // last non-blank line of the section
    QByteArray value;
};

Location locate(const Lines &file, const QString &section, const QString &key)
{
    Location loc;
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const QByteArray &line = file.lines[i];
        if (const auto name = sectionOf(line)) {
            if (loc.section >= 0)
                break;  // left the first matching section
            if (sameName(*name, section)) {
                loc.section = i;
                loc.lastContent = i;
            }
            continue;
        }
        if (loc.section < 0)
            continue;
        if (!trimmed(line).isEmpty())
            loc.lastContent = i;
        if (loc.key < 0) {
            if (const auto kv = keyOf(line); kv && sameName(kv->key, key)) {
                loc.key = i;
                loc.value = kv->value;
            }
        }
    }
    return loc;
}

// The text a 255-character buffer would hand back: up to the first NUL, at most
// 254 characters, never half of a surrogate pair.
QString bufferText(QString s)
{
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    if (nul >= 0)
        s.truncate(nul);
    if (s.size() > IniFile::MaxValueLength) {
        qsizetype n = IniFile::MaxValueLength;
        if (s.at(n - 1).isHighSurrogate())
            --n;
        s.truncate(n);
    }
    return s;
}

bool hasLineBreakOrNul(const QString &s)
{
    return s.contains(QChar(u'\n')) || s.contains(QChar(u'\r')) || s.contains(QChar(u'\0'));
}

bool validSection(const QString &s)
{
    return !s.trimmed().isEmpty() && !hasLineBreakOrNul(s) && !s.contains(QChar(u']'));
}

bool validKey(const QString &k)
{
    const QString t = k.trimmed();
    return !t.isEmpty() && !hasLineBreakOrNul(k) && !k.contains(QChar(u'='))
        && !t.startsWith(u';') && !t.startsWith(u'#') && !t.startsWith(u'[');
}

} // namespace

IniFile::IniFile(QString path, Folder folder)
    : m_path(std::move(path))
    , m_folder(folder)
{
}

QString IniFile::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (!validSection(section) || !validKey(key))
        return bufferText(defaultValue);
    const auto data = loadBytes(m_path);
    if (!data)
        return bufferText(defaultValue);
    const Location loc = locate(splitLines(*data), section.trimmed(), key.trimmed());
    if (loc.key < 0)
        return bufferText(defaultValue);
    return bufferText(QString::fromUtf8(loc.value));
}

bool IniFile::write(const QString &section, const QString &key, const QString &value)
{
    if (!validSection(section) || !validKey(key) || hasLineBreakOrNul(value))
        return false;

    Lines file;
    if (QFileInfo::exists(m_path)) {
        const auto data = loadBytes(m_path);
        if (!data)
            return false;  // never replace a file we could not read in full
        file = splitLines(*data);
    }

    bool crlf = false;
    for (const QByteArray &line : std::as_const(file.lines)) {
        if (line.endsWith('\r')) {
            crlf = true;
            break;
        }
    }
    auto makeLine = [crlf](const QString &text) {
        QByteArray l = text.toUtf8();
        if (crlf)
            l.append('\r');
        return l;
    };

    const QString s = section.trimmed();
    const QString k = key.trimmed();
    const QByteArray keyLine = makeLine(k + u'=' + value);
    const Location loc = locate(file, s, k);
    if (loc.key >= 0) {
        file.lines[loc.key] = keyLine;
    } else if (loc.section >= 0) {
        file.lines.insert(loc.lastContent + 1, keyLine);
        if (loc.lastContent + 1 == file.lines.size() - 1)
            file.endsWithNewline = true;
    } else {
        file.lines.append(makeLine(u'[' + s + u']'));
        file.lines.append(keyLine);
        file.endsWithNewline = true;
    }

    QByteArray out;
    if (file.bom)
        out += Utf8Bom;
    out += file.lines.join('\n');
    if (file.endsWithNewline)
        out += '\n';

    if (m_folder == Folder::MadeOnWrite && !QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;

    // QSaveFile writes beside the target and renames it into place on commit, so a
    // crash leaves either the old file or the new one. It refuses a read-only target.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(out) != out.size()) {
        f.cancelWriting();
        f.commit();
        return false;
    }
    return f.commit();
}
