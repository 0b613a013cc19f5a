// The link look as the document changes: after any edit every paragraph shows
// exactly what a fresh scan of its text gives, an edit in a long paragraph looks
// only at the words around it, and a large document is decorated as it shows.

#include "platform/RichTextBox.h"
#include "platform/TextDecorations.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

using Spans = QList<std::pair<int, int>>;

// Each test builds a Box, edits or scrolls it, and compares the link spans drawn in each decorated
// paragraph with a fresh scan by linkRunsIn.
class TestTextDecorations : public QObject
{
    Q_OBJECT
private slots:
    void editsMatchAFreshScan_data();
    void editsMatchAFreshScan();
    void manyEditsAndUndoMatchAFreshScan();
    void longParagraphEditLooksOnlyAtNearbyWords();
    void largeDocumentIsDecoratedAsItShows();
};

namespace {

// Link-look spans among the extra formats of the block's layout, as (start, length), sorted by
// start so the order they were added does not matter.
Spans shown(const QTextBlock &b)
{
    Spans out;
    for (const QTextLayout::FormatRange &r : b.layout()->formats())
        if (r.format.hasProperty(kLinkLookProperty)) out.append({r.start, r.length});
    std::sort(out.begin(), out.end());
    return out;
}

// The spans linkRunsIn finds in the paragraph's plain text, in the order it returns them.
Spans expected(const QTextBlock &b)
{
    Spans out;
    for (const TextRun &r : linkRunsIn(b.text())) out.append({r.start, r.length});
    return out;
}

// Every decorated paragraph's look against a fresh scan; the failing paragraph's text is given.
// (Paragraphs off screen may wait until they show.)
bool allMatch(RichTextBox &box, QString *where)
{
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        if (box.textLooks()->isDecorated(b) && shown(b) != expected(b)) {
            *where = b.text();
            return false;
        }
    }
    return true;
}

// URL detection is switched on before the text is set, and pending events are processed before a
// test looks.
struct Box {
    RichTextBox box;
    explicit Box(const QString &text, QSize size = {500, 300})
    {
        box.resize(size);
        box.setAutoUrlDetect(true);
        box.show();
        box.setText(text);
        QCoreApplication::processEvents();
    }
    // Replaces text; the paragraph the change ends in is decorated at once.
    void edit(int at, int removed, const QString &inserted)
    {
        // Selecting from at to at + removed and inserting over it replaces those characters in one
        // edit; positions are Qt's, one per paragraph break.
        QTextCursor c(box.document());
        c.setPosition(at);
        c.setPosition(at + removed, QTextCursor::KeepAnchor);
        c.insertText(inserted);
        // Checked right after the edit, before any event is processed.
        QVERIFY(box.textLooks()->isDecorated(c.block()));
    }
};

} // namespace

void TestTextDecorations::editsMatchAFreshScan_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    const QString one = QStringLiteral("see www.example.org now");
    QTest::newRow("typing inside a link") << one << 11 << 0 << "s";
    QTest::newRow("a blank splits a link") << one << 11 << 0 << " ";
    QTest::newRow("typing right after a link") << one << 19 << 0 << "/more";
    QTest::newRow("a letter before the prefix") << one << 4 << 0 << "a";
    // Removing the blank at 3 glues "see" to the link.
    QTest::newRow("deleting the blank before a link") << one << 3 << 1 << "";
    QTest::newRow("deleting the blank after a link") << one << 19 << 1 << "";
    QTest::newRow("completing a prefix") << "see ww.example.org" << 4 << 0 << "w";
    // Removing the character at 5 leaves "ww.", no longer a prefix.
    QTest::newRow("breaking a prefix") << one << 5 << 1 << "";
    QTest::newRow("after trailing punctuation") << "www.x.example. next" << 14 << 0 << "a";
    QTest::newRow("punctuation that ends a link") << "www.x.example next" << 13 << 0 << ").";
    QTest::newRow("replacing across a link's end") << one << 15 << 6 << "net w";
    QTest::newRow("deleting a whole link") << "a www.x.example b www.y.example" << 2 << 14 << "";
    QTest::newRow("paragraph break inside a link") << one << 11 << 0 << "\n";
    QTest::newRow("joining two paragraphs") << "www.a.example\nrest http://b.example" << 13 << 1 << "";
    QTest::newRow("joining into a link") << "see www.a\n.example" << 9 << 1 << "";
    QTest::newRow("pasting paragraphs with links") << one << 8 << 0 << "x www.p.example\ny https://q.example z";
    QTest::newRow("links later in the paragraph shift")
        << "a www.x.example b www.y.example c mailto:z@q.example" << 1 << 0 << "bc";
}

