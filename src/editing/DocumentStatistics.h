#pragma once
// View > "Document Statistics": words, laid-out lines and characters of the whole
// document in one message box.

#include <QString>

class RichTextBox;
class UserDialogs;
class QWidget;

namespace statistics {

// Maximal runs of characters above code 32; blanks, tabs, breaks and other control
// characters separate words, punctuation belongs to them.
qint64 CountWords(QStringView text);

// The message's text: the file name, then the three counts, each line padded with
// three blanks and followed by an empty line.
QString statisticsMessage(const QString &fileName, qint64 words, qint64 lines, qint64 characters);

} // namespace statistics

void ShowDocumentStatistics(const RichTextBox &text1, const QString &currentFileName, UserDialogs &dialogs,
                            QWidget *parent);
