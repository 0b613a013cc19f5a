// The ruler in the real window, driven by mouse events sent to the widgets
// that receive them in the program: the marker under the press keeps the
// moves and the release, the scale takes its own clicks. Offscreen at 96 DPI:
// 1590 twips = 106 px.

#include "app/frmMainText.h"
#include "editing/frmTabs.h"
#include "platform/RichTextBox.h"
#include "editing/FormatBar.h"
#include "ruler/RulerBar.h"

#include "../common/Files.h"
#include "../common/TestWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QLineEdit>
#include <QTextList>
#include <QTimer>
#include <QtTest>

#include <tuple>

using namespace ruler;

namespace {

// Sends the event straight to w, as Qt would after a grab, with the global position derived from
// the widget-local one.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Left-drags a marker so that its left edge lands at `to` twips on the scale.
void dragMarker(RulerMarker *m, int to, Qt::MouseButton button = Qt::LeftButton)
{
    // The marker lives on the scale, so the target is computed in the scale's coordinates.
    QWidget *scale = m->parentWidget();
    // The pointer presses 1 px inside the marker. Moving to the target plus the same offset puts
    // the marker's left edge on toPx(to).
    const QPoint grip(1, 1);
    sendMouse(m, QEvent::MouseButtonPress, grip, button, button);
    const QPoint target = m->mapFrom(scale, QPoint(toPx(to), 0) + grip);
    // The move and the release go to the marker, not the scale, because the pressed marker keeps
    // the mouse until release.
    sendMouse(m, QEvent::MouseMove, target, Qt::NoButton, button);
    sendMouse(m, QEvent::MouseButtonRelease, target, button, Qt::NoButton);
}

void clickScale(RulerScale *scale, int twips, Qt::MouseButton button = Qt::LeftButton)
{
    // y = 20 is a height inside the scale. Only x decides the stop.
    const QPoint at(toPx(twips), 20);
    sendMouse(scale, QEvent::MouseButtonPress, at, button, button);
    sendMouse(scale, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

QList<int> stops(const RichTextBox &box)
{
    QList<int> out;
    // SelTabStops is empty when the selected paragraphs differ, and then the list stays empty.
    if (const auto s = box.SelTabStops())
        for (const TabStop &t : *s) out.append(t.twips);
    return out;
}

// Every paragraph's stops, whatever the selection.
QList<QList<int>> documentStops(const RichTextBox &box)
{
    QList<QList<int>> out;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        out.append(QList<int>());
        // The block format stores positions in pixels, so they are turned back into twips for
        // comparison with the RTF values.
        for (const QTextOption::Tab &t : rtf::tabStops(b.blockFormat())) out.last().append(rtf::pxToTwips(t.position));
    }
    return out;
}

QList<int> markerLefts(RulerBar *r)
{
    QList<int> out;
    // Tab markers are numbered from 1.
    for (int k = 1; k <= r->TabMarkerCount(); ++k) out.append(r->imgTab(k)->left());
    return out;
}

} // namespace

class TestRuler : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void drags_data();
    void drags();
    void clickOnScale_data();
    void clickOnScale();
    void dragPastNeighbourThenDragIt();
    void rightStopWithLeaderKept();
    void stillClickWritesNothing();
    void thirtyThirdStop();
    void caretMovesMarkers();
    void markersOverText_data();
    void markersOverText();
    void unitMenu();
    void viewRulerMovesDocument();
    void rulerOffAtStart();
    void measureAtStart();
    void tabsDialogFromMenuAndMarker_data();
    void tabsDialogFromMenuAndMarker();
    void firstLineMarkerOpensParagraph();
    void endToEnd();

private:
    void open(const QByteArray &paragraphWords, const QByteArray &text = "Some text");
    // Owns the test folder and the dialog stubs that every window made here uses.
    std::unique_ptr<TestWindow> m_tw;
    // Declared after m_tw so it is destroyed first.
    std::unique_ptr<frmMainText> w;
    RulerBar *r = nullptr;
};

