/*
 * Stands in for the program's dialogs: each call is first logged into asked, fileRequests or
 * printRequests, then answered from the front of its queue. An empty queue gives a fixed fallback:
 * No for YesNo and YesNoCancel prompts, Ok for other messages, and nullopt for file and print
 * dialogs. Open and save share one answer queue, so a test scripts them in the order the code
 * asks.
 */
#pragma once
// Answers the program's dialogs from a script and records what was asked.

#include "platform/UserDialogs.h"

#include <QList>
#include <QString>
#include <QtTest>

// One logged call to message, kept whole so a test can check wording, title, icon and buttons.
struct AskedMessage {
    QString text, title;
    MsgIcon icon;
    MsgButtons buttons;
};

class ScriptedDialogs : public UserDialogs
{
public:
    QList<MsgAnswer> answers;                    // consumed in order; empty -> first button's default
    QList<std::optional<QString>> fileAnswers;   // consumed by open and save dialogs
    QList<AskedMessage> asked;
    QList<FileDialogRequest> fileRequests;
    QList<std::optional<PrintSetupChoice>> printAnswers;  // consumed by the print dialog; empty -> cancelled
    QList<PrintSetupRequest> printRequests;

    MsgAnswer message(QWidget *, const QString &text, const QString &title, MsgIcon icon,
                      MsgButtons buttons) override
    {
        asked.append({text, title, icon, buttons});
        if (!answers.isEmpty()) return answers.takeFirst();
        return buttons == MsgButtons::YesNoCancel || buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
    // Input prompts are neither scripted nor recorded; every one acts as cancelled.
    std::optional<QString> input(QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> openFile(QWidget *, const FileDialogRequest &r) override
    {
        fileRequests.append(r);
        return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.takeFirst();
    }
    std::optional<QString> saveFile(QWidget *, const FileDialogRequest &r) override
    {
        fileRequests.append(r);
        return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.takeFirst();
    }
    std::optional<PrintSetupChoice> printSetup(QWidget *, const PrintSetupRequest &r) override
    {
        printRequests.append(r);
        return printAnswers.isEmpty() ? std::nullopt : printAnswers.takeFirst();
    }
};
