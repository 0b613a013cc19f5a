/*
 * Builds the fixed-size "Set Default Printer" dialog from twip coordinates turned into pixels,
 * fills the list from the current printer object and preselects the entry whose text matches its
 * name. Set and SetQuietly both go through setSelected, which asks the printer object to switch
 * and refreshes the name label when it does. Only Set reports a failure. Both then close the
 * dialog with accept, whatever the outcome.
 */
#include "printing/frmPrnSet.h"

#include "appearance/ZurorButton.h"
#include "platform/Printers.h"
#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"

#include <QIcon>
#include <QLabel>
#include <QListWidget>

namespace {

// Rounds to the nearest whole pixel by RichTextBox's ratio; for example, at 15 twips per pixel,
// 4800 twips becomes 320 pixels.
int px(int twips)
{
    return qRound(twips / RichTextBox::twipsPerPixel());
}

// Each of the four values is rounded on its own, so a right edge can land a pixel away from where
// rounding left plus width together would put it.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace

frmPrnSet::frmPrnSet(CurrentPrinter &printer, UserDialogs &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_printer(printer)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("frmPrnSet"));
    setWindowTitle(QStringLiteral("Set Default Printer"));
    // The client area is 4800 by 3660 twips, which is 320 by 244 pixels at 15 twips per pixel.
    setFixedSize(px(4800), px(3660));
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    auto *selected = new QLabel(QStringLiteral("Printer Selected:"), this);
    selected->setGeometry(twipsRect(120, 120, 1500, 285));
    lblPrintername = new QLabel(this);
    lblPrintername->setObjectName(QStringLiteral("lblPrintername"));
    QFont bold = small;
    bold.setBold(true);
    lblPrintername->setFont(bold);
    lblPrintername->setGeometry(twipsRect(1620, 120, 3060, 285));
    auto *available = new QLabel(QStringLiteral("Printers Available"), this);
    available->setGeometry(twipsRect(120, 480, 3000, 285));
    List1 = new QListWidget(this);
    List1->setGeometry(twipsRect(120, 780, 4560, 2160));
    available->setBuddy(List1);

    auto *set = new ZurorButton(QStringLiteral("Set"), this);
    set->setButtonStyle(7);
    set->setPicture(QIcon(QStringLiteral(":/icons/toolbar/document-print.svg")).pixmap(16, 16));
    set->setPictureAlignment(3);
    set->setGeometry(twipsRect(1860, 3060, 1335, 435));
    cmdOkay = set;
    auto *close = new ZurorButton(QStringLiteral("Close"), this);
    close->setButtonStyle(7);
    close->setGeometry(twipsRect(3345, 3060, 1335, 435));
    cmdCancel = close;
    connect(cmdOkay, &QAbstractButton::clicked, this, &frmPrnSet::Set);
    connect(cmdCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // A double-click goes through SetQuietly, so picking a printer that has vanished closes the
    // dialog with no message.
    connect(List1, &QListWidget::itemDoubleClicked, this, &frmPrnSet::SetQuietly);

    // Opening: the current printer, every printer, the current one selected.
    const QString current = m_printer.name();
    lblPrintername->setText(current);
    List1->addItems(m_printer.printerList());
    // The selection is cleared first, so if no entry matches the current name nothing is selected
    // and Set reports that nothing was chosen.
    List1->setCurrentRow(-1);
    for (int i = 0; i < List1->count(); ++i) {
        // The comparison is exact and case-sensitive; when names repeat, the first matching row is
        // the one selected.
        if (List1->item(i)->text() == current) {
            List1->setCurrentRow(i);
            break;
        }
    }
}

bool frmPrnSet::setSelected(bool report)
{
    // A list can have a current item that is not selected, for example after a control-click
    // deselects it, so both conditions are checked.
    QListWidgetItem *item = List1->currentItem();
    PrinterError error;
    bool ok = false;
    if (!item || !item->isSelected())
        error = printererror::nothingSelected();
    else if (!m_printer.select(item->text()))
        error = printererror::gone(item->text());
    else
        ok = true;
    // The label shows the name the printer object reports after switching, not the list entry's
    // text.
    if (ok) lblPrintername->setText(m_printer.name());
    else if (report)
        m_dialogs.message(this, QString::number(error.number) + QLatin1Char(' ') + error.description,
                          QStringLiteral("Nib Error!"), MsgIcon::Critical, MsgButtons::Ok);
    return ok;
}

void frmPrnSet::Set()
{
    setSelected(true);
    // accept runs even when setSelected failed, so the dialog's result is Accepted whether or not
    // the printer changed.
    accept();
}

void frmPrnSet::SetQuietly()
{
    setSelected(false);
    accept();
}
