// The RTF writer, checked on the bytes it produces.

#include "rtf/RtfModel.h"
#include "rtf/RtfWriter.h"
#include "rtf/RtfWriterOut.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

// The part after the header (the header ends with "\viewkind4\uc1" and optional groups).
// A document whose default font is \plain's 12 points, so only the words under test appear.
struct Doc : QTextDocument {
    // Arial at 12 points matches the size that \plain restores, so runs without their own size
    // emit no \fs word; header() sets 10 points to make \fs20 appear.
    Doc() { setDefaultFont(QFont(QStringLiteral("Arial"), 12)); }
};

QByteArray bodyOf(const QByteArray &rtf)
{
    const qsizetype at = rtf.indexOf("\\uc1");
    const qsizetype nl = rtf.indexOf("\r\n", at);
    return rtf.mid(nl + 2, rtf.size() - nl - 2 - 3); // without the closing "}\r\n"
}

QByteArray bodyOf(const QTextDocument &doc) { return bodyOf(rtf::writeDocument(&doc)); }

// Appends at the document end with f as the run's whole character format; the default empty format
// gives a run with no properties of its own, so no character words are written for it.
void addText(QTextDocument &doc, const QString &text, const QTextCharFormat &f = {})
{
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    c.insertText(text, f);
}

// Builds a table at the document end and fills each cell with "r<row>c<col>", so tests can find
// every cell's text in the output by name.
QTextTable *addTable(QTextDocument &doc, int rows, int cols, qreal colPx = 96)
{
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    QTextTableFormat tf;
    // A zero border keeps border words out of the output unless a test sets a border afterwards,
    // as tables() does.
    tf.setBorder(0);
    // With the default 96 pixels per column the writer puts cell edges at \cellx1440, 2880 and
    // 4320: 15 twips per pixel, summed across columns.
    tf.setColumnWidthConstraints(QList<QTextLength>(cols, QTextLength(QTextLength::FixedLength, colPx)));
    QTextTable *t = c.insertTable(rows, cols, tf);
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < cols; ++k)
            t->cellAt(r, k).firstCursorPosition().insertText(QStringLiteral("r%1c%2").arg(r).arg(k));
    }
    return t;
}

// Encodes with Qt's own PNG encoder, so pictures() can compare the hex the writer emits against
// these same bytes.
QByteArray pngBytes(const QImage &image)
{
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return png;
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies rows that its partner slot
// reads with QFETCH, running once per row.
class TstRtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void header();
    void escaping_data();
    void escaping();
    void delimiterSpaceOnlyWhereNeeded();
    void otherCharsetFontsUseUnicode();
    void fontAndColourTables();
    void charFormats_data();
    void charFormats();
    void formatChangesAreCompact();
    void paragraphs_data();
    void paragraphs();
    void equalParagraphsShareOnePard();
    void pageAndSectionBreaks();
    void lists_data();
    void lists();
    void listNumbersAndLevels();
    void tables();
    void mergedCells();
    void nestedTable();
    void pictures();
    void keptPictureBytes();
    void links();
    void otherFields();
    void footnote();
    void info();
    void writeRangeOfSelection();
    void writeRangeOfTable();
};

void TstRtfWriter::header()
{
    Doc doc;
    // 10 points is 20 half-points, hence the \fs20 expected in the body below.
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    addText(doc, QStringLiteral("Hi"));
    const QByteArray rtf = rtf::writeDocument(&doc);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"));
    // No run sets a colour, so the colour table holds only its leading empty entry.
    QVERIFY(rtf.contains("{\\colortbl ;}"));
    QVERIFY(rtf.contains("{\\*\\generator Quillet;}"));
    QVERIFY(rtf.contains("\\viewkind4\\uc1"));
    QVERIFY(rtf.endsWith("}\r\n"));
    QVERIFY(rtf::wr::isBalancedGroup(rtf));
    // The document's 10 point default goes out with the text.
    QCOMPARE(bodyOf(rtf), QByteArray("\\pard\\fs20 Hi\\par\r\n"));
}

void TstRtfWriter::escaping_data()
{
    // Each row maps an input string to a fragment that must appear in the body; escaping() also
    // requires the whole body to be seven-bit.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("braces") << QStringLiteral("{a}") << QByteArray("\\{a\\}");
    QTest::newRow("backslash") << QStringLiteral("a\\b") << QByteArray("a\\\\b");
    QTest::newRow("latin-1") << QStringLiteral("caf\u00e9") << QByteArray("caf\\'e9");
    QTest::newRow("euro") << QStringLiteral("5\u20ac") << QByteArray("5\\'80");
    QTest::newRow("1252 quotes") << QStringLiteral("\u201cq\u201d") << QByteArray("\\'93q\\'94");
    QTest::newRow("greek") << QStringLiteral("\u03a9") << QByteArray("\\u937?");
    QTest::newRow("c1 control is not 1252") << QStringLiteral("\u0081") << QByteArray("\\u129?");
    QTest::newRow("above 32767") << QStringLiteral("\ufffd") << QByteArray("\\u-3?");
    QTest::newRow("cjk") << QStringLiteral("\u4e2d") << QByteArray("\\u20013?");
    // A character beyond the BMP is written as its two UTF-16 halves, each wrapped: 0xD83D (55357)
    // gives −10179 and 0xDE00 (56832) gives −8704.
    QTest::newRow("surrogate pair") << QString::fromUcs4(U"\U0001F600") << QByteArray("\\u-10179?\\u-8704?");
    QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
    QTest::newRow("no-break space") << QStringLiteral("a\u00a0b") << QByteArray("a\\~b");
    QTest::newRow("soft hyphen") << QStringLiteral("a\u00adb") << QByteArray("a\\-b");
    QTest::newRow("no-break hyphen") << QStringLiteral("a\u2011b") << QByteArray("a\\_b");
    QTest::newRow("line break") << QStringLiteral("a\u2028b") << QByteArray("a\\line b");
    // Control characters with no RTF word are removed, not escaped.
    QTest::newRow("control chars dropped") << QStringLiteral("a\u0001b") << QByteArray("ab");
}

