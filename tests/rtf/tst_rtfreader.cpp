// The RTF reader: text and code pages, formats, lists, tables, pictures,
// document data, pasting, and damaged input.

#include "rtf/RtfModel.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <memory>

namespace {

const QByteArray kFonts = "{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss\\fcharset0 Arial;}"
                          "{\\f2\\fnil\\fcharset238 Tahoma;}{\\f3\\fnil\\fcharset128 MS Gothic;}"
                          "{\\f4\\fnil\\fcharset2 Symbol;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

// A whole document around `body`, with a font and colour table.
QByteArray rtfDoc(const QByteArray &body) { return "{\\rtf1\\ansi\\deff0" + kFonts + body + "}"; }

// Reads `rtf` into a fresh document owned by the returned pointer. A refusal only logs the
// reader's error, so the caller still gets the document and compares against whatever it holds.
std::unique_ptr<QTextDocument> read(const QByteArray &rtf)
{
    auto doc = std::make_unique<QTextDocument>();
    const rtf::ReadResult r = rtf::readDocument(rtf, doc.get());
    if (!r.ok)
        qWarning() << "refused:" << r.error;
    return doc;
}

// The format of the first character of `word`.
QTextCharFormat formatAt(const QTextDocument &doc, const QString &word)
{
    // Uses the first match only. An empty, invalid format comes back when the word is absent, so
    // callers can test isValid() to tell "not found" from "no property".
    const QTextCursor found = doc.find(word);
    if (found.isNull())
        return {};
    // QTextCursor needs a non-const document. This cursor only moves and reads, so the document is
    // not changed.
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    // A cursor's charFormat() is the format of the character before its position. One past the
    // match start therefore gives the format of the word's first character, not of whatever
    // precedes it.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

// Returns the block that holds the first match of `word`, or an invalid block when it is absent.
QTextBlock blockWith(const QTextDocument &doc, const QString &word)
{
    const QTextCursor found = doc.find(word);
    return found.isNull() ? QTextBlock() : found.block();
}

// Each block's list label (or "-") joined by "|".
QString labels(const QTextDocument &doc)
{
    // Gives one entry per block, in document order, including blocks outside lists. For example,
    // two bullets at indent 1 followed by a plain paragraph give "*1|*1|-".
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList *l = b.textList();
        if (!l)
            out << QStringLiteral("-");
        else if (rtf::fromQtListStyle(l->format().style()) == rtf::ListKind::Bullet)
            out << QStringLiteral("*%1").arg(l->format().indent());
        else
            out << l->itemText(b);
    }
    return out.join(QLatin1Char('|'));
}

QByteArray pngBytes(int w, int h)
{
    // A solid red image, so every row gets the same small, valid PNG. The bytes are embedded
    // either hex-encoded or raw after \bin.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return png;
}

QTextTable *firstTable(const QTextDocument &doc)
{
    // Looks only at the root frame's direct children. A nested table is reached through its outer
    // table's childFrames() instead.
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            return t;
    return nullptr;
}

QString cellText(QTextTable *t, int row, int col)
{
    // Selects from the cell's first to its last cursor position. A cell with several paragraphs
    // comes back with U+2029 between them, because that is how selectedText() joins paragraphs.
    QTextTableCell cell = t->cellAt(row, col);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

} // namespace

// By QtTest's convention, each slot ending in _data supplies the rows, by column name, for the
// slot of the same name without it.
class TstRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void refusesWhatIsNotRtf_data();
    void refusesWhatIsNotRtf();
    void text_data();
    void text();
    void charFormat_data();
    void charFormat();
    void paragraphFormat_data();
    void paragraphFormat();
    void tabStopsFromTheTextEdge_data();
    void tabStopsFromTheTextEdge();
    void styleSheetFormatsApply();
    void lists_data();
    void lists();
    void listRuns_data();
    void listRuns();
    void tableRowsReuseTheirDefinition();
    void tableMergedCells();
    void tableNested();
    void tableCutShortKeepsItsText();
    void pictures_data();
    void pictures();
    void documentData();
    void footnotes();
    void insertAtCursor_data();
    void insertAtCursor();
    void damagedInput_data();
    void damagedInput();
    void plainTextIsTheDocumentsText_data();
    void plainTextIsTheDocumentsText();
};

// Rows pair raw bytes with whether they count as RTF. Only blanks and a UTF-8 byte-order mark may
// precede the opening group. A group without \rtf is refused, while "{\rtf}" with no version and
// no text is accepted.
void TstRtfReader::refusesWhatIsNotRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("blanks") << QByteArray(" \r\n") << false;
    QTest::newRow("plain text") << QByteArray("foobar") << false;
    QTest::newRow("junk before") << QByteArray("/{\\rtf1 x}") << false;
    QTest::newRow("fragment") << QByteArray("{\\pard x\\par}") << false;
    QTest::newRow("blanks before") << QByteArray("\r\n {\\rtf1 x}") << true;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\\rtf1 x}") << true;
    QTest::newRow("no version, no text") << QByteArray("{\\rtf}") << true;
}

void TstRtfReader::refusesWhatIsNotRtf()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    // The quick check and the full read must agree on every row, so whatever decides to accept a
    // paste cannot differ from what the reader accepts.
    QCOMPARE(rtf::looksLikeRtf(data), ok);
    QTextDocument doc;
    // Pre-filled so that a refused read can be shown to leave existing content in place.
    doc.setPlainText(QStringLiteral("keep"));
    const rtf::ReadResult r = rtf::readDocument(data, &doc);
    QCOMPARE(r.ok, ok);
    // An error message is present exactly when the read fails.
    QCOMPARE(r.error.isEmpty(), ok);
    if (!ok)
        QCOMPARE(doc.toPlainText(), QStringLiteral("keep")); // refused: the document is untouched
}

