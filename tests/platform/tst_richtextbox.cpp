/*
 * Exercises RichTextBox's interface over QTextEdit: positions in which each paragraph break counts
 * as two characters, CR LF, while Qt counts one; line queries on wrapped text; selection
 * properties that read as std::nullopt where the selection mixes values; indents and tab stops in
 * twips; the modified flag with undo; a KeyDown signal that can clear a key; and how loading RTF
 * places the caret and leaves layout for later. Boxes are shown and exposed where a test depends
 * on layout or painting.
 */
#include "platform/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QSignalSpy>
#include <QTextList>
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
    void firstLineGoesWhereAsked_data();
    void firstLineGoesWhereAsked();
    void indentsCountListLevels_data();
    void indentsCountListLevels();
    void tabStopsKeepKindAndLeader();
    void tabStopsOverSelection();
    void loadedDocumentStartsAtTheTopUnlaidOut();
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
    // textLength counts every CR LF as two, as Text() does.
    QCOMPARE(box.textLength(), text.size());
    const int at = box.Text().indexOf(needle);
    QVERIFY(at >= 0);
    // For "beta", indexOf gives 7 (five letters plus CR LF), while Qt puts the b at 6 because its
    // paragraph break is one character; setSelection takes the interface value.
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
    // The caret lands on Qt position 2, the end of the first paragraph, not the start of the
    // second.
    QCOMPARE(box.textCursor().position(), 2);
    box.setSelStart(99);
    // A position past the end is clamped to textLength, here 6.
    QCOMPARE(box.SelStart(), 6);
}

void TestRichTextBox::lineMessagesOnWrappedParagraph()
{
    RichTextBox box;
    box.resize(600, 400);
    box.show();
    box.setRightMargin(1440); // one inch: the long paragraph wraps
    // 40 words joined by blanks, 199 characters in one paragraph.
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
        // Line starts must rise strictly, so no line is reported twice.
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
    // Bold and 14 points only on "bold", positions 6 to 10.
    box.setSelBold(true);
    box.setSelFontSize(14);
    box.setSelection(0, 5);
    box.setSelBold(false);
    QCOMPARE(box.SelBold(), std::optional<bool>(false));

    box.setSelection(3, 5); // "in bo": plain and bold
    // Mixed values read as std::nullopt, for bold and for font size alike.
    QCOMPARE(box.SelBold(), std::nullopt);
    QCOMPARE(box.SelFontSize(), std::nullopt);
    QVERIFY(box.SelItalic().has_value()); // italic is the same everywhere

    box.setSelection(6, 4);
    QCOMPARE(box.SelBold(), std::optional<bool>(true));
    QCOMPARE(box.SelFontSize(), std::optional<double>(14));

    // Paragraph properties over two paragraphs that differ.
    box.setSelStart(0);
    // With no selection the alignment applies to the caret's paragraph only, so the two paragraphs
    // then differ.
    box.setSelAlignment(2);
    QCOMPARE(box.SelAlignment(), std::optional<int>(2));
    box.setSelection(0, box.textLength());
    QCOMPARE(box.SelAlignment(), std::nullopt);
    // Setting over a mixed selection gives every paragraph the same value.
    box.setSelAlignment(1);
    QCOMPARE(box.SelAlignment(), std::optional<int>(1));
}

void TestRichTextBox::indentsRoundTripInTwips()
{
    RichTextBox box;
    box.setText(QStringLiteral("para"));
    // Indents are in twips, 1440 to the inch: 720 is half an inch.
    box.setSelIndent(720);
    box.setSelHangingIndent(360);
    box.setSelRightIndent(1440);
    QCOMPARE(box.SelIndent(), std::optional<int>(720));
    QCOMPARE(box.SelHangingIndent(), std::optional<int>(360));
    QCOMPARE(box.SelRightIndent(), std::optional<int>(1440));
    box.setSelIndent(1440); // the hanging indent stays relative to the first line
    QCOMPARE(box.SelHangingIndent(), std::optional<int>(360));
    // Tabs given out of order read back sorted by position.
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
    // Clearing the flag first means only the typed "y" can set it again.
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
    // The key comes by reference; setting it to 0 drops it, so the "x" never reaches the text.
    connect(&box, &RichTextBox::KeyDown, this, [](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_X) key = 0;
    });
    QTest::keyClicks(&box, QStringLiteral("axb"));
    QCOMPARE(box.Text(), QStringLiteral("ab"));
}

