// Writing a document and reading it back gives the same document: over seeded random
// documents and over the real files of the corpus (read, write, read again).

#include "DocDescription.h"

#include "rtf/RtfModel.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

// Builds random documents from a seed: runs of random character formats, paragraphs with
// random alignment, indents, spacing and tabs, lists of the six kinds and three levels, a
// table, a picture, a link and text beyond ASCII.
class RandomDoc
{
public:
    // Each seed yields one fixed sequence of random choices, so a failing seed rebuilds the same
    // document; withTable false keeps tables out, which selections() relies on.
    explicit RandomDoc(quint32 seed, bool withTable = true) : m_rng(seed), m_withTable(withTable) {}

    // Builds the document through one cursor that only appends. It registers the image resource
    // that runs() refers to by name, then fills 8 to 17 paragraphs, each with a fresh random block
    // format. At most one paragraph holds a table; the others hold a list (30 in 100) or plain
    // runs.
    void build(QTextDocument &doc)
    {
        doc.setDefaultFont(QFont(QStringLiteral("Times New Roman"), 11));
        QImage image(5, 4, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(m_rng.generate()));
        // One white pixel makes the picture differ from a plain fill of the random colour.
        image.setPixelColor(1, 1, Qt::white);
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic")), image);

        QTextCursor c(&doc);
        // pick(10) is 0..9, so paragraphs is 8..17.
        const int paragraphs = 8 + pick(10);
        // tableAt is in 0..paragraphs-1, so with a table exactly one paragraph gets it; -1 never
        // equals p.
        const int tableAt = m_withTable ? pick(paragraphs) : -1;
        for (int p = 0; p < paragraphs; ++p) {
            // An empty document already has one block, so the first paragraph only takes a format
            // and each later one starts a new block.
            if (p)
                c.insertBlock(blockFormat());
            else
                c.setBlockFormat(blockFormat());
            // table() leaves the cursor at the document end after the table; continue keeps runs
            // out of that paragraph.
            if (p == tableAt) {
                table(c);
                continue;
            }
            if (chance(30))
                list(c);
            else
                runs(c);
        }
    }

private:
    // Gives 0..n-1 from the seeded generator; an n of zero or less yields 0 without drawing.
    int pick(int n) { return n > 0 ? int(m_rng.bounded(n)) : 0; }
    // True for 0..percent-1 out of the 100 values, e.g. chance(30) holds for 30 of them.
    bool chance(int percent) { return pick(100) < percent; }
    // Lengths the model holds in pixels that stand for whole twips.
    qreal px(int maxTwips, int step = 15) { return rtf::twipsToPx(step * pick(maxTwips / step + 1)); }

    // Joins 1 to 4 words with single spaces; the words mix non-ASCII letters, a character outside
    // the basic plane, a tab, a no-break space and RTF's brace and backslash, which the writer has
    // to escape.
    QString text()
    {
        static const char16_t *const words[] = {u"lorem", u"ipsum", u"caf\u00e9", u"5\u20ac", u"\u201cquoted\u201d",
                                                u"\u03a9mega", u"\u4e2d\u6587", u"smile\U0001F600", u"a\tb",
                                                u"x\u00a0y", u"{brace}", u"back\\slash", u"1st", u"-dash-", u" "};
        QString s;
        const int n = 1 + pick(4);
        for (int i = 0; i < n; ++i) {
            if (i)
                s += u' ';
            // std::size makes every one of the 15 words reachable.
            s += QString::fromUtf16(words[pick(std::size(words))]);
        }
        return s;
    }

    QColor colour()
    {
        // Five colours, one of them not a named constant.
        static const QColor palette[] = {Qt::red, Qt::darkGreen, Qt::blue, QColor(0x12, 0x34, 0x56), Qt::yellow};
        return palette[pick(std::size(palette))];
    }