// Each row's body is wrapped by rtfDoc(), so the font and colour tables are in effect, and the
// result is compared through toPlainText().
void TstRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // A closing \par does not leave an empty paragraph behind, which is why both this row and the
    // next yield two lines.
    QTest::newRow("paragraphs, no empty last one") << QByteArray("a\\par b\\par ") << QStringLiteral("a\nb");
    QTest::newRow("text after the last mark") << QByteArray("a\\par b") << QStringLiteral("a\nb");
    QTest::newRow("line, tab, escapes") << QByteArray("a\\line b\\tab c\\{\\}\\\\")
                                        << QStringLiteral("a\nb\tc{}\\");
    // \~ is expected as a plain space because toPlainText() turns non-breaking spaces into
    // ordinary ones. \- becomes a soft hyphen and \_ becomes U+2011.
    QTest::newRow("control symbols") << QByteArray("a\\~b\\-c\\_d") << QStringLiteral("a b\u00ADc\u2011d");
    QTest::newRow("special words")
        << QByteArray("\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\emspace\\enspace\\zwj\\zwnj")
        << QStringLiteral("\u2014\u2013\u2022\u2018\u2019\u201C\u201D\u2003\u2002\u200D\u200C");
    // Raw CR and LF bytes in RTF are not content, so the letters on either side join up.
    QTest::newRow("line ends are not text") << QByteArray("ab\r\ncd\ne") << QStringLiteral("abcde");
    QTest::newRow("\\u with its ? skipped") << QByteArray("\\u915?x") << QStringLiteral("\u0393x");
    QTest::newRow("negative \\u") << QByteArray("\\u-3913?") << QStringLiteral("\uF0B7");
    // Each half is brought into range the same way: -10179 becomes 0xD83D and -9047 becomes
    // 0xDCA9. The two halves must then combine into the one code point U+1F4A9.
    QTest::newRow("surrogate pair") << QByteArray("\\u-10179?\\u-9047?") << QStringLiteral("\U0001F4A9");
    QTest::newRow("\\uc2 skips two hex bytes") << QByteArray("\\uc2\\u24180\\'94\\'4ex")
                                              << QStringLiteral("\u5E74x");
    QTest::newRow("\\uc0 skips nothing") << QByteArray("\\uc0\\u322 x") << QStringLiteral("\u0142x");
    // The fallback count is measured in RTF tokens, so the whole \tab word is consumed as the one
    // skipped character and no tab appears.
    QTest::newRow("a control word counts as one skipped") << QByteArray("\\u915\\tab x")
                                                         << QStringLiteral("\u0393x");
    QTest::newRow("a group end stops the skip") << QByteArray("{\\uc3\\u915}x") << QStringLiteral("\u0393x");
    QTest::newRow("\\uc is kept by its group") << QByteArray("{\\uc0 a}\\u915?b") << QStringLiteral("a\u0393b");
    // f0 names no charset and the document is \ansi, so escaped bytes are read as code page 1252:
    // 0x80 becomes U+20AC and 0xE9 becomes U+00E9.
    QTest::newRow("cp1252 \\'hh") << QByteArray("\\'80\\'e9") << QStringLiteral("\u20AC\u00E9");
    // The current font's \fcharset picks the code page for escaped bytes, here charset 238 as the
    // row name says.
    QTest::newRow("font charset 238 (cp1250)") << QByteArray("\\f2 \\'c8\\'e1\\'9a") << QStringLiteral("Čáš");
    // Under f3's charset the two escaped bytes are a lead/trail pair and must yield one character,
    // not two.
    QTest::newRow("cp932 pair") << QByteArray("\\f3 \\'94\\'4f") << QStringLiteral("\u5FF5");
    // A lead byte sent as \'hh may be followed by its trail byte as a raw character, and the two
    // must still pair up.
    QTest::newRow("cp932 raw trail byte") << QByteArray("\\f3 \\'94N") << QStringLiteral("\u5E74");
    // Text in a font with \fcharset2 is mapped into the U+F000 private range byte for byte, so "a"
    // (0x61) becomes U+F061.
    QTest::newRow("Symbol font") << QByteArray("\\f4 ab") << QStringLiteral("\uF061\uF062");
    // An unknown destination marked with \* is dropped together with every group nested inside it.
    QTest::newRow("unknown \\* destination") << QByteArray("a{\\*\\xyz b{c}}d") << QStringLiteral("ad");
    // An unknown control word is ignored, and the space that ends it is not text.
    QTest::newRow("unknown word is ignored") << QByteArray("a\\xyz b") << QStringLiteral("ab");
    // Label groups exist only for readers that cannot number, so their text is skipped to avoid
    // doubled labels. The \*\pn group itself produces no text.
    QTest::newRow("list label text skipped") << QByteArray("{\\pntext 1.\\tab}{\\listtext 2.\\tab}{\\*\\pn\\pndec}x")
                                            << QStringLiteral("x");
    QTest::newRow("field result shown") << QByteArray("{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}")
                                       << QStringLiteral("7");
    // The SYMBOL instruction's character code (65) gives the text when the result is empty, and
    // the escaped \\f switch is not shown.
    QTest::newRow("SYMBOL field without result") << QByteArray("{\\field{\\*\\fldinst SYMBOL 65 \\\\f \"Symbol\"}{\\fldrslt }}")
                                                << QStringLiteral("A");
    QTest::newRow("\\upr reads the Unicode half") << QByteArray("{\\upr{a}{\\*\\ud{\\u915?}}}")
                                                 << QStringLiteral("\u0393");
    QTest::newRow("shape fallback picture skipped") << QByteArray("a{\\nonshppict b}c") << QStringLiteral("ac");
    QTest::newRow("hidden text kept") << QByteArray("a{\\v b}c") << QStringLiteral("abc");
    // The space ends \bin3, and the next three bytes ("{", "}" and a backslash) are data. Their
    // braces therefore open no group, and the "b" after them is text.
    QTest::newRow("\\bin bytes are not text") << QByteArray("a\\bin3 {}\\b") << QStringLiteral("ab");
    QTest::newRow("headers and footnotes are not body text")
        << QByteArray("{\\header h}a{\\footnote f}b{\\footer g}") << QStringLiteral("ab");
    QTest::newRow("\\page starts a paragraph") << QByteArray("a\\page b") << QStringLiteral("a\nb");
    // Nothing after the group that closes the document is read, including the closing brace
    // rtfDoc() appends.
    QTest::newRow("text after the document group is ignored") << QByteArray("a}b{") << QStringLiteral("a");
}

void TstRtfReader::text()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QCOMPARE(read(rtfDoc(body))->toPlainText(), expected);
}

