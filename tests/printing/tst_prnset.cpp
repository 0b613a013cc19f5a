// "Set Default Printer" over three scripted printers.

#include "../common/ScriptedDialogs.h"
#include "../common/ScriptedPrinters.h"

#include "platform/Printers.h"
#include "printing/frmPrnSet.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

class tst_PrnSet : public QObject
{
    Q_OBJECT
private slots:
    // init runs before every test slot, so each one starts from three printers, Laser-2 as the
    // system default, and no recorded dialogs.
    void init();
    void listsEveryPrinterWithTheCurrentSelected();
    void matchIsExactCaseIncluded();
    void setMakesTheChoiceCurrent();
    void setWithNothingSelectedSaysSoAndKeepsThePrinter();
    void printerGoneSinceListing();
    void doubleClickSetsQuietly();

private:
    // init resets this list; tests change it or remove printers to mimic changes made after the
    // dialog is built.
    ScriptedPrinters m_printers;
    ScriptedDialogs m_dialogs;
};

void tst_PrnSet::init()
{
    m_printers = ScriptedPrinters();
    m_printers.installed = {{QStringLiteral("Front Desk"), {}, {}},
                            {QStringLiteral("Laser-2"), {}, {}},
                            {QStringLiteral("Photo"), {}, {}}};
    m_printers.defaultName = QStringLiteral("Laser-2");
    m_dialogs = ScriptedDialogs();
}

void tst_PrnSet::listsEveryPrinterWithTheCurrentSelected()
{
    CurrentPrinter printer(m_printers);
    // The list shows the installed printers in order, with the PDF file last. The current
    // printer's row, here the default Laser-2 at row 1, is selected and its name is shown in bold.
    frmPrnSet dlg(printer, m_dialogs);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Set Default Printer"));
    QCOMPARE(dlg.lblPrintername->text(), QStringLiteral("Laser-2"));
    QCOMPARE(dlg.lblPrintername->font().bold(), true);
    QStringList shown;
    for (int i = 0; i < dlg.List1->count(); ++i) shown << dlg.List1->item(i)->text();
    QCOMPARE(shown, (QStringList{QStringLiteral("Front Desk"), QStringLiteral("Laser-2"), QStringLiteral("Photo"),
                                 PdfFilePrinterName}));
    QCOMPARE(dlg.List1->currentRow(), 1);
    QCOMPARE(dlg.cmdOkay->text(), QStringLiteral("Set"));
    QCOMPARE(dlg.cmdCancel->text(), QStringLiteral("Close"));
}

void tst_PrnSet::matchIsExactCaseIncluded()
{
    m_printers.installed[1].name = QStringLiteral("laser-2"); // the default's name differs in case only
    m_printers.installed.append({QStringLiteral("Laser-2"), {}, {}});
    CurrentPrinter printer(m_printers);
    frmPrnSet dlg(printer, m_dialogs);
    // With "laser-2" at row 1 and "Laser-2" appended at row 3, the selection follows the exact
    // name, so row 3 is chosen.
    QCOMPARE(dlg.List1->currentItem()->text(), QStringLiteral("Laser-2"));
    QCOMPARE(dlg.List1->currentRow(), 3);
}

void tst_PrnSet::setMakesTheChoiceCurrent()
{
    CurrentPrinter printer(m_printers);
    {
        frmPrnSet dlg(printer, m_dialogs);
        dlg.List1->setCurrentRow(2);
        // Set accepts the dialog and updates the shown name. The choice lives only in this
        // CurrentPrinter.
        dlg.cmdOkay->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.lblPrintername->text(), QStringLiteral("Photo"));
    }
    QCOMPARE(printer.name(), QStringLiteral("Photo"));
    QVERIFY(m_dialogs.asked.isEmpty());
    // The system's default is untouched; a fresh run starts with it again.
    QCOMPARE(m_printers.defaultName, QStringLiteral("Laser-2"));
    // A new CurrentPrinter starts again from the unchanged system default.
    CurrentPrinter nextRun(m_printers);
    QCOMPARE(nextRun.name(), QStringLiteral("Laser-2"));

    // "PDF file" can be chosen too, and Close changes nothing.
    {
        frmPrnSet dlg(printer, m_dialogs);
        dlg.List1->setCurrentRow(3);
        // Close discards the row picked, while Set() on the same row switches to the PDF file.
        dlg.cmdCancel->click();
    }
    QCOMPARE(printer.name(), QStringLiteral("Photo"));
    {
        frmPrnSet dlg(printer, m_dialogs);
        dlg.List1->setCurrentRow(3);
        dlg.Set();
    }
    QCOMPARE(printer.name(), PdfFilePrinterName);
}

void tst_PrnSet::setWithNothingSelectedSaysSoAndKeepsThePrinter()
{
    CurrentPrinter printer(m_printers);
    frmPrnSet dlg(printer, m_dialogs);
    // Set with no row still closes the dialog as accepted. It shows one critical error starting
    // with the NothingSelected number and leaves Laser-2 current.
    dlg.List1->setCurrentRow(-1);
    dlg.Set();
    QCOMPARE(dlg.result(), int(QDialog::Accepted)); // closed
    QCOMPARE(m_dialogs.asked.size(), 1);
    QCOMPARE(m_dialogs.asked[0].title, QStringLiteral("Nib Error!"));
    QCOMPARE(m_dialogs.asked[0].icon, MsgIcon::Critical);
    QVERIFY(m_dialogs.asked[0].text.startsWith(QString::number(printererror::NothingSelected) + QLatin1Char(' ')));
    QCOMPARE(printer.name(), QStringLiteral("Laser-2"));
}

void tst_PrnSet::printerGoneSinceListing()
{
    CurrentPrinter printer(m_printers);
    frmPrnSet dlg(printer, m_dialogs);
    dlg.List1->setCurrentRow(0);
    // Front Desk is removed after the list was filled. Set finds it gone, reports an error naming
    // it in quotes, and keeps Laser-2.
    m_printers.remove(QStringLiteral("Front Desk"));
    dlg.Set();
    QCOMPARE(m_dialogs.asked.size(), 1);
    QVERIFY(m_dialogs.asked[0].text.contains(QStringLiteral("\"Front Desk\"")));
    QCOMPARE(printer.name(), QStringLiteral("Laser-2"));
}

void tst_PrnSet::doubleClickSetsQuietly()
{
    CurrentPrinter printer(m_printers);
    {
        frmPrnSet dlg(printer, m_dialogs);
        dlg.List1->setCurrentRow(0); // the double-click's first press selects the entry
        // The double-click signal alone sets the selected printer and accepts the dialog.
        emit dlg.List1->itemDoubleClicked(dlg.List1->item(0));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    QCOMPARE(printer.name(), QStringLiteral("Front Desk"));
    {
        frmPrnSet dlg(printer, m_dialogs);
        // SetQuietly on a printer removed since listing shows no message and keeps Front Desk from
        // the double-click above.
        m_printers.remove(QStringLiteral("Photo"));
        dlg.List1->setCurrentRow(2);
        dlg.SetQuietly();
    }
    QVERIFY(m_dialogs.asked.isEmpty());
    QCOMPARE(printer.name(), QStringLiteral("Front Desk"));
}

QTEST_MAIN(tst_PrnSet)
#include "tst_prnset.moc"