void TestTextDecorations::editsMatchAFreshScan()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    // "\n" in the rows becomes CR LF, which setText turns into a paragraph break; edit positions
    // then count that break as one.
    Box b(QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    QString where;
    QVERIFY2(allMatch(b.box, &where), qPrintable(where));
    b.edit(at, removed, inserted);
    // A failed QVERIFY inside edit returns only from edit, so the test has to stop here itself.
    if (QTest::currentTestFailed()) return;
    QVERIFY2(allMatch(b.box, &where), qPrintable(where));
    // A change of format alone keeps the look.
    QTextCursor c(b.box.document());
    c.select(QTextCursor::Document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Bold over the whole document changes formats but not text, so the link spans must stay as
    // they were.
    c.mergeCharFormat(bold);
    QVERIFY2(allMatch(b.box, &where), qPrintable(where));
}

// Edits at random places with pieces that make, break and join links, then undone.
void TestTextDecorations::manyEditsAndUndoMatchAFreshScan()
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("word www.site%1.example/p, (https://x.example) me@q.example ").arg(i);
    Box b(text + QStringLiteral("\r\nsecond ftp://f.example end"));
    const QStringList pieces{QStringLiteral("w"), QStringLiteral("www."), QStringLiteral(" "), QStringLiteral("."),
                             QStringLiteral("http://"), QStringLiteral("x"), QStringLiteral("\n"), QStringLiteral(")"),
                             QStringLiteral("mailto:"), QStringLiteral("\t"), QString()};
    // A fixed seed gives the same 300 edits on every run, so a failure can be replayed.
    quint32 seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        // A linear congruential step; its high bits are taken and reduced below n.
        return int((seed >> 16) % quint32(n));
    };
    QString where;
    for (int step = 0; step < 300; ++step) {
        const int length = b.box.document()->characterCount() - 1;
        // at runs from 0 to length, so an insert can land at the very end.
        const int at = next(length + 1);
        // One edit in four removes up to 11 characters, never past the end.
        const int removed = std::min(next(4) == 0 ? next(12) : 0, length - at);
        // The empty piece makes pure deletions, and "\n" splits paragraphs.
        b.edit(at, removed, pieces[next(int(pieces.size()))]);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(allMatch(b.box, &where), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(where)));
    }
    // Undo runs back at most 100 steps, or until nothing is left to undo.
    for (int step = 0; step < 100 && b.box.document()->isUndoAvailable(); ++step) {
        b.box.document()->undo();
        QVERIFY2(allMatch(b.box, &where), qPrintable(QStringLiteral("undo %1: %2").arg(step).arg(where)));
    }
}

// A key in a paragraph of 200,000 characters rescans the word it lands in, not the paragraph.
void TestTextDecorations::longParagraphEditLooksOnlyAtNearbyWords()
{
    QString text;
    while (text.size() < 200000) text += QStringLiteral("word www.site.example/page, more text ");
    Box b(text);
    int widest = 0;
    // The provider records the widest from-to range it is handed; widest is reset once the caret
    // is placed, so only the keys count.
    b.box.textLooks()->addProvider([&widest](QStringView, int from, int to, QList<QTextLayout::FormatRange> &) {
        widest = std::max(widest, to - from);
    });
    const int middle = text.indexOf(QLatin1String("www."), 100000) + 6;
    QTextCursor c(b.box.document());
    c.setPosition(middle);
    b.box.setTextCursor(c);
    b.box.setFocus();
    widest = 0;
    QTest::keyClicks(&b.box, QStringLiteral("ab c"));
    QTest::keyClick(&b.box, Qt::Key_Backspace);
    QTest::keyClick(&b.box, Qt::Key_Backspace);
    // widest > 0 proves the provider ran; under 64 it covered only the words near the caret, not
    // the 200,000 characters.
    QVERIFY2(widest > 0 && widest < 64, qPrintable(QString::number(widest)));
    QString where;
    QVERIFY(allMatch(b.box, &where));
    QVERIFY(shown(b.box.document()->firstBlock()).contains(std::make_pair(middle - 6, 23)));
}

// Only the paragraphs on screen are decorated after a load; others as they scroll into view.
void TestTextDecorations::largeDocumentIsDecoratedAsItShows()
{
    QStringList paragraphs;
    for (int i = 0; i < 5000; ++i) paragraphs << QStringLiteral("Paragraph %1 at www.site.example/%1.").arg(i);
    Box b(paragraphs.join(QLatin1String("\r\n")));
    QTextDocument *doc = b.box.document();
    TextDecorations *looks = b.box.textLooks();
    auto decorated = [&] {
        int n = 0;
        for (QTextBlock t = doc->begin(); t.isValid(); t = t.next()) n += looks->isDecorated(t);
        return n;
    };
    QCOMPARE(shown(doc->firstBlock()), expected(doc->firstBlock()));
    QVERIFY(!shown(doc->firstBlock()).isEmpty());
    QVERIFY(!looks->isDecorated(doc->lastBlock()));
    // Fewer than 100 of the 5000 paragraphs are decorated right after the load.
    QVERIFY2(decorated() < 100, qPrintable(QString::number(decorated())));

    b.box.moveCursor(QTextCursor::End);
    // Jumping to the end brings the last paragraph into view and decorates it; paragraph 2500 was
    // never shown.
    b.box.ensureCursorVisible();
    QCoreApplication::processEvents();
    QVERIFY(!shown(doc->lastBlock()).isEmpty());
    QCOMPARE(shown(doc->lastBlock()), expected(doc->lastBlock()));
    QVERIFY(!looks->isDecorated(doc->findBlockByNumber(2500)));

    // Switched off, the look leaves the lines on screen at once; the rest as they show.
    b.box.setAutoUrlDetect(false);
    // Switching off clears the last paragraph, which is on screen, without processing events.
    QVERIFY(shown(doc->lastBlock()).isEmpty());
    b.box.verticalScrollBar()->setValue(0);
    // The first paragraph is clear straight after the scroll, with no event processing in between.
    QVERIFY(shown(doc->firstBlock()).isEmpty());

    // A large paste in view is decorated where it shows.
    b.box.setAutoUrlDetect(true);
    // QTextCursor::insertText turns each "\n" into a paragraph break, so 3000 paragraphs go in
    // ahead of the old ones.
    b.edit(0, 0, paragraphs.mid(0, 3000).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    b.box.verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    QCOMPARE(shown(doc->firstBlock()), expected(doc->firstBlock()));
    QVERIFY(!shown(doc->firstBlock()).isEmpty());
    // Paragraph 2999 is off screen and stays undecorated.
    QVERIFY(!looks->isDecorated(doc->findBlockByNumber(2999)));
}

QTEST_MAIN(TestTextDecorations)
#include "tst_textdecorations.moc"
