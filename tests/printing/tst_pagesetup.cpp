// Page setup: margins shown and read in inches and millimetres, the text column's
// width, the room check, and the Page Setup dialog over scripted printers.

#include "../common/Files.h"
#include "../common/TestWindow.h"

#include "platform/Printers.h"
#include "platform/RichTextBox.h"
#include "printing/PageSetupRules.h"
#include "printing/frmPageSetup.h"
#include "ruler/RulerBar.h"
#include "ruler/RulerWidgets.h"
#include "settings/ModIniSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QClipboard>
#include <QListWidget>
#include <QProcess>
#include <QTimer>
#include <QRadioButton>
#include <QtTest>

using namespace pagesetup;

class tst_PageSetup : public QObject
{
    Q_OBJECT
private slots:
    void marginText_data();
    void marginText();
    void marginTwips_data();
    void marginTwips();
    void pageTextWidth_data();
    void pageTextWidth();
    void startUpUsesTheSameWidth();
    void room_data();
    void room();
    void focusOutRule_data();
    void focusOutRule();

    void opensWithTheValues_data();
    void opensWithTheValues();
    void millimetresEntered();
    void landscapeLetterOkay();
    void unlistedPaperKeepsItsSize();
    void refusedPaperStoresThePrintersCode();
    void keyFilter_data();
    void keyFilter();
    void enterCyclesTheMarginBoxes();
    void quarterInchOnFocusOut();
    void headerCutAt60WithABeep();
    void fileWrittenOnOkayAndPrintOnly();
    void printAnswers();
    void noRoomMarginsApplyNothing();
    void vanishedPrinterBlocksTheDialog();
    void setPrinterShowsTheNewName();
};

namespace {

// Builds a main window through TestWindow, first writing the given Configuration.ini text when it
// is not empty; the file must exist before make() so the window can load it at startup. An empty
// ini leaves the defaults, which the tests below treat as Letter portrait with one-inch margins.
struct Fixture {
    TestWindow tw;
    std::unique_ptr<frmMainText> w;
    explicit Fixture(const QByteArray &ini = {})
    {
        if (!ini.isEmpty()) testfiles::write(tw.path(QStringLiteral("Configuration/Configuration.ini")), ini);
        w = tw.make();
    }
    // Reads the saved file back as Latin-1 so tests can check which keys were written.
    QString iniText() const
    {
        return QString::fromLatin1(testfiles::read(tw.path(QStringLiteral("Configuration/Configuration.ini"))));
    }
};

} // namespace

// Unit 0 is inches and 1 is millimetres; the text always starts with a blank, and inches drop the
// leading zero. An inch is 1440 twips, so 360 twips is .25 inch or 0.25 x 25.4 = 6.35 mm, and 567
// twips is 567 x 25.4 / 1440 = 10.00125 mm, shown unrounded.
void tst_PageSetup::marginText_data()
{
    QTest::addColumn<qint64>("twips");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("quarter inch") << qint64(360) << 0 << QStringLiteral(" .25");
    QTest::newRow("quarter inch in mm") << qint64(360) << 1 << QStringLiteral(" 6.35");
    QTest::newRow("one inch") << qint64(1440) << 0 << QStringLiteral(" 1");
    QTest::newRow("one inch in mm") << qint64(1440) << 1 << QStringLiteral(" 25.4");
    QTest::newRow("567 twips in mm") << qint64(567) << 1 << QStringLiteral(" 10.00125");
    QTest::newRow("zero") << qint64(0) << 0 << QStringLiteral(" 0");
}

void tst_PageSetup::marginText()
{
    QFETCH(qint64, twips);
    QFETCH(int, unit);
    QFETCH(QString, text);
    QCOMPARE(pagesetup::marginText(twips, unit), text);
}