// Each row checks one property of the format on "x". An empty QVariant means the property must be
// absent, not merely set to a default.
void TstRtfReader::charFormat_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("bold") << QByteArray("{\\b x}") << int(QTextFormat::FontWeight) << QVariant(700);
    // \b0 removes the weight property instead of setting a normal weight, hence the empty
    // expectation.
    QTest::newRow("bold off") << QByteArray("\\b\\b0 x") << int(QTextFormat::FontWeight) << QVariant();
    QTest::newRow("italic") << QByteArray("\\i x") << int(QTextFormat::FontItalic) << QVariant(true);
    QTest::newRow("underline") << QByteArray("\\ul x") << int(QTextFormat::TextUnderlineStyle)
                               << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("dotted underline") << QByteArray("\\uld x") << int(QTextFormat::TextUnderlineStyle)
                                      << QVariant(int(QTextCharFormat::DotLine));
    QTest::newRow("double underline word") << QByteArray("\\uldb x") << int(rtf::CharUnderlineWord)
                                           << QVariant(QStringLiteral("uldb"));
    QTest::newRow("\\ulnone") << QByteArray("\\ul\\ulnone x") << int(QTextFormat::TextUnderlineStyle) << QVariant();
    QTest::newRow("strike") << QByteArray("\\strike x") << int(QTextFormat::FontStrikeOut) << QVariant(true);
    QTest::newRow("double strike") << QByteArray("\\striked1 x") << int(rtf::CharDoubleStrike) << QVariant(true);
    QTest::newRow("colour") << QByteArray("\\cf2 x") << int(QTextFormat::ForegroundBrush)
                            << QVariant(QBrush(QColor(0, 0, 255)));
    // Colour index 0 is the colour table's empty first entry (automatic colour), so no brush is
    // set. Index 1 is red and index 2 is blue.
    QTest::newRow("auto colour") << QByteArray("\\cf0 x") << int(QTextFormat::ForegroundBrush) << QVariant();
    QTest::newRow("\\cb") << QByteArray("\\cb1 x") << int(QTextFormat::BackgroundBrush)
                          << QVariant(QBrush(QColor(255, 0, 0)));
    QTest::newRow("\\chcbpat") << QByteArray("\\chcbpat2 x") << int(QTextFormat::BackgroundBrush)
                               << QVariant(QBrush(QColor(0, 0, 255)));
    QTest::newRow("highlight") << QByteArray("\\highlight1 x") << int(rtf::CharHighlightIndex) << QVariant(true);
    QTest::newRow("\\up") << QByteArray("\\up6 x") << int(rtf::CharOffsetTwips) << QVariant(60);
    // \dn without a parameter defaults to 6 half points, stored as a downward offset of -60 twips.
    QTest::newRow("\\dn default") << QByteArray("\\dn x") << int(rtf::CharOffsetTwips) << QVariant(-60);
    QTest::newRow("super") << QByteArray("\\super x") << int(QTextFormat::TextVerticalAlignment)
                           << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("\\nosupersub") << QByteArray("\\sub\\nosupersub x") << int(QTextFormat::TextVerticalAlignment)
                                  << QVariant();
    QTest::newRow("caps") << QByteArray("\\caps x") << int(QTextFormat::FontCapitalization)
                          << QVariant(int(QFont::AllUppercase));
    QTest::newRow("small caps") << QByteArray("\\scaps x") << int(QTextFormat::FontCapitalization)
                                << QVariant(int(QFont::SmallCaps));
    QTest::newRow("hidden") << QByteArray("\\v x") << int(rtf::CharHidden) << QVariant(true);
    QTest::newRow("outline") << QByteArray("\\outl x") << int(rtf::CharOutline) << QVariant(true);
    QTest::newRow("shadow") << QByteArray("\\shad x") << int(rtf::CharShadow) << QVariant(true);
    QTest::newRow("spacing in twips") << QByteArray("\\expndtw30 x") << int(QTextFormat::FontLetterSpacing)
                                      << QVariant(rtf::twipsToPx(30));
    // \expnd counts quarter points: 6 quarter points are 1.5 points, or 30 twips, the same spacing
    // as the \expndtw30 row.
    QTest::newRow("spacing in quarter points") << QByteArray("\\expnd6 x") << int(QTextFormat::FontLetterSpacing)
                                               << QVariant(rtf::twipsToPx(30));
    QTest::newRow("language") << QByteArray("\\lang1036 x") << int(rtf::CharLang) << QVariant(1036);
    // \fs counts half points, so 30 gives 15 points. With no \fs at all, the next row expects 12
    // points.
    QTest::newRow("size") << QByteArray("\\fs30 x") << int(QTextFormat::FontPointSize) << QVariant(15.0);
    QTest::newRow("default size") << QByteArray("x") << int(QTextFormat::FontPointSize) << QVariant(12.0);
    QTest::newRow("font") << QByteArray("\\f1 x") << int(QTextFormat::FontFamilies)
                          << QVariant(QStringList{QStringLiteral("Arial")});
    // A font number missing from the table falls back to the \deff0 font, f0.
    QTest::newRow("unknown font is the default") << QByteArray("\\f9 x") << int(QTextFormat::FontFamilies)
                                                 << QVariant(QStringList{QStringLiteral("Times")});
    QTest::newRow("font charset") << QByteArray("\\f2 x") << int(rtf::CharFontCharset) << QVariant(238);
    // \plain resets bold, font and size, so the size returns to the 12-point default.
    QTest::newRow("\\plain") << QByteArray("\\b\\f1\\fs40\\plain x") << int(QTextFormat::FontPointSize)
                             << QVariant(12.0);
    QTest::newRow("group restores") << QByteArray("{\\b a}x") << int(QTextFormat::FontWeight) << QVariant();
    // The escaped \\l in the source reaches the instruction as \l. Its bookmark is appended to the
    // URL after "#".
    QTest::newRow("link")
        << QByteArray("{\\field{\\*\\fldinst HYPERLINK \"http://a.example/\" \\\\l \"top\"}{\\fldrslt x}}")
        << int(QTextFormat::AnchorHref) << QVariant(QStringLiteral("http://a.example/#top"));
    // The link result's own colour survives, so a link is not recoloured while being read.
    QTest::newRow("link keeps its colour")
        << QByteArray("{\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt{\\cf2\\ul x}}}")
        << int(QTextFormat::ForegroundBrush) << QVariant(QBrush(QColor(0, 0, 255)));
    // Instructions of fields that are not links are kept as text, with the escaped backslash
    // reduced to one.
    QTest::newRow("other field") << QByteArray("{\\field{\\*\\fldinst DATE \\\\@ \"d\"}{\\fldrslt x}}")
                                 << int(rtf::CharFieldInstruction) << QVariant(QStringLiteral("DATE \\@ \"d\""));
}

void TstRtfReader::charFormat()
{
    QFETCH(QByteArray, body);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    const auto doc = read(rtfDoc(body));
    const QTextCharFormat f = formatAt(*doc, QStringLiteral("x"));
    // Fails when "x" is missing, before an absent property could be mistaken for a passing empty
    // expectation.
    QVERIFY(f.isValid());
    QCOMPARE(f.property(property), expected);
}