void TestRuler::init()
{
    m_tw = std::make_unique<TestWindow>();
    w = m_tw->make();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    r = w->RulerBar;
}

void TestRuler::cleanup()
{
    // Clears the modified flag so the close runs with no unsaved changes pending.
    w->Text1->setDataChanged(false);
    w->close();
    w.reset();
}

void TestRuler::open(const QByteArray &paragraphWords, const QByteArray &text)
{
    // One Arial paragraph at 10 points (\fs20 counts half-points), with paragraphWords as its RTF
    // paragraph controls.
    QVERIFY(w->Text1->setTextRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\\pard" + paragraphWords + " " + text
                                 + "\\par}"));
    w->Text1->setSelStart(0);
    // The ruler is refreshed by hand so the markers match the caret's paragraph before any drag.
    w->UpdateSelectionCommands();
    // Lets each test see DataChanged set by its own action alone.
    w->Text1->setDataChanged(false);
}

// marker; paragraph; drop at; indent, hanging, right, stops after; the marker's left after.
void TestRuler::drags_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QByteArray>("para");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("after"); // indent, hanging, right, then the stops
    QTest::addColumn<int>("shownAt");
    // The left marker's origin is 90, so a drop at 1530 writes indent 1530 - 90 = 1440.
    QTest::newRow("left indent") << "imgLeft" << QByteArray() << 1530 << QList<int>{1440, 0, 0} << 1530;
    // The drop at -600 is held at 90, which writes indent 0.
    QTest::newRow("left indent stops at 90") << "imgLeft" << QByteArray("\\li720") << -600 << QList<int>{0, 0, 0}
                                             << 90;
    // The indent becomes 1440 and the hanging indent stays 720, so the marker shows at 90 + 1440 +
    // 720 = 2250.
    QTest::newRow("left indent, later lines at 720") << "imgLeft" << QByteArray("\\li720\\fi-720") << 1530
                                                     << QList<int>{1440, 720, 0} << 2250;
    // The indent becomes 510 - 90 = 420 and the hanging indent becomes -420, so the later lines
    // and the marker stay at 90.
    QTest::newRow("left indent, first line indented") << "imgLeft" << QByteArray("\\fi720") << 510
                                                      << QList<int>{420, -420, 0} << 90;
    // Right indent = 9360 + 100 - 8010 = 1450, and the marker is redrawn 20 further right, at
    // 8030.
    QTest::newRow("right indent") << "imgRight" << QByteArray() << 8010 << QList<int>{0, 0, 1450} << 8030;
    // The drop is held at the zone's edge, which gives right indent 0 and puts the marker at its
    // plain place, 9480.
    QTest::newRow("right indent stops at the zone") << "imgRight" << QByteArray("\\ri720") << 12000
                                                    << QList<int>{0, 0, 0} << 9480;
    // Tab markers count from 150, so 3030 gives a stop at 2880.
    QTest::newRow("tab") << "imgTab" << QByteArray("\\tx1440") << 3030 << QList<int>{0, 0, 0, 2880} << 3030;
    // Held at 150, which is a stop at 0. The after list is indent 0, hanging 0, right 0, then the
    // single stop 0.
    QTest::newRow("tab stops at 150") << "imgTab" << QByteArray("\\tx1440") << -300 << QList<int>{0, 0, 0, 0}
                                      << 150;
}