// Converts back to twips with rounding: 10 mm is 10 / 25.4 x 1440 = 566.9, which gives 567. Only
// the leading number counts, so "1.5in" is 1.5 x 1440 = 2160, and text with no number is 0.
// Exactly half a twip rounds to the even 0. 2000000 inches is 2.88e9 twips, past the largest
// 32-bit value, so no result comes back; the same holds for 1e300.
void tst_PageSetup::marginTwips_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("twips"); // -1: does not fit 32 bits
    QTest::newRow("10 mm") << QStringLiteral("10") << 1 << 567;
    QTest::newRow("25.4 mm") << QStringLiteral("25.4") << 1 << 1440;
    QTest::newRow(".25 inch") << QStringLiteral(" .25") << 0 << 360;
    QTest::newRow("leading number") << QStringLiteral("1.5in") << 0 << 2160;
    QTest::newRow("no number") << QStringLiteral("abc") << 0 << 0;
    QTest::newRow("empty") << QString() << 1 << 0;
    QTest::newRow("half twip to even") << QStringLiteral("0.00034722222222222222") << 0 << 0;
    QTest::newRow("past 32 bits") << QStringLiteral("2000000") << 0 << -1;
    QTest::newRow("far past") << QStringLiteral("1e300") << 1 << -1;
}

void tst_PageSetup::marginTwips()
{
    QFETCH(QString, text);
    QFETCH(int, unit);
    QFETCH(int, twips);
    const std::optional<qint32> t = pagesetup::marginTwips(text, unit);
    if (twips < 0) QVERIFY(!t);
    else QCOMPARE(t, std::optional<qint32>(twips));
}

// Builds print options with the paper in inches, orientation 1 portrait or 2 landscape, and
// margins in twips; top and bottom default to one inch.
static ModIniSettings::PrintOptions options(double w, double h, int orientation, qint32 l, qint32 r, qint32 t = 1440,
                                            qint32 b = 1440)
{
    ModIniSettings::PrintOptions o;
    o.PaperWidth = w;
    o.PaperHeight = h;
    o.PrintOrientation = qint16(orientation);
    o.PrintLeft = l;
    o.PrintRight = r;
    o.PrintTop = t;
    o.PrintBottom = b;
    return o;
}

// The column is the paper's width, or its height in landscape, times 1440, less the left and right
// margins. Letter portrait gives 8.5 x 1440 - 2880 = 9360, and landscape gives 11 x 1440 - 2880 =
// 12960. The C5 row, 12988.8 - 2880 = 10108.8, expects 10109, so the width is rounded rather than
// cut.
void tst_PageSetup::pageTextWidth_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("margins");
    QTest::addColumn<int>("width");
    QTest::newRow("Letter portrait") << 8.5 << 11.0 << 1 << 1440 << 9360;
    QTest::newRow("Letter landscape") << 8.5 << 11.0 << 2 << 1440 << 12960;
    QTest::newRow("A4 portrait") << 8.2 << 11.7 << 1 << 1440 << 8928;
    QTest::newRow("Envelope #10") << 4.18 << 9.5 << 1 << 720 << 4579; // 6019.2 - 1440
    QTest::newRow("C5 landscape") << 6.4 << 9.02 << 2 << 1440 << 10109; // 12988.8 - 2880
}

void tst_PageSetup::pageTextWidth()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(int, orientation);
    QFETCH(int, margins);
    QFETCH(int, width);
    QCOMPARE(PageTextWidth(options(w, h, orientation, margins, margins)), width);
}

// A4 in the file at startup must give the same 8928 twips that PageTextWidth computes for A4
// portrait above.
void tst_PageSetup::startUpUsesTheSameWidth()
{
    TestWindow tw;
    testfiles::write(tw.path(QStringLiteral("Configuration/Configuration.ini")),
                     "[Print Options]\r\nPrintPaperSize=9\r\nPaperWidth=8.2\r\nPaperHeight=11.7\r\n");
    auto w = tw.make();
    QCOMPARE(w->PageTextWidth, 8928);
}

// Letter is 12240 twips wide and 15840 high in portrait; with the other margins at 1440, the text
// needs at least 720 twips, half an inch, each way. Leaving 719 across gives TooNarrow and 719
// down gives TooShort. Landscape swaps the sides, so the same margins leave 719 + 3600 across.
// Margins of two billion each, whose sum is past 32 bits, still report no room, and when both ways
// fail the width is what is reported.
void tst_PageSetup::room_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("room");
    QTest::newRow("usual") << 1 << 1440 << 1440 << int(Room::Enough);
    QTest::newRow("exactly 720 wide") << 1 << (12240 - 720 - 1440) << 1440 << int(Room::Enough);
    QTest::newRow("719 wide") << 1 << (12240 - 719 - 1440) << 1440 << int(Room::TooNarrow);
    QTest::newRow("landscape is wider") << 2 << (12240 - 719 - 1440) << 1440 << int(Room::Enough);
    QTest::newRow("719 high") << 1 << 1440 << (15840 - 719 - 1440) << int(Room::TooShort);
    QTest::newRow("huge margins") << 1 << 2000000000 << 2000000000 << int(Room::TooNarrow);
}