// Each row checks one property of the block holding "x". An empty QVariant means the property must
// be absent.
void TstRtfReader::paragraphFormat_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("centre") << QByteArray("\\qc x\\par") << int(QTextFormat::BlockAlignment)
                            << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("right") << QByteArray("\\qr x\\par") << int(QTextFormat::BlockAlignment)
                           << QVariant(int(Qt::AlignRight));
    QTest::newRow("justify") << QByteArray("\\qj x\\par") << int(QTextFormat::BlockAlignment)
                             << QVariant(int(Qt::AlignJustify));
    QTest::newRow("left indent") << QByteArray("\\li720 x\\par") << int(QTextFormat::BlockLeftMargin)
                                 << QVariant(rtf::twipsToPx(720));
    QTest::newRow("right indent") << QByteArray("\\ri360 x\\par") << int(QTextFormat::BlockRightMargin)
                                  << QVariant(rtf::twipsToPx(360));
    QTest::newRow("first line") << QByteArray("\\fi-360 x\\par") << int(QTextFormat::TextIndent)
                                << QVariant(rtf::twipsToPx(-360));
    QTest::newRow("space before") << QByteArray("\\sb240 x\\par") << int(QTextFormat::BlockTopMargin)
                                  << QVariant(rtf::twipsToPx(240));
    QTest::newRow("space after") << QByteArray("\\sa120 x\\par") << int(QTextFormat::BlockBottomMargin)
                                 << QVariant(rtf::twipsToPx(120));
    // \slmult1 makes \sl a multiple of single spacing (240 twips): 360 / 240 = 1.5, stored as 150
    // with proportional height.
    QTest::newRow("one and a half lines") << QByteArray("\\sl360\\slmult1 x\\par") << int(QTextFormat::LineHeight)
                                          << QVariant(150.0);
    QTest::newRow("multiple is proportional") << QByteArray("\\sl360\\slmult1 x\\par")
                                              << int(QTextFormat::LineHeightType)
                                              << QVariant(int(QTextBlockFormat::ProportionalHeight));
    // A positive \sl with \slmult0 means "at least". The next rows show that a negative \sl means
    // "exactly", with the signed value kept as given.
    QTest::newRow("at least") << QByteArray("\\sl300\\slmult0 x\\par") << int(QTextFormat::LineHeightType)
                              << QVariant(int(QTextBlockFormat::MinimumHeight));
    QTest::newRow("exactly") << QByteArray("\\sl-300 x\\par") << int(QTextFormat::LineHeightType)
                             << QVariant(int(QTextBlockFormat::FixedHeight));
    QTest::newRow("exact rule kept") << QByteArray("\\sl-300 x\\par") << int(rtf::ParaLineRuleTwips) << QVariant(-300);
    QTest::newRow("multiple flag kept") << QByteArray("\\sl480\\slmult1 x\\par") << int(rtf::ParaLineMultiple)
                                        << QVariant(true);
    // One leader character per stop, in stop order: the first stop has none (a space), and the
    // second has \tldot.
    QTest::newRow("tab leaders") << QByteArray("\\tx720\\tqr\\tldot\\tx2880 x\\par") << int(rtf::ParaTabLeaders)
                                 << QVariant(QStringLiteral(" ."));
    QTest::newRow("keep together") << QByteArray("\\keep x\\par") << int(QTextFormat::BlockNonBreakableLines)
                                   << QVariant(true);
    QTest::newRow("keep with next") << QByteArray("\\keepn x\\par") << int(rtf::ParaKeepNext) << QVariant(true);
    QTest::newRow("page break before") << QByteArray("\\pagebb x\\par") << int(QTextFormat::PageBreakPolicy)
                                       << QVariant(int(QTextFormat::PageBreak_AlwaysBefore));
    // A \page right after a paragraph mark shows up as a break before the following paragraph.
    QTest::newRow("\\page breaks before the next") << QByteArray("a\\par\\page x\\par")
                                                   << int(QTextFormat::PageBreakPolicy)
                                                   << QVariant(int(QTextFormat::PageBreak_AlwaysBefore));
    // \pard drops the paragraph properties set before it, so no left margin remains.
    QTest::newRow("\\pard clears") << QByteArray("\\qc\\li720\\pard x\\par") << int(QTextFormat::BlockLeftMargin)
                                   << QVariant();
    QTest::newRow("section break") << QByteArray("a\\sect x\\par") << int(rtf::ParaSectionBreak) << QVariant(true);
    // Borders have no Qt counterpart, so their control words are kept verbatim for writing back.
    QTest::newRow("borders kept raw") << QByteArray("\\brdrb\\brdrs\\brdrw10 x\\par") << int(rtf::ParaBordersRtf)
                                      << QVariant(QStringLiteral("\\brdrb\\brdrs\\brdrw10"));
    QTest::newRow("shading") << QByteArray("\\cbpat1 x\\par") << int(QTextFormat::BackgroundBrush)
                             << QVariant(QBrush(QColor(255, 0, 0)));
    // On a list level that shows no number (\levelnfc255), the level's negative first-line indent
    // is not applied, so no text indent is set.
    QTest::newRow("unnumbered list level: text at the indent")
        << QByteArray("{\\*\\listtable{\\list{\\listlevel\\levelnfc255{\\leveltext\\'00;}}\\listid1}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\ls1\\fi-432 x\\par")
        << int(QTextFormat::TextIndent) << QVariant();
    // Paragraph properties that come after the text but before \par still apply to that paragraph.
    QTest::newRow("format at the mark counts") << QByteArray("x\\qc\\par") << int(QTextFormat::BlockAlignment)
                                               << QVariant(int(Qt::AlignHCenter));
}

void TstRtfReader::paragraphFormat()
{
    QFETCH(QByteArray, body);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    const auto doc = read(rtfDoc(body));
    const QTextBlock b = blockWith(*doc, QStringLiteral("x"));
    QVERIFY(b.isValid());
    QCOMPARE(b.blockFormat().property(property), expected);
}

// The file's stops count from the text's left edge, Qt's from where the first line starts:
// the stops kept are the file's, the ones laid out are moved, a hanging indent adds its own.
void TstRtfReader::tabStopsFromTheTextEdge_data()
{
    // Worked examples for the rows below. With \li1440, stop 720 lies before the first line's
    // start and is dropped, and 2880 lands 1440 past it. With \li1440\fi-720 the first line starts
    // at 720, the hanging indent adds a stop at 1440 (720 past the start), and 2880 becomes 2160.
    // When a stop already sits at 1440, that stop is not doubled.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<int>>("own");  // twips
    QTest::addColumn<QList<int>>("laid"); // twips from the first line's start
    const QByteArray lists = "{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}"
                             "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid1}}"
                             "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}";
    QTest::newRow("plain") << QByteArray("\\tx720\\tx2880 x\\par") << QList<int>{720, 2880} << QList<int>{720, 2880};
    QTest::newRow("indented") << QByteArray("\\li1440\\tx720\\tx2880 x\\par") << QList<int>{720, 2880}
                              << QList<int>{1440};
    QTest::newRow("first line in") << QByteArray("\\fi720\\tx2880 x\\par") << QList<int>{2880} << QList<int>{2160};
    QTest::newRow("hanging") << QByteArray("\\li1440\\fi-720\\tx2880 x\\par") << QList<int>{2880}
                             << QList<int>{720, 2160};
    QTest::newRow("hanging, a stop first") << QByteArray("\\li1440\\fi-720\\tx1080\\tx1440 x\\par")
                                           << QList<int>{1080, 1440} << QList<int>{360, 720};
    QTest::newRow("hanging, no stops") << QByteArray("\\li720\\fi-360 x\\par") << QList<int>{} << QList<int>{360};
    // A second-level item is laid out two of Qt's indent widths in, so its stops are shifted by
    // that amount, converted to twips.
    const int level2 = rtf::pxToTwips(2 * QTextDocument().indentWidth());
    QTest::newRow("list level 2") << lists + "\\ls1\\ilvl1\\tx4000 x\\par" << QList<int>{4000}
                                  << QList<int>{4000 - level2};
}