void TestRichTextBox::rightMarginSetsLineWidth()
{
    RichTextBox box;
    // 800 characters alternating w and blank, so a line can break after any w.
    box.setText(QString(40, QLatin1Char('w')).repeated(20).replace(QStringLiteral("ww"), QStringLiteral("w ")));
    // RightMargin 0 wraps at the widget's width; 9450 switches to a fixed line width.
    box.setRightMargin(0);
    QCOMPARE(box.lineWrapMode(), QTextEdit::WidgetWidth);
    box.setRightMargin(9450);
    QCOMPARE(box.lineWrapMode(), QTextEdit::FixedPixelWidth);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The lines themselves are RightMargin long: the document's margins come on top.
    box.document()->documentLayout()->blockBoundingRect(box.document()->firstBlock());
    const QTextLine line = box.document()->firstBlock().layout()->lineAt(0);
    QVERIFY(line.isValid());
    // The line width is RightMargin converted from twips to pixels: at 15 twips per pixel, 9450
    // would give 630.
    QCOMPARE(qRound(line.width()), qRound(9450 / RichTextBox::twipsPerPixel()));
}

// Indent, hanging before; indent asked; first line and hanging after.
void TestRichTextBox::firstLineGoesWhereAsked_data()
{
    QTest::addColumn<int>("indent");
    QTest::addColumn<int>("hanging");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("hangingAfter");
    // Later lines sit at indent plus hanging: 0 + 720 here, and after moving the first line to
    // 1440 the hanging stays 720.
    QTest::newRow("hanging kept") << 0 << 720 << 1440 << 720;
    QTest::newRow("indented first line moves in") << 720 << -720 << 1440 << -720;
    // Keeping -720 would put later lines at 405 - 720 = -315, so the hanging shrinks to -405 and
    // they stop at 0.
    QTest::newRow("indented first line moves left, later lines stop at 0") << 720 << -720 << 405 << -405;
    QTest::newRow("to zero") << 720 << -720 << 0 << 0;
    // A negative indent is taken as 0, and with nothing hanging the hanging stays 0.
    QTest::newRow("negative asks for zero") << 0 << 0 << -720 << 0;
}

void TestRichTextBox::firstLineGoesWhereAsked()
{
    QFETCH(int, indent);
    QFETCH(int, hanging);
    QFETCH(int, asked);
    QFETCH(int, hangingAfter);
    RichTextBox box;
    box.setText(QStringLiteral("para"));
    box.setSelIndent(indent);
    box.setSelHangingIndent(hanging);
    QCOMPARE(box.SelIndent(), std::optional<int>(indent));
    box.setSelIndent(asked);
    QCOMPARE(box.SelIndent(), std::optional<int>(std::max(0, asked)));
    QCOMPARE(box.SelHangingIndent(), std::optional<int>(hangingAfter));
}

// A list item's text stands its level offset right of its margins; the reads
// and writes count it.
void TestRichTextBox::indentsCountListLevels_data()
{
    QTest::addColumn<int>("listIndent");
    QTest::addColumn<int>("blockIndent");
    QTest::newRow("plain") << 0 << 0;
    QTest::newRow("bullet") << 1 << 0;
    QTest::newRow("level 2") << 2 << 0;
    QTest::newRow("indented block") << 0 << 1;
}

void TestRichTextBox::indentsCountListLevels()
{
    QFETCH(int, listIndent);
    QFETCH(int, blockIndent);
    RichTextBox box;
    box.resize(600, 300);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setText(QStringLiteral("item"));
    QTextCursor c = box.textCursor();
    QTextBlockFormat bf;
    bf.setIndent(blockIndent);
    c.setBlockFormat(bf);
    if (listIndent) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDecimal);
        lf.setIndent(listIndent);
        c.createList(lf);
    }
    auto textStart = [&box] {
        const QTextBlock b = box.document()->firstBlock();
        box.document()->documentLayout()->blockBoundingRect(b); // lays the block out
        // Where the text starts: the block's x plus its first line's x, minus the document margin,
        // in twips.
        return rtf::pxToTwips(b.layout()->position().x() + b.layout()->lineAt(0).x()
                              - box.document()->documentMargin());
    };
    // Each list level and each block indent level adds the document's indentWidth.
    const int offset = (listIndent + blockIndent) * rtf::pxToTwips(box.document()->indentWidth());
    QCOMPARE(box.SelIndent(), std::optional<int>(offset));
    QCOMPARE(textStart(), offset);
    // setSelIndent counts the level offset too, so asking for offset + 720 moves the text 720
    // twips further right.
    box.setSelIndent(offset + 720);
    QCOMPARE(box.SelIndent(), std::optional<int>(offset + 720));
    QCOMPARE(textStart(), offset + 720);
}