void TstRtfWriter::escaping()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    Doc doc;
    addText(doc, text);
    const QByteArray body = bodyOf(doc);
    QVERIFY2(body.contains(expected), body.constData());
    // Every row's body must be pure ASCII; a byte at or above 0x80 would depend on the reader's
    // code page.
    for (char c : body)
        QVERIFY(uchar(c) < 0x80);
}

void TstRtfWriter::delimiterSpaceOnlyWhereNeeded()
{
    Doc doc;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    addText(doc, QStringLiteral("a"), plain);
    addText(doc, QStringLiteral(" b"), bold); // a space after a control word needs its own delimiter
    addText(doc, QStringLiteral(".c"), plain);
    addText(doc, QStringLiteral("-d"), bold);
    // "\b  b" has one space ending \b and one from the text; ".c" follows \b0 directly because a
    // period cannot continue a control word; "-d" needs the space, since a minus right after \b
    // would be read as a parameter sign.
    QCOMPARE(bodyOf(doc), QByteArray("\\pard a\\b  b\\b0.c\\b -d\\par\r\n"));
}

void TstRtfWriter::otherCharsetFontsUseUnicode()
{
    // \'hh would be read in the font's own code page, so such runs use \uN for everything.
    Doc doc;
    QTextCharFormat cyr;
    cyr.setFontFamilies({QStringLiteral("Arial Cyr")});
    cyr.setProperty(rtf::CharFontCharset, 204);
    addText(doc, QStringLiteral("\u00e9\u0416"), cyr);
    const QByteArray rtf = rtf::writeDocument(&doc);
    QVERIFY(rtf.contains("\\fcharset204 Arial Cyr;"));
    QVERIFY2(bodyOf(rtf).contains("\\u233?\\u1046?"), rtf.constData());

    // In a symbol font a byte stands for U+F0hh, so those go out as bytes and ASCII as \uN.
    Doc sym;
    QTextCharFormat symbol;
    symbol.setFontFamilies({QStringLiteral("Wingdings")});
    addText(sym, QStringLiteral("\uf0b7a"), symbol);
    QVERIFY2(bodyOf(sym).contains("\\'b7\\u97?"), bodyOf(sym).constData());
}