void tst_PageSetup::room()
{
    QFETCH(int, orientation);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, room);
    QCOMPARE(int(roomForText(options(8.5, 11, orientation, left, 1440, top, 1440))), room);
}

// A value below a quarter inch, an empty box or a bare point becomes "0.25" when the box loses
// focus; anything else is kept as typed, leading blank included. The rule takes no unit, so "
// 6.35" stays.
void tst_PageSetup::focusOutRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::newRow(".1") << QStringLiteral(".1") << QStringLiteral("0.25");
    QTest::newRow("empty") << QString() << QStringLiteral("0.25");
    QTest::newRow(".25 stays") << QStringLiteral(".25") << QStringLiteral(".25");
    QTest::newRow("6.35 stays") << QStringLiteral(" 6.35") << QStringLiteral(" 6.35");
    QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("0.25");
}

void tst_PageSetup::focusOutRule()
{
    QFETCH(QString, text);
    QFETCH(QString, after);
    QCOMPARE(marginAfterFocusOut(text), after);
}

// The default left margin of 1440 twips and the file's top of 360 twips are shown in each unit,
// and the frame title names the unit.
void tst_PageSetup::opensWithTheValues_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::newRow("inches") << 0 << QStringLiteral("Margins (inches)") << QStringLiteral(" 1") << QStringLiteral(" .25");
    QTest::newRow("millimetres") << 1 << QStringLiteral("Margins (millimeters)") << QStringLiteral(" 25.4")
                                 << QStringLiteral(" 6.35");
}

void tst_PageSetup::opensWithTheValues()
{
    QFETCH(int, unit);
    QFETCH(QString, frame);
    QFETCH(QString, left);
    QFETCH(QString, top);
    // PrintPaperSize=9 is the A4 entry, and PrintOrientation=2 is landscape, which the dialog
    // shows as the second orientation button.
    Fixture f("[Print Options]\r\nPrintTop=360\r\nPrintPaperSize=9\r\nPaperWidth=8.2\r\nPaperHeight=11.7\r\n"
              "PrintOrientation=2\r\nPrintHeader=Page &p\r\nPrintFooter=&f\r\n");
    f.w->MeasureUnit = unit;
    frmPageSetup dlg(*f.w);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Page Setup..."));
    QCOMPARE(dlg.Frame3->title(), frame);
    QCOMPARE(dlg.txtLeft->text(), left);
    QCOMPARE(dlg.txtTop->text(), top);
    QCOMPARE(dlg.txtHeader->text(), QStringLiteral("Page &p"));
    QCOMPARE(dlg.txtFooter->text(), QStringLiteral("&f"));
    QVERIFY(dlg.optOrientation[1]->isChecked());
    // The paper list holds nine fixed entries and cannot be typed into.
    QCOMPARE(dlg.cboPaperSize->count(), 9);
    QCOMPARE(dlg.cboPaperSize->currentText(), QStringLiteral("A4"));
    QVERIFY(!dlg.cboPaperSize->isEditable());
    QCOMPARE(dlg.lblPrintername->text(), PdfFilePrinterName);
    QCOMPARE(dlg.cmdPrintSet->text(), QStringLiteral("    Set Printer"));
    QCOMPARE(dlg.cmdPrint->text(), QStringLiteral("  Print"));
    QCOMPARE(dlg.palette().color(QPalette::Window), QColor(255, 192, 255));
}

// In millimetres, 10 and 25.4 become 567 and 1440 twips, and the default Letter portrait column
// becomes 12240 - 567 - 1440 = 10233.
void tst_PageSetup::millimetresEntered()
{
    Fixture f;
    f.w->MeasureUnit = 1;
    frmPageSetup dlg(*f.w);
    dlg.txtLeft->setText(QStringLiteral("10"));
    dlg.txtRight->setText(QStringLiteral("25.4"));
    dlg.Okay();
    QCOMPARE(f.w->PageSetup.PrintLeft, 567);
    QCOMPARE(f.w->PageSetup.PrintRight, 1440);
    QCOMPARE(f.w->PageTextWidth, 12240 - 567 - 1440);
}