void TestRuler::drags()
{
    QFETCH(QString, marker);
    QFETCH(QByteArray, para);
    QFETCH(int, to);
    QFETCH(QList<int>, after);
    open(para);
    // Tab markers have no fixed object name, so the first one is fetched by index and the others
    // by name.
    RulerMarker *m = marker == QLatin1String("imgTab") ? r->imgTab(1) : r->findChild<RulerMarker *>(marker);
    QVERIFY(m);
    RichTextBox &t = *w->Text1;
    // Snapshot of every value a drag could write, for the undo check.
    auto state = [&t] { return std::make_tuple(t.SelIndent(), t.SelHangingIndent(), t.SelRightIndent(), t.SelTabStops()); };
    const auto before = state();
    dragMarker(m, to);
    QCOMPARE(t.SelIndent(), std::optional<int>(after[0]));
    QCOMPARE(t.SelHangingIndent(), std::optional<int>(after[1]));
    QCOMPARE(t.SelRightIndent(), std::optional<int>(after[2]));
    QCOMPARE(stops(t), after.mid(3));
    QVERIFY(t.DataChanged());
    // The tab markers are handed out again after a change, so marker 1 is fetched anew.
    m = marker == QLatin1String("imgTab") ? r->imgTab(1) : m;
    QTEST(m->left(), "shownAt");
    // The first-line marker stands hanging twips left of the left marker. In the \fi720 row that
    // is 90 - (-420) = 510, the drop point.
    if (m == r->imgLeft) QCOMPARE(r->imgHang->left(), m->left() - *t.SelHangingIndent());
    t.undoEdit(); // one undo step
    QVERIFY(state() == before);
}

// Stops before; selection over both paragraphs; click at; stops after.
void TestRuler::clickOnScale_data()
{
    // Controls for the second paragraph. The first paragraph has no stops.
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("both");
    QTest::addColumn<int>("at");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QList<int>>("after");
    QTest::newRow("one inch") << QByteArray() << false << 1590 << Qt::LeftButton << QList<int>{1440};
    QTest::newRow("at zero") << QByteArray() << false << 150 << Qt::LeftButton << QList<int>{0};
    QTest::newRow("left of zero") << QByteArray() << false << 140 << Qt::LeftButton << QList<int>{};
    QTest::newRow("right button") << QByteArray() << false << 1590 << Qt::RightButton << QList<int>{};
    QTest::newRow("same stops over two paragraphs") << QByteArray() << true << 1590 << Qt::LeftButton
                                                    << QList<int>{1440};
    // The second paragraph's 720 and 2880 are replaced, so both paragraphs end with 1440 alone.
    QTest::newRow("differing stops give way") << QByteArray("\\tx720\\tx2880") << true << 1590 << Qt::LeftButton
                                              << QList<int>{1440};
}

void TestRuler::clickOnScale()
{
    QFETCH(QByteArray, second);
    QFETCH(bool, both);
    QFETCH(int, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QList<int>, after);
    QVERIFY(w->Text1->setTextRTF("{\\rtf1\\ansi\\pard one\\par\\pard" + second + " two\\par}"));
    RichTextBox &t = *w->Text1;
    // Otherwise the caret stays at 0 and only the first paragraph is selected.
    if (both) t.setSelection(0, t.textLength());
    w->UpdateSelectionCommands();
    QCOMPARE(r->TabMarkerCount(), 0); // nothing shown while the stops differ
    t.setDataChanged(false);
    const QList<QList<int>> before = documentStops(t);
    clickScale(w->picRuler, at, button);
    QCOMPARE(stops(t), after);
    // The modified flag is set exactly when a stop was added. A click left of zero or with the
    // right button leaves the flag unset.
    QCOMPARE(t.DataChanged(), !after.isEmpty());
    QCOMPARE(r->TabMarkerCount(), after.size());
    QList<int> lefts;
    // Each marker's left is its stop plus the scale's zero at 150.
    for (int s : after) lefts.append(s + 150);
    QCOMPARE(markerLefts(r), lefts);
    t.undoEdit(); // one undo step for every paragraph
    QCOMPARE(documentStops(t), before);
}

// The control sorts its stops: marker 1 then stands for the moved stop's neighbour.
void TestRuler::dragPastNeighbourThenDragIt()
{
    // After the first drag, 720 moves to 2160 and sorts behind 1440, so marker 1 now stands for
    // 1440. The second drag moves that stop to 360.
    open("\\tx720\\tx1440");
    dragMarker(r->imgTab(1), 150 + 2160);
    QCOMPARE(stops(*w->Text1), QList<int>({1440, 2160}));
    QCOMPARE(markerLefts(r), QList<int>({1590, 2310}));
    dragMarker(r->imgTab(1), 150 + 360);
    QCOMPARE(stops(*w->Text1), QList<int>({360, 2160}));
    // Adds 105, giving {105, 360, 2160}. Marker 3 is then the 2160 stop, which is dragged to 45
    // and sorted first.
    clickScale(w->picRuler, 150 + 105);
    dragMarker(r->imgTab(3), 150 + 45);
    QCOMPARE(stops(*w->Text1), QList<int>({45, 105, 360}));
}