void TstRtfWriter::fontAndColourTables()
{
    Doc doc;
    doc.setDefaultFont(QFont(QStringLiteral("Times New Roman"), 12));
    // Four runs, two of which reuse a font or colour, check that table entries are shared and
    // numbered in order of first use.
    const struct {
        const char *family;
        QColor fg;
    } runs[] = {{"Arial", Qt::red}, {"Courier New", Qt::green}, {"Symbol", Qt::red}, {"Arial", Qt::blue}};
    for (const auto &r : runs) {
        QTextCharFormat f;
        f.setFontFamilies({QString::fromLatin1(r.family)});
        f.setForeground(r.fg);
        addText(doc, QStringLiteral("x"), f);
    }
    const QByteArray rtf = rtf::writeDocument(&doc);
    // The first run's font is \f0, the one \plain returns to; the unused default is not listed.
    QVERIFY2(rtf.contains("{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}"
                          "{\\f2\\ftech\\fcharset2 Symbol;}}"),
             rtf.constData());
    QVERIFY(rtf.contains(
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;}"));
    QVERIFY(bodyOf(rtf).contains("\\pard\\cf1 x\\f1\\cf2 x\\f2\\cf1\\u120?\\f0\\cf3 x"));
}

void TstRtfWriter::charFormats_data()
{
    QTest::addColumn<QTextFormat>("format");
    QTest::addColumn<QByteArray>("words");
    // Each row applies one setter to an empty format, so it tests a single property alone;
    // charFormats() turns the QTextFormat back into a character format.
    auto row = [](const char *name, const std::function<void(QTextCharFormat &)> &set, const char *words) {
        QTextCharFormat f;
        set(f);
        QTest::newRow(name) << QTextFormat(f) << QByteArray(words);
    };
    row("bold", [](auto &f) { f.setFontWeight(QFont::Bold); }, "\\b x");
    row("italic", [](auto &f) { f.setFontItalic(true); }, "\\i x");
    row("underline", [](auto &f) { f.setFontUnderline(true); }, "\\ul x");
    row("dotted underline", [](auto &f) { f.setUnderlineStyle(QTextCharFormat::DotLine); }, "\\uld x");
    row("kept underline word", [](auto &f) {
        f.setFontUnderline(true);
        f.setProperty(rtf::CharUnderlineWord, QStringLiteral("uldb"));
    }, "\\uldb x");
    row("underline word without underline", [](auto &f) {
        // A kept underline word without underline set writes nothing: the body starts with a bare
        // "\pard x".
        f.setProperty(rtf::CharUnderlineWord, QStringLiteral("uldb"));
    }, "\\pard x");
    row("strike", [](auto &f) { f.setFontStrikeOut(true); }, "\\strike x");
    row("double strike", [](auto &f) { f.setProperty(rtf::CharDoubleStrike, true); }, "\\striked1 x");
    row("colour", [](auto &f) { f.setForeground(QColor(1, 2, 3)); }, "\\cf1 x");
    row("highlight", [](auto &f) {
        f.setBackground(Qt::yellow);
        f.setProperty(rtf::CharHighlightIndex, true);
    }, "\\highlight1 x");
    // Without the highlight flag a background is written as both \cb and \chcbpat, yellow being
    // colour-table entry 1.
    row("background", [](auto &f) { f.setBackground(Qt::yellow); }, "\\cb1\\chcbpat1 x");
    row("raised", [](auto &f) { f.setProperty(rtf::CharOffsetTwips, 60); }, "\\up6 x");
    row("lowered", [](auto &f) { f.setProperty(rtf::CharOffsetTwips, -40); }, "\\dn4 x");
    row("superscript", [](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }, "\\super x");
    row("subscript", [](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }, "\\sub x");
    row("caps", [](auto &f) { f.setFontCapitalization(QFont::AllUppercase); }, "\\caps x");
    row("small caps", [](auto &f) { f.setFontCapitalization(QFont::SmallCaps); }, "\\scaps x");
    row("hidden", [](auto &f) { f.setProperty(rtf::CharHidden, true); }, "\\v x");
    row("outline", [](auto &f) { f.setProperty(rtf::CharOutline, true); }, "\\outl x");
    row("shadow", [](auto &f) { f.setProperty(rtf::CharShadow, true); }, "\\shad x");
    // Two pixels of spacing is 30 twips (\expndtw30), i.e. 1.5 points or 6 quarter-points for
    // \expnd6.
    row("letter spacing", [](auto &f) { f.setFontLetterSpacingType(QFont::AbsoluteSpacing); f.setFontLetterSpacing(2); },
        "\\expnd6\\expndtw30 x");
    row("language", [](auto &f) { f.setProperty(rtf::CharLang, 1036); }, "\\lang1036 x");
    row("size", [](auto &f) { f.setFontPointSize(14); }, "\\fs28 x");
    // Sizes go out in half-points: 14 points is \fs28 and 10.5 points is \fs21, so a half-point
    // size is kept exactly.
    row("half point size", [](auto &f) { f.setFontPointSize(10.5); }, "\\fs21 x");
}

void TstRtfWriter::charFormats()
{
    QFETCH(QTextFormat, format);
    QFETCH(QByteArray, words);
    Doc doc;
    addText(doc, QStringLiteral("x"), format.toCharFormat());
    const QByteArray body = bodyOf(doc);
    QVERIFY2(body.contains(words), body.constData());
}

void TstRtfWriter::formatChangesAreCompact()
{
    Doc doc;
    QTextCharFormat plain;
    QTextCharFormat many;
    many.setFontWeight(QFont::Bold);
    many.setFontItalic(true);
    many.setFontUnderline(true);
    many.setFontStrikeOut(true);
    QTextCharFormat lang;
    lang.setProperty(rtf::CharLang, 1031);
    // Plain runs alternate with formatted ones so each change from set properties back to none is
    // measured.
    addText(doc, QStringLiteral("a"), plain);
    addText(doc, QStringLiteral("b"), many);
    addText(doc, QStringLiteral("c"), plain);
    addText(doc, QStringLiteral("d"), lang);
    addText(doc, QStringLiteral("e"), plain);
    // Turning four properties off costs more than \plain; a \lang can only be dropped by \plain.
    QCOMPARE(bodyOf(doc), QByteArray("\\pard a\\b\\i\\ul\\strike b\\plain c\\lang1031 d\\plain e\\par\r\n"));
}

void TstRtfWriter::paragraphs_data()
{
    QTest::addColumn<QTextFormat>("format");
    QTest::addColumn<QByteArray>("words");
    // Like charFormats_data but for block formats; paragraphs() checks the start of the body, so
    // each row spells out every paragraph word after \pard.
    auto row = [](const char *name, const std::function<void(QTextBlockFormat &)> &set, const char *words) {
        QTextBlockFormat f;
        set(f);
        QTest::newRow(name) << QTextFormat(f) << QByteArray(words);
    };
    row("left", [](auto &f) { f.setAlignment(Qt::AlignLeft); }, "\\pard x");
    row("right", [](auto &f) { f.setAlignment(Qt::AlignRight); }, "\\pard\\qr x");
    row("centre", [](auto &f) { f.setAlignment(Qt::AlignHCenter); }, "\\pard\\qc x");
    row("justify", [](auto &f) { f.setAlignment(Qt::AlignJustify); }, "\\pard\\qj x");
    // Lengths are pixels at 15 twips each: 48 gives \li720, 24 gives \ri360 and the first-line
    // indent −24 gives \fi-360.
    row("indents", [](auto &f) {
        f.setLeftMargin(48);
        f.setRightMargin(24);
        f.setTextIndent(-24);
    }, "\\pard\\fi-360\\li720\\ri360 x");
    // Top and bottom margins become space before and after: 10 pixels is \sb150 and 8 is \sa120.
    row("spacing", [](auto &f) {
        f.setTopMargin(10);
        f.setBottomMargin(8);
    }, "\\pard\\sb150\\sa120 x");
    // Proportional heights are multiples of 240 twips: 150 percent is 360, written with \slmult1.
    row("one and a half", [](auto &f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); },
        "\\pard\\sl360\\slmult1 x");
    // Fixed heights are written negative: 20 pixels is 300 twips, so \sl-300, while a minimum
    // height keeps +300.
    row("exactly", [](auto &f) { f.setLineHeight(20, QTextBlockFormat::FixedHeight); }, "\\pard\\sl-300\\slmult0 x");
    row("at least", [](auto &f) { f.setLineHeight(20, QTextBlockFormat::MinimumHeight); }, "\\pard\\sl300\\slmult0 x");
    // The stored 276 agrees with 115 percent (1.15 × 240), so it is written as kept.
    row("kept rule", [](auto &f) {
        f.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
        f.setProperty(rtf::ParaLineRuleTwips, 276);
        f.setProperty(rtf::ParaLineMultiple, true);
    }, "\\pard\\sl276\\slmult1 x");
    // Here 276 does not match 200 percent, so the writer recomputes 2 × 240 = 480.
    row("stale kept rule", [](auto &f) {
        f.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
        f.setProperty(rtf::ParaLineRuleTwips, 276);
        f.setProperty(rtf::ParaLineMultiple, true);
    }, "\\pard\\sl480\\slmult1 x");
    // Positions are pixels too (96 gives \tx1440). Each leader character belongs to the tab at its
    // index: a space means no leader, so the left tab at 2880 gets no type or leader word, and "="
    // gives \tlth.
    row("tabs", [](auto &f) {
        f.setTabPositions({QTextOption::Tab(96, QTextOption::RightTab), QTextOption::Tab(192, QTextOption::LeftTab),
                           QTextOption::Tab(288, QTextOption::CenterTab),
                           QTextOption::Tab(384, QTextOption::DelimiterTab, u'.')});
        f.setProperty(rtf::ParaTabLeaders, QStringLiteral(". -="));
    }, "\\pard\\tqr\\tldot\\tx1440\\tx2880\\tqc\\tlhyph\\tx4320\\tqdec\\tlth\\tx5760 x");
    row("keep", [](auto &f) {
        f.setProperty(rtf::ParaKeep, true);
        f.setProperty(rtf::ParaKeepNext, true);
    }, "\\pard\\keep\\keepn x");
    row("page break before", [](auto &f) { f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore); },
        "\\pard\\pagebb x");
    row("shading", [](auto &f) { f.setBackground(QColor(200, 200, 200)); }, "\\pard\\cbpat1 x");
    row("kept borders", [](auto &f) { f.setProperty(rtf::ParaBordersRtf, QStringLiteral("\\brdrb\\brdrs\\brdrw10 ")); },
        "\\pard\\brdrb\\brdrs\\brdrw10 x");
    // A stored string with a stray closing brace would break the group nesting, so the writer
    // leaves it out entirely.
    row("unbalanced borders dropped", [](auto &f) { f.setProperty(rtf::ParaBordersRtf, QStringLiteral("\\brdrb}")); },
        "\\pard x");
}

