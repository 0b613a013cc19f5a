// Document statistics: the word rule, the message's exact text, and the counts the
// command reads from a real document in each wrap mode.

#include "../common/ScriptedDialogs.h"
#include "../common/TestWindow.h"

#include "editing/DocumentStatistics.h"
#include "platform/RichTextBox.h"

#include <QAction>
#include <QtTest>

class TestStatistics : public QObject
{
    Q_OBJECT
private slots:
    void countWords_data();
    void countWords();
    void message();
    void command_data();
    void command();
    void linesFollowWrapMode();
};

// Words are runs between blanks, line breaks and control characters; punctuation stays part of its
// word, a lone dash counts as a word, and characters beyond ASCII are word characters.
void TestStatistics::countWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("words");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks only") << " \t\r\n " << 0;
    QTest::newRow("two paragraphs") << "one, two\r\nthree" << 3;
    QTest::newRow("punctuation joined") << "end. (see" << 2;
    QTest::newRow("dash between blanks") << "a - b" << 3;
    QTest::newRow("control characters separate") << QString("a\x01" "b\x1f" "c") << 3;
    QTest::newRow("beyond ASCII is a word character") << QString::fromUtf8("é € ü") << 3;
}

void TestStatistics::countWords()
{
    QFETCH(QString, text);
    QFETCH(int, words);
    QCOMPARE(statistics::CountWords(text), qint64(words));
}

// Each count stands on its own line with three blanks on either side, and a blank line follows the
// path and each count, all joined with \r\n.
void TestStatistics::message()
{
    QCOMPARE(statistics::statisticsMessage(QStringLiteral("/home/u/a.rtf"), 1234, 5, 12345),
             QStringLiteral("/home/u/a.rtf\r\n\r\n   Word Count: 1234   \r\n\r\n   Line Count: 5   \r\n\r\n"
                            "   Character Count: 12345   \r\n\r\n"));
}

// The \r\n break counts as two characters: "one, two" is 8, the break 2 and "three" 5, making 15.
// An empty document still has one line. A lines value of -1 means the count is read from the box
// itself, since a 12345-character line wraps by width; the character count must appear with no
// thousands separator.
void TestStatistics::command_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("characters");
    QTest::newRow("empty") << "" << 0 << 1 << 0;
    QTest::newRow("two paragraphs") << "one, two\r\nthree" << 3 << 2 << 15;
    QTest::newRow("punctuation") << "end. (see a - b" << 5 << 1 << 15;
    QTest::newRow("no thousands separator") << QString(12345, u'x') << 1 << -1 << 12345;
}

void TestStatistics::command()
{
    QFETCH(QString, text);
    QFETCH(int, words);
    QFETCH(int, lines);
    QFETCH(int, characters);
    TestWindow env;
    auto w = env.make();
    w->show();
    w->Text1->setText(text);
    // Clearing the flag first lets the last check show that the command leaves the document
    // unmodified.
    w->Text1->setDataChanged(false);
    w->action(QStringLiteral("xxxmnuWordCount"))->trigger();
    QCOMPARE(env.dialogs.asked.size(), 1);
    const AskedMessage &m = env.dialogs.asked.first();
    QCOMPARE(m.title, QStringLiteral("Keswin's Quillet Statistics"));
    QCOMPARE(m.icon, MsgIcon::Information);
    const int shownLines = lines < 0 ? w->Text1->lineCount() : lines;
    QCOMPARE(m.text, statistics::statisticsMessage(QStringLiteral("Untitled"), words, shownLines, characters));
    QVERIFY(m.text.contains(QStringLiteral("Character Count: %1   ").arg(characters)));
    QVERIFY(!w->Text1->DataChanged());
}

// With wrap mode 1 the paragraph must wrap into at least three lines, and the command must report
// the box's own count; wrap mode 2 must report one line for the same text. processEvents lets the
// layout settle before each count.
void TestStatistics::linesFollowWrapMode()
{
    TestWindow env;
    auto w = env.make();
    w->resize(900, 600);
    w->show();
    // About three ruler widths of text in one paragraph.
    const QString para = QStringLiteral("word ").repeated(95).trimmed();
    w->Text1->setText(para);
    w->SetWrapMode(1);
    QCoreApplication::processEvents();
    w->action(QStringLiteral("xxxmnuWordCount"))->trigger();
    const int wrapped = w->Text1->lineCount();
    QVERIFY2(wrapped >= 3, qPrintable(QString::number(wrapped)));
    QVERIFY(env.dialogs.asked.last().text.contains(QStringLiteral("Line Count: %1   ").arg(wrapped)));
    w->SetWrapMode(2);
    QCoreApplication::processEvents();
    w->action(QStringLiteral("xxxmnuWordCount"))->trigger();
    QVERIFY(env.dialogs.asked.last().text.contains(QStringLiteral("   Line Count: 1   ")));
    QVERIFY(env.dialogs.asked.last().text.contains(QStringLiteral("   Word Count: 95   ")));
}

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