void TstRtfReader::tabStopsFromTheTextEdge()
{
    QFETCH(QByteArray, body);
    const auto doc = read(rtfDoc(body));
    const QTextBlock b = blockWith(*doc, QStringLiteral("x"));
    QVERIFY(b.isValid());
    // Converts pixel positions back to twips, so rows can be written in the file's own units
    // despite rounding in the conversion.
    auto twips = [](const QList<QTextOption::Tab> &tabs) {
        QList<int> out;
        for (const QTextOption::Tab &t : tabs) out.append(rtf::pxToTwips(t.position));
        return out;
    };
    // QTEST compares against the named column of the current row: the stops as the file gave them
    // first, then the ones Qt lays out.
    QTEST(twips(rtf::tabStops(b.blockFormat())), "own");
    QTEST(twips(b.blockFormat().tabPositions()), "laid");
    // Written back as the file had them.
    QTextDocument again;
    // The written-back file is read again, and its own stops must equal the first read's. This
    // shows the shifted layout stops are never written in place of the file's stops.
    QVERIFY(rtf::readDocument(rtf::writeDocument(doc.get()), &again).ok);
    QCOMPARE(twips(rtf::tabStops(blockWith(again, QStringLiteral("x")).blockFormat())),
             twips(rtf::tabStops(b.blockFormat())));
}

void TstRtfReader::styleSheetFormatsApply()
{
    // Style 2's paragraph and character properties must reach every paragraph that names \s2, even
    // though the paragraph itself repeats none of them.
    const auto doc = read(rtfDoc("{\\stylesheet{\\s0 Normal;}{\\s2\\qc\\sb240\\b\\f1\\fs32 heading 2;}}"
                                 "\\pard\\s2 Title\\par\\pard\\s0 body\\par"));
    const QTextBlock title = blockWith(*doc, QStringLiteral("Title"));
    QCOMPARE(title.blockFormat().intProperty(rtf::ParaStyleIndex), 2);
    QCOMPARE(title.blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(title.blockFormat().topMargin(), rtf::twipsToPx(240));
    const QTextCharFormat f = formatAt(*doc, QStringLiteral("Title"));
    QCOMPARE(f.fontWeight(), 700);
    // \fs32 in the style is 32 half points, so 16 points.
    QCOMPARE(f.fontPointSize(), 16.0);
    QCOMPARE(f.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    // fontWeight() reports a normal weight when none is set, so this also passes when \s0 leaves
    // the weight absent.
    QCOMPARE(formatAt(*doc, QStringLiteral("body")).fontWeight(), 400);
}

void TstRtfReader::lists_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected"); // labels by block, "*N" a bullet at indent N

    // List 7 has a decimal first level and a second level whose labels include the level above
    // ("1.a"). List 8 is a bullet. List 9 is roman in parentheses starting at 3. Overrides 1 and 4
    // both point to list 7.
    const QByteArray listTable =
        "{\\*\\listtable"
        "{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}}"
        "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'03\\'00.\\'01;}}\\listid7}"
        "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid8}"
        "{\\list{\\listlevel\\levelnfc2\\levelstartat3{\\leveltext\\'03(\\'00);}}\\listid9}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}"
        "{\\listoverride\\listid9\\ls3}{\\listoverride\\listid7\\ls4}}";

    // Legacy \pn settings carry over to following paragraphs until \pard, so "a" and "b" are
    // bullets and "c" is not.
    QTest::newRow("legacy bullets")
        << QByteArray("{\\pntext\\f4\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf4{\\pntxtb\\'b7}}a\\par b\\par\\pard c\\par")
        << QStringLiteral("*1|*1|-");
    // \pntxta supplies the text after the number, giving "1)" and "2)" instead of the usual dot.
    QTest::newRow("legacy numbers with their text")
        << QByteArray("{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta )}}a\\par b\\par") << QStringLiteral("1)|2)");
    QTest::newRow("legacy kinds")
        << QByteArray("{\\*\\pn\\pnlvlbody\\pnucltr{\\pntxta .}}a\\par\\pard{\\*\\pn\\pnlvlbody\\pnlcrm{\\pntxta .}}b\\par")
        << QStringLiteral("A.|i.");
    // A plain paragraph ends a legacy list, so the next \pn paragraph starts counting again at 1.
    QTest::newRow("legacy list ends at a plain paragraph")
        << QByteArray("{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}a\\par\\pard b\\par{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}c\\par")
        << QStringLiteral("1.|-|1.");
    QTest::newRow("list table numbers") << listTable + "\\ls1 a\\par b\\par" << QStringLiteral("1.|2.");
    QTest::newRow("list table levels show the level above")
        << listTable + "\\ls1\\ilvl0 a\\par\\ilvl1 b\\par c\\par\\ilvl0 d\\par\\ilvl1 e\\par"
        << QStringLiteral("1.|1.a|1.b|2.|2.a");
    // Unlike legacy numbering, a list-table list keeps counting across an unlisted paragraph when
    // the same override returns.
    QTest::newRow("list table numbering goes on across plain paragraphs")
        << listTable + "\\ls1 a\\par\\pard b\\par\\ls1 c\\par" << QStringLiteral("1.|-|2.");
    // \ls4 is a separate override of the same list, so it starts its own count.
    QTest::newRow("another override restarts") << listTable + "\\ls1 a\\par\\ls4 b\\par" << QStringLiteral("1.|1.");
    QTest::newRow("list table bullet") << listTable + "\\ls2 a\\par" << QStringLiteral("*1");
    // The trailing "|" tells lists() to check the start value separately, because Qt's label shows
    // "i" rather than the file's start of 3.
    QTest::newRow("roman with text around")
        << listTable + "\\ls3 a\\par" << QStringLiteral("(i)|"); // Qt starts at 1; the start is kept
    // An \ls that no override defines yields no list.
    QTest::newRow("\\ls without a list table") << QByteArray("\\ls5 a\\par") << QStringLiteral("-");
}

void TstRtfReader::lists()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    const auto doc = read(rtfDoc(body));
    QString got = labels(*doc);
    // The marker is removed before the labels are compared, and the stored start is checked on the
    // first block's list format instead.
    if (expected.endsWith(QLatin1Char('|'))) { // the start number rides on the list format
        expected.chop(1);
        const QTextList *l = doc->begin().textList();
        QVERIFY(l);
        QCOMPARE(l->format().intProperty(rtf::ListStartAt), 3);
    }
    QCOMPARE(got, expected);
}