void tst_PageSetup::landscapeLetterOkay()
{
    Fixture f;
    // Wrap mode 1 is set so the text box's right margin, checked below, follows the page width.
    f.w->SetWrapMode(1);
    frmPageSetup dlg(*f.w);
    dlg.cboPaperSize->setCurrentText(QStringLiteral("Letter"));
    dlg.optOrientation[1]->setChecked(true);
    dlg.Okay();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(f.w->PageSetup.PrintOrientation, 2);
    QCOMPARE(f.w->PageTextWidth, 12960);
    QCOMPARE(f.w->printer().Orientation(), 2);
    // The ruler's right-indent marker and the wrap follow the new width.
    QCOMPARE(f.w->RulerBar->imgRight->left(), 12960 + 90);
    QCOMPARE(f.w->Text1->RightMargin(), 12960 + 90);
}

void tst_PageSetup::unlistedPaperKeepsItsSize()
{
    // The paper list has no entry for code 8, so it shows none. Okay keeps code 8 and leaves the
    // stored width and height at the 8.5 by 11 defaults.
    Fixture f("[Print Options]\r\nPrintPaperSize=8\r\n");
    QVERIFY(f.w->printer().setPaperSize(8)); // the printer holds A3
    frmPageSetup dlg(*f.w);
    QCOMPARE(dlg.cboPaperSize->currentIndex(), -1);
    QCOMPARE(dlg.cboPaperSize->currentText(), QString());
    dlg.Okay();
    QCOMPARE(f.w->PageSetup.PrintPaperSize, 8);
    QCOMPARE(f.w->PageSetup.PaperWidth, 8.5);
    QCOMPARE(f.w->PageSetup.PaperHeight, 11.0);
}

void tst_PageSetup::refusedPaperStoresThePrintersCode()
{
    Fixture f;
    // A scripted printer, Office, offers only Letter and A4 and becomes the default, so a request
    // for Legal fails.
    f.tw.printers.installed = {{QStringLiteral("Office"), {QPageSize::Letter, QPageSize::A4}, {}}};
    f.tw.printers.defaultName = QStringLiteral("Office");
    QVERIFY(f.w->printer().setPaperSize(9));
    frmPageSetup dlg(*f.w);
    dlg.cboPaperSize->setCurrentText(QStringLiteral("Legal"));
    dlg.Okay();
    // The printer kept A4; the page setup takes the entry's size and the printer's code.
    QCOMPARE(f.w->PageSetup.PrintPaperSize, 9);
    QCOMPARE(f.w->PageSetup.PaperHeight, 14.0);
}

// Each row sends one key press carrying the text a real keyboard would attach. Digits, the point,
// Backspace, the arrows and Delete pass. A minus, letters, a blank and the Ctrl shortcuts for
// paste and copy are refused with a message.
void tst_PageSetup::keyFilter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("digit") << int(Qt::Key_7) << 0 << QStringLiteral("7") << false;
    QTest::newRow("point") << int(Qt::Key_Period) << 0 << QStringLiteral(".") << false;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << QString() << false;
    QTest::newRow("minus") << int(Qt::Key_Minus) << 0 << QStringLiteral("-") << true;
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << QStringLiteral("a") << true;
    QTest::newRow("blank") << int(Qt::Key_Space) << 0 << QStringLiteral(" ") << true;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << QStringLiteral("\x16") << true;
    QTest::newRow("left arrow") << int(Qt::Key_Left) << 0 << QString() << false;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << QStringLiteral("\x7f") << false;
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << QStringLiteral("\x03") << true;
}

void tst_PageSetup::keyFilter()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    Fixture f;
    frmPageSetup dlg(*f.w);
    dlg.txtLeft->setText(QStringLiteral("1"));
    // With "-5" on the clipboard, a paste that got through would put a minus into the box; the
    // refused case rules that out by finding "1" unchanged.
    QApplication::clipboard()->setText(QStringLiteral("-5"));
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), typed);
    QApplication::sendEvent(dlg.txtLeft, &press);
    QCOMPARE(f.tw.dialogs.asked.size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(f.tw.dialogs.asked[0].text, QStringLiteral("Numbers only!"));
        QCOMPARE(f.tw.dialogs.asked[0].title, QStringLiteral("Enter a number"));
        QCOMPARE(f.tw.dialogs.asked[0].icon, MsgIcon::Information);
        QCOMPARE(dlg.txtLeft->text(), QStringLiteral("1"));
    } else if (!typed.isEmpty() && typed[0] >= u' ' && typed[0] != u'\x7f') {
        QCOMPARE(dlg.txtLeft->text(), QStringLiteral("1") + typed);
    }
}

