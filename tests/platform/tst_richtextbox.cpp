#include "platform/RichTextBox.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

class TestRichTextBox : public QObject
{
    Q_OBJECT
private slots:
    void positionsCountParagraphBreaksTwice_data();
    void positionsCountParagraphBreaksTwice();
    void positionInsideCrLfSitsAtParagraphEnd();
    void lineMessagesOnWrappedParagraph();
    void indeterminateReads();
    void indentsRoundTripInTwips();
    void modifiedFlagFollowsEdits();
    void keyDownHandlerCanSwallowKeys();
    void rightMarginSetsLineWidth();
};

// Text found by searching Text() must select the same characters through SelStart.
void TestRichTextBox::positionsCountParagraphBreaksTwice_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::newRow("first paragraph") << "alpha\r\nbeta\r\ngamma" << "alpha";
    QTest::newRow("second paragraph") << "alpha\r\nbeta\r\ngamma" << "beta";
    QTest::newRow("last paragraph") << "alpha\r\nbeta\r\ngamma" << "gamma";
    QTest::newRow("across a break") << "alpha\r\nbeta\r\ngamma" << "a\r\nbe";
    QTest::newRow("after empty paragraphs") << "a\r\n\r\n\r\nneedle" << "needle";
    QTest::newRow("non-ASCII") << "é\r\nñandú\r\nØ" << "Ø";
}

void TestRichTextBox::positionsCountParagraphBreaksTwice()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    RichTextBox box;
    box.setText(text);
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.textLength(), text.size());
    const int at = box.Text().indexOf(needle);
    QVERIFY(at >= 0);
    box.setSelection(at, needle.size());
    QCOMPARE(box.SelStart(), at);
    QCOMPARE(box.SelLength(), needle.size());
    QCOMPARE(box.SelText(), needle);
    // And back: the interface position of every Qt position.
    for (int qt = 0; qt < box.document()->characterCount() - 1; ++qt)
        QCOMPARE(box.toQt(box.fromQt(qt)), qt);
}

void TestRichTextBox::positionInsideCrLfSitsAtParagraphEnd()
{
    RichTextBox box;
    box.setText(QStringLiteral("ab\r\ncd"));
    box.setSelStart(3); // between CR and LF
    QCOMPARE(box.textCursor().position(), 2);
    box.setSelStart(99);
    QCOMPARE(box.SelStart(), 6);
}

void TestRichTextBox::lineMessagesOnWrappedParagraph()
{
    RichTextBox box;
    box.resize(600, 400);
    box.show();
    box.setRightMargin(1440); // one inch: the long paragraph wraps
    const QString longPara = QStringLiteral("word ").repeated(40).trimmed();
    box.setText(longPara + QStringLiteral("\r\nshort"));
    const int lines = box.lineCount();
    QVERIFY2(lines > 3, qPrintable(QString::number(lines)));
    QCOMPARE(box.lineFromChar(0), 0);
    QCOMPARE(box.lineIndex(0), 0);
    // Every line start maps back to its own line, and lines start in order.
    int previous = -1;
    for (int line = 0; line < lines; ++line) {
        const int start = box.lineIndex(line);
        QVERIFY(start > previous);
        QCOMPARE(box.lineFromChar(start), line);
        previous = start;
    }
    // The last line is the short paragraph, right after CR LF.
    QCOMPARE(box.lineIndex(lines - 1), longPara.size() + 2);
    QCOMPARE(box.lineIndex(lines), -1);
    QCOMPARE(box.lineIndex(lines + 10), -1);
    // -1 means the caret's line.
    box.setSelStart(longPara.size() + 3);
    QCOMPARE(box.lineFromChar(-1), lines - 1);
    QCOMPARE(box.lineIndex(-1), longPara.size() + 2);
}

void TestRichTextBox::indeterminateReads()
{
    RichTextBox box;
    box.setText(QStringLiteral("plain bold\r\nsecond"));
    box.setSelection(6, 4);
    box.setSelBold(true);
    box.setSelFontSize(14);
    box.setSelection(0, 5);
    box.setSelBold(false);
    QCOMPARE(box.SelBold(), std::optional<bool>(false));

    box.setSelection(3, 5); // "in bo": plain and bold
    QCOMPARE(box.SelBold(), std::nullopt);
    QCOMPARE(box.SelFontSize(), std::nullopt);
    QVERIFY(box.SelItalic().has_value()); // italic is the same everywhere

    box.setSelection(6, 4);
    QCOMPARE(box.SelBold(), std::optional<bool>(true));
    QCOMPARE(box.SelFontSize(), std::optional<double>(14));

    // Paragraph properties over two paragraphs that differ.
    box.setSelStart(0);
    box.setSelAlignment(2);
    QCOMPARE(box.SelAlignment(), std::optional<int>(2));
    box.setSelection(0, box.textLength());
    QCOMPARE(box.SelAlignment(), std::nullopt);
    box.setSelAlignment(1);
    QCOMPARE(box.SelAlignment(), std::optional<int>(1));
}

void TestRichTextBox::indentsRoundTripInTwips()
{
    RichTextBox box;
    box.setText(QStringLiteral("para"));
    box.setSelIndent(720);
    box.setSelHangingIndent(360);
    box.setSelRightIndent(1440);
    QCOMPARE(box.SelIndent(), std::optional<int>(720));
    QCOMPARE(box.SelHangingIndent(), std::optional<int>(360));
    QCOMPARE(box.SelRightIndent(), std::optional<int>(1440));
    box.setSelIndent(1440); // the hanging indent stays relative to the first line
    QCOMPARE(box.SelHangingIndent(), std::optional<int>(360));
    box.setSelTabs({2880, 720});
    QCOMPARE(box.SelTabCount(), std::optional<int>(2));
    QCOMPARE(box.SelTabs(0), std::optional<int>(720));
    QCOMPARE(box.SelTabs(1), std::optional<int>(2880));
    box.setSelCharOffset(55);
    QCOMPARE(box.SelCharOffset(), std::optional<int>(55));
}

void TestRichTextBox::modifiedFlagFollowsEdits()
{
    RichTextBox box;
    box.setText(QStringLiteral("x"));
    box.setDataChanged(false);
    QSignalSpy change(&box, &RichTextBox::Change);
    box.setSelStart(1);
    box.setSelText(QStringLiteral("y"));
    QVERIFY(box.DataChanged());
    QVERIFY(change.count() >= 1);
    QVERIFY(box.canUndo());
    box.undoEdit();
    QCOMPARE(box.Text(), QStringLiteral("x"));
}

void TestRichTextBox::keyDownHandlerCanSwallowKeys()
{
    RichTextBox box;
    box.show();
    connect(&box, &RichTextBox::KeyDown, this, [](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_X) key = 0;
    });
    QTest::keyClicks(&box, QStringLiteral("axb"));
    QCOMPARE(box.Text(), QStringLiteral("ab"));
}

void TestRichTextBox::rightMarginSetsLineWidth()
{
    RichTextBox box;
    box.setRightMargin(0);
    QCOMPARE(box.lineWrapMode(), QTextEdit::WidgetWidth);
    box.setRightMargin(9450);
    QCOMPARE(box.lineWrapMode(), QTextEdit::FixedPixelWidth);
    QCOMPARE(box.lineWrapColumnOrWidth(), int(9450 / RichTextBox::twipsPerPixel()));
}

QTEST_MAIN(TestRichTextBox)
#include "tst_richtextbox.moc"
