// The caret's laid-out line, kept up to date edit by edit, against a count of
// every line of the document made from scratch after each step.

#include "platform/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QtTest>

#include <functional>

namespace {

const QString kWords = QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod ");

// total counts every laid-out line in the document.
struct Truth {
    int line = 0;  // of the caret
    int start = 0; // interface position of its line's first character
    int total = 0;
};

Truth countFromScratch(RichTextBox &box)
{
    QTextDocument *doc = box.document();
    // Asking for the size forces a full layout, so every block's line count is current before the
    // walk.
    doc->documentLayout()->documentSize(); // lays out all of it
    Truth t;
    const int caret = box.textCursor().position();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        // An empty block still takes one line on screen, so it counts as one.
        const int lines = std::max(1, layout->lineCount());
        if (b.contains(caret) || (caret == b.position() + b.length() - 1)) {
            const QTextLine line = layout->lineForTextPosition(caret - b.position());
            // Without a valid line the caret is taken to be on the block's first line.
            const int local = line.isValid() ? line.lineNumber() : 0;
            t.line = t.total + local;
            // fromQt turns the document position into the box's own positions, the ones lineIndex
            // returns.
            t.start = box.fromQt(b.position() + (line.isValid() ? line.textStart() : 0));
        }
        t.total += lines;
    }
    return t;
}

using Step = std::function<void(RichTextBox &)>;

// Sends each character as a key press through toLatin1, so only ASCII text types correctly.
void typeText(RichTextBox &box, const QString &text)
{
    for (QChar c : text) QTest::keyClick(&box, c.toLatin1());
}

} // namespace

// Registers the step list so it can be a test data column.
Q_DECLARE_METATYPE(QList<Step>)

class TestLineIndex : public QObject
{
    Q_OBJECT
private slots:
    void followsEdits_data();
    void followsEdits();
};

void TestLineIndex::followsEdits_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // Clamps to the text length so a step still works after earlier steps have shortened the text.
    auto at = [](int pos) { return Step([pos](RichTextBox &b) { b.setSelStart(std::min(pos, b.textLength())); }); };
    auto type = [](const QString &s) { return Step([s](RichTextBox &b) { typeText(b, s); }); };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return Step([k, m](RichTextBox &b) { QTest::keyClick(&b, k, m); });
    };
    auto select = [](int from, int length) { return Step([=](RichTextBox &b) { b.setSelection(from, length); }); };

    QTest::newRow("typing wraps a paragraph") << QList<Step>{at(0), type(kWords + kWords), at(300), type(kWords)};
    QTest::newRow("Enter and Backspace move later lines")
        << QList<Step>{at(10), key(Qt::Key_Return), key(Qt::Key_Return), at(2000), key(Qt::Key_Return),
                       key(Qt::Key_Backspace), key(Qt::Key_Backspace), at(3), key(Qt::Key_Delete)};
    QTest::newRow("deleting across paragraphs")
        << QList<Step>{select(50, 900), key(Qt::Key_Backspace), at(100), type(QStringLiteral("joined"))};
    QTest::newRow("paste of several paragraphs")
        << QList<Step>{at(500), Step([](RichTextBox &b) { b.setSelText(kWords + "\r\n" + kWords + "\r\n\r\nend"); })};
    QTest::newRow("bigger font rewraps")
        << QList<Step>{select(0, 700), Step([](RichTextBox &b) { b.setSelFontSize(30); }), at(600)};
    QTest::newRow("new width rewraps everything")
        << QList<Step>{at(900), Step([](RichTextBox &b) { b.setRightMargin(5000); }), at(1500),
                       Step([](RichTextBox &b) { b.setRightMargin(1500); })};
    QTest::newRow("typing in a table widens its columns")
        << QList<Step>{at(400), Step([](RichTextBox &b) {
                           QTextCursor c = b.textCursor();
                           c.insertTable(3, 3);
                           b.setTextCursor(c);
                       }),
                       type(kWords), key(Qt::Key_Tab), type(QStringLiteral("x")), at(2500), type(QStringLiteral("y"))};
    QTest::newRow("undo and redo")
        << QList<Step>{select(0, 1200), key(Qt::Key_Backspace), key(Qt::Key_Z, Qt::ControlModifier), at(800),
                       key(Qt::Key_Return), key(Qt::Key_Z, Qt::ControlModifier)};
    QTest::newRow("new content") << QList<Step>{at(1000), Step([](RichTextBox &b) { b.setText(kWords + "\r\nb"); })};
}

void TestLineIndex::followsEdits()
{
    QFETCH(QList<Step>, steps);
    RichTextBox box;
    // The narrow right margin makes the paragraphs wrap. The 60 paragraphs repeat kWords one to
    // four times each.
    box.setRightMargin(2880);
    QStringList paragraphs;
    for (int i = 0; i < 60; ++i) paragraphs << kWords.repeated(1 + i % 4);
    box.setText(paragraphs.join(QStringLiteral("\r\n")));
    box.setSelStart(1500);
    // Querying the caret's line before any edit builds the index first, so each later step checks
    // that it is kept up to date rather than built fresh.
    box.lineFromChar(-1); // the index is in use before the first edit
    for (qsizetype i = 0; i < steps.size(); ++i) {
        steps[i](box);
        const int caretLine = box.lineFromChar(-1);
        const int lineStart = box.lineIndex(-1);
        // After each step the caret's line, its line start and the line count must match the count
        // from scratch. lineIndex and lineFromChar must also round-trip for the first, middle and
        // last lines.
        const Truth t = countFromScratch(box);
        QVERIFY2(caretLine == t.line, qPrintable(QStringLiteral("step %1: line %2, expected %3").arg(i).arg(caretLine).arg(t.line)));
        QVERIFY2(lineStart == t.start, qPrintable(QStringLiteral("step %1: line start %2, expected %3").arg(i).arg(lineStart).arg(t.start)));
        QCOMPARE(box.lineCount(), t.total);
        // Any line by number, as Go To asks.
        for (int line : {0, t.total / 2, t.total - 1})
            QCOMPARE(box.lineFromChar(box.lineIndex(line)), line);
    }
}

QTEST_MAIN(TestLineIndex)
#include "tst_lineindex.moc"