    // Every property is set on only some draws, so the round trip meets both set and unset values
    // of each.
    QTextCharFormat charFormat()
    {
        static const char *const families[] = {"Arial", "Times New Roman", "Courier New"};
        static const qreal sizes[] = {8, 10, 10.5, 11, 12, 14, 20};
        QTextCharFormat f;
        if (chance(50))
            f.setFontFamilies({QString::fromLatin1(families[pick(3)])});
        if (chance(50))
            f.setFontPointSize(sizes[pick(std::size(sizes))]);
        if (chance(30))
            f.setFontWeight(QFont::Bold);
        if (chance(30))
            f.setFontItalic(true);
        // Cases 0 to 3 each come up 1 time in 8; the other half of the draws set no underline.
        switch (pick(8)) {
        case 0: f.setFontUnderline(true); break;
        case 1: f.setUnderlineStyle(QTextCharFormat::DotLine); break;
        case 2: f.setUnderlineStyle(QTextCharFormat::WaveUnderline); break;
        case 3:
            f.setFontUnderline(true);
            f.setProperty(rtf::CharUnderlineWord, QStringLiteral("uldb"));
            break;
        default: break;
        }
        if (chance(10))
            f.setFontStrikeOut(true);
        if (chance(5))
            f.setProperty(rtf::CharDoubleStrike, true);
        if (chance(30))
            f.setForeground(colour());
        if (chance(15)) {
            f.setBackground(colour());
            if (chance(50))
                f.setProperty(rtf::CharHighlightIndex, true);
        }
        // Offsets are whole multiples of 10 twips, 10..100 up or down; each case comes 1 time in
        // 10, the rest set none.
        switch (pick(10)) {
        case 0: f.setProperty(rtf::CharOffsetTwips, 10 * (1 + pick(10))); break;
        case 1: f.setProperty(rtf::CharOffsetTwips, -10 * (1 + pick(10))); break;
        case 2: f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); break;
        case 3: f.setVerticalAlignment(QTextCharFormat::AlignSubScript); break;
        default: break;
        }
        if (chance(8))
            f.setFontCapitalization(chance(50) ? QFont::AllUppercase : QFont::SmallCaps);
        if (chance(4))
            f.setProperty(rtf::CharHidden, true);
        if (chance(4))
            f.setProperty(rtf::CharOutline, true);
        if (chance(4))
            f.setProperty(rtf::CharShadow, true);
        if (chance(8)) {
            f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            // px(60) gives 0, 15, 30, 45 or 60 twips; subtracting 30 twips gives -30..30, so
            // spacing can be negative.
            f.setFontLetterSpacing(px(60) - rtf::twipsToPx(30));
        }
        if (chance(10))
            f.setProperty(rtf::CharLang, chance(50) ? 1036 : 1031);
        return f;
    }

    QTextBlockFormat blockFormat()
    {
        QTextBlockFormat f;
        static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
        // Alignment is always set, unlike the other paragraph properties.
        f.setAlignment(aligns[pick(4)]);
        // px(2880) draws pick(193), giving 0..2880 twips in 15-twip steps.
        if (chance(40))
            f.setLeftMargin(px(2880));
        if (chance(20))
            f.setRightMargin(px(1440));
        // -360..360 twips, so the first line may also hang left of the margin.
        if (chance(30))
            f.setTextIndent(px(720) - rtf::twipsToPx(360));
        if (chance(30))
            f.setTopMargin(px(480));
        if (chance(30))
            f.setBottomMargin(px(480));
        // Four of the six values choose a line height kind; two leave it unset.
        switch (pick(6)) {
        case 0: f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); break;
        case 1: f.setLineHeight(200, QTextBlockFormat::ProportionalHeight); break;
        case 2: f.setLineHeight(rtf::twipsToPx(300), QTextBlockFormat::FixedHeight); break;
        case 3: f.setLineHeight(rtf::twipsToPx(360), QTextBlockFormat::MinimumHeight); break;
        default: break;
        }
        if (chance(30)) {
            QList<QTextOption::Tab> tabs;
            QString leaders;
            static const QTextOption::TabType types[] = {QTextOption::LeftTab, QTextOption::RightTab,
                                                         QTextOption::CenterTab, QTextOption::DelimiterTab};
            int at = 0;
            for (int i = 0, n = 1 + pick(3); i < n; ++i) {
                // Each stop lies 360..1845 twips after the previous one, so positions strictly
                // increase.
                at += 360 + 15 * pick(100);
                tabs.append(QTextOption::Tab(rtf::twipsToPx(at), types[pick(4)]));
                // leaders holds one character per tab, in the same order as tabs.
                leaders += QLatin1String(" .-_=").at(pick(5));
            }
            f.setTabPositions(tabs);
            // The leader property is set only when some tab drew a character other than a space,
            // since trimmed() of all spaces is empty.
            if (leaders.trimmed().size())
                f.setProperty(rtf::ParaTabLeaders, leaders);
        }
        if (chance(10))
            f.setProperty(rtf::ParaKeep, true);
        if (chance(10))
            f.setProperty(rtf::ParaKeepNext, true);
        if (chance(5))
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        if (chance(5))
            f.setBackground(colour());
        return f;
    }

    // Inserts 1 to 5 runs. From pick(12), a 0 makes the run a link and a 1 inserts the picture
    // instead of text (half of them with a set width); continue skips the text for a picture.
    void runs(QTextCursor &c)
    {
        const int n = 1 + pick(5);
        for (int i = 0; i < n; ++i) {
            QTextCharFormat f = charFormat();
            switch (pick(12)) {
            case 0: {
                f.setAnchor(true);
                f.setAnchorHref(QStringLiteral("https://example.org/p?q=%1").arg(pick(100)));
                break;
            }
            case 1: {
                QTextImageFormat image;
                image.setName(QStringLiteral("pic"));
                if (chance(50))
                    image.setWidth(rtf::twipsToPx(150));
                c.insertImage(image);
                continue;
            }
            default: break;
            }
            c.insertText(text(), f);
        }
    }

    // The current block becomes the first item; 1 to 3 more items follow, each with its own random
    // block format and runs.
    void list(QTextCursor &c)
    {
        static const QTextListFormat::Style styles[] = {QTextListFormat::ListDisc,       QTextListFormat::ListDecimal,
                                                        QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperAlpha,
                                                        QTextListFormat::ListLowerRoman, QTextListFormat::ListUpperRoman};
        QTextListFormat lf;
        lf.setStyle(styles[pick(6)]);
        // Indent 1..3 gives the three list levels.
        lf.setIndent(1 + pick(3));
        if (chance(30))
            lf.setProperty(rtf::ListStartAt, 1 + pick(5));
        // createList returns the list that list->add extends below.
        QTextList *list = c.createList(lf);
        runs(c);
        for (int i = 0, n = 1 + pick(3); i < n; ++i) {
            c.insertBlock(blockFormat());
            // The new block carries a fresh block format, so add() puts it into this same list.
            list->add(c.block());
            runs(c);
        }
    }

    void table(QTextCursor &c)
    {
        // Two or three rows and columns, each column 720..2205 twips wide in 15-twip steps.
        const int rows = 2 + pick(2);
        const int cols = 2 + pick(2);
        QTextTableFormat tf;
        QList<QTextLength> widths;
        for (int i = 0; i < cols; ++i)
            widths << QTextLength(QTextLength::FixedLength, rtf::twipsToPx(720 + 15 * pick(100)));
        tf.setColumnWidthConstraints(widths);
        QTextTable *t = c.insertTable(rows, cols, tf);
        for (int r = 0; r < rows; ++r) {
            for (int k = 0; k < cols; ++k) {
                // Each cell is filled through its own cursor, leaving c untouched.
                QTextCursor cc = t->cellAt(r, k).firstCursorPosition();
                cc.insertText(text(), charFormat());
            }
        }
        // cols is at least 2, so merging the first two cells of row 0 stays in range.
        if (chance(50))
            t->mergeCells(0, 0, 1, 2);
        // rows is at least 2, so the last column merges from row 1 down to the last row, at least
        // one row.
        if (chance(50))
            t->mergeCells(1, cols - 1, rows - 1, 1);
        if (chance(50)) {
            QTextTableCellFormat shaded;
            shaded.setBackground(colour());
            t->cellAt(rows - 1, 0).setFormat(shaded);
        }
        // Moves c out of the table, so the next insertBlock in build() starts after it.
        c.movePosition(QTextCursor::End);
    }

    QRandomGenerator m_rng;
    bool m_withTable;
};