void TestRuler::rightStopWithLeaderKept()
{
    // The second stop is a right stop at 4320 with a dot leader, because \tqr and \tldot go with
    // the \tx that follows them.
    open("\\tx720\\tqr\\tldot\\tx4320", "a\\tab b\\tab c");
    auto rightStop = [this] {
        const auto s = w->Text1->SelTabStops();
        for (const TabStop &t : s.value_or(QList<TabStop>()))
            if (t.twips == 4320) return t.type == QTextOption::RightTab && t.leader == QLatin1Char('.');
        return false;
    };
    QVERIFY(rightStop());
    dragMarker(r->imgTab(1), 150 + 1440);
    // Both edits touch the stop list, and the right stop must keep its type and leader through
    // them.
    clickScale(w->picRuler, 150 + 2880);
    QCOMPARE(stops(*w->Text1), QList<int>({1440, 2880, 4320}));
    QVERIFY(rightStop());
    const QString file = m_tw->path(QStringLiteral("leader.rtf"));
    QVERIFY(w->Text1->SaveFile(file).ok());
    // Save and reload checks that the type and leader also go through the RTF file.
    QVERIFY(w->Text1->LoadFile(file).ok);
    w->Text1->setSelStart(0);
    w->UpdateSelectionCommands();
    QCOMPARE(stops(*w->Text1), QList<int>({1440, 2880, 4320}));
    QVERIFY(rightStop());
    QCOMPARE(r->TabMarkerCount(), 3);
}