// Return in the paper list moves to the left margin, and in each margin box it moves to the next:
// Left, Right, Top, Bottom and back to Left. The dialog does not close and no message appears.
void tst_PageSetup::enterCyclesTheMarginBoxes()
{
    Fixture f;
    frmPageSetup dlg(*f.w);
    // Focus only moves once the dialog is shown and active.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.cboPaperSize->setFocus();
    QTest::keyClick(dlg.cboPaperSize, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dlg.txtLeft);
    QLineEdit *const cycle[] = {dlg.txtRight, dlg.txtTop, dlg.txtBottom, dlg.txtLeft};
    for (QLineEdit *next : cycle) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QVERIFY(f.tw.dialogs.asked.isEmpty());
    QVERIFY(dlg.isVisible());
}

// Each setFocus on the next box takes focus from the previous one, which applies the quarter-inch
// rule: ".1" and empty become "0.25", while "2" stays.
void tst_PageSetup::quarterInchOnFocusOut()
{
    Fixture f;
    frmPageSetup dlg(*f.w);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.txtLeft->setFocus();
    dlg.txtLeft->setText(QStringLiteral(".1"));
    dlg.txtRight->setFocus();
    QCOMPARE(dlg.txtLeft->text(), QStringLiteral("0.25"));
    dlg.txtRight->setText(QString());
    dlg.txtTop->setFocus();
    QCOMPARE(dlg.txtRight->text(), QStringLiteral("0.25"));
    dlg.txtTop->setText(QStringLiteral("2"));
    dlg.txtBottom->setFocus();
    QCOMPARE(dlg.txtTop->text(), QStringLiteral("2"));
    // Gaining the focus selects the whole text.
    QTRY_COMPARE(dlg.txtBottom->selectedText(), dlg.txtBottom->text());
}

// Header and footer hold at most 60 characters. Beep is replaced by a counter. Setting 70
// characters keeps the first 60 and beeps once, setting exactly 60 does not beep, and typing into
// a full box is dropped with a second beep.
void tst_PageSetup::headerCutAt60WithABeep()
{
    Fixture f;
    frmPageSetup dlg(*f.w);
    int beeps = 0;
    dlg.Beep = [&beeps] { ++beeps; };
    const QString seventy = QString(70, QLatin1Char('x'));
    dlg.txtHeader->setText(seventy);
    QCOMPARE(dlg.txtHeader->text(), seventy.left(60));
    QCOMPARE(beeps, 1);
    dlg.txtFooter->setText(QString(60, QLatin1Char('y')));
    QCOMPARE(dlg.txtFooter->text().size(), 60);
    QCOMPARE(beeps, 1);
    dlg.txtFooter->insert(QStringLiteral("z"));
    QCOMPARE(dlg.txtFooter->text(), QString(60, QLatin1Char('y')));
    QCOMPARE(beeps, 2);
}

// Each dialog is closed within its own block before the file is checked. Cancel writes nothing and
// leaves PrintHeader empty, while Okay writes PrintHeader=kept.
void tst_PageSetup::fileWrittenOnOkayAndPrintOnly()
{
    Fixture f;
    {
        frmPageSetup dlg(*f.w);
        dlg.txtHeader->setText(QStringLiteral("cancelled"));
        dlg.cmdCancel->click();
    }
    QVERIFY(!f.iniText().contains(QStringLiteral("cancelled")));
    QCOMPARE(f.w->PageSetup.PrintHeader, QString());
    {
        frmPageSetup dlg(*f.w);
        dlg.txtHeader->setText(QStringLiteral("kept"));
        dlg.cmdOkay->click();
    }
    QVERIFY(f.iniText().contains(QStringLiteral("PrintHeader=kept")));
    {
        // Print with the PDF file dialog cancelled: saved all the same, the width not recomputed.
        frmPageSetup dlg(*f.w);
        dlg.txtFooter->setText(QStringLiteral("printed"));
        dlg.optOrientation[1]->setChecked(true);
        dlg.cmdPrint->click();
    }
    QVERIFY(f.iniText().contains(QStringLiteral("PrintFooter=printed")));
    QCOMPARE(f.w->PageSetup.PrintOrientation, 2);
    QCOMPARE(f.w->PageTextWidth, 9360);
}