// QUILLET_TEST_DATA is a string literal joined at compile time with the subdirectory.
QString corpusDir() { return QStringLiteral(QUILLET_TEST_DATA "/rtf"); }

// An unreadable file gives empty bytes, the same as an empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstRtfRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void randomDocuments_data();
    void randomDocuments();
    void documentInfo();
    void footnotesAndFields();
    void nestedTables();
    void selections_data();
    void selections();
    void corpus_data();
    void corpus();
};

void TstRtfRoundTrip::randomDocuments_data()
{
    QTest::addColumn<quint32>("seed");
    // Forty seeds, 1..40, each one row.
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Checks in order: plain text, then described structure, then that writing the read document again
// gives the same lines.
void TstRtfRoundTrip::randomDocuments()
{
    QFETCH(quint32, seed);
    QTextDocument doc;
    RandomDoc(seed).build(doc);
    const QByteArray rtf = rtf::writeDocument(&doc);
    QTextDocument back;
    QVERIFY(rtf::readDocument(rtf, &back).ok);
    // Text is compared first, so lost characters are reported as text and not as a structural
    // difference.
    const QString textDiff = docdesc::textDifference(doc.toPlainText(), back.toPlainText());
    QVERIFY2(textDiff.isEmpty(), qPrintable(textDiff));
    const QString diff = docdesc::firstDifference(docdesc::describe(doc), docdesc::describe(back));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Writing what was read gives the same bytes: nothing drifts on the next save.
    // The font table last: a font it gains shows why further down.
    auto lines = [](const QByteArray &bytes) {
        QStringList l = QString::fromLatin1(bytes).split(u'\n');
        // Only index 1 moves, so the font table is taken to be the second written line;
        // firstDifference reports the earliest differing line.
        l.append(l.takeAt(1));
        return l;
    };
    const QString drift = docdesc::firstDifference(lines(rtf), lines(rtf::writeDocument(&back)));
    QVERIFY2(drift.isEmpty(), qPrintable(QStringLiteral("written again: ") + drift));
}

// Sets every document-info, page, header/footer and background property on the root frame, writes
// and reads back, and compares each one.
void TstRtfRoundTrip::documentInfo()
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("x"));
    QTextFrameFormat rf = doc.rootFrame()->frameFormat();
    const QList<std::pair<int, QVariant>> props = {
        {rtf::DocInfoTitle, QStringLiteral("T\u00eftle {1}")},
        {rtf::DocInfoSubject, QStringLiteral("Subject")},
        {rtf::DocInfoAuthor, QStringLiteral("Ren\u00e9 \u4e2d")},
        {rtf::DocInfoKeywords, QStringLiteral("a, b")},
        {rtf::DocInfoComment, QStringLiteral("back\\slash")},
        {rtf::DocInfoOperator, QStringLiteral("Op")},
        {rtf::DocInfoCompany, QStringLiteral("Co")},
        {rtf::DocInfoCreated, QDateTime(QDate(2021, 2, 3), QTime(4, 5))},
        {rtf::DocInfoRevised, QDateTime(QDate(2022, 12, 31), QTime(23, 59))},
        {rtf::DocInfoPrinted, QDateTime(QDate(2023, 1, 1), QTime(0, 0))},
        {rtf::DocPageRtf, QStringLiteral("\\paperw11906\\paperh16838\\margl1134\\margr1134")},
        {rtf::DocHeaderFooterRtf, QStringLiteral("{\\header \\pard\\qc Head\\par}")},
        {rtf::DocBackground, QColor(0xf0, 0xe0, 0xd0)},
    };
    for (const auto &[id, value] : props)
        rf.setProperty(id, value);
    // frameFormat() returns a copy, so the changed format has to be set back on the frame.
    doc.rootFrame()->setFrameFormat(rf);
    QTextDocument back;
    QVERIFY(rtf::readDocument(rtf::writeDocument(&doc), &back).ok);
    const QTextFrameFormat got = back.rootFrame()->frameFormat();
    for (const auto &[id, value] : props) {
        QVariant g = got.property(id);
        // The expected date-times are built in local time, so the read value is converted to local
        // time before comparing.
        if (value.typeId() == QMetaType::QDateTime)
            g = g.toDateTime().toLocalTime();
        // Read strings are trimmed, so whitespace around a group's text doesn't count as a
        // difference.
        if (value.typeId() == QMetaType::QString)
            g = g.toString().trimmed();
        // The message numbers each property by its offset from DocInfoTitle.
        QVERIFY2(g == value, qPrintable(QStringLiteral("property %1: expected %2, got %3")
                                            .arg(id - rtf::DocInfoTitle)
                                            .arg(value.toString(), g.toString())));
    }
}