void TstRtfWriter::paragraphs()
{
    QFETCH(QTextFormat, format);
    QFETCH(QByteArray, words);
    Doc doc;
    // Set before any text, the block format belongs to the document's first and only block.
    QTextCursor(&doc).setBlockFormat(format.toBlockFormat());
    addText(doc, QStringLiteral("x"));
    const QByteArray body = bodyOf(doc);
    QVERIFY2(body.startsWith(words), body.constData());
}

void TstRtfWriter::equalParagraphsShareOnePard()
{
    Doc doc;
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCursor c(&doc);
    c.setBlockFormat(centred);
    c.insertText(QStringLiteral("a"));
    c.insertBlock();
    c.insertText(QStringLiteral("b"));
    // insertBlock() with no arguments copied the centred format, so "b" shares the first \pard;
    // the empty format here resets it and forces "\pard c".
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("c"));
    QCOMPARE(bodyOf(doc), QByteArray("\\pard\\qc a\\par\r\nb\\par\r\n\\pard c\\par\r\n"));
}

void TstRtfWriter::pageAndSectionBreaks()
{
    Doc doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("a"));
    QTextBlockFormat page;
    page.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(page);
    c.insertText(QStringLiteral("b"));
    QTextBlockFormat section;
    section.setProperty(rtf::ParaSectionBreak, true);
    c.insertBlock(section);
    c.insertText(QStringLiteral("c"));
    // A page break is a word after \pard, while the section break is written as \sect before the
    // next paragraph's \pard.
    QCOMPARE(bodyOf(doc), QByteArray("\\pard a\\par\r\n\\pard\\pagebb b\\par\r\n\\sect\\pard c\\par\r\n"));
}

