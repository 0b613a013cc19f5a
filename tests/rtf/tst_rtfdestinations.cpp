// Destinations whose text shows in the document: text boxes of shapes and of
// Word 95 drawing objects, in reading order, and the labels of the older
// numbering where nothing else makes them.

#include "rtf/RtfReader.h"

#include "../common/Files.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

namespace {

// toPlainText writes paragraph breaks as \n, which is how the expected strings are written.
QString plainText(const QTextDocument &doc) { return doc.toPlainText(); }

// Warns with the reader's message when the input is refused, so a failing row shows why.
bool readInto(const QByteArray &rtf, QTextDocument &doc)
{
    const rtf::ReadResult r = rtf::readDocument(rtf, &doc);
    if (!r.ok)
        qWarning() << "refused:" << r.error;
    return r.ok;
}

QByteArray fixture(const QString &name)
{
    return testfiles::read(QStringLiteral(QUILLET_TEST_DATA "/rtf/fixtures/") + name);
}

} // namespace

// Checks that text in text boxes, shapes and older numbering labels lands in the document, and
// where.
class TstRtfDestinations : public QObject
{
    Q_OBJECT

private slots:
    void fixtures_data();
    void fixtures();
    void inBody_data();
    void inBody();
    void textBoxStaysInItsTableCell();
    void keptLabelKeepsItsFormat_data();
    void keptLabelKeepsItsFormat();
};

void TstRtfDestinations::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Word 95 text box") << QStringLiteral("word95-textbox.rtf")
                                      << QStringLiteral("Text in the box\nIts second line\nBefore the box. After the box.");
    // The shape's own text is read once; its \shprslt result does not repeat it.
    QTest::newRow("shape text, not again from \\shprslt") << QStringLiteral("word97-shape-textbox.rtf")
                                                          << QStringLiteral("Shape text\nAnchor");
    QTest::newRow("\\pntext without numbering") << QStringLiteral("legacy-pntext.rtf")
                                                << QStringLiteral("1.\tFirst\n2.\tSecond\nBullet");
}

void TstRtfDestinations::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    const QByteArray rtf = fixture(file);
    QVERIFY(!rtf.isEmpty());
    QTextDocument doc;
    QVERIFY(readInto(rtf, doc));
    QCOMPARE(plainText(doc), expected);
    // The text-only reading must give what the document holds, boxes and labels included.
    QCOMPARE(rtf::plainText(rtf), rtf::documentText(doc)); // the text-only reading agrees
}

// A box's text comes out as its own paragraphs before the paragraph it is anchored in, so "a", a
// box holding "b", then "c" gives "b\nac".
void TstRtfDestinations::inBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    QTest::newRow("\\do without \\*") << QByteArray("a{\\do\\dobxcolumn\\dptxbx{\\dptxbxtext b\\par}}c")
                                       << QStringLiteral("b\nac");
    QTest::newRow("box text without a last \\par") << QByteArray("a{\\*\\do\\dptxbx{\\dptxbxtext b}}c")
                                                   << QStringLiteral("b\nac");
    QTest::newRow("drawing object without a text box") << QByteArray("a{\\*\\do\\dpline\\dpx0 junk}b")
                                                       << QStringLiteral("ab");
    QTest::newRow("callout") << QByteArray("{\\*\\do\\dpcallout\\dpcoaccent\\dptxbx{\\dptxbxtext note\\par}}x")
                             << QStringLiteral("note\nx");
    QTest::newRow("grouped drawing objects")
        << QByteArray("{\\*\\do\\dpgroup\\dpcount3\\dptxbx{\\dptxbxtext one\\par}\\dptxbx{\\dptxbxtext two\\par}"
                      "\\dpendgroup}")
        << QStringLiteral("one\ntwo");
    QTest::newRow("shape text without \\shprslt")
        << QByteArray("a{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt b}}}c") << QStringLiteral("b\nac");
    QTest::newRow("shape without text reads \\shprslt")
        << QByteArray("{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}}{\\shprslt fallback}}")
        << QStringLiteral("fallback");
    QTest::newRow("text boxes of a group shape")
        << QByteArray("{\\shpgrp{\\*\\shpinst{\\sp{\\sn groupLeft}{\\sv 0}}}{\\shp{\\*\\shpinst{\\shptxt one\\par}}}"
                      "{\\shp{\\*\\shpinst{\\shptxt two\\par}}}}x")
        << QStringLiteral("one\ntwo\nx");
    // Boxes nest the same way: the innermost box's text comes first, then the box around it, then
    // the body.
    QTest::newRow("a text box in a text box")
        << QByteArray("a{\\*\\do\\dptxbx{\\dptxbxtext b{\\*\\do\\dptxbx{\\dptxbxtext c}}d}}e")
        << QStringLiteral("c\nbd\nae");
    // Groups left open at the end still give their text.
    QTest::newRow("text box cut short") << QByteArray("a{\\*\\do\\dptxbx{\\dptxbxtext b") << QStringLiteral("b\na");
    QTest::newRow("drawing words at the document level") << QByteArray("\\do\\dptxbx\\dptxbxtext x")
                                                         << QStringLiteral("x");
    QTest::newRow("\\shptxt outside a shape is not text") << QByteArray("a{\\shptxt b}c") << QStringLiteral("ac");
    QTest::newRow("\\pntext kept without numbering") << QByteArray("{\\pntext 1.\\tab}x")
                                                      << QStringLiteral("1.\tx");
    // A \pntext label is dropped where \pn numbering or a list table exists to make labels.
    // Without either, the label is kept as text.
    QTest::newRow("\\pntext dropped under \\pn") << QByteArray("{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}x\\par y")
                                                 << QStringLiteral("x\ny");
    QTest::newRow("\\pntext dropped with a list table") << QByteArray("{\\*\\listtable}{\\pntext 1.\\tab}x")
                                                        << QStringLiteral("x");
    QTest::newRow("\\listtext never shown") << QByteArray("{\\listtext 1.\\tab}x") << QStringLiteral("x");
    // Only the first label of a paragraph is kept.
    QTest::newRow("one label a paragraph") << QByteArray("{\\pntext 1.}{\\pntext 2.}x") << QStringLiteral("1.x");
    QTest::newRow("label cut by \\par") << QByteArray("{\\pntext 1.\\par}{\\*\\pn\\pnlvlbody\\pndec}x")
                                        << QStringLiteral("1.\nx");
}