// A footnote rides on the "." character and a field with instruction and id on "3"; beyond text
// and structure, writing the read document must give byte-identical RTF.
void TstRtfRoundTrip::footnotesAndFields()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("See"));
    QTextCharFormat note;
    note.setProperty(rtf::CharFootnoteRtf, QStringLiteral("{\\footnote\\pard\\plain A note.}"));
    c.insertText(QStringLiteral("."), note);
    QTextCharFormat page;
    page.setProperty(rtf::CharFieldInstruction, QStringLiteral("PAGE \\* MERGEFORMAT"));
    page.setProperty(rtf::CharFieldId, 7);
    c.insertText(QStringLiteral("3"), page);
    // The empty format keeps " end" out of the field run that the previous insert's format would
    // carry on.
    c.insertText(QStringLiteral(" end"), QTextCharFormat());
    const QByteArray rtf = rtf::writeDocument(&doc);
    QTextDocument back;
    QVERIFY(rtf::readDocument(rtf, &back).ok);
    const QString textDiff = docdesc::textDifference(doc.toPlainText(), back.toPlainText());
    QVERIFY2(textDiff.isEmpty(), qPrintable(textDiff));
    const QString diff = docdesc::firstDifference(docdesc::describe(doc), docdesc::describe(back));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    QCOMPARE(QString::fromLatin1(rtf::writeDocument(&back)), QString::fromLatin1(rtf));
}

