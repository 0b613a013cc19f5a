#pragma once
// One Hunspell dictionary behind a QString interface, and the search for the
// dictionaries installed on this machine. Words go to Hunspell in the
// dictionary's own encoding; a word that encoding cannot hold is not flagged.

#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

struct SpellDictionary {
    QString name;      // file name without extension: "en_US"
    QString affPath;
    QString dicPath;
};

namespace spellengine {

// /usr/share/hunspell, /usr/share/myspell/dicts and the hunspell folder of each
// XDG data folder (the user's own first).
QStringList systemDictionaryFolders();

// Every NAME.aff/NAME.dic pair in the folders, first folder first; a pair
// reached twice through links or repeated folders is listed once. Sorted by name
// within a folder.
QList<SpellDictionary> findDictionaries(const QStringList &folders);

// The one to use when the user has chosen none: the locale's own ("de_DE"),
// then one of its language ("de_AT"), then en_US, then the first. -1 when empty.
int defaultDictionary(const QList<SpellDictionary> &dicts, const QString &localeName);

} // namespace spellengine

class SpellEngine
{
public:
    ~SpellEngine();

    // Null with *error set to the file that cannot be read.
    static std::unique_ptr<SpellEngine> load(const SpellDictionary &dict, QString *unreadableFile);

    const SpellDictionary &dictionary() const { return m_dict; }
    bool isCorrect(const QString &word) const;
    QStringList suggest(const QString &word) const;
    void add(const QString &word);

private:
    SpellEngine() = default;
    bool encode(const QString &word, std::string &out) const;
    QString decode(const std::string &bytes) const;

    SpellDictionary m_dict;
    std::unique_ptr<Hunspell> m_hun;
    QByteArray m_encoding;   // iconv name; empty = UTF-8
};
