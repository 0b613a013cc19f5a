#pragma once
// The spelling control `WSpell1`: checks the text of a RichTextBox word by word
// with a dialog of suggestions, over Hunspell dictionaries found at run time.
// The members the program uses: the target control, the selection mode, Text,
// CheckSpelling (negative = cancelled) and WordsChanged. It also serves the
// underline as the user types: both share the dictionary, the user dictionary
// and the words ignored for this run.

#include "platform/SpellEngine.h"
#include "platform/SpellDialogDriver.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class RichTextBox;
class UserDialogs;
class QWidget;

struct WSpellError {
    int number = 0;
    QString description;
    static constexpr int NoDictionary = 1001;
    static constexpr int UnreadableDictionary = 1002;
    static constexpr int NoTarget = 1003;
};

class WSpell : public QObject
{
    Q_OBJECT
public:
    // One replacement made in the target, where the target's text stood before the check.
    // Change All over a longer stretch than this lays the text out again in the background.
    static constexpr int kLaidOutLaterSpan = 500000;

    struct Replacement {
        int position = 0;     // document position in the target before any replacement
        QString oldText;
        QString newText;
    };

    // folders empty: the system's dictionary folders. userDictionary: the word list's file.
    WSpell(QStringList folders, QString userDictionary, QObject *parent = nullptr);
    ~WSpell() override;

    // ---- what the spell check command sets and reads ----
    void setTarget(RichTextBox *control) { m_target = control; }
    RichTextBox *target() const { return m_target; }
    void setSelectionMode(bool on) { m_selectionMode = on; }
    bool selectionMode() const { return m_selectionMode; }
    void setText(const QString &text) { m_text = text; }
    const QString &text() const { return m_text; }
    // Runs the check with the dialog. 0 when it ran to the end or was closed after a
    // change, -1 when cancelled with nothing changed or when it failed (see lastError).
    qint16 CheckSpelling(SpellDialogDriver &dialog, UserDialogs &messages, QWidget *parent);
    qint32 WordsChanged() const { return m_wordsChanged; }
    const std::optional<WSpellError> &lastError() const { return m_error; }
    const std::vector<Replacement> &replacements() const { return m_replacements; }

    // ---- shared with the underline ----
    const QList<SpellDictionary> &dictionaries();     // found on the first call
    void rescanDictionaries();
    QString language() const { return m_language; }  // chosen name; empty = the default
    void setLanguage(const QString &name);
    QString activeLanguage();                         // the one in use: chosen, else default
    // Loads the dictionary if needed; false with lastError set.
    bool ensureLoaded();
    bool isLoaded() const { return m_engine != nullptr; }
    // Needs ensureLoaded(). The word as written (typographic apostrophes allowed).
    bool isMisspelled(QStringView word);
    QStringList suggestions(const QString &word);
    void ignoreAll(const QString &word);
    // Into the user dictionary; the word stays accepted for this run even when the
    // file cannot be written: then false with the file and the reason in *error.
    bool addToUserDictionary(const QString &word, QString *error);
    const QString &userDictionaryPath() const { return m_userDicPath; }

    // The sentence around [start, start + length) of a paragraph's text.
    static QString sentenceAround(const QString &paragraph, int start, int length, int *wordInSentence);

signals:
    // The verdict on some words changed: ignored, added, or another language.
    void wordsChanged();
    void languageChanged(const QString &name);

private:
    struct Edit;
    bool replaceAt(int position, int length, const QString &newText);
    bool inReplacedText(int position) const;
    // Where word stands as a checked word from `from` on, outside replaced text.
    std::vector<int> occurrencesAfter(int from, const QString &word) const;
    bool laidOut(int position) const;
    void revealWhenLaidOut(int anchor, int position);
    void revealStep();
    void readUserDictionary();

    QStringList m_folders;
    QString m_userDicPath;
    QPointer<RichTextBox> m_target;
    bool m_selectionMode = false;
    QString m_text;
    qint32 m_wordsChanged = 0;
    std::optional<WSpellError> m_error;
    std::vector<Replacement> m_replacements;
    std::vector<Edit> *m_edits = nullptr;   // during a check
    QTimer m_reveal;                        // selects a word once it is laid out
    std::pair<int, int> m_revealAt;         // anchor, position
    int m_revealRevision = 0;
    QPointer<RichTextBox> m_revealTarget;
    std::pair<int, int> m_revealLeftAt;     // the control's selection when the reveal was planned

    std::optional<QList<SpellDictionary>> m_dicts;
    QString m_language;
    std::unique_ptr<SpellEngine> m_engine;
    // Looked up by views into the text, so checking a word already decided copies nothing.
    struct ViewHash {
        using is_transparent = void;
        size_t operator()(QStringView v) const noexcept { return qHash(v); }
    };
    std::unordered_map<QString, bool, ViewHash, std::equal_to<>> m_verdicts;   // word -> misspelled, this dictionary
    std::unordered_set<QString, ViewHash, std::equal_to<>> m_ignored;
    QStringList m_userWords;
    bool m_userWordsRead = false;
};