// An outer 2x2 table whose cell (0,1) holds text above a nested 2x2 table and whose cell (1,0)
// holds a two-item decimal list, with text before and after.
void TstRtfRoundTrip::nestedTables()
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("before"));
    QTextTableFormat tf;
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 120), QTextLength(QTextLength::FixedLength, 200)});
    QTextTable *outer = c.insertTable(2, 2, tf);
    outer->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("outer"));
    QTextCursor in = outer->cellAt(0, 1).firstCursorPosition();
    in.insertText(QStringLiteral("above"));
    // The same table format is reused with new widths for the inner table.
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 90), QTextLength(QTextLength::FixedLength, 90)});
    QTextTable *inner = in.insertTable(2, 2, tf);
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 2; ++k)
            inner->cellAt(r, k).firstCursorPosition().insertText(QStringLiteral("in%1%2").arg(r).arg(k));
    }
    QTextCursor item = outer->cellAt(1, 0).firstCursorPosition();
    item.insertText(QStringLiteral("one"));
    // insertBlock() with no argument takes the current block format, so "two" becomes the list's
    // second item.
    item.createList(QTextListFormat::ListDecimal);
    item.insertBlock();
    item.insertText(QStringLiteral("two"));
    // c sits before the table, so it moves to the end to append the closing text.
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("after"));

    QTextDocument back;
    QVERIFY(rtf::readDocument(rtf::writeDocument(&doc), &back).ok);
    const QString diff = docdesc::firstDifference(docdesc::describe(doc), docdesc::describe(back));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TstRtfRoundTrip::selections_data()
{
    QTest::addColumn<quint32>("seed");
    // Twenty seeds, 100..119, apart from those of randomDocuments.
    for (quint32 seed = 100; seed < 120; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void TstRtfRoundTrip::selections()
{
    // A copied selection pasted into an empty document brings exactly its characters.
    QFETCH(quint32, seed);
    QTextDocument doc;
    RandomDoc(seed, false).build(doc);
    // Seeded like the document, so the selection bounds repeat per seed.
    QRandomGenerator rng(seed);
    // characterCount() counts the final paragraph mark, so last is the end position; from is
    // 0..last-1 and to is from..last, e.g. last 10 and from 7 give to in 7..10, and to may equal
    // from.
    const int last = doc.characterCount() - 1;
    int from = int(rng.bounded(last));
    int to = from + int(rng.bounded(last - from + 1));
    QTextCursor sel(&doc);
    sel.setPosition(from);
    sel.setPosition(to, QTextCursor::KeepAnchor);
    QTextDocument pasted;
    QTextCursor at(&pasted);
    // Only the range from..to is written, and it is read in at the cursor of the empty document.
    QVERIFY(rtf::insertAt(rtf::writeRange(&doc, from, to), at).ok);
    // toPlainText() shows paragraph marks as \n and no-break spaces as spaces.
    const QString selected = sel.selectedText().replace(QChar::ParagraphSeparator, u'\n').replace(QChar::Nbsp, u' ');
    const QString diff = docdesc::textDifference(selected, pasted.toPlainText());
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TstRtfRoundTrip::corpus_data()
{
    QTest::addColumn<QString>("path");
    // Sorted by name, so the rows keep a stable order.
    const QFileInfoList files = QDir(corpusDir()).entryInfoList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    // Fewer than 60 files makes the data function fail, naming the directory it looked in.
    QVERIFY2(files.size() >= 60, qPrintable(QStringLiteral("corpus missing from ") + corpusDir()));
    for (const QFileInfo &fi : files)
        QTest::newRow(qPrintable(fi.fileName())) << fi.absoluteFilePath();
}

void TstRtfRoundTrip::corpus()
{
    QFETCH(QString, path);
    QTextDocument first;
    // Files the reader refuses are skipped, not counted as failures.
    if (!rtf::readDocument(readFile(path), &first).ok)
        QSKIP("Not RTF: refused on reading, nothing to write");
    // The two reads are compared with each other; the corpus file's own bytes are never compared
    // with the written ones.
    const QByteArray written = rtf::writeDocument(&first);
    QTextDocument second;
    QVERIFY(rtf::readDocument(written, &second).ok);
    const QString textDiff = docdesc::textDifference(first.toPlainText(), second.toPlainText());
    QVERIFY2(textDiff.isEmpty(), qPrintable(textDiff));
    const QString diff = docdesc::firstDifference(docdesc::describe(first), docdesc::describe(second));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_MAIN(TstRtfRoundTrip)
#include "tst_rtfroundtrip.moc"