void TstRtfWriter::lists_data()
{
    // Columns: list style, the \levelnfc word expected in the list table, a fragment of the legacy
    // \pn group, and the second item's label.
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("nfc");
    QTest::addColumn<QByteArray>("pn");
    QTest::addColumn<QByteArray>("secondLabel");
    QTest::newRow("bullet") << int(QTextListFormat::ListDisc) << QByteArray("\\levelnfc23")
                            << QByteArray("{\\*\\pn\\pnlvlblt\\pnf1\\pnindent360{\\pntxtb\\'b7}}")
                            << QByteArray("{\\listtext\\f1\\'b7\\tab}");
    QTest::newRow("decimal") << int(QTextListFormat::ListDecimal) << QByteArray("\\levelnfc0")
                             << QByteArray("{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360{\\pntxta.}}")
                             << QByteArray("{\\listtext 2.\\tab}");
    QTest::newRow("lower alpha") << int(QTextListFormat::ListLowerAlpha) << QByteArray("\\levelnfc4")
                                 << QByteArray("\\pnlcltr") << QByteArray("{\\listtext b.\\tab}");
    QTest::newRow("upper alpha") << int(QTextListFormat::ListUpperAlpha) << QByteArray("\\levelnfc3")
                                 << QByteArray("\\pnucltr") << QByteArray("{\\listtext B.\\tab}");
    QTest::newRow("lower roman") << int(QTextListFormat::ListLowerRoman) << QByteArray("\\levelnfc2")
                                 << QByteArray("\\pnlcrm") << QByteArray("{\\listtext ii.\\tab}");
    QTest::newRow("upper roman") << int(QTextListFormat::ListUpperRoman) << QByteArray("\\levelnfc1")
                                 << QByteArray("\\pnucrm") << QByteArray("{\\listtext II.\\tab}");
}

void TstRtfWriter::lists()
{
    QFETCH(int, style);
    QFETCH(QByteArray, nfc);
    QFETCH(QByteArray, pn);
    QFETCH(QByteArray, secondLabel);
    Doc doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("one"));
    // createList makes the block holding "one" the first item; the block inserted next becomes
    // item two.
    c.createList(QTextListFormat::Style(style));
    c.insertBlock();
    c.insertText(QStringLiteral("two"));
    const QByteArray rtf = rtf::writeDocument(&doc);
    QVERIFY2(rtf.contains("{\\*\\listtable\r\n{\\list\\listtemplateid1001{\\listlevel" + nfc), rtf.constData());
    QVERIFY(rtf.contains("{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"));
    // The list definition always lists nine levels, whatever depth the document uses.
    QCOMPARE(rtf.count("{\\listlevel"), 9);
    const QByteArray body = bodyOf(rtf);
    // The legacy group first and \ls after it, which is what LibreOffice keeps.
    QVERIFY2(body.contains("\\pard{\\*\\pn"), body.constData());
    QVERIFY(body.contains(pn));
    QVERIFY(body.contains("}\\ls1 one"));
    // Each item carries its label in {\listtext}, which list-aware readers skip; no \pntext.
    QVERIFY2(body.contains(secondLabel + "two"), body.constData());
    QCOMPARE(body.count("{\\listtext"), 2);
    QVERIFY(!rtf.contains("pntext"));
    // Both items have the same paragraph format, so the list needs a single \pard.
    QCOMPARE(body.count("\\pard"), 1);
}

void TstRtfWriter::listNumbersAndLevels()
{
    Doc doc;
    QTextCursor c(&doc);
    QTextListFormat roman;
    roman.setStyle(QTextListFormat::ListLowerRoman);
    // ListStartAt sets the first number, so the labels run (iii), (iv) instead of (i), (ii).
    roman.setProperty(rtf::ListStartAt, 3);
    roman.setNumberPrefix(QStringLiteral("("));
    roman.setNumberSuffix(QStringLiteral(")"));
    c.insertText(QStringLiteral("a"));
    c.createList(roman);
    c.insertBlock();
    c.insertText(QStringLiteral("b"));
    QTextListFormat inner;
    inner.setStyle(QTextListFormat::ListDecimal);
    // Indent 2 places the nested list one level down, shown as \ilvl1; as a second list it also
    // gets list id 2 and \ls2.
    inner.setIndent(2);
    c.insertBlock();
    c.createList(inner);
    c.insertText(QStringLiteral("c"));
    const QByteArray rtf = rtf::writeDocument(&doc);
    QVERIFY(rtf.contains("\\levelstartat3"));
    // The prefix and suffix travel into the list table's level text as well as into each
    // {\listtext} label.
    QVERIFY(rtf.contains("{\\leveltext\\'03(\\'00);}{\\levelnumbers\\'02;}"));
    QVERIFY(rtf.contains("{\\leveltext\\'02\\'01.;}")); // level 2's own number on that level
    QVERIFY(rtf.contains("\\listoverride\\listid2\\listoverridecount0\\ls2"));
    const QByteArray body = bodyOf(rtf);
    QVERIFY2(body.contains("{\\listtext(iii)\\tab}"), body.constData());
    QVERIFY(body.contains("{\\listtext(iv)\\tab}b"));
    QVERIFY(body.contains("\\pnstart3\\pnindent360{\\pntxtb(}{\\pntxta)}"));
    QVERIFY(body.contains("{\\listtext 1.\\tab}\\pard{\\*\\pn"));
    QVERIFY(body.contains("}\\ls2\\ilvl1 c"));
}

