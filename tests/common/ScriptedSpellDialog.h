#pragma once
// Answers the spelling dialog from a script and records every word it was shown.

#include "platform/SpellDialogDriver.h"

#include <QList>

#include <functional>

class ScriptedSpellDialog : public SpellDialogDriver
{
public:
    QList<SpellAnswer> answers;   // consumed in order; none left -> byWord, else Cancel
    std::function<SpellAnswer(const SpellPrompt &)> byWord;
    QList<SpellPrompt> prompts;
    int doneCalls = 0;

    SpellAnswer ask(QWidget *, const SpellPrompt &prompt) override
    {
        prompts.append(prompt);
        if (!answers.isEmpty()) return answers.takeFirst();
        return byWord ? byWord(prompt) : SpellAnswer{};
    }
    void done() override { ++doneCalls; }

    static SpellAnswer act(SpellAnswer::Action a, const QString &to = {})
    {
        SpellAnswer s;
        s.action = a;
        s.changeTo = to;
        return s;
    }
};
