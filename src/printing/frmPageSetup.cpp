/*
 * Builds and runs the Page Setup dialog over the main window's page setup and printer. The
 * constructor places the controls at fixed twip positions converted to pixels, then fills them
 * from frmMainText::PageSetup in the ruler's unit. eventFilter restricts what can be typed in the
 * four margin boxes. Okay and Print both go through applyChecked, which validates a copy of the
 * setup first. Only then does ApplyPageSetup write the fields into the page setup and the printer,
 * and the result is saved to the configuration file. PageSetupCommand opens the dialog and
 * refreshes the window after it closes.
 */
#include "printing/frmPageSetup.h"

#include "app/frmMainText.h"
#include "appearance/ZurorButton.h"
#include "platform/IniFile.h"
#include "platform/Printers.h"
#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"
#include "printing/PageSetupRules.h"
#include "printing/PrintCommands.h"
#include "printing/frmPrnSet.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using namespace pagesetup;

namespace {

// Twips become whole pixels at the screen's ratio, rounded by qRound. At 15 twips per pixel, 855
// twips gives 57.
int px(int twips)
{
    return qRound(twips / RichTextBox::twipsPerPixel());
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

QPixmap printerPicture()
{
    return QIcon(QStringLiteral(":/icons/toolbar/document-print.svg")).pixmap(16, 16);
}

ZurorButton *makeButton(const QString &caption, int style, QWidget *parent)
{
    auto *b = new ZurorButton(caption, parent);
    b->setButtonStyle(style);
    return b;
}

} // namespace

frmPageSetup::frmPageSetup(frmMainText &w, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , Beep([] { QApplication::beep(); })
    , m_w(w)
{
    setObjectName(QStringLiteral("frmPageSetup"));
    setWindowTitle(QStringLiteral("Page Setup..."));
    buildControls();
    showValues();
}

void frmPageSetup::buildControls()
{
    setFixedSize(px(6660), px(4500));
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xC0, 0xFF)); // &H00FFC0FF
    setPalette(pal);
    setAutoFillBackground(true);

    auto *paper = new QGroupBox(QStringLiteral("Paper Size"), this);
    paper->setGeometry(twipsRect(120, 120, 3135, 855));
    auto *sizeLabel = new QLabel(QStringLiteral("Size:"), paper);
    sizeLabel->setGeometry(twipsRect(120, 390, 600, 315));
    cboPaperSize = new QComboBox(paper);
    cboPaperSize->setGeometry(twipsRect(720, 360, 2280, 330));
    // The filter makes Return in the paper list move the focus on to the left margin.
    cboPaperSize->installEventFilter(this);
    sizeLabel->setBuddy(cboPaperSize);

    auto *orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    orientation->setGeometry(twipsRect(3405, 120, 3135, 855));
    optOrientation[0] = new QRadioButton(QStringLiteral("Portrait"), orientation);
    optOrientation[0]->setGeometry(twipsRect(240, 390, 1300, 315));
    optOrientation[1] = new QRadioButton(QStringLiteral("Landscape"), orientation);
    optOrientation[1]->setGeometry(twipsRect(1620, 390, 1400, 315));

    Frame3 = new QGroupBox(QStringLiteral("Margins (inches)"), this);
    Frame3->setGeometry(twipsRect(120, 1080, 3135, 1335));
    const char *const marginLabels[] = {"Left:", "Right:", "Top:", "Bottom:"};
    // These are the addresses of the four member pointers, so the loop can store each new box in
    // its field.
    QLineEdit **boxes[] = {&txtLeft, &txtRight, &txtTop, &txtBottom};
    for (int i = 0; i < 4; ++i) {
        // Even i (Left, Top) goes in the left column and odd i (Right, Bottom) in the right. i
        // below 2 (Left, Right) goes in the first row, the rest in the second.
        const int left = i % 2 == 0 ? 120 : 1620, top = i < 2 ? 390 : 870;
        auto *label = new QLabel(QString::fromLatin1(marginLabels[i]), Frame3);
        label->setGeometry(twipsRect(left, top + 30, 660, 315));
        auto *box = new QLineEdit(Frame3);
        box->setGeometry(twipsRect(left + 660, top, 780, 330));
        // Only typed numbers: no pasting from a menu or dropping text in.
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setAcceptDrops(false);
        box->installEventFilter(this);
        label->setBuddy(box);
        *boxes[i] = box;
    }