void TestRichTextBox::tabStopsKeepKindAndLeader()
{
    RichTextBox box;
    box.setText(QStringLiteral("a\tb"));
    TabStop right;
    right.twips = 4320;
    right.type = QTextOption::RightTab;
    right.leader = QLatin1Char('.');
    TabStop left;
    left.twips = 720;
    // Stops given out of order read back sorted by position, each keeping its type and leader.
    box.setSelTabStops({right, left});
    QCOMPARE(box.SelTabStops(), std::optional<QList<TabStop>>({left, right}));
    QCOMPARE(box.SelTabs(1), std::optional<int>(4320));
    // Written and read back as RTF.
    RichTextBox back;
    // Through TextRTF and setTextRTF the type and leader survive as well.
    QVERIFY(back.setTextRTF(box.TextRTF()));
    QCOMPARE(back.SelTabStops(), std::optional<QList<TabStop>>({left, right}));

    // More stops than the ruler adds are all kept.
    QList<TabStop> many;
    for (int i = 1; i <= RichTextBox::kMaxTabStops + 8; ++i) {
        TabStop t;
        t.twips = 100 * i;
        many.append(t);
    }
    box.setSelTabStops(many);
    QCOMPARE(box.SelTabCount(), std::optional<int>(RichTextBox::kMaxTabStops + 8));
}

void TestRichTextBox::tabStopsOverSelection()
{
    RichTextBox box;
    box.setText(QStringLiteral("one\r\ntwo"));
    // Only the first paragraph gets a tab, so a selection of both mixes stops and reads as
    // std::nullopt.
    box.setSelTabs({720});
    box.setSelection(0, box.textLength());
    QCOMPARE(box.SelTabStops(), std::nullopt);
    QCOMPARE(box.SelTabCount(), std::nullopt);
    box.setDataChanged(false);
    TabStop t;
    t.twips = 1440;
    box.setSelTabStops({t});
    // Set over both paragraphs, both now hold the single stop at 1440.
    QCOMPARE(box.SelTabs(0), std::optional<int>(1440));
    QCOMPARE(box.SelTabCount(), std::optional<int>(1));
    QVERIFY(box.DataChanged());
    box.undoEdit(); // one undo step for every paragraph
    box.setSelection(0, box.textLength());
    QCOMPARE(box.SelTabStops(), std::nullopt);
}

// A load puts the caret at the start, reports it, and leaves most of a long
// document's layout for later instead of laying it all out to find the caret.
void TestRichTextBox::loadedDocumentStartsAtTheTopUnlaidOut()
{
    RichTextBox box;
    box.resize(600, 400);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setText(QStringLiteral("old text"));
    // The caret sits at the end of the old text, so the load has to move it.
    box.moveCursor(QTextCursor::End);
    QByteArray rtf = "{\\rtf1\\ansi ";
    // 3000 paragraphs, far more than a 400-pixel box shows.
    for (int i = 0; i < 3000; ++i)
        rtf += "Paragraph " + QByteArray::number(i) + " of a long document, long enough to fill the screen.\\par ";
    rtf += "The end.}";
    QSignalSpy moved(&box, &RichTextBox::SelChange);
    QVERIFY(box.setTextRTF(rtf));
    QCOMPARE(box.textCursor().position(), 0);
    QVERIFY(!box.textCursor().hasSelection());
    // The load reports the caret move exactly once.
    QCOMPARE(moved.count(), 1);
    QTextDocument *doc = box.document();
    // The last paragraph has no lines yet: the load did not lay out the whole document.
    QCOMPARE(doc->lastBlock().layout()->lineCount(), 0);
    // documentSize() forces the remaining layout.
    doc->documentLayout()->documentSize();
    QVERIFY(doc->lastBlock().layout()->lineCount() > 0);
    QCOMPARE(doc->lastBlock().text(), QStringLiteral("The end."));
}

QTEST_MAIN(TestRichTextBox)
#include "tst_richtextbox.moc"