// Which QTextList each block is in ("A", "B", ... in order of appearance, "-" none).
// An edit to one item makes Qt lay out its whole list again, so bullets, which
// show no numbers, go on in a fresh list after an interruption; numbers do not.
void TstRtfReader::listRuns_data()
{
    // "lists" names each block's QTextList by its order of first appearance. Blocks outside a list
    // are "-".
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("lists");
    const QByteArray listTable =
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid7}"
        "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid8}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}";
    QTest::newRow("bullets in a row share a list") << listTable + "\\ls2 a\\par b\\par c\\par" << "A|A|A";
    QTest::newRow("interrupted bullets start a fresh list")
        << listTable + "\\ls2 a\\par b\\par\\pard c\\par\\ls2 d\\par e\\par" << "A|A|-|B|B";
    QTest::newRow("interrupted numbers keep counting in one list")
        << listTable + "\\ls1 a\\par\\pard b\\par\\ls1 c\\par" << "A|-|A";
}

void TstRtfReader::listRuns()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, lists);
    const auto doc = read(rtfDoc(body));
    QList<const QTextList *> seen;
    QStringList got;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // A trailing empty paragraph, if the reader left one, is not counted, so rows need not
        // mention it.
        if (b == doc->lastBlock() && b.text().isEmpty()) break;
        const QTextList *l = b.textList();
        if (l && !seen.contains(l)) seen.append(l);
        // The letter is 'A' plus the list's position in `seen`. Blocks in the same QTextList
        // therefore share a letter.
        got << (l ? QString(QChar(char16_t(u'A' + seen.indexOf(l)))) : QStringLiteral("-"));
    }
    QCOMPARE(got.join(QLatin1Char('|')), lists);
    // Written back, the runs of one kind share one list entry.
    QCOMPARE(rtf::writeDocument(doc.get()).count("\\listtemplateid"), 1);
}

// The second row has \intbl but no \trowd, so it must reuse the first row's cell edges and gaps.
void TstRtfReader::tableRowsReuseTheirDefinition()
{
    // The table text the table builder splices in: one definition, two rows.
    const auto doc = read(rtfDoc("before\\par \\trowd\\trgaph108\\trleft36\\cellx1476\\cellx2916\\pard\\intbl"
                                 " a\\cell b\\cell\\row\r\n\\intbl c\\cell d\\cell\\row\r\n\\pard\r\n\\par\r\n"));
    QTextTable *t = firstTable(*doc);
    QVERIFY(t);
    QCOMPARE(t->rows(), 2);
    QCOMPARE(t->columns(), 2);
    QCOMPARE(cellText(t, 0, 0), QStringLiteral("a"));
    QCOMPARE(cellText(t, 1, 1), QStringLiteral("d"));
    // Cell edges at 1476 and 2916 twips give a second column 1440 twips wide. \trleft36 becomes
    // the table's left margin.
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths.at(1).rawValue(), rtf::twipsToPx(1440));
    QCOMPARE(t->format().leftMargin(), rtf::twipsToPx(36));
    // Each cell is its own line, and the empty paragraph after the table adds the final newline.
    QCOMPARE(doc->toPlainText(), QStringLiteral("before\na\nb\nc\nd\n"));
}

void TstRtfReader::tableMergedCells()
{
    // Row two defines edges at 1000 and 3000 only, so its second cell covers two of the three
    // columns. \clvmrg joins its first cell to the \clvmgf cell above it.
    const auto doc = read(rtfDoc(
        "\\trowd\\trqc\\clvmgf\\clcbpat1\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row"
        "\\trowd\\trqc\\clvmrg\\cellx1000\\cellx3000\\intbl \\cell wide\\cell\\row\\pard after\\par"));
    QTextTable *t = firstTable(*doc);
    QVERIFY(t);
    QCOMPARE(t->rows(), 2);
    QCOMPARE(t->columns(), 3);
    QCOMPARE(t->cellAt(0, 0).rowSpan(), 2);                 // \clvmgf / \clvmrg
    QCOMPARE(t->cellAt(1, 1).columnSpan(), 2);              // a cell across two column edges
    QCOMPARE(cellText(t, 1, 1), QStringLiteral("wide"));
    QCOMPARE(t->format().alignment(), Qt::AlignHCenter);
    QCOMPARE(t->cellAt(0, 0).format().background().color(), QColor(255, 0, 0));
}

void TstRtfReader::tableNested()
{
    // \itap2 paragraphs belong to an inner table whose row is defined in \nesttableprops, ended by
    // \nestcell and \nestrow. The \nonesttables group is fallback text and must not appear.
    const auto doc = read(rtfDoc(
        "\\trowd\\cellx5000\\pard\\intbl\\itap1 outer\\par"
        "\\pard\\intbl\\itap2 in1\\nestcell in2\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\nestrow}"
        "{\\nonesttables fallback\\par}\\pard\\intbl\\itap1 \\cell\\row\\pard after\\par"));
    QTextTable *outer = firstTable(*doc);
    QVERIFY(outer);
    QCOMPARE(outer->rows(), 1);
    // The inner table is a child frame of the outer table, not of the root frame, which is why
    // firstTable() alone would not find it.
    const QList<QTextFrame *> inner = outer->childFrames();
    QCOMPARE(inner.size(), 1);
    auto *t = qobject_cast<QTextTable *>(inner.first());
    QVERIFY(t);
    QCOMPARE(t->columns(), 2);
    QCOMPARE(cellText(t, 0, 1), QStringLiteral("in2"));
    QVERIFY(!doc->toPlainText().contains(QStringLiteral("fallback")));
    QVERIFY(doc->toPlainText().endsWith(QStringLiteral("after")));
}

void TstRtfReader::tableCutShortKeepsItsText()
{
    // No closing brace and no \row: the cells reached so far must still form a table holding their
    // text.
    const auto doc = read("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl one\\cell two");
    QTextTable *t = firstTable(*doc);
    QVERIFY(t);
    QCOMPARE(cellText(t, 0, 0), QStringLiteral("one"));
    QCOMPARE(cellText(t, 0, 1), QStringLiteral("two"));
}

