// Keys that arrive while a long document is still busy with the previous one are
// typed together; the result must be exactly what typing them one by one gives.

#include "platform/RichTextBox.h"

#include <QKeyEvent>
#include <QThread>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

// One key to press: key is a Qt::Key code and text what it types, empty for Backspace and Left.
struct Key {
    int key;
    QString text;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

QList<Key> keysOf(const QString &script)
{
    // "<" is Backspace, "|" is Enter, "^" is Left; anything else types itself.
    QList<Key> keys;
    for (QChar c : script) {
        if (c == u'<') keys.append({Qt::Key_Backspace, QString()});
        else if (c == u'|') keys.append({Qt::Key_Return, QStringLiteral("\r")});
        else if (c == u'^') keys.append({Qt::Key_Left, QString()});
        else keys.append({c.toUpper().unicode(), QString(c)});
    }
    return keys;
}

// Events are only queued, so the whole script waits in the event queue until the loop runs and can
// be handled as a group.
void post(QWidget *w, const QList<Key> &keys)
{
    for (const Key &k : keys) {
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, k.key, k.mods, k.text));
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, k.key, k.mods, k.text));
    }
}

QString bigText()
{
    QStringList paragraphs;
    // 12000 paragraphs, each "paragraph N " eight times, joined by CRLF; paragraph 0 therefore
    // starts with "paragraph 0".
    for (int i = 0; i < 12000; ++i) paragraphs << QStringLiteral("paragraph %1 ").arg(i).repeated(8);
    return paragraphs.join(QStringLiteral("\r\n"));
}

} // namespace

class TestTypeahead : public QObject
{
    Q_OBJECT
private slots:
    void sameAsOneByOne_data();
    void sameAsOneByOne();
    void clickTypesWhatCameBefore();
};

void TestTypeahead::sameAsOneByOne_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("letters") << "hello world";
    QTest::newRow("with Backspace") << "helo<<lo world";
    QTest::newRow("with Enter") << "one|two||three";
    QTest::newRow("with a caret move") << "ac^b";
}

void TestTypeahead::sameAsOneByOne()
{
    QFETCH(QString, script);
    const QString text = bigText();

    RichTextBox slow;
    slow.setText(text);
    slow.setSelStart(40);
    int edits = 0;
    // Every edit is slow here, as one in a long document is.
    connect(slow.document(), &QTextDocument::contentsChange, &slow, [&edits] {
        ++edits;
        QThread::msleep(15);
    });
    // keyClick delivers at once; the script is posted after it, so it piles up behind this slow
    // edit.
    QTest::keyClick(&slow, Qt::Key_X); // one slow key first
    post(&slow, keysOf(script));
    QCoreApplication::processEvents();
    // A second pass handles anything posted while the first one ran.
    QCoreApplication::processEvents();

    // Reference box: same text and caret, no slow slot, every key delivered on its own.
    RichTextBox plain;
    plain.setText(text);
    plain.setSelStart(40);
    QTest::keyClick(&plain, Qt::Key_X);
    for (const Key &k : keysOf(script)) QTest::keyClick(&plain, Qt::Key(k.key), k.mods);
    QCoreApplication::processEvents();

    QCOMPARE(slow.Text(), plain.Text());
    QCOMPARE(slow.SelStart(), plain.SelStart());
    // Fewer edits than keys proves merging: "hello world" with the X would take 12 edits one by
    // one, so at most 11 pass.
    QVERIFY2(edits < 1 + script.size(), qPrintable(QStringLiteral("%1 edits").arg(edits)));
}

void TestTypeahead::clickTypesWhatCameBefore()
{
    RichTextBox box;
    box.resize(600, 400);
    // Shown and exposed so cursorRect and the click position refer to real geometry.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setText(bigText());
    box.setSelStart(0);
    connect(box.document(), &QTextDocument::contentsChange, &box, [] { QThread::msleep(15); });
    QTest::keyClick(&box, Qt::Key_A);
    post(&box, keysOf(QStringLiteral("bc")));
    // A click further down arrives before the typed keys are handled as a group.
    const QPoint where = box.cursorRect(QTextCursor(box.document()->findBlockByNumber(3))).center();
    QCoreApplication::postEvent(box.viewport(), new QMouseEvent(QEvent::MouseButtonPress, where, box.viewport()->mapToGlobal(where),
                                                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(box.viewport(), new QMouseEvent(QEvent::MouseButtonRelease, where, box.viewport()->mapToGlobal(where),
                                                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    post(&box, keysOf(QStringLiteral("Z")));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // A, b and c must all land at the start before the click moves the caret, and Z only once,
    // after it.
    QVERIFY2(box.Text().startsWith(QStringLiteral("abcparagraph 0")), qPrintable(box.Text().left(40)));
    QCOMPARE(box.Text().count(u'Z'), 1);
    QVERIFY(box.Text().indexOf(u'Z') > box.Text().indexOf(QStringLiteral("paragraph 3 ")) - 2);
}

QTEST_MAIN(TestTypeahead)
#include "tst_typeahead.moc"