    auto *headerFooter = new QGroupBox(QStringLiteral("Header/Footer"), this);
    headerFooter->setGeometry(twipsRect(3405, 1080, 3135, 1335));
    QLineEdit **texts[] = {&txtHeader, &txtFooter};
    const char *const textLabels[] = {"Header:", "Footer:"};
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(QString::fromLatin1(textLabels[i]), headerFooter);
        label->setGeometry(twipsRect(120, 420 + 480 * i, 780, 315));
        auto *box = new QLineEdit(headerFooter);
        box->setGeometry(twipsRect(900, 390 + 480 * i, 2100, 330));
        label->setBuddy(box);
        // Every change is checked, so typing or pasting past the limit is cut back at once.
        connect(box, &QLineEdit::textChanged, this, [this, box] { cutToLimit(box); });
        *texts[i] = box;
    }

    auto *info = new QGroupBox(QStringLiteral("Printer Information"), this);
    info->setGeometry(twipsRect(120, 2520, 6420, 1095));
    auto *printSet = makeButton(QStringLiteral("    Set Printer"), 2, info);
    printSet->setPicture(printerPicture());
    printSet->setPictureAlignment(2);
    printSet->setGeometry(twipsRect(120, 360, 1815, 495));
    cmdPrintSet = printSet;
    auto *current = new QLabel(QStringLiteral("Current Printer:"), info);
    current->setGeometry(twipsRect(2100, 330, 1500, 285));
    lblPrintername = new QLabel(info);
    lblPrintername->setObjectName(QStringLiteral("lblPrintername"));
    lblPrintername->setGeometry(twipsRect(2100, 630, 4200, 285));

    cmdOkay = makeButton(QStringLiteral("Okay"), 6, this);
    cmdOkay->setGeometry(twipsRect(2160, 3780, 1335, 495));
    cmdCancel = makeButton(QStringLiteral("Cancel"), 7, this);
    cmdCancel->setGeometry(twipsRect(3630, 3780, 1335, 495));
    auto *print = makeButton(QStringLiteral("  Print"), 7, this);
    print->setPicture(printerPicture());
    print->setPictureAlignment(2);
    QFont verdana(QStringLiteral("Verdana"), 9);
    verdana.setBold(true);
    print->setFont(verdana);
    print->setGeometry(twipsRect(5100, 3780, 1440, 495));
    cmdPrint = print;

    connect(cmdOkay, &QAbstractButton::clicked, this, &frmPageSetup::Okay);
    connect(cmdCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(cmdPrint, &QAbstractButton::clicked, this, &frmPageSetup::Print);
    connect(cmdPrintSet, &QAbstractButton::clicked, this, &frmPageSetup::SetPrinter);

    // The tab order is set pair by pair from this list, so Tab follows it whatever order the
    // widgets were created in.
    QWidget *order[] = {cboPaperSize, optOrientation[0], optOrientation[1], txtLeft, txtRight, txtTop, txtBottom,
                        txtHeader, txtFooter, cmdPrintSet, cmdOkay, cmdCancel, cmdPrint};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

void frmPageSetup::showValues()
{
    const ModIniSettings::PrintOptions &o = m_w.PageSetup;
    lblPrintername->setText(m_w.printer().name());
    // Any MeasureUnit other than 1 is shown as inches.
    const int unit = m_w.MeasureUnit == 1 ? 1 : 0;
    Frame3->setTitle(unit == 1 ? QStringLiteral("Margins (millimeters)") : QStringLiteral("Margins (inches)"));
    txtLeft->setText(marginText(o.PrintLeft, unit));
    txtRight->setText(marginText(o.PrintRight, unit));
    txtTop->setText(marginText(o.PrintTop, unit));
    txtBottom->setText(marginText(o.PrintBottom, unit));
    txtHeader->setText(o.PrintHeader);
    txtFooter->setText(o.PrintFooter);
    // A PrintOrientation of 1 checks Portrait; any other value checks Landscape.
    optOrientation[o.PrintOrientation == 1 ? 0 : 1]->setChecked(true);
    // addItem appends, so the list is filled only here, once per dialog.
    for (const PaperEntry &p : paperList()) cboPaperSize->addItem(QString::fromLatin1(p.name));
    // An unlisted code (A3 is 8) leaves the box blank.
    cboPaperSize->setCurrentIndex(paperIndexForCode(o.PrintPaperSize));
}

void frmPageSetup::cutToLimit(QLineEdit *box)
{
    // Length is counted in QString code units. setText inside the textChanged handler calls this
    // method again, which then returns here because the text is now within the limit.
    if (box->text().size() <= kMaxHeaderFooter) return;
    box->setText(box->text().left(kMaxHeaderFooter));
    if (Beep) Beep();
}

QLineEdit *frmPageSetup::marginBox(QObject *o) const
{
    for (QLineEdit *b : {txtLeft, txtRight, txtTop, txtBottom})
        if (o == b) return b;
    return nullptr;
}

bool frmPageSetup::eventFilter(QObject *watched, QEvent *event)
{
    // Return or Enter in the paper list moves the focus to the left margin and is consumed there.
    if (watched == cboPaperSize && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtLeft->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    QLineEdit *box = marginBox(watched);
    // Events of every object other than the four margin boxes go to the base filter unchanged.
    if (!box) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Losing the focus to another window or a popup leaves the typed text as it is. Only a
        // move within the dialog runs the text through marginAfterFocusOut.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            const QString text = marginAfterFocusOut(box->text());
            if (text != box->text()) box->setText(text);
        }
        break;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Return cycles through the boxes: Left, Right, Top, Bottom, then Left again.
            QLineEdit *next = box == txtLeft ? txtRight : box == txtRight ? txtTop : box == txtTop ? txtBottom : txtLeft;
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Backspace without Ctrl or Alt edits as usual.
        if (k == Qt::Key_Backspace && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const QString text = key->text();
        const bool chord = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!chord) {
            // Keys that type nothing (arrows, Tab, Escape, Delete) move and close as usual.
            if (text.isEmpty() || text[0].unicode() < 0x20 || text[0].unicode() == 0x7f) return false;
            // A keystroke types only when it is one digit or a point. A minus sign, a comma or a
            // letter goes on to the refusal below.
            if (text.size() == 1 && ((text[0] >= u'0' && text[0] <= u'9') || text[0] == u'.')) return false;
        } else if (k >= Qt::Key_Escape || k == 0) {
            return false; // Ctrl+Home and the like
        }
        // Control keys such as Ctrl+V are refused too: a pasted "-5" would slip past the rule.
        m_w.dialogs().message(this, QStringLiteral("Numbers only!"), QStringLiteral("Enter a number"),
                              MsgIcon::Information, MsgButtons::Ok);
        // Returning true swallows the key, so the box never receives it.
        return true;
    }
    case QEvent::ShortcutOverride: {
        // Let the box see Ctrl+V and its kind as key presses, so the rule above refuses them.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver the chord to the box as a KeyPress rather than
        // running it as a shortcut. The KeyPress case above then refuses it.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) && key->key() < Qt::Key_Escape) {
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmPageSetup::ApplyPageSetup()
{
    ModIniSettings::PrintOptions &o = m_w.PageSetup;
    CurrentPrinter &printer = m_w.printer();
    const int unit = m_w.MeasureUnit == 1 ? 1 : 0;
    const int index = cboPaperSize->currentIndex();
    // An index of -1, as for an unlisted paper code, leaves the printer's paper and the stored
    // paper size as they were.
    if (index >= 0 && index < int(paperList().size())) {
        const PaperEntry &p = paperList()[std::size_t(index)];
        printer.setPaperSize(p.code); // a refusal keeps the printer's paper
        o.PaperWidth = p.width;
        o.PaperHeight = p.height;
    }
    // The code is read back from the printer, so it names the paper in use even when the printer
    // refused the choice.
    o.PrintPaperSize = qint16(printer.PaperSize());
    QLineEdit *const boxes[] = {txtLeft, txtRight, txtTop, txtBottom};
    qint32 *const values[] = {&o.PrintLeft, &o.PrintRight, &o.PrintTop, &o.PrintBottom};
    for (int i = 0; i < 4; ++i)
        if (const std::optional<qint32> t = marginTwips(boxes[i]->text(), unit)) *values[i] = *t;
    o.PrintHeader = txtHeader->text();
    o.PrintFooter = txtFooter->text();
    // 1 is portrait and 2 landscape, the same codes showValues reads.
    const qint16 orientation = optOrientation[0]->isChecked() ? 1 : 2;
    printer.setOrientation(orientation);
    o.PrintOrientation = orientation;
}

bool frmPageSetup::applyChecked()
{
    // What the fields would make of the page setup, checked before anything changes.
    ModIniSettings::PrintOptions next = m_w.PageSetup;
    const int unit = m_w.MeasureUnit == 1 ? 1 : 0;
    // The copy takes the chosen paper's size, so the room check uses the new paper rather than the
    // old one.
    const int index = cboPaperSize->currentIndex();
    if (index >= 0 && index < int(paperList().size())) {
        next.PaperWidth = paperList()[std::size_t(index)].width;
        next.PaperHeight = paperList()[std::size_t(index)].height;
    }
    next.PrintOrientation = optOrientation[0]->isChecked() ? 1 : 2;
    QLineEdit *const boxes[] = {txtLeft, txtRight, txtTop, txtBottom};
    qint32 *const values[] = {&next.PrintLeft, &next.PrintRight, &next.PrintTop, &next.PrintBottom};
    QLineEdit *offending = nullptr;
    // The loop stops at the first box that gives no twips, and that box receives the focus.
    for (int i = 0; i < 4 && !offending; ++i) {
        const std::optional<qint32> t = marginTwips(boxes[i]->text(), unit);
        if (!t) offending = boxes[i];
        else *values[i] = *t;
    }
    // Room is checked on the copy's paper, orientation and margins. A column that is too narrow
    // points at Left, one that is too short at Top.
    if (!offending) {
        const Room room = roomForText(next);
        if (room == Room::TooNarrow) offending = txtLeft;
        else if (room == Room::TooShort) offending = txtTop;
    }
    if (offending) {
        // The same message serves both an unreadable margin and margins that leave no room.
        m_w.dialogs().message(this, QStringLiteral("The margins leave no room for text on this paper."),
                              QStringLiteral("Enter a number"), MsgIcon::Exclamation, MsgButtons::Ok);
        offending->setFocus(Qt::OtherFocusReason);
        offending->selectAll();
        return false;
    }
    // A failed save is reported, but the new setup stays applied and the method still returns
    // true.
    ApplyPageSetup();
    IniFile ini = m_w.configurationIni();
    if (!ModIniSettings::WritePrintOptions(ini, m_w.PageSetup))
        m_w.dialogs().message(this,
                              QStringLiteral("The page setup is in use but could not be saved to ")
                                  + QDir::toNativeSeparators(m_w.configurationFile()) + QStringLiteral("."),
                              QStringLiteral("Nib Error!"), MsgIcon::Exclamation, MsgButtons::Ok);
    return true;
}

void frmPageSetup::Okay()
{
    if (!applyChecked()) return;
    // The text width is recomputed from the setup just applied, before the ruler markers and the
    // wrap margin use it.
    m_w.PageTextWidth = PageTextWidth(m_w.PageSetup);
    m_w.PlaceTextWidthMarkers();
    // In WrapMode 1 the editor's right margin is the page's text width plus 90 twips, e.g. 8928
    // becomes 9018.
    if (m_w.WrapMode == 1) m_w.Text1->setRightMargin(m_w.PageTextWidth + 90);
    accept();
}

void frmPageSetup::Print()
{
    if (!applyChecked()) return;
    // A selection under two characters prints the whole document without asking, the same
    // threshold PrintCommand uses.
    if (m_w.Text1->SelLength() < 2) {
        PrintWholeDocument(m_w);
        accept();
        return;
    }
    switch (m_w.dialogs().message(this, QStringLiteral("Do you wish to print selected text only?"),
                                  QStringLiteral("Nib Notepad Print Text"), MsgIcon::Question,
                                  MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        PrintSelection(m_w);
        accept();
        break;
    case MsgAnswer::No:
        PrintWholeDocument(m_w);
        accept();
        break;
    default:
        break; // the values stay applied and saved
    }
}

void frmPageSetup::SetPrinter()
{
    {
        frmPrnSet dlg(m_w.printer(), m_w.dialogs(), this);
        dlg.exec();
    }
    lblPrintername->setText(m_w.printer().name());
}

void PageSetupCommand(frmMainText &w)
{
    PrinterError e;
    // Without a printer the dialog does not open.
    if (!w.printer().DeviceName(&e)) {
        ShowPrintError(w.dialogs(), &w, e);
        return;
    }
    {
        frmPageSetup dlg(w, &w);
        dlg.exec();
    }
    // These refreshes run however the dialog closed, whether by Okay, Print or Cancel.
    w.UpdateSelectionCommands();
    w.ApplyBarVisibility();
}
