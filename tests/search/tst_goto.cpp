// Go to line: the dialog's number field, Okay and Cancel, and the menu command.

#include "../common/ScriptedDialogs.h"
#include "../common/TestWindow.h"

#include "appearance/ZurorButton.h"
#include "platform/RichTextBox.h"
#include "search/frmGoto.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <limits>

// Tests the go-to-line feature: gotorules::requestedLine parsing, the frmGoto dialog's look,
// validation and keys, and the menu command in a main window. The parser turns the typed text into
// a zero-based line index, returns -1 for "0" (the caret's line), and returns nothing for input it
// rejects. The dialog tests run on a standalone RichTextBox whose ScriptedDialogs records messages
// instead of showing them. They check where Okay puts the caret, and that a rejected entry leaves
// the dialog open with one message.
class TestGoto : public QObject
{
    Q_OBJECT
private slots:
    void requestedLine_data();
    void requestedLine();
    void opensOnCaretLine();
    void okay_data();
    void okay();
    void keys_data();
    void keys();
    void enterRunsOkay();
    void cancelKeepsCaret();
    void wrappedParagraphLines();
    void menuCommandMovesCaretAndStatus();
};

namespace {
// Three lines, caret in the middle of the second.
struct ThreeLines {
    RichTextBox box;
    ScriptedDialogs dialogs;
    ThreeLines()
    {
        box.setText(QStringLiteral("one\r\ntwo\r\nthree"));
        box.setSelStart(6);
    }
};
} // namespace

void TestGoto::requestedLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line"); // -2: none
    QTest::newRow("one") << "1" << 0;
    QTest::newRow("zero is the caret's line") << "0" << -1;
    QTest::newRow("half rounds to even up") << "2.5" << 2;
    QTest::newRow("half rounds to even down") << "1.5" << 0;
    QTest::newRow("blanks and a tail") << "  12abc" << 11;
    QTest::newRow("empty") << "" << -2;
    QTest::newRow("point alone") << "." << -2;
    QTest::newRow("beyond the integer range") << "99999999999" << -2;
    QTest::newRow("below the caret's line") << "-3" << -2;
    QTest::newRow("largest") << QString::number(std::numeric_limits<int>::max()) << std::numeric_limits<int>::max() - 1;
}

void TestGoto::requestedLine()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    const std::optional<int> got = gotorules::requestedLine(text);
    QCOMPARE(got.value_or(-2), line);
}

// The field starts with the caret's one-based line, "2", fully selected so that typing replaces
// it.
void TestGoto::opensOnCaretLine()
{
    ThreeLines f;
    frmGoto dlg(f.box, f.dialogs, nullptr);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Goto line"));
    QCOMPARE(dlg.palette().color(QPalette::Window), QColor(255, 255, 192));
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    QVERIFY(!(dlg.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(dlg.Label1->text(), QStringLiteral("Line Number:"));
    QCOMPARE(dlg.Label1->buddy(), dlg.txtGoto);
    QCOMPARE(dlg.cmdOkay->text(), QStringLiteral("Okay"));
    QCOMPARE(dlg.cmdCancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(dlg.cmdOkay->buttonStyle(), 7);
    QCOMPARE(dlg.txtGoto->text(), QStringLiteral("2"));
    QCOMPARE(dlg.txtGoto->selectedText(), QStringLiteral("2"));
}

// Expected caret offsets use the three-line text: "0" goes to 5, the start of the caret's line,
// and "4" is past the last line.
void TestGoto::okay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart"); // -1: the message, dialog open
    QTest::newRow("first line") << "1" << 0;
    QTest::newRow("last line") << "3" << 10;
    QTest::newRow("zero: start of the caret's line") << "0" << 5;
    QTest::newRow("2.5 is line 3") << "2.5" << 10;
    QTest::newRow("1.5 is line 1") << "1.5" << 0;
    QTest::newRow("past the last line") << "4" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("point") << "." << -1;
    QTest::newRow("huge") << "99999999999" << -1;
    QTest::newRow("pasted negative") << "-3" << -1;
}

void TestGoto::okay()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    ThreeLines f;
    frmGoto dlg(f.box, f.dialogs, nullptr);
    dlg.txtGoto->setText(text);
    QSignalSpy accepted(&dlg, &QDialog::accepted);
    dlg.Okay();
    // A rejected entry keeps the dialog open (no accepted signal), leaves the caret at 6 and asks
    // one message with no icon.
    if (selStart < 0) {
        QCOMPARE(accepted.size(), 0);
        QCOMPARE(f.box.SelStart(), 6);
        QCOMPARE(f.dialogs.asked.size(), 1);
        const AskedMessage &m = f.dialogs.asked.first();
        QCOMPARE(m.text, QStringLiteral("Line number out of range"));
        QCOMPARE(m.title, QStringLiteral("Nib Scrolla - Goto Line"));
        QCOMPARE(m.icon, MsgIcon::None);
        QCOMPARE(m.buttons, MsgButtons::Ok);
    } else {
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(f.box.SelStart(), selStart);
        QCOMPARE(f.box.SelLength(), 0);
        QVERIFY(f.dialogs.asked.isEmpty());
    }
}

void TestGoto::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");   // after the key, from "12" with the caret at the end
    QTest::addColumn<bool>("message");
    QTest::newRow("digit") << int(Qt::Key_7) << 0 << "7" << "127" << false;
    QTest::newRow("point") << int(Qt::Key_Period) << 0 << "." << "12." << false;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << "\b" << "1" << false;
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << "12" << true;
    QTest::newRow("minus") << int(Qt::Key_Minus) << 0 << "-" << "12" << true;
    QTest::newRow("blank") << int(Qt::Key_Space) << 0 << " " << "12" << true;
    QTest::newRow("arrow") << int(Qt::Key_Left) << 0 << "" << "12" << false;
    QTest::newRow("select all shortcut") << int(Qt::Key_A) << int(Qt::ControlModifier) << "\x01" << "12" << false;
}