void TstRtfDestinations::inBody()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    // The body is wrapped in a minimal header with one font.
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}" + body + "}";
    QTextDocument doc;
    QVERIFY(readInto(rtf, doc));
    QCOMPARE(plainText(doc), expected);
    QCOMPARE(rtf::plainText(rtf), rtf::documentText(doc));
}

void TstRtfDestinations::textBoxStaysInItsTableCell()
{
    // The box's \pard ends no table: its paragraphs stay in the anchor's cell.
    QTextDocument doc;
    // The document must hold exactly one frame, a 1x2 table, with the box's paragraph and the
    // anchor text "A" both in the first cell.
    QVERIFY(readInto(fixture(QStringLiteral("textbox-in-table.rtf")), doc));
    const QList<QTextFrame *> frames = doc.rootFrame()->childFrames();
    QCOMPARE(frames.size(), 1);
    auto *table = qobject_cast<QTextTable *>(frames.first());
    QVERIFY(table);
    QCOMPARE(table->rows(), 1);
    QCOMPARE(table->columns(), 2);
    QTextCursor c = table->cellAt(0, 0).firstCursorPosition();
    // Selecting from the cell's first to its last position takes in the cell's paragraphs.
    // selectedText gives U+2029 between them.
    c.setPosition(table->cellAt(0, 0).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QCOMPARE(c.selectedText(), QStringLiteral("box\u2029A"));
    // The paragraph after the table stays outside it.
    QCOMPARE(doc.lastBlock().text(), QStringLiteral("after"));
}

void TstRtfDestinations::keptLabelKeepsItsFormat_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    // In the kept row the label is bold and "x" is not. In the dropped row only the plain "x" is
    // left.
    QTest::newRow("kept") << QByteArray("{\\pntext\\b 1.\\tab}x") << QStringLiteral("1.\tx");
    QTest::newRow("dropped") << QByteArray("{\\pntext\\b 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}x") << QStringLiteral("x");
}

void TstRtfDestinations::keptLabelKeepsItsFormat()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QTextDocument doc;
    QVERIFY(readInto("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}" + body + "}", doc));
    QCOMPARE(plainText(doc), expected);
    QTextCursor c(&doc);
    for (int i = 0; i < expected.size(); ++i) {
        // A cursor's charFormat is that of the character just before its position, so i + 1 gives
        // character i. Each label character must be bold and the "x" must not.
        c.setPosition(i + 1); // the format of the character before
        const bool label = expected.at(i) != QLatin1Char('x');
        QCOMPARE(c.charFormat().fontWeight() == QFont::Bold, label);
    }
}

QTEST_MAIN(TstRtfDestinations)
#include "tst_rtfdestinations.moc"