void TstRtfReader::pictures_data()
{
    // "bytes" is the payload the picture must keep, and "width" is the displayed width in pixels.
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("decodable");
    QTest::addColumn<double>("width"); // pixels shown

    const QByteArray png = pngBytes(20, 10);
    // \picwgoal gives the displayed width in twips, whatever the PNG's own 20 pixels.
    QTest::newRow("png, hex") << "{\\pict\\pngblip\\picw20\\pich10\\picwgoal600\\pichgoal300 " + png.toHex() + "}"
                              << png << true << rtf::twipsToPx(600);
    // \bin is followed by the byte count and the raw PNG. \picscalex50 halves the 600-twip goal to
    // 300.
    QTest::newRow("png, \\bin, scaled")
        << "{\\pict\\pngblip\\picwgoal600\\pichgoal300\\picscalex50\\picscaley50\\bin"
               + QByteArray::number(png.size()) + " " + png + "}"
        << png << true << rtf::twipsToPx(300);
    // Without goal sizes, the image's own pixel width is used.
    QTest::newRow("png, natural size") << "{\\pict\\pngblip " + png.toHex() + "}" << png << true << 20.0;
    // The \shppict picture is read, and the \nonshppict fallback beside it is dropped.
    QTest::newRow("shape picture preferred")
        << "{\\*\\shppict{\\pict\\pngblip\\picwgoal600 " + png.toHex() + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}"
        << png << true << rtf::twipsToPx(600);
    // Qt cannot draw a metafile. Its hex bytes are kept, with the spaces between them ignored, and
    // it is marked undecodable.
    QTest::newRow("metafile kept as a box")
        << QByteArray("{\\pict\\wmetafile8\\picw2540\\pich2540\\picwgoal1440\\pichgoal720 0102 0304}")
        << QByteArray("\x01\x02\x03\x04") << false << rtf::twipsToPx(1440);
    // With no goal size, a metafile's \picw is in hundredths of a millimetre: 2540 is one inch, or
    // 1440 twips.
    QTest::newRow("metafile size in hundredths of a millimetre")
        << QByteArray("{\\pict\\emfblip\\picw2540\\pich1270 0a0b}") << QByteArray("\x0a\x0b") << false
        << rtf::twipsToPx(1440);
    QTest::newRow("broken png kept as a box")
        << QByteArray("{\\pict\\pngblip\\picwgoal300\\pichgoal300 0102}") << QByteArray("\x01\x02") << false
        << rtf::twipsToPx(300);
}

void TstRtfReader::pictures()
{
    QFETCH(QByteArray, group);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, decodable);
    QFETCH(double, width);
    const auto doc = read(rtfDoc("a" + group + "b\\par"));
    // A picture is one U+FFFC object character between the surrounding letters.
    QCOMPARE(doc->toPlainText(), QStringLiteral("a\uFFFCb"));
    const QTextImageFormat f = formatAt(*doc, QStringLiteral("\uFFFC")).toImageFormat();
    QVERIFY(f.isValid());
    QCOMPARE(f.property(rtf::PictData).toByteArray(), bytes);
    QCOMPARE(f.boolProperty(rtf::PictUndecodable), !decodable);
    QCOMPARE(f.width(), width);
    const QVariant image = doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
    QVERIFY(f.name().startsWith(QLatin1String("rtfimage://")));
    // Undecodable pictures still get a drawable image, a placeholder box of the stated size.
    QVERIFY(!image.value<QImage>().isNull()); // a box stands in for what Qt cannot draw
}

void TstRtfReader::documentData()
{
    // Info fields, header and footer groups, page settings and the background colour all land on
    // the root frame's format rather than in the text.
    const auto doc = read(rtfDoc(
        "{\\info{\\title The title}{\\author Ann}{\\subject S}{\\keywords k1 k2}{\\doccomm C}{\\operator Op}"
        "{\\*\\company Co}{\\creatim\\yr2021\\mo3\\dy4\\hr5\\min6}}"
        "\\paperw11906\\paperh16838\\margl1134{\\header\\pard head\\par}{\\footerf foot}"
        "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 16711680}}}}}body\\par"));
    const QTextFrameFormat ff = doc->rootFrame()->frameFormat();
    QCOMPARE(ff.stringProperty(rtf::DocInfoTitle), QStringLiteral("The title"));
    QCOMPARE(ff.stringProperty(rtf::DocInfoAuthor), QStringLiteral("Ann"));
    QCOMPARE(ff.stringProperty(rtf::DocInfoSubject), QStringLiteral("S"));
    QCOMPARE(ff.stringProperty(rtf::DocInfoKeywords), QStringLiteral("k1 k2"));
    QCOMPARE(ff.stringProperty(rtf::DocInfoComment), QStringLiteral("C"));
    QCOMPARE(ff.stringProperty(rtf::DocInfoOperator), QStringLiteral("Op"));
    QCOMPARE(ff.stringProperty(rtf::DocInfoCompany), QStringLiteral("Co"));
    QCOMPARE(ff.property(rtf::DocInfoCreated).toDateTime(), QDateTime(QDate(2021, 3, 4), QTime(5, 6)));
    // Header and footer groups are kept as raw RTF, not as text, so only "body" remains in the
    // document.
    QCOMPARE(ff.stringProperty(rtf::DocHeaderFooterRtf),
             QStringLiteral("{\\header\\pard head\\par}{\\footerf foot}"));
    QCOMPARE(ff.stringProperty(rtf::DocPageRtf), QStringLiteral("\\paperw11906\\paperh16838\\margl1134"));
    // The fill colour 16711680 is 0xFF0000, and it is expected to read as pure blue, so the
    // value's low byte is taken as red.
    QCOMPARE(ff.property(rtf::DocBackground).value<QColor>(), QColor(0, 0, 255));
    QCOMPARE(doc->toPlainText(), QStringLiteral("body"));
}

void TstRtfReader::footnotes()
{
    // Each \chftn becomes a number. \ftnalt marks an endnote, numbered on its own in lower roman
    // because of \aftnnrlc. The note bodies stay out of the text.
    const auto doc = read(rtfDoc("\\aftnnrlc a{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} note}"
                                 " b{\\super\\chftn}{\\footnote\\ftnalt\\pard end}\\par"));
    QCOMPARE(doc->toPlainText(), QStringLiteral("a1 bi"));
    const QTextCharFormat mark = formatAt(*doc, QStringLiteral("1"));
    QVERIFY(mark.boolProperty(rtf::CharFootnoteMark));
    // The whole footnote group is kept as raw RTF on the mark character's format, for writing
    // back.
    QCOMPARE(mark.stringProperty(rtf::CharFootnoteRtf),
             QStringLiteral("{\\footnote\\pard{\\super\\chftn} note}"));
    QVERIFY(formatAt(*doc, QStringLiteral("i")).hasProperty(rtf::CharFootnoteRtf)); // an endnote, counted apart

    // A footnote without any \chftn mark is anchored on a zero-width space (U+200B) that carries
    // it.
    const auto bare = read(rtfDoc("{\\footnote first}x\\par"));
    QVERIFY(formatAt(*bare, QStringLiteral("\u200B")).hasProperty(rtf::CharFootnoteRtf)); // kept all the same
}