void TestGoto::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(bool, message);
    ThreeLines f;
    frmGoto dlg(f.box, f.dialogs, nullptr);
    dlg.txtGoto->setText(QStringLiteral("12"));
    // The event is built by hand so that it carries the exact text, including the control
    // character for Ctrl+A and the backspace character.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(dlg.txtGoto, &press);
    QCOMPARE(dlg.txtGoto->text(), field);
    QCOMPARE(f.dialogs.asked.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(f.dialogs.asked.first().text, QStringLiteral("Numbers only!"));
        QCOMPARE(f.dialogs.asked.first().title, QStringLiteral("Enter a number"));
        QCOMPARE(f.dialogs.asked.first().icon, MsgIcon::Information);
    }
}

void TestGoto::enterRunsOkay()
{
    ThreeLines f;
    frmGoto dlg(f.box, f.dialogs, nullptr);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QSignalSpy accepted(&dlg, &QDialog::accepted);
    dlg.txtGoto->setText(QStringLiteral("4"));
    QTest::keyClick(dlg.txtGoto, Qt::Key_Return);
    QCOMPARE(f.dialogs.asked.size(), 1);
    QCOMPARE(accepted.size(), 0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dlg.cmdOkay));
    QCOMPARE(dlg.txtGoto->text(), QStringLiteral("4"));
    dlg.txtGoto->setText(QStringLiteral("3"));
    QTest::keyClick(dlg.txtGoto, Qt::Key_Return);
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(f.box.SelStart(), 10);
}

void TestGoto::cancelKeepsCaret()
{
    ThreeLines f;
    frmGoto dlg(f.box, f.dialogs, nullptr);
    dlg.show();
    dlg.txtGoto->setText(QStringLiteral("1"));
    QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
    // Cancel rejects and does not move the caret, even though the field held "1".
    QCOMPARE(f.box.SelStart(), 6);
}

// A right margin of 1440 wraps one long paragraph, so line numbers count display lines: "2" moves
// the caret to where the second display line starts, inside the first paragraph.
void TestGoto::wrappedParagraphLines()
{
    // One paragraph wrapped into several lines: line 2 starts inside it.
    RichTextBox box;
    ScriptedDialogs dialogs;
    box.setRightMargin(1440);
    box.setText(QString(40, u'w').replace(u'w', QStringLiteral("word ")) + QStringLiteral("\r\nnext"));
    box.resize(400, 300);
    box.show();
    QVERIFY(box.lineCount() > 2);
    const int second = box.lineIndex(1);
    QVERIFY(second > 0 && second < 200);
    frmGoto dlg(box, dialogs, nullptr);
    dlg.txtGoto->setText(QStringLiteral("2"));
    dlg.Okay();
    QCOMPARE(box.SelStart(), second);
    QCOMPARE(box.lineFromChar(-1), 1);
}

void TestGoto::menuCommandMovesCaretAndStatus()
{
    TestWindow env;
    auto w = env.make();
    w->show();
    w->Text1->setText(QStringLiteral("one\r\ntwo\r\nthree"));
    w->Text1->setSelStart(0);
    w->Text1->setDataChanged(false);
    QPoint placed;
    bool seen = false;
    QTimer::singleShot(0, w.get(), [&] {
        auto *dlg = qobject_cast<frmGoto *>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = true;
        placed = dlg->pos();
        dlg->txtGoto->setText(QStringLiteral("3"));
        dlg->Okay();
    });
    w->action(QStringLiteral("xxxmnuGoto"))->trigger();
    QVERIFY(seen);
    QCOMPARE(w->Text1->SelStart(), 10);
    QVERIFY(w->lblStatus->text().contains(QLatin1String("3")));
    const int documentTop = w->Text1->mapTo(w.get(), QPoint(0, 0)).y();
    // The dialog's top lines up with the document's top edge, and its left edge is within 2 pixels
    // of the window's left.
    QCOMPARE(placed.y(), w->y() + documentTop);
    QVERIFY(placed.x() >= w->x() && placed.x() <= w->x() + 2);
}

QTEST_MAIN(TestGoto)
#include "tst_goto.moc"