// Printing goes to the PDF file printer, which writes where the scripted file answer says.
// jobCount counts the jobs: 1 after the first print, still 1 after Cancel, and 3 at the end.
void tst_PageSetup::printAnswers()
{
    Fixture f;
    QTemporaryDir out;
    f.w->Text1->setText(QStringLiteral("alpha beta"));
    const QString pdf = out.filePath(QStringLiteral("a.pdf"));

    // One character selected: printed whole without the question.
    f.w->Text1->setSelStart(0);
    f.w->Text1->setSelLength(1);
    f.tw.dialogs.fileAnswers = {pdf};
    {
        frmPageSetup dlg(*f.w);
        dlg.Print();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    QVERIFY(f.tw.dialogs.asked.isEmpty());
    QCOMPARE(f.w->printer().jobCount(), 1);

    // Cancel keeps the dialog open and prints nothing.
    f.w->Text1->setSelLength(5);
    f.tw.dialogs.answers = {MsgAnswer::Cancel};
    {
        frmPageSetup dlg(*f.w);
        dlg.show();
        dlg.Print();
        QVERIFY(dlg.isVisible());
        QCOMPARE(f.tw.dialogs.asked.size(), 1);
        QCOMPARE(f.tw.dialogs.asked[0].text, QStringLiteral("Do you wish to print selected text only?"));
        QCOMPARE(f.tw.dialogs.asked[0].title, QStringLiteral("Nib Notepad Print Text"));
        QCOMPARE(f.tw.dialogs.asked[0].icon, MsgIcon::Question);
        QCOMPARE(f.tw.dialogs.asked[0].buttons, MsgButtons::YesNoCancel);
    }
    QCOMPARE(f.w->printer().jobCount(), 1);

    // Yes prints the selection only, No the whole document.
    const std::pair<MsgAnswer, QString> cases[] = {{MsgAnswer::Yes, QStringLiteral("alpha")},
                                                   {MsgAnswer::No, QStringLiteral("alpha beta")}};
    for (const auto &[answer, text] : cases) {
        f.tw.dialogs.answers = {answer};
        f.tw.dialogs.fileAnswers = {pdf};
        frmPageSetup dlg(*f.w);
        dlg.Print();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // An external PDF-to-text tool reads the file back, and simplified() drops the layout's
        // blanks and line breaks so only the words are compared.
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished());
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).simplified(), text);
    }
    QCOMPARE(f.w->printer().jobCount(), 3);
    QCOMPARE(f.w->txtInsert->Text(), QString());
}

// Each case leaves under 720 twips for text on default Letter paper with a 3-inch bottom. Across
// in portrait: 8.5 - 4 - 4.01 = 0.49 inch, or 8.5 - 5 - 5 = -1.5. Down in landscape the page is
// 8.5 inches, and 8.5 - 5.1 - 3 = 0.4. 99999999999 inches does not fit 32 bits. Okay shows one
// message and puts the focus in the box to fix: Left for width, Top for height.
void tst_PageSetup::noRoomMarginsApplyNothing()
{
    Fixture f;
    const ModIniSettings::PrintOptions before = f.w->PageSetup;
    struct Case {
        const char *left, *right, *top;
        bool landscape;
        // Points to the dialog member that should hold the focus, read back through
        // dlg.*c.focused.
        QLineEdit *frmPageSetup::*focused;
    };
    const Case cases[] = {
        {"4", "4.01", "1", false, &frmPageSetup::txtLeft},        // just under half an inch across
        {"5", "5", "1", false, &frmPageSetup::txtLeft},           // less than nothing across
        {"1", "1", "5.1", true, &frmPageSetup::txtTop},           // landscape: under half an inch down
        {"99999999999", "1", "1", false, &frmPageSetup::txtLeft},  // past 32 bits
    };
    for (const Case &c : cases) {
        f.tw.dialogs.asked.clear();
        frmPageSetup dlg(*f.w);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.txtLeft->setText(QString::fromLatin1(c.left));
        dlg.txtRight->setText(QString::fromLatin1(c.right));
        dlg.txtTop->setText(QString::fromLatin1(c.top));
        dlg.txtBottom->setText(QStringLiteral("3"));
        dlg.optOrientation[c.landscape ? 1 : 0]->setChecked(true);
        dlg.Okay();
        QVERIFY(dlg.isVisible());
        QCOMPARE(f.tw.dialogs.asked.size(), 1);
        QCOMPARE(f.tw.dialogs.asked[0].text, QStringLiteral("The margins leave no room for text on this paper."));
        QCOMPARE(f.tw.dialogs.asked[0].title, QStringLiteral("Enter a number"));
        QCOMPARE(f.tw.dialogs.asked[0].icon, MsgIcon::Exclamation);
        QCOMPARE(QApplication::focusWidget(), dlg.*c.focused);
        // Print then refuses with a second message, so no margin, orientation or print job is
        // applied, and PrintLeft never reaches the file.
        dlg.Print();
        QCOMPARE(f.tw.dialogs.asked.size(), 2);
        QCOMPARE(f.w->PageSetup.PrintLeft, before.PrintLeft);
        QCOMPARE(f.w->PageSetup.PrintTop, before.PrintTop);
        QCOMPARE(f.w->PageSetup.PrintOrientation, before.PrintOrientation);
        QCOMPARE(f.w->printer().jobCount(), 0);
    }
    QVERIFY(!f.iniText().contains(QStringLiteral("PrintLeft")));
}