// A press and release without movement leaves a mixed selection as it was.
void TestRuler::stillClickWritesNothing()
{
    // The two paragraphs differ in both indents, so SelIndent and SelRightIndent start empty.
    QVERIFY(w->Text1->setTextRTF("{\\rtf1\\ansi\\pard\\li720\\ri720 one\\par\\pard\\li1440\\ri0 two\\par}"));
    RichTextBox &t = *w->Text1;
    t.setSelection(0, t.textLength());
    w->UpdateSelectionCommands();
    t.setDataChanged(false);
    for (RulerMarker *m : {r->imgLeft, r->imgRight}) {
        const QPoint at(1, 1);
        sendMouse(m, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(m, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    QVERIFY(!t.DataChanged());
    QCOMPARE(t.SelIndent(), std::nullopt);
    QCOMPARE(t.SelRightIndent(), std::nullopt);
}

void TestRuler::thirtyThirdStop()
{
    QByteArray words;
    // Fills the paragraph to the limit with stops 100 twips apart.
    for (int i = 1; i <= RichTextBox::kMaxTabStops; ++i) words += "\\tx" + QByteArray::number(100 * i);
    open(words);
    QCOMPARE(r->TabMarkerCount(), RichTextBox::kMaxTabStops);
    clickScale(w->picRuler, 150 + 5000);
    // The click at 5000 is refused at the limit: the count stays the same and nothing is marked
    // modified.
    QCOMPARE(w->Text1->SelTabCount(), std::optional<int>(RichTextBox::kMaxTabStops));
    QVERIFY(!w->Text1->DataChanged());
    // The refusal is silent, so no dialog was recorded by the test window.
    QVERIFY(m_tw->dialogs.asked.isEmpty());
}

void TestRuler::caretMovesMarkers()
{
    QVERIFY(w->Text1->setTextRTF("{\\rtf1\\ansi\\pard\\li720\\tx720\\tx1440 one\\par\\pard two\\par}"));
    RichTextBox &t = *w->Text1;
    t.setSelStart(0);
    QCOMPARE(r->TabMarkerCount(), 2);
    // 90 + 720 for the first paragraph's \li720.
    QCOMPARE(r->imgLeft->left(), 810);
    RulerMarker *first = r->imgTab(1);
    t.setSelStart(t.textLength()); // the selection-change notification places the markers
    QCOMPARE(r->TabMarkerCount(), 0);
    // The second paragraph has no indent and no stops.
    QCOMPARE(r->imgLeft->left(), 90);
    t.setSelStart(0);
    QCOMPARE(r->imgTab(1), first); // the same widget again
}

// The point of each marker stands over the text it governs.
void TestRuler::markersOverText_data()
{
    QTest::addColumn<QByteArray>("para");
    // 1 and 2 build lists in two ways. Level 2 adds list indentation that the markers must
    // include.
    QTest::addColumn<int>("list"); // 0 none, 1 bullet from the format bar, 2 numbered at level 2
    // Stops count from the text's left edge however the lines are indented.
    QTest::newRow("plain") << QByteArray() << 0;
    QTest::newRow("first line indented") << QByteArray("\\fi720") << 0;
    QTest::newRow("indented") << QByteArray("\\li1000") << 0;
    QTest::newRow("hanging") << QByteArray("\\li720\\fi-360") << 0;
    QTest::newRow("bulleted") << QByteArray() << 1;
    QTest::newRow("numbered, level 2") << QByteArray() << 2;
}

void TestRuler::markersOverText()
{
    QFETCH(QByteArray, para);
    QFETCH(int, list);
    // With wrap mode 2 the long first paragraph stays on one line, so the document can scroll
    // sideways.
    w->SetWrapMode(2); // one long line, so the document scrolls sideways
    open(para + "\\tx2880", "word\\tab after the tab " + QByteArray("and then more words ").repeated(8)
                                + "\\line second line");
    RichTextBox &t = *w->Text1;
    if (list == 1) {
        t.setSelBullet(true);
    } else if (list == 2) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDecimal);
        lf.setIndent(2);
        t.textCursor().createList(lf);
        t.setSelTabStops(*t.SelTabStops()); // the list was made behind the control's back
    }
    w->UpdateSelectionCommands();
    const QTextBlock block = t.document()->firstBlock();
    // The call makes the block laid out, so block.layout() has lines for lineAt.
    t.document()->documentLayout()->blockBoundingRect(block);
    auto caretX = [&t, &block](int lineNo) {
        QTextCursor c(block);
        c.setPosition(block.position() + block.layout()->lineAt(lineNo).textStart());
        return t.viewport()->mapTo(t.window(), t.cursorRect(c).topLeft()).x();
    };
    auto tabTextX = [&t, &block] {
        QTextCursor c(block);
        c.setPosition(block.position() + int(block.text().indexOf(QLatin1Char('\t'))) + 1);
        return t.viewport()->mapTo(t.window(), t.cursorRect(c).topLeft()).x();
    };
    // Compared by its middle because the marker's point is at its horizontal centre.
    auto middle = [](QWidget *m) { return m->mapTo(m->window(), QPoint(0, 0)).x() + m->width() / 2.0; };
    // The markers must also follow the text while the document is scrolled sideways.
    for (int scroll : {0, 50}) {
        t.horizontalScrollBar()->setValue(scroll);
        // Shows that the text is wide enough to scroll by 50 px.
        QCOMPARE(t.horizontalScrollBar()->value(), scroll);
        QVERIFY2(qAbs(middle(r->imgHang) - caretX(0)) <= 1, qPrintable(QString::number(middle(r->imgHang) - caretX(0))));
        QVERIFY2(qAbs(middle(r->imgLeft) - caretX(1)) <= 1, qPrintable(QString::number(middle(r->imgLeft) - caretX(1))));
        QCOMPARE(r->TabMarkerCount(), 1);
        const int tabEdge = r->imgTab(1)->mapTo(w.get(), QPoint(0, 0)).x();
        // A tab marker's left edge, not its middle, meets the text just after the tab.
        QVERIFY2(qAbs(tabEdge - tabTextX()) <= 1, qPrintable(QString::number(tabEdge - tabTextX())));
    }
}

void TestRuler::unitMenu()
{
    // Items 0 and 1 of the unit menu array are inches and centimetres.
    QAction *inches = w->menus().arrayItem(QStringLiteral("xxxmnuRulerOption"), 0);
    QAction *cm = w->menus().arrayItem(QStringLiteral("xxxmnuRulerOption"), 1);
    open("\\ri1440\\tx720");
    const int right = r->imgRight->left(), tab = r->imgTab(1)->left();
    // cm is triggered twice in a row to check that a ticked item stays ticked.
    for (QAction *a : {inches, cm, cm, inches}) {
        a->trigger(); // a click on the ticked item leaves it ticked
        const int unit = a == cm ? 1 : 0;
        QCOMPARE(w->MeasureUnit, unit);
        QCOMPARE(r->unit(), unit);
        QCOMPARE(inches->isChecked(), unit == 0);
        QCOMPARE(cm->isChecked(), unit == 1);
        // The markers are placed in twips, so changing the unit must not move them.
        QCOMPARE(r->imgRight->left(), right);
        QCOMPARE(r->imgTab(1)->left(), tab);
    }
}

void TestRuler::viewRulerMovesDocument()
{
    QAction *view = w->action(QStringLiteral("xxxmnuRuler"));
    const int top = w->Text1->y();
    QVERIFY(r->isVisible());
    // The ruler's bottom lies toPx(10) above the document's top, within 1 px for rounding.
    QVERIFY(qAbs(r->y() + r->height() - (top - toPx(10))) <= 1); // 10 twips above the document
    QVERIFY(r->y() <= w->picFormatbar->y() + w->picFormatbar->height());
    view->trigger();
    QVERIFY(!w->RulerShown);
    QVERIFY(!r->isVisible());
    // Hiding the ruler moves the document up by toPx(475).
    QVERIFY(qAbs(w->Text1->y() - (top - toPx(475))) <= 1);
    view->trigger();
    QVERIFY(r->isVisible());
    QCOMPARE(w->Text1->y(), top);
}

void TestRuler::rulerOffAtStart()
{
    // The window is rebuilt so it reads the configuration written next.
    w.reset();
    testfiles::write(m_tw->path(QStringLiteral("Configuration/Configuration.ini")), "[Options]\r\nRulerB=Off\r\n");
    w = m_tw->make();
    w->show();
    QVERIFY(!w->RulerBar->isVisible());
    // The menu's check mark must follow the saved setting as well as the bar.
    QVERIFY(!w->action(QStringLiteral("xxxmnuRuler"))->isChecked());
}

void TestRuler::measureAtStart()
{
    w.reset();
    testfiles::write(m_tw->path(QStringLiteral("Configuration/Configuration.ini")), "[Options]\r\nMeasure=1\r\n");
    w = m_tw->make();
    // Measure=1 stands for centimetres, as in unitMenu.
    QCOMPARE(w->MeasureUnit, 1);
    QCOMPARE(w->RulerBar->unit(), 1);
    QVERIFY(w->menus().arrayItem(QStringLiteral("xxxmnuRulerOption"), 1)->isChecked());
    QVERIFY(!w->menus().arrayItem(QStringLiteral("xxxmnuRulerOption"), 0)->isChecked());
}

// Ctrl+T and the right click on a tab marker: the dialog adds a stop, the markers follow.
void TestRuler::tabsDialogFromMenuAndMarker_data()
{
    QTest::addColumn<bool>("fromMarker");
    QTest::newRow("Ctrl+T") << false;
    QTest::newRow("right click on a tab marker") << true;
}

void TestRuler::tabsDialogFromMenuAndMarker()
{
    QFETCH(bool, fromMarker);
    open("\\tx720");
    QCOMPARE(w->action(QStringLiteral("xxxmnuTabs"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    RulerMarker *marker = r->imgTab(1);
    bool seen = false;
    // The timer fires while the modal dialog runs. The trigger or press does not return before the
    // dialog closes, so seen is checked afterwards.
    QTimer::singleShot(0, this, [&] {
        auto *dlg = qobject_cast<frmTabs *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        seen = true;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("® Quillet! - Tabs..."));
        // 720 twips shows as half an inch in the dialog's list.
        QCOMPARE(dlg->entries(), QStringList{"0.5 \""});
        // Entering 2 (inches) and Set adds a stop at 2880, and Ok writes it to the paragraph.
        dlg->Text1->setText(QStringLiteral("2"));
        dlg->Set();
        dlg->Ok();
    });
    if (fromMarker)
        sendMouse(marker, QEvent::MouseButtonPress, QPoint(1, 1), Qt::RightButton, Qt::RightButton);
    else
        w->action(QStringLiteral("xxxmnuTabs"))->trigger();
    QVERIFY(seen);
    QCOMPARE(stops(*w->Text1), QList<int>({720, 2880}));
    // 720 + 150 and 2880 + 150.
    QCOMPARE(markerLefts(r), QList<int>({870, 3030}));
    QCOMPARE(r->imgTab(1), marker); // the pressed marker lives on
    if (fromMarker) // its release after the dialog moves nothing
        sendMouse(marker, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::RightButton, Qt::NoButton);
    QCOMPARE(stops(*w->Text1), QList<int>({720, 2880}));
}

void TestRuler::firstLineMarkerOpensParagraph()
{
    open("\\fi360");
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        QWidget *dlg = QApplication::activeModalWidget();
        QVERIFY(dlg);
        seen = dlg->windowTitle() == QLatin1String("Paragraph");
        dlg->close();
    });
    // A middle-button press on the first-line marker opens the Paragraph dialog, which the timer
    // then closes.
    sendMouse(r->imgHang, QEvent::MouseButtonPress, QPoint(1, 1), Qt::MiddleButton, Qt::MiddleButton);
    QVERIFY(seen);
}

// Stops clicked on, tabbed columns typed, the left indent dragged, centimetres,
// saved and quit; the next start shows it all again.
void TestRuler::endToEnd()
{
    const QString file = m_tw->path(QStringLiteral("columns.rtf"));
    RichTextBox &t = *w->Text1;
    t.setFocus();
    // The empty document's one paragraph gets stops at 1440 and 2880, and the typed paragraph
    // after Return has the same stops.
    clickScale(w->picRuler, 150 + 1440);
    clickScale(w->picRuler, 150 + 2880);
    QTest::keyClicks(&t, QStringLiteral("Name\tCity\tAge"));
    QTest::keyClick(&t, Qt::Key_Return);
    QTest::keyClicks(&t, QStringLiteral("Ann\tOslo\t31"));
    t.setSelection(0, t.textLength());
    // The drop at 450 writes indent 450 - 90 = 360 to both paragraphs.
    dragMarker(r->imgLeft, 90 + 360);
    w->menus().arrayItem(QStringLiteral("xxxmnuRulerOption"), 1)->trigger();
    // The Save As dialog stub answers with this path.
    m_tw->dialogs.fileAnswers = {file};
    w->action(QStringLiteral("xxxmnuSaveAs"))->trigger();
    QVERIFY(QFileInfo::exists(file));
    w->close();
    QVERIFY(!w->isVisible());

    // The reopened window loads the saved file and reads the unit choice written on quit.
    w = m_tw->make(file);
    w->show();
    r = w->RulerBar;
    RichTextBox &back = *w->Text1;
    // Paragraphs come back joined by CR LF.
    QCOMPARE(back.Text(), QStringLiteral("Name\tCity\tAge\r\nAnn\tOslo\t31"));
    back.setSelection(0, back.textLength());
    QCOMPARE(stops(back), QList<int>({1440, 2880}));
    QCOMPARE(back.SelIndent(), std::optional<int>(360));
    QCOMPARE(markerLefts(r), QList<int>({1590, 3030}));
    QCOMPARE(r->imgLeft->left(), 450);
    QVERIFY(w->menus().arrayItem(QStringLiteral("xxxmnuRulerOption"), 1)->isChecked());
    QCOMPARE(r->unit(), 1);
}

QTEST_MAIN(TestRuler)
#include "tst_ruler.moc"