// Border, centring and padding are set after the table is built, then one cell is shaded, and the
// row definition is checked word by word.
void TstRtfWriter::tables()
{
    Doc doc;
    addText(doc, QStringLiteral("before"));
    QTextTable *t = addTable(doc, 2, 2);
    QTextTableFormat tf = t->format();
    tf.setBorder(1);
    tf.setAlignment(Qt::AlignHCenter);
    // 4 pixels of padding becomes \trgaph60 (4 × 15 twips).
    tf.setCellPadding(4);
    t->setFormat(tf);
    QTextTableCellFormat shaded;
    shaded.setBackground(QColor(10, 20, 30));
    t->cellAt(1, 1).setFormat(shaded);
    const QByteArray body = bodyOf(doc);
    const QByteArray border = "\\clbrdrt\\brdrs\\brdrw15\\brdrcf1\\clbrdrl\\brdrs\\brdrw15\\brdrcf1"
                              "\\clbrdrb\\brdrs\\brdrw15\\brdrcf1\\clbrdrr\\brdrs\\brdrw15\\brdrcf1";
    // Each side is \brdrs at width 15 for the one-pixel border, coloured with entry 1; centring
    // adds \trqc.
    QVERIFY2(body.contains("\\trowd\\trgaph60\\trleft0\\trqc" + border + "\\cellx1440" + border + "\\cellx2880\r\n"
                           "\\pard\\intbl r0c0\\cell\r\n\\pard\\intbl r0c1\\cell\r\n\\row\r\n"),
             body.constData());
    // The shaded cell gets the second colour-table entry, \clcbpat2, because the border colour
    // took the first.
    QVERIFY(body.contains(border + "\\clcbpat2\\cellx2880"));
    QCOMPARE(body.count("\\row"), 2);
    QCOMPARE(body.count("\\cell\r\n"), 4);
    // Leaving the table takes a fresh \pard.
    QVERIFY(body.endsWith("\\row\r\n\\pard\\par\r\n"));
}

void TstRtfWriter::mergedCells()
{
    Doc doc;
    QTextTable *t = addTable(doc, 3, 3);
    t->mergeCells(0, 0, 2, 2);
    const QByteArray body = bodyOf(doc);
    // Merged cells in the first row carry \clvmgf, with \clmgf on the first column and \clmrg on
    // the second; with no padding set in addTable, the row shows \trgaph108.
    QVERIFY2(body.contains("\\trowd\\trgaph108\\trleft0\\clvmgf\\clmgf\\cellx1440\\clvmgf\\clmrg\\cellx2880\\cellx4320"),
             body.constData());
    // The second row repeats the pattern with \clvmrg, for cells continued from the row above.
    QVERIFY(body.contains("\\trowd\\trgaph108\\trleft0\\clvmrg\\clmgf\\cellx1440\\clvmrg\\clmrg\\cellx2880\\cellx4320"));
    // Covered cells are empty; the merged cell holds the text of all four.
    QVERIFY(body.contains("\\pard\\intbl r0c0"));
    for (const char *text : {"r0c0", "r0c1", "r1c0", "r1c1"})
        QCOMPARE(body.count(text), 1);
    // Covered cells still end with \cell, so all nine grid cells appear.
    QCOMPARE(body.count("\\cell\r\n"), 9);
}

void TstRtfWriter::nestedTable()
{
    Doc doc;
    QTextTable *outer = addTable(doc, 1, 2);
    // The inner table goes into the outer table's second cell, after its "r0c1" text.
    QTextCursor in = outer->cellAt(0, 1).lastCursorPosition();
    QTextTableFormat tf;
    tf.setBorder(0);
    QTextTable *inner = in.insertTable(1, 2, tf);
    inner->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("i0"));
    inner->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("i1"));
    const QByteArray body = bodyOf(doc);
    // Nested cells carry \itap2 and end with \nestcell; the nested row's properties follow its
    // cells inside {\*\nesttableprops}.
    QVERIFY2(body.contains("\\pard\\intbl\\itap2 i0\\nestcell\r\n\\pard\\intbl\\itap2 i1\\nestcell\r\n"
                           "{\\*\\nesttableprops\\trowd\\trgaph108"),
             body.constData());
    QVERIFY(body.contains("\\nestrow}{\\nonesttables\\par}\r\n"));
    QCOMPARE(body.count("\\trowd"), 2);
    // Only the outer row uses \row and \cell; the nested row adds only to the \trowd count.
    QCOMPARE(body.count("\\row"), 1);
    QCOMPARE(body.count("\\cell\r\n"), 2);
    QVERIFY(rtf::wr::isBalancedGroup(body));
}

void TstRtfWriter::pictures()
{
    Doc doc;
    // \picw and \pich keep the pixel size, while goals use 15 twips per pixel: 4×3 gives
    // \picwgoal60 and \pichgoal45.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("img")), image);
    QImage big(40, 30, QImage::Format_RGB32);
    big.fill(Qt::blue);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("jpg")), big);
    QTextCursor c(&doc);
    QTextImageFormat f;
    f.setName(QStringLiteral("img"));
    c.insertImage(f);
    f.setWidth(8); // shown at twice its size
    c.insertImage(f);
    const QByteArray body = bodyOf(doc);
    const QByteArray hex = pngBytes(image).toHex();
    // The hex data starts on its own line, whose content is exactly the first 128 hex digits (64
    // bytes) of the PNG.
    QVERIFY2(body.contains("{\\pict\\pngblip\\picw4\\pich3\\picwgoal60\\pichgoal45\r\n" + hex.left(128) + "\r\n"),
             body.constData());
    // Shown 8 pixels wide, the image keeps its goal size and gets 200 percent scales; with only
    // the width set, the height scales with it.
    QVERIFY(body.contains("\\picwgoal60\\pichgoal45\\picscalex200\\picscaley200\r\n"));
    // Any line made only of hex digits is picture data, and each one must stay within 128
    // characters.
    for (QByteArray line : body.split('\n')) {
        line = line.trimmed();
        if (!line.isEmpty() && QByteArray::fromHex(line).toHex() == line)
            QVERIFY(line.size() <= 128);
    }
}