// The window takes Desk as its printer, then Desk is uninstalled. Opening Page Setup must report
// error 3001 with the printer's name in quotes and a critical icon, instead of showing the dialog.
void tst_PageSetup::vanishedPrinterBlocksTheDialog()
{
    Fixture f;
    f.tw.printers.installed = {{QStringLiteral("Desk"), {}, {}}};
    f.tw.printers.defaultName = QStringLiteral("Desk");
    QCOMPARE(f.w->printer().name(), QStringLiteral("Desk"));
    f.tw.printers.installed.clear();
    // Should the dialog open after all, close it rather than hang.
    QTimer::singleShot(2000, [] {
        if (QWidget *m = QApplication::activeModalWidget()) m->close();
    });
    f.w->action(QStringLiteral("xxxmnuPageSetup"))->trigger();
    QCOMPARE(f.tw.dialogs.asked.size(), 1);
    QCOMPARE(f.tw.dialogs.asked[0].title, QStringLiteral("Nib Print Error!"));
    QCOMPARE(f.tw.dialogs.asked[0].icon, MsgIcon::Critical);
    QVERIFY(f.tw.dialogs.asked[0].text.startsWith(QStringLiteral("3001 ")));
    QVERIFY(f.tw.dialogs.asked[0].text.contains(QStringLiteral("\"Desk\"")));
    // Fallen back: the next try finds "PDF file".
    QCOMPARE(f.w->printer().name(), PdfFilePrinterName);
}

// The printer chooser is modal, so each SetPrinter call blocks in its own event loop; a zero-delay
// timer queued just before runs inside that loop and drives the chooser. Accepting without Set
// keeps One on the label, while clicking Set, the first button, moves both the label and the
// window's printer to Two.
void tst_PageSetup::setPrinterShowsTheNewName()
{
    Fixture f;
    f.tw.printers.installed = {{QStringLiteral("One"), {}, {}}, {QStringLiteral("Two"), {}, {}}};
    f.tw.printers.defaultName = QStringLiteral("One");
    frmPageSetup dlg(*f.w);
    QCOMPARE(dlg.lblPrintername->text(), QStringLiteral("One"));
    QTimer::singleShot(0, [] {
        auto *prn = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(prn);
        auto *list = prn->findChild<QListWidget *>();
        list->setCurrentRow(1);
        QMetaObject::invokeMethod(prn, "accept"); // Close without Set first...
    });
    dlg.SetPrinter();
    QCOMPARE(dlg.lblPrintername->text(), QStringLiteral("One"));
    QTimer::singleShot(0, [] {
        auto *prn = QApplication::activeModalWidget();
        auto *list = prn->findChild<QListWidget *>();
        list->setCurrentRow(1);
        prn->findChildren<QAbstractButton *>().first()->click(); // ...then "Set"
    });
    dlg.SetPrinter();
    QCOMPARE(dlg.lblPrintername->text(), QStringLiteral("Two"));
    QCOMPARE(f.w->printer().name(), QStringLiteral("Two"));
}

// QTEST_MAIN starts a full GUI application, which the dialogs, focus handling and clipboard need.
QTEST_MAIN(tst_PageSetup)
#include "tst_pagesetup.moc"
