/*
 * Finds the Hunspell dictionaries installed on the machine, picks one for a locale, and wraps one
 * loaded dictionary so that callers pass QStrings. load first checks that both files open, then
 * builds Hunspell and reads the encoding the dictionary declares. When that encoding is not UTF-8,
 * encode converts every word into it with iconv before Hunspell sees it, and decode converts every
 * suggestion back. A word the encoding cannot hold is reported correct, gets no suggestions and is
 * not added.
 */
#include "platform/SpellEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <hunspell.hxx>
#include <iconv.h>

#include <algorithm>

namespace spellengine {

QStringList systemDictionaryFolders()
{
    QStringList folders;
    // The user's writable folder goes first, so removeDuplicates, which keeps the first
    // occurrence, leaves it ahead of the same path in standardLocations.
    QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!home.isEmpty()) folders << QDir(home).filePath(QStringLiteral("hunspell"));
    for (const QString &d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(d).filePath(QStringLiteral("hunspell"));
    folders << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell/dicts");
    folders.removeDuplicates();
    return folders;
}

QList<SpellDictionary> findDictionaries(const QStringList &folders)
{
    QList<SpellDictionary> found;
    // canonicalFilePath resolves links and is empty for a missing target, so a pair reached twice
    // is listed once, under the first folder that reached it.
    QSet<QString> seen;   // real path of the .dic file
    for (const QString &folder : folders) {
        const QDir dir(folder);
        if (!dir.exists()) continue;
        QStringList affs = dir.entryList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString &aff : affs) {
            // Drops the four characters of ".aff": "en_US.aff" gives "en_US".
            const QString base = aff.left(aff.size() - 4);
            const QFileInfo dic(dir.filePath(base + QStringLiteral(".dic")));
            if (!dic.exists()) continue;
            const QString real = dic.canonicalFilePath();
            if (real.isEmpty() || seen.contains(real)) continue;
            seen.insert(real);
            // The paths are kept as reached through the folder, not as their canonical forms.
            found.append({base, dir.filePath(aff), dic.filePath()});
        }
    }
    return found;
}

int defaultDictionary(const QList<SpellDictionary> &dicts, const QString &localeName)
{
    if (dicts.isEmpty()) return -1;
    auto index = [&](auto pred) {
        for (int i = 0; i < dicts.size(); ++i)
            if (pred(dicts[i].name)) return i;
        return -1;
    };
    // With "de_DE.UTF-8" and dictionaries [en_GB, de_AT]: no name equals "de_DE", "de_AT" starts
    // with "de_", so the result is 1.
    const QString locale = localeName.section(QLatin1Char('.'), 0, 0);   // "de_DE.UTF-8"
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    int i = index([&](const QString &n) { return n == locale; });
    if (i < 0 && !language.isEmpty())
        i = index([&](const QString &n) { return n == language || n.startsWith(language + QLatin1Char('_')); });
    if (i < 0) i = index([](const QString &n) { return n == QLatin1String("en_US"); });
    // No match by locale, language or en_US: the first dictionary.
    return i < 0 ? 0 : i;
}

} // namespace spellengine

namespace {

// Converts bytes between two encodings; false when a character cannot be held.
bool convert(const QByteArray &to, const QByteArray &from, const QByteArray &in, QByteArray &out)
{
    iconv_t c = iconv_open(to.constData(), from.constData());
    if (c == iconv_t(-1)) return false;
    // Room for four output bytes per input byte plus a shift sequence; ol counts what is left, so
    // the resize below trims to the bytes written.
    out.resize(in.size() * 4 + 8);
    char *ip = const_cast<char *>(in.constData());
    size_t il = size_t(in.size());
    char *op = out.data();
    size_t ol = size_t(out.size());
    // The call with null input writes out any pending shift state; il == 0 then confirms that all
    // input was consumed.
    const bool ok = iconv(c, &ip, &il, &op, &ol) != size_t(-1) && iconv(c, nullptr, nullptr, &op, &ol) != size_t(-1);
    iconv_close(c);
    out.resize(out.size() - qsizetype(ol));
    return ok && il == 0;
}

bool readable(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly);
}

} // namespace

SpellEngine::~SpellEngine() = default;

std::unique_ptr<SpellEngine> SpellEngine::load(const SpellDictionary &dict, QString *unreadableFile)
{
    // Hunspell says nothing when a file is missing and then flags every word.
    for (const QString &path : {dict.affPath, dict.dicPath}) {
        if (!readable(path)) {
            if (unreadableFile) *unreadableFile = path;
            return nullptr;
        }
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<SpellEngine> e(new SpellEngine);
    e->m_dict = dict;
    e->m_hun = std::make_unique<Hunspell>(QFile::encodeName(dict.affPath).constData(),
                                          QFile::encodeName(dict.dicPath).constData());
    // Trimmed and upper-cased so that "utf-8 " and "UTF8" both count as UTF-8.
    const QByteArray enc = QByteArray::fromStdString(e->m_hun->get_dict_encoding()).trimmed().toUpper();
    if (!enc.isEmpty() && enc != "UTF-8" && enc != "UTF8") {
        // Check the converter exists; an unknown name falls back to Latin-1, Hunspell's own default.
        QByteArray probe;
        // Converting "a" proves iconv accepts the name.
        e->m_encoding = convert(enc, "UTF-8", "a", probe) ? enc : QByteArray("ISO-8859-1");
    }
    return e;
}

bool SpellEngine::encode(const QString &word, std::string &out) const
{
    QByteArray utf8 = word.toUtf8();
    if (m_encoding.isEmpty()) {
        out = utf8.toStdString();
        return true;
    }
    QByteArray bytes;
    if (!convert(m_encoding, "UTF-8", utf8, bytes)) return false;
    out = bytes.toStdString();
    return true;
}

QString SpellEngine::decode(const std::string &bytes) const
{
    if (m_encoding.isEmpty()) return QString::fromStdString(bytes);
    QByteArray utf8;
    if (!convert("UTF-8", m_encoding, QByteArray::fromStdString(bytes), utf8)) return {};
    return QString::fromUtf8(utf8);
}

bool SpellEngine::isCorrect(const QString &word) const
{
    std::string w;
    // An unconvertible word counts as correct, so it is never flagged.
    if (!encode(word, w)) return true;
    return m_hun->spell(w);
}

QStringList SpellEngine::suggest(const QString &word) const
{
    std::string w;
    if (!encode(word, w)) return {};
    QStringList out;
    for (const std::string &s : m_hun->suggest(w)) {
        const QString q = decode(s);
        // Drops empty results, which is what a failed decode gives, and repeats, keeping
        // Hunspell's order.
        if (!q.isEmpty() && !out.contains(q)) out << q;
    }
    return out;
}

void SpellEngine::add(const QString &word)
{
    std::string w;
    // The word joins only this Hunspell object; nothing here writes it to disk.
    if (encode(word, w)) m_hun->add(w);
}