void TstRtfWriter::keptPictureBytes()
{
    Doc doc;
    QTextCursor c(&doc);
    QTextImageFormat wmf;
    wmf.setName(QStringLiteral("box"));
    wmf.setProperty(rtf::PictData, QByteArray("\x01\x02\xfe\xff", 4));
    wmf.setProperty(rtf::PictKind, QStringLiteral("wmetafile"));
    wmf.setProperty(rtf::PictKindParam, 8);
    wmf.setProperty(rtf::PictWidth, 2540);
    wmf.setProperty(rtf::PictHeight, 1270);
    wmf.setProperty(rtf::PictGoalWidth, 1440);
    wmf.setProperty(rtf::PictGoalHeight, 720);
    // Marked undecodable, the metafile keeps its stored kind, parameter and sizes, and its four
    // bytes appear as hex.
    wmf.setProperty(rtf::PictUndecodable, true);
    c.insertImage(wmf);
    QTextImageFormat jpeg;
    jpeg.setName(QStringLiteral("j"));
    QImage tiny(2, 2, QImage::Format_RGB32);
    tiny.fill(Qt::green);
    QByteArray jpegBytes;
    QBuffer buffer(&jpegBytes);
    buffer.open(QIODevice::WriteOnly);
    tiny.save(&buffer, "JPG");
    // With no stored \picw or \pich, the output shows \picw2\pich2, the pixel size of the 2×2
    // image.
    jpeg.setProperty(rtf::PictData, jpegBytes);
    jpeg.setProperty(rtf::PictKind, QStringLiteral("jpegblip"));
    jpeg.setProperty(rtf::PictGoalWidth, 300);
    jpeg.setProperty(rtf::PictGoalHeight, 300);
    jpeg.setProperty(rtf::PictScaleX, 50);
    jpeg.setProperty(rtf::PictScaleY, 50);
    c.insertImage(jpeg);
    const QByteArray body = bodyOf(doc);
    QVERIFY2(body.contains("{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720\r\n0102feff}"),
             body.constData());
    // Goal sizes and scales are written as stored, and the data is the stored JPEG bytes, not a
    // PNG.
    QVERIFY(body.contains("{\\pict\\jpegblip\\picw2\\pich2\\picwgoal300\\pichgoal300\\picscalex50\\picscaley50\r\n"
                         + jpegBytes.toHex().left(128) + "\r\n"));
}

void TstRtfWriter::links()
{
    Doc doc;
    QTextCharFormat link;
    link.setAnchor(true);
    // The backslash in the address must come out doubled inside the field instruction.
    link.setAnchorHref(QStringLiteral("https://x.org/a\\b"));
    link.setFontUnderline(true);
    addText(doc, QStringLiteral("a"));
    addText(doc, QStringLiteral("li"), link);
    link.setFontWeight(QFont::Bold);
    addText(doc, QStringLiteral("nk"), link); // another format, the same link: one field
    addText(doc, QStringLiteral("b"), QTextCharFormat());
    QTextCharFormat local;
    local.setAnchor(true);
    local.setAnchorHref(QStringLiteral("#here"));
    addText(doc, QStringLiteral("c"), local);
    const QByteArray body = bodyOf(doc);
    // The group closes what was set inside it, so "b" needs no words.
    QVERIFY2(body.contains("a{\\field{\\*\\fldinst{HYPERLINK \"https://x.org/a\\\\b\"}}{\\fldrslt{\\ul li\\b nk}}}b"),
             body.constData());
    // A target starting with "#" becomes HYPERLINK \l with the name that follows it.
    QVERIFY(body.contains("{\\field{\\*\\fldinst{HYPERLINK \\\\l \"here\"}}{\\fldrslt{c}}}"));
}

void TstRtfWriter::otherFields()
{
    Doc doc;
    QTextCharFormat page;
    page.setProperty(rtf::CharFieldInstruction, QStringLiteral("PAGE"));
    page.setProperty(rtf::CharFieldId, 1);
    addText(doc, QStringLiteral("1"), page);
    // Same instruction, new CharFieldId: the two adjacent runs must become two separate fields.
    page.setProperty(rtf::CharFieldId, 2); // the next field, right after it
    addText(doc, QStringLiteral("2"), page);
    const QByteArray body = bodyOf(doc);
    QCOMPARE(body.count("{\\field{\\*\\fldinst{PAGE}}{\\fldrslt{"), 2);
    QVERIFY2(body.contains("{\\fldrslt{1}}}{\\field"), body.constData());
}

void TstRtfWriter::footnote()
{
    Doc doc;
    QTextCharFormat carrier;
    // Footnote RTF stored on a run is written verbatim right after that run's text.
    carrier.setProperty(rtf::CharFootnoteRtf, QStringLiteral("{\\super\\chftn}{\\footnote\\pard\\plain note}"));
    addText(doc, QStringLiteral("ab"));
    addText(doc, QStringLiteral("c"), carrier);
    addText(doc, QStringLiteral("d"), QTextCharFormat());
    QTextCharFormat broken;
    // This string never closes its group, so it is left out.
    broken.setProperty(rtf::CharFootnoteRtf, QStringLiteral("{\\footnote x"));
    addText(doc, QStringLiteral("e"), broken);
    const QByteArray body = bodyOf(doc);
    QVERIFY2(body.contains("abc{\\super\\chftn}{\\footnote\\pard\\plain note}d"), body.constData());
    QVERIFY(!body.contains("{\\footnote x"));

    // An automatic number read from \chftn goes back as \chftn, once for all its digits.
    Doc numbered;
    QTextCharFormat mark;
    mark.setProperty(rtf::CharFootnoteMark, true);
    mark.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    addText(numbered, QStringLiteral("x"));
    addText(numbered, QStringLiteral("1"), mark);
    // Both digits together give one \chftn, and the footnote group stored on the second follows
    // it.
    mark.setProperty(rtf::CharFootnoteRtf, QStringLiteral("{\\footnote n}"));
    addText(numbered, QStringLiteral("2"), mark);
    addText(numbered, QStringLiteral("y"), QTextCharFormat());
    // \super is written before \chftn, and \plain before "y" clears it.
    QVERIFY2(bodyOf(numbered).contains("x\\super\\chftn{\\footnote n}\\plain y"), bodyOf(numbered).constData());
}

