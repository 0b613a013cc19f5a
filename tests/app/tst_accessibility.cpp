// What assistive technology is told about the main window: the status bar
// labels read what they show, and the menu bar lists only the menus a user
// can see, while the pop-up-only menus still pop up.

#include "app/frmMainText.h"
#include "appearance/ZurorButton.h"
#include "editing/FormatBar.h"
#include "platform/RichTextBox.h"

#include "../common/TestWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QtTest>

#include <functional>

namespace {

// Runs `open`, which blocks in a pop-up's own loop, and presses `keys` in
// whatever pop-up is open meanwhile. Returns that pop-up's object name.
QString pressInPopup(const std::function<void()> &open, const QList<Qt::Key> &keys)
{
    QString seen;
    QTimer::singleShot(0, qApp, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup) return;
        seen = popup->objectName();
        for (Qt::Key k : keys) QTest::keyClick(popup, k);
    });
    open();
    QCoreApplication::processEvents(); // the pop-ups that do not block
    return seen;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestWindow> m_env;

private slots:
    void init() { m_env = std::make_unique<TestWindow>(); }
    void cleanup() { m_env.reset(); }
    void statusLabelsReadWhatTheyShow_data();
    void statusLabelsReadWhatTheyShow();
    void menuBarListsOnlyVisibleMenus();
    void popupOnlyMenusStillWork_data();
    void popupOnlyMenusStillWork();
};

void TestAccessibility::statusLabelsReadWhatTheyShow_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("path");     // shown in the file label; empty: the caret moves instead
    QTest::addColumn<QString>("shownText");

    QTest::newRow("file name") << "lblNibFileName" << "File name" << "/home/ann/Letters/Bank.rtf"
                               << "/home/ann/letters/bank.rtf";
    // A label taking markup would show "x" and tell a screen reader "x".
    QTest::newRow("file name that looks like markup") << "lblNibFileName" << "File name" << "/tmp/<b>x</b>.rtf"
                                                      << "/tmp/<b>x</b>.rtf";
    QTest::newRow("caret position") << "lblStatus" << "Caret position" << QString() << "Ln 2, Col 3";
}

void TestAccessibility::statusLabelsReadWhatTheyShow()
{
    QFETCH(QString, label);
    QFETCH(QString, description);
    QFETCH(QString, path);
    QFETCH(QString, shownText);

    auto w = m_env->make();
    auto *shown = w->findChild<QLabel *>(label);
    QVERIFY(shown);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(shown);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), shown->text());
    QCOMPARE(iface->text(QAccessible::Description), description);

    if (!path.isEmpty()) {
        w->CurrentFileName = path;
        w->ShowFileLabel();
        // The tooltip reads as the path too, whatever it looks like.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), shown->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(shown, &hover);
        QVERIFY(QToolTip::isVisible());
        const QString tip = QToolTip::text();
        QCOMPARE(Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip, path);
        QToolTip::hideText();
    } else {
        w->Text1->setText(QStringLiteral("ab\r\ncde"));
        w->Text1->setSelStart(7);
        QTest::keyClick(w->Text1, Qt::Key_Left); // the caret's line and column show on the key's release
    }
    QCOMPARE(shown->text(), shownText);
    QCOMPARE(iface->text(QAccessible::Name), shownText);
    QCOMPARE(iface->text(QAccessible::Description), description);
}

void TestAccessibility::menuBarListsOnlyVisibleMenus()
{
    auto w = m_env->make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QMenuBar *bar = w->menuBar();
    QStringList visible;
    for (QAction *a : bar->actions())
        if (a->isVisible()) visible << a->text();
    QCOMPARE(visible, QStringList({"File", "Edit", "View", "Theme", "Insert", "Format", "Sound", "Help"}));

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(iface);
    QStringList told;
    for (int i = 0; i < iface->childCount(); ++i)
        told << (iface->child(i) ? iface->child(i)->text(QAccessible::Name) : QString());
    QCOMPARE(told, visible);
    for (int i = 0; i < iface->childCount(); ++i)
        QVERIFY(!iface->child(i)->state().invisible);
}

// Pop-ups open where the program opens them, and their items still act.
void TestAccessibility::popupOnlyMenusStillWork_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("downs");
    QTest::newRow("line spacing, from the format bar") << "mnuHidden" << "mnuSpacing(1)" << 2;
    QTest::newRow("tray menu") << "mPopupSys" << "mnuRestore" << 1;
}

void TestAccessibility::popupOnlyMenusStillWork()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(int, downs);

    auto w = m_env->make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QMenu *popup = w->menus().menu(menu);
    QVERIFY(popup);
    QVERIFY(!w->menuBar()->actions().contains(popup->menuAction()));
    QSignalSpy triggered(w->action(item), &QAction::triggered);

    QList<Qt::Key> keys(downs, Qt::Key_Down);
    keys << Qt::Key_Return;
    const QString opened = pressInPopup(
        [&] {
            if (menu == QLatin1String("mnuHidden"))
                w->picFormatbar->butSpacing->click();
            else
                popup->popup(w->mapToGlobal(QPoint(20, 20))); // what the tray icon's right click does
        },
        keys);
    QCOMPARE(opened, menu);
    QCOMPARE(triggered.count(), 1);
    QVERIFY(!popup->isVisible());
    if (menu == QLatin1String("mnuHidden")) QCOMPARE(w->LineSpacingIndex, 1);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