void TstRtfReader::insertAtCursor_data()
{
    QTest::addColumn<QByteArray>("data");
    // With anchor 2 nothing is selected, so the insertion goes between "Y" and "Z". With anchor 1
    // the "Y" is replaced.
    QTest::addColumn<int>("anchor"); // the cursor selects [anchor, 2) of "XYZ"
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");

    QTest::newRow("inline") << QByteArray("{\\rtf1 ab}") << 2 << true << QStringLiteral("XYabZ");
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 a\\par b}") << 2 << true << QStringLiteral("XYa\nbZ");
    // A closing \par inserts a paragraph break, so "Z" moves to a line of its own.
    QTest::newRow("trailing mark breaks") << QByteArray("{\\rtf1 a\\par}") << 2 << true << QStringLiteral("XYa\nZ");
    QTest::newRow("selection replaced") << QByteArray("{\\rtf1 q}") << 1 << true << QStringLiteral("XqZ");
    // Refused data leaves the selection and the text as they were.
    QTest::newRow("not rtf leaves the text") << QByteArray("plain") << 1 << false << QStringLiteral("XYZ");
}

void TstRtfReader::insertAtCursor()
{
    QFETCH(QByteArray, data);
    QFETCH(int, anchor);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("XYZ"));
    QTextCursor c(&doc);
    c.setPosition(anchor);
    // Selects from the anchor to position 2, so insertAt() sees the selection described by the
    // anchor column.
    c.setPosition(2, QTextCursor::KeepAnchor);
    QCOMPARE(rtf::insertAt(data, c).ok, ok);
    QCOMPARE(doc.toPlainText(), expected);
}

// Every row must still read successfully and keep the text given in "mustContain". An empty string
// checks only that the read succeeds, because any text contains it.
void TstRtfReader::damagedInput_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("mustContain");

    QTest::newRow("cut short") << QByteArray("{\\rtf1 {\\b abc") << QStringLiteral("abc");
    QTest::newRow("cut in a word") << QByteArray("{\\rtf1 abc\\par de\\") << QStringLiteral("de");
    QTest::newRow("cut in a picture") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e") << QStringLiteral("a");
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 {a}}}}b}") << QStringLiteral("a");
    // Parameters far outside any sensible range, including a skip count near the integer limit,
    // must not stop the "y" after them from being read.
    QTest::newRow("huge parameters") << QByteArray("{\\rtf1\\fs99999999999999\\li-99999999999{\\uc2147483647 "
                                                   "\\u99999999999 x}\\par\\sl-2147483648 y}")
                                     << QStringLiteral("y");
    QTest::newRow("\\bin longer than the file") << QByteArray("{\\rtf1 a{\\pict\\bin2000000000 xyz")
                                               << QStringLiteral("a");
    QTest::newRow("bad hex") << QByteArray("{\\rtf1 a\\'zzb\\'4}") << QStringLiteral("a");
    // 20000 nested groups around the text, deep enough that the read must not fail on nesting
    // alone.
    QTest::newRow("deep nesting") << "{\\rtf1 " + QByteArray(20000, '{') + "deep" + QByteArray(20000, '}') + "}"
                                  << QStringLiteral("deep");
    // A picture claiming enormous dimensions must not stop the text after it from being read.
    QTest::newRow("picture claiming gigabytes")
        << QByteArray("{\\rtf1 a{\\pict\\dibitmap0\\picw2000000000\\pich2000000000\\picwgoal2000000000 "
                      "28000000ffffff7fffffff7f01002000}b}")
        << QStringLiteral("b");
    QTest::newRow("table words out of place") << QByteArray("{\\rtf1 \\cell\\row\\nestrow\\nestcell\\cellx-5 x}")
                                              << QStringLiteral("x");
    // A nesting depth of 99999 with no matching table definitions must still leave "x" readable.
    QTest::newRow("nested table levels skipped") << QByteArray("{\\rtf1\\trowd\\cellx9\\intbl\\itap99999 x\\nestcell"
                                                               "\\nestrow\\row}")
                                                 << QStringLiteral("x");
    QTest::newRow("destinations out of place") << QByteArray("{\\rtf1 \\pntext\\fonttbl\\footnote\\header x}")
                                               << QStringLiteral("");
    // A lead byte with no trail byte inside its group must not consume the text after the group.
    QTest::newRow("stray lead byte") << QByteArray("{\\rtf1\\ansicpg932 \\'94}x") << QStringLiteral("");
}

void TstRtfReader::damagedInput()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, mustContain);
    QTextDocument doc;
    const rtf::ReadResult r = rtf::readDocument(data, &doc);
    QVERIFY(r.ok);
    // On failure, the first 200 characters of what was read are printed.
    QVERIFY2(doc.toPlainText().contains(mustContain), qPrintable(doc.toPlainText().left(200)));
}

void TstRtfReader::plainTextIsTheDocumentsText_data()
{
    // Each row is wrapped by rtfDoc(). Text from plainText() must equal the text of the fully
    // built document.
    QTest::addColumn<QByteArray>("body");
    const QByteArray row = "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row";
    QTest::newRow("paragraphs and breaks") << QByteArray("a\\line b\\~c\\par\\par d\\u8233?e\\u64976?f\\par");
    QTest::newRow("table first and last") << row + row;
    QTest::newRow("tables back to back") << row + "\\pard\\par" + row + "\\pard x\\par" + row;
    // Rows of different widths combined with vertical and horizontal merges, so both paths must
    // agree on which cells produce text.
    QTest::newRow("ragged and merged rows")
        << QByteArray("\\trowd\\cellx1000\\cellx3000\\intbl a\\cell b\\cell\\row"
                      "\\trowd\\clvmgf\\cellx1000\\cellx2000\\cellx3000\\cellx4000\\intbl c\\cell d\\cell e\\cell f\\cell\\row"
                      "\\trowd\\clvmrg\\cellx1000\\clmgf\\cellx2000\\clmrg\\cellx3000\\intbl g\\cell h\\cell i\\cell\\row"
                      "\\pard end\\par");
    QTest::newRow("nested, cut short")
        << QByteArray("\\trowd\\cellx5000\\intbl\\itap1 x\\par\\intbl\\itap2 p\\nestcell q\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}\\intbl\\itap3 deep\\nestcell");
    // A decodable PNG, a metafile and an empty \pict must produce the same characters in both
    // paths.
    QTest::newRow("pictures") << "a{\\pict\\pngblip " + pngBytes(2, 2).toHex() + "}{\\pict\\wmetafile8 00}{\\pict}b";
}

void TstRtfReader::plainTextIsTheDocumentsText()
{
    QFETCH(QByteArray, body);
    const QByteArray data = rtfDoc(body);
    rtf::ReadResult r;
    // plainText() reports through `r` the same outcome that a full read would have.
    QCOMPARE(rtf::plainText(data, &r), rtf::documentText(*read(data)));
    QVERIFY(r.ok);
    // Non-RTF input gives an empty string and a failed result, not the bytes as text.
    QCOMPARE(rtf::plainText("not rtf", &r), QString());
    QVERIFY(!r.ok);
}

// Runs the tests under a QCoreApplication, without a GUI application object.
QTEST_GUILESS_MAIN(TstRtfReader)
#include "tst_rtfreader.moc"
