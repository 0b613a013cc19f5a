/*
 * Counts for the Document Statistics box. CountWords counts words over the control's plain text,
 * lines and characters come from the control, and statisticsMessage lays the three out for one
 * message box.
 */
#include "editing/DocumentStatistics.h"

#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"

namespace statistics {

qint64 CountWords(QStringView text)
{
    qint64 count = 0;
    bool inWord = false;
    for (const QChar ch : text) {
        // Any unit above 32 starts or continues a word, so "Hi, you\tthere" counts 3, and letters
        // beyond ASCII count like any other.
        const bool wordChar = ch.unicode() > 32;
        if (wordChar && !inWord) ++count;
        inWord = wordChar;
    }
    return count;
}

QString statisticsMessage(const QString &fileName, qint64 words, qint64 lines, qint64 characters)
{
    const QString crlf = QStringLiteral("\r\n");
    auto line = [&](const char *label, qint64 n) {
        return QStringLiteral("   ") + QLatin1String(label) + QLatin1Char(' ') + QString::number(n)
               + QStringLiteral("   ") + crlf + crlf;
    };
    return fileName + crlf + crlf + line("Word Count:", words) + line("Line Count:", lines)
           + line("Character Count:", characters);
}

} // namespace statistics

void ShowDocumentStatistics(const RichTextBox &text1, const QString &currentFileName, UserDialogs &dialogs,
                            QWidget *parent)
{
    const qint64 words = statistics::CountWords(text1.Text());
    const qint64 lines = text1.lineCount();
    const qint64 characters = text1.textLength();
    dialogs.message(parent, statistics::statisticsMessage(currentFileName, words, lines, characters),
                    QStringLiteral("Keswin's Quillet Statistics"), MsgIcon::Information, MsgButtons::Ok);
}