void TstRtfWriter::info()
{
    Doc doc;
    addText(doc, QStringLiteral("x"));
    QTextFrameFormat rf = doc.rootFrame()->frameFormat();
    // Inside \info, braces are escaped and é becomes \'e9, the same as in body text.
    rf.setProperty(rtf::DocInfoTitle, QStringLiteral("T{1}"));
    rf.setProperty(rtf::DocInfoAuthor, QStringLiteral("Ren\u00e9"));
    rf.setProperty(rtf::DocInfoCompany, QStringLiteral("Co"));
    rf.setProperty(rtf::DocInfoCreated, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    rf.setProperty(rtf::DocPageRtf, QStringLiteral("\\paperw11906\\margl1000"));
    rf.setProperty(rtf::DocHeaderFooterRtf, QStringLiteral("{\\header \\pard head\\par}"));
    rf.setProperty(rtf::DocBackground, QColor(0x10, 0x20, 0x30));
    doc.rootFrame()->setFrameFormat(rf);
    const QByteArray rtf = rtf::writeDocument(&doc);
    QVERIFY2(rtf.contains("{\\info{\\title T\\{1\\}}{\\author Ren\\'e9}{\\*\\company Co}"
                          "{\\creatim\\yr2024\\mo5\\dy6\\hr7\\min8\\sec9}}"),
             rtf.constData());
    // The stored page words are copied into the header, followed by \viewbksp1 and the background
    // group.
    QVERIFY(rtf.contains("\\paperw11906\\margl1000\\viewbksp1{\\*\\background"));
    QVERIFY(rtf.contains("{\\sv 3153936}")); // 0x302010, BGR
    QVERIFY(rtf.contains("\\viewkind4\\uc1{\\header \\pard head\\par}\r\n"));
    QVERIFY(rtf::wr::isBalancedGroup(rtf));
    // A selection carries no document-level data.
    const QByteArray part = rtf::writeRange(&doc, 0, 1);
    QVERIFY(!part.contains("\\info") && !part.contains("\\header") && !part.contains("\\paperw"));

    rf.setProperty(rtf::DocHeaderFooterRtf, QStringLiteral("{\\header }}oops{"));
    doc.rootFrame()->setFrameFormat(rf);
    // The unbalanced header string is dropped as a whole, so none of its text reaches the output.
    QVERIFY(!rtf::writeDocument(&doc).contains("oops"));
}

// "Hello world" takes positions 0 to 10, the paragraph separator is 11, and "Second" starts at 12.
void TstRtfWriter::writeRangeOfSelection()
{
    Doc doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText(QStringLiteral("Hello world"));
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("Second"));

    // A range inside one paragraph keeps that paragraph's words but gets no \par, since the mark
    // is excluded.
    QCOMPARE(bodyOf(rtf::writeRange(&doc, 6, 11)), QByteArray("\\pard\\qc world\r\n"));
    // Across the paragraph mark: the first paragraph ends, the second is cut.
    QCOMPARE(bodyOf(rtf::writeRange(&doc, 6, 15)), QByteArray("\\pard\\qc world\\par\r\n\\pard Sec\r\n"));
    // Up to the start of the next paragraph includes the paragraph mark only.
    QCOMPARE(bodyOf(rtf::writeRange(&doc, 0, 12)), QByteArray("\\pard\\qc Hello world\\par\r\n"));
    // An empty range writes no paragraph at all.
    QVERIFY(!rtf::writeRange(&doc, 3, 3).contains("\\pard"));
    // Out-of-range positions are clamped.
    QCOMPARE(rtf::writeRange(&doc, -5, 1000), rtf::writeRange(&doc, 0, doc.characterCount() - 1));
}

void TstRtfWriter::writeRangeOfTable()
{
    Doc doc;
    addText(doc, QStringLiteral("x"));
    QTextTable *t = addTable(doc, 2, 2);
    const QByteArray whole = rtf::writeRange(&doc, t->firstPosition(), t->lastPosition());
    QVERIFY(whole.contains("\\trowd"));
    QCOMPARE(whole.count("\\cell\r\n"), 4);
    // Part of a table: only the text of the cells it touches, as paragraphs.
    const QByteArray part = rtf::writeRange(&doc, t->cellAt(0, 1).firstPosition(), t->cellAt(1, 0).lastPosition());
    // The range covers cells (0,1) and (1,0), the second and third cells in reading order, so r0c0
    // and r1c1 lie outside it.
    QVERIFY2(!part.contains("\\trowd") && !part.contains("\\cell"), part.constData());
    QVERIFY(part.contains("r0c1\\par") && part.contains("r1c0"));
    QVERIFY(!part.contains("r0c0") && !part.contains("r1c1"));
}

// QTEST_MAIN makes a main that runs every slot; the moc include is needed because this Q_OBJECT
// class is declared in a source file.
QTEST_MAIN(TstRtfWriter)
#include "tst_rtfwriter.moc"
