/*
 * Implements the dialog interface with Qt's stock dialogs, translating the program's icon, button
 * and answer enums to and from QMessageBox values, and turning a cancelled dialog into nullopt.
 * Print setup works on a printer object local to the call and reports back only a printer name, a
 * PDF file and a copy count. toQtFilter converts pipe-separated filter strings into Qt's ";;"
 * form.
 */
#include "platform/UserDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

MsgAnswer QtUserDialogs::message(QWidget *parent, const QString &text, const QString &title, MsgIcon icon,
                                 MsgButtons buttons)
{
    QMessageBox box(parent);
    // Messages carry file names: a name that looks like HTML must not be rendered (or load what it names).
    box.setTextFormat(Qt::PlainText);
    // CR LF is one line break, as the messages are written.
    box.setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    box.setWindowTitle(title);
    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    box.setAccessibleName(title);
    // Yes, No, Retry and Ok map straight back. Any other result, such as Cancel, falls to the
    // default: Ok when the box offered only Ok, otherwise Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Ok: return MsgAnswer::Ok;
    default: return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
}

std::optional<QString> QtUserDialogs::input(QWidget *parent, const QString &prompt, const QString &title,
                                            const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // ok is false only when the user cancelled; an accepted empty text still comes back as an
    // empty string, not nullopt.
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> QtUserDialogs::openFile(QWidget *parent, const FileDialogRequest &r)
{
    // The filter chosen in the dialog is written into this local copy and then dropped; the
    // request only picks the filter shown first.
    QString selected = r.selectedFilter;
    const QString path = QFileDialog::getOpenFileName(parent, r.title, r.fileName, r.filter, &selected);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<QString> QtUserDialogs::saveFile(QWidget *parent, const FileDialogRequest &r)
{
    QString selected = r.selectedFilter;
    const QString path = QFileDialog::getSaveFileName(
        parent, r.title, r.fileName, r.filter, &selected,
        r.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

std::optional<PrintSetupChoice> QtUserDialogs::printSetup(QWidget *parent, const PrintSetupRequest &r)
{
    // A printer of the dialog's own: what it changes reaches the program only through the choice.
    QPrinter printer(QPrinter::HighResolution);
    // "PDF file" is the name used for printing to a file. The same literal is written back below,
    // so a PDF choice round-trips between request and choice.
    if (r.printerName == QLatin1String("PDF file")) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(r.pdfFile);
    } else {
        printer.setPrinterName(r.printerName);
    }
    QPrintDialog dlg(&printer, parent);
    // The choice carries no page range or selection, so those options are hidden. Printing to a
    // file stays offered.
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    PrintSetupChoice c;
    // The user may have switched between a printer and a file, so the printer's output format
    // decides which fields are filled, not the request.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        c.printerName = QStringLiteral("PDF file");
        c.pdfFile = printer.outputFileName();
    } else {
        c.printerName = printer.printerName();
    }
    // The copy count is clamped to at least one.
    c.copies = std::max(1, printer.copyCount());
    return c;
}

QString toQtFilter(const QString &pipeFilter)
{
    // Example: "Rich Text (*.rtf)|*.rtf|Text|*.txt;*.asc" splits into four parts. The pairs give
    // "Rich Text (*.rtf)" and "Text (*.txt *.asc)", joined as "Rich Text (*.rtf);;Text (*.txt
    // *.asc)".
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are read in name/pattern pairs. A trailing name without patterns is dropped, and an
    // empty filter splits into one empty part, giving an empty result.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses of the name: make sure they are there.
        if (!name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (%1)").arg(patterns);
        else
            name = name.left(name.lastIndexOf(QLatin1Char('('))) + QStringLiteral("(%1)").arg(patterns);
        // A name that already has parentheses gets its last parenthesised part replaced by the
        // real patterns, so the shown patterns match the ones Qt applies; "Docs (*.doc)" with
        // "*.doc;*.rtf" becomes "Docs (*.doc *.rtf)".
        out << name;
    }
    return out.join(QStringLiteral(";;"));
}
