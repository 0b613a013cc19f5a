#pragma once
// What the spelling control asks of its dialog, one misspelled word at a time,
// so tests can answer from a script and the real dialog stays replaceable.

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct SpellPrompt {
    QString word;             // as written in the text
    QString context;          // the sentence around it
    int wordInContext = 0;    // where the word starts in context
    // The dictionary's suggestions, asked for only by a dialog that shows them:
    // Hunspell can take a tenth of a second over one word.
    std::function<QStringList()> suggestions;
    QStringList languages;    // dictionary names
    int language = -1;        // index in languages
    bool changed = false;     // a word was replaced: the last button reads "Close"
    QRect avoid;              // the word on screen (global), empty when it is not shown
};

struct SpellAnswer {
    enum Action { Ignore, IgnoreAll, Change, ChangeAll, Add, Language, Cancel };
    Action action = Cancel;
    QString changeTo;         // Change, Change All
    int language = -1;        // Language
};

class SpellDialogDriver
{
public:
    virtual ~SpellDialogDriver() = default;
    virtual SpellAnswer ask(QWidget *parent, const SpellPrompt &prompt) = 0;
    // The check is over; the dialog goes away.
    virtual void done() = 0;
};
