/*
 * Runs the window's print commands. Each entry point first checks that there is a current printer,
 * then passes to PrintDocumentJob. PrintDocumentJob opens a job on the printer, takes paper and
 * orientation from the window's page setup, lays the rich text out on the device and closes the
 * job. PrintSelection prints the hidden txtInsert box's document rather than Text1's. Printer
 * Setup sets the copy count only around its own job and puts it back to 1 afterwards.
 * connectPrintCommands ties the three File menu actions to these functions.
 */
#include "printing/PrintCommands.h"

#include "app/frmMainText.h"
#include "platform/Printers.h"
#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"
#include "printing/frmPageSetup.h"
#include "printing/modPrinter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTextDocument>

bool PrintDocumentJob(frmMainText &w, const QTextDocument &doc, const QString &pdfFile)
{
    CurrentPrinter &printer = w.printer();
    PrinterError error;
    switch (printer.beginJob(w.dialogs(), &w, w.CurrentFileName, &error, pdfFile)) {
    case CurrentPrinter::JobStart::Cancelled: return false;
    case CurrentPrinter::JobStart::Failed: ShowPrintError(w.dialogs(), &w, error); return false;
    case CurrentPrinter::JobStart::Ready: break;
    }
    // Paper and orientation through the printer layer, as the preview does: a printer
    // that refuses the paper keeps its own, and its minimum margins follow the paper.
    modPrinter::PrintJob job =
        modPrinter::PrepareJob(printer, w.PageSetup, modPrinter::DocumentName(w.CurrentFileName));
    job.window = &w;
    const modPrinter::PrintResult result = modPrinter::PrintRichText(printer.device(), doc, job);
    // finishJob runs on every path past Ready and is told whether the pages went through. Its own
    // error is shown only when the printing itself did not fail, so a failed job raises one
    // message, not two.
    const bool kept = printer.finishJob(result.ok, &error);
    if (!result.ok && !result.cancelled) {
        modPrinter::ReportPrintFailure(w.dialogs(), &w, result);
        return false;
    }
    if (!kept) {
        ShowPrintError(w.dialogs(), &w, error);
        return false;
    }
    // A cancelled job that the printer closed without error arrives here and returns false without
    // any message.
    return result.ok;
}

bool PrintWholeDocument(frmMainText &w)
{
    return PrintDocumentJob(w, *w.Text1->document());
}

bool PrintSelection(frmMainText &w)
{
    // SelRTF carries the selection's formatting into the copy. The box is emptied again after the
    // job, whatever the job's outcome.
    w.txtInsert->setTextRTF(w.Text1->SelRTF());
    const bool ok = PrintDocumentJob(w, *w.txtInsert->document());
    w.txtInsert->setText(QString());
    return ok;
}

void PrintCommand(frmMainText &w)
{
    PrinterError error;
    if (!w.printer().DeviceName(&error)) {
        ShowPrintError(w.dialogs(), &w, error);
        return;
    }
    // The selection must be longer than one character. A single selected character prints the
    // whole document and asks nothing.
    if (w.Text1->SelLength() > 1) {
        switch (w.dialogs().message(&w, QStringLiteral("Do you wish to print selected text only?"),
                                    QStringLiteral("Keswin's Quillet Print Text"), MsgIcon::Question,
                                    MsgButtons::YesNoCancel)) {
        case MsgAnswer::Yes: PrintSelection(w); return;
        case MsgAnswer::No: break;
        // Cancel, or closing the message box, prints nothing.
        default: return;
        }
    }
    PrintWholeDocument(w);
}

void PrinterSetupCommand(frmMainText &w)
{
    CurrentPrinter &printer = w.printer();
    PrinterError error;
    const std::optional<QString> name = printer.DeviceName(&error);
    if (!name) {
        ShowPrintError(w.dialogs(), &w, error);
        return;
    }
    PrintSetupRequest request;
    request.printerName = *name;
    // The proposed PDF sits in the document's folder under its base name, e.g. notes/plan.txt
    // gives notes/plan.pdf. An untitled document proposes no file, so the job asks for one.
    const QFileInfo doc(w.CurrentFileName.trimmed());
    if (w.CurrentFileName != QLatin1String("Untitled"))
        request.pdfFile = doc.dir().filePath(doc.completeBaseName() + QStringLiteral(".pdf"));
    const std::optional<PrintSetupChoice> choice = w.dialogs().printSetup(&w, request);
    if (choice) {
        if (!printer.select(choice->printerName)) {
            ShowPrintError(w.dialogs(), &w, printererror::gone(choice->printerName));
        } else {
            // n copies are one job the printer copies n times.
            printer.setCopies(choice->copies);
            PrintDocumentJob(w, *w.Text1->document(), choice->pdfFile);
            // The count goes back to one copy, so later Print commands and previews print single
            // copies.
            printer.setCopies(1);
        }
    }
    w.unsetCursor();
}

void connectPrintCommands(frmMainText &w)
{
    // An action is connected only when the window has one by that name; a missing name is passed
    // over without error.
    auto on = [&w](const char *name, auto fn) {
        if (QAction *a = w.action(QLatin1String(name))) QObject::connect(a, &QAction::triggered, &w, fn);
    };
    on("xxxmnuPageSetup", [&w] { PageSetupCommand(w); });
    on("xxxmnuPrinterSetup", [&w] { PrinterSetupCommand(w); });
    on("xxxmnuPrint", [&w] { PrintCommand(w); });
}
