/*
 * Chooses and drives the printer a document prints to. CupsPrinters wraps Qt's CUPS queries, and
 * the free functions turn paper codes into page sizes and back. CurrentPrinter owns one QPrinter,
 * created lazily by resolve(), which most accessors call first; it is attached either to a CUPS
 * queue or to the PDF-file pseudo printer. After each change of printer, paper or orientation, the
 * margins are reset to the device minimum. A PDF job writes to a hidden temporary file beside its
 * target, and finishJob renames that file over the target or removes it.
 */
#include "platform/Printers.h"

#include "platform/UserDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cmath>
#include <filesystem>
#include <system_error>

// ---------------------------------------------------------------- errors

namespace printererror {

PrinterError gone(const QString &printerName)
{
    return {PrinterGone, QStringLiteral("The printer \"%1\" is no longer installed, or the print service is not running.")
                             .arg(printerName)};
}

PrinterError noFolder(const QString &pdfPath)
{
    return {NoFolder, QStringLiteral("The PDF file \"%1\" cannot be written: its folder is missing or read-only.")
                          .arg(QDir::toNativeSeparators(pdfPath))};
}

PrinterError notReplaced(const QString &pdfPath)
{
    return {NotReplaced, QStringLiteral("The printed PDF could not be saved as \"%1\"; any older file is unchanged.")
                             .arg(QDir::toNativeSeparators(pdfPath))};
}

PrinterError jobFailed(const QString &printerName, const QString &reason)
{
    return {JobFailed, QStringLiteral("The printer \"%1\" did not print the document: %2").arg(printerName, reason)};
}

PrinterError nothingSelected()
{
    return {NothingSelected, QStringLiteral("No printer is selected in the list; the printer was not changed.")};
}

} // namespace printererror

void ShowPrintError(UserDialogs &dialogs, QWidget *parent, const PrinterError &error)
{
    // The message starts with the error's number, followed by a space and the description.
    dialogs.message(parent, QString::number(error.number) + QLatin1Char(' ') + error.description,
                    QStringLiteral("Nib Print Error!"), MsgIcon::Critical, MsgButtons::Ok);
}

// ---------------------------------------------------------------- CUPS

QStringList CupsPrinters::printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString CupsPrinters::defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

bool CupsPrinters::attach(QPrinter &device, const QString &name)
{
    // Names CUPS does not list are refused before the device is touched.
    if (name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name)) return false;
    device.setOutputFileName(QString());
    device.setOutputFormat(QPrinter::NativeFormat);
    device.setPrinterName(name);
    // Both values are read back, because Qt may not take the format or the name; either mismatch
    // counts as failure.
    return device.outputFormat() == QPrinter::NativeFormat && device.printerName() == name;
}

bool CupsPrinters::setPaper(QPrinter &device, const QPageSize &size)
{
    // Qt hands any size to CUPS as a custom one; a printer that lists its papers and
    // takes no custom ones refuses the others.
    const QPrinterInfo info(device);
    if (!info.isNull() && !info.supportsCustomPageSizes()) {
        const QList<QPageSize> sizes = info.supportedPageSizes();
        // An empty list of papers is taken as no restriction.
        bool listed = sizes.isEmpty();
        for (const QPageSize &s : sizes)
            if (s.isEquivalentTo(size)) listed = true;
        if (!listed) return false;
    }
    return device.setPageSize(size);
}

QMarginsF CupsPrinters::minimumMargins(const QPrinter &device)
{
    return device.pageLayout().minimumMargins();
}

// ---------------------------------------------------------------- paper codes

QPageSize pageSizeForCode(int code)
{
    const QPageSize::PageSizeId id = QPageSize::id(code);
    // An unknown code maps to Custom and comes back as an invalid size, which setPaperSize
    // refuses.
    if (id == QPageSize::Custom) return QPageSize();
    return QPageSize(id);
}

int codeForPageSize(const QPageSize &size)
{
    return size.isValid() ? size.windowsId() : 0;
}

// ---------------------------------------------------------------- the current printer

CurrentPrinter::CurrentPrinter(Printers &printers) : m_printers(printers) {}

CurrentPrinter::~CurrentPrinter()
{
    // A PDF job still open at destruction would otherwise leave its temporary file behind.
    if (!m_pdfTemp.isEmpty()) QFile::remove(m_pdfTemp);
}

void CurrentPrinter::resolve()
{
    if (m_resolved) return;
    m_resolved = true;
    // QPrinter asks CUPS for its default as it is built: that waits until a command needs it.
    m_device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QString def = m_printers.defaultPrinterName();
    // Falls back to the PDF file when there is no default printer or it cannot be attached.
    useName(!def.isEmpty() && m_printers.attach(*m_device, def) ? def : PdfFilePrinterName);
}

void CurrentPrinter::useName(const QString &name)
{
    m_name = name;
    if (name == PdfFilePrinterName) {
        // Paper and orientation are read before the format changes so that the PDF device keeps
        // them; an invalid paper becomes Letter.
        const QPageSize paper = m_device->pageLayout().pageSize();
        const QPageLayout::Orientation orientation = m_device->pageLayout().orientation();
        m_device->setOutputFormat(QPrinter::PdfFormat);
        m_device->setResolution(PdfFileResolution);
        m_device->setCopyCount(1);
        m_device->setPageSize(paper.isValid() ? paper : QPageSize(QPageSize::Letter));
        m_device->setPageOrientation(orientation);
    }
    m_device->setFullPage(false);
    keepMinimumMargins();
}

void CurrentPrinter::keepMinimumMargins()
{
    // The PDF file gets zero margins; a queue gets its minimum margins, in points.
    const QMarginsF min = isPdfFile() ? QMarginsF() : m_printers.minimumMargins(*m_device);
    m_device->setPageMargins(min, QPageLayout::Point);
}

std::optional<QString> CurrentPrinter::DeviceName(PrinterError *error)
{
    resolve();
    // The PDF file is always available; a queue must still be listed.
    if (m_name == PdfFilePrinterName || m_printers.printerNames().contains(m_name)) return m_name;
    const PrinterError e = printererror::gone(m_name);
    if (error) *error = e;
    // Page Setup, where another printer is chosen, is one of the blocked commands:
    // fall back so the next try works.
    const QString def = m_printers.defaultPrinterName();
    // The check def != m_name avoids attaching the same vanished printer again.
    useName(!def.isEmpty() && def != m_name && m_printers.attach(*m_device, def) ? def : PdfFilePrinterName);
    return std::nullopt;
}

QString CurrentPrinter::name()
{
    resolve();
    return m_name;
}

bool CurrentPrinter::isPdfFile()
{
    return name() == PdfFilePrinterName;
}

QStringList CurrentPrinter::printerList()
{
    QStringList names = m_printers.printerNames();
    // The PDF entry is removed and appended, so it appears exactly once and last.
    names.removeAll(PdfFilePrinterName);
    names << PdfFilePrinterName;
    return names;
}

bool CurrentPrinter::select(const QString &printerName)
{
    resolve();
    if (printerName == PdfFilePrinterName) {
        useName(printerName);
        return true;
    }
    if (!m_printers.attach(*m_device, printerName)) {
        // attach may have touched the device: put the current printer back.
        if (m_name != PdfFilePrinterName && !m_printers.attach(*m_device, m_name)) m_name = PdfFilePrinterName;
        // If the fallback went to the PDF file, useName also reapplies its format and margins.
        useName(m_name);
        return false;
    }
    // The new printer keeps its own paper until Page Setup or Printer Setup gives it ours.
    useName(printerName);
    return true;
}

QPrinter &CurrentPrinter::device()
{
    resolve();
    return *m_device;
}

bool CurrentPrinter::setPaperSize(int code)
{
    resolve();
    const QPageSize size = pageSizeForCode(code);
    // An unknown code changes nothing and returns false.
    if (!size.isValid()) return false;
    bool ok = false;
    if (isPdfFile())
        ok = m_device->setPageSize(size);
    else
        ok = m_printers.setPaper(*m_device, size);
    // The margins are reset even when the paper was refused.
    keepMinimumMargins();
    return ok;
}

int CurrentPrinter::PaperSize()
{
    resolve();
    return codeForPageSize(m_device->pageLayout().pageSize());
}

bool CurrentPrinter::setOrientation(int orientation)
{
    resolve();
    // Only 2 means landscape; any other value, including 0, means portrait. Orientation() reports
    // 2 or 1.
    const bool ok =
        m_device->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    keepMinimumMargins();
    return ok;
}

int CurrentPrinter::Orientation()
{
    resolve();
    return m_device->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

void CurrentPrinter::setCopies(int copies)
{
    resolve();
    // The PDF file always prints one copy; for a queue, 0 or a negative count becomes 1.
    m_device->setCopyCount(isPdfFile() ? 1 : std::max(1, copies));
}

int CurrentPrinter::Copies()
{
    resolve();
    return m_device->copyCount();
}

static int twips(qreal points)
{
    // One point is 20 twips, rounded to the nearest: a Letter width of 612 points gives 12240.
    return int(std::lround(points * 20));
}

int CurrentPrinter::Width()
{
    return twips(device().pageLayout().fullRect(QPageLayout::Point).width());
}

int CurrentPrinter::Height()
{
    return twips(device().pageLayout().fullRect(QPageLayout::Point).height());
}

// Width and Height measure the whole sheet, the Scale values the area inside the margins, and the
// offsets the top-left margins.
int CurrentPrinter::ScaleWidth()
{
    return twips(device().pageLayout().paintRect(QPageLayout::Point).width());
}

int CurrentPrinter::ScaleHeight()
{
    return twips(device().pageLayout().paintRect(QPageLayout::Point).height());
}

int CurrentPrinter::PhysicalOffsetX()
{
    return twips(device().pageLayout().paintRect(QPageLayout::Point).left());
}

int CurrentPrinter::PhysicalOffsetY()
{
    return twips(device().pageLayout().paintRect(QPageLayout::Point).top());
}

// ---------------------------------------------------------------- jobs

static QString suggestedPdfName(const QString &documentPath)
{
    const QString trimmed = documentPath.trimmed();
    // An empty or "Untitled" path suggests Untitled.pdf in the home folder. Otherwise only the
    // last suffix is replaced in the same folder: /a/letter.v2.rtf gives /a/letter.v2.pdf.
    if (trimmed.isEmpty() || trimmed == QLatin1String("Untitled"))
        return QDir::home().filePath(QStringLiteral("Untitled.pdf"));
    const QFileInfo fi(trimmed);
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".pdf"));
}

CurrentPrinter::JobStart CurrentPrinter::beginJob(UserDialogs &dialogs, QWidget *parent, const QString &documentPath,
                                                   PrinterError *error, const QString &pdfPath)
{
    resolve();
    // A PDF job left unfinished is discarded before a new one starts.
    if (!m_pdfTemp.isEmpty()) finishJob(false, nullptr);
    if (!isPdfFile()) {
        ++m_jobs;
        m_lastCopies = m_device->copyCount();
        return JobStart::Ready;
    }
    QString target = pdfPath;
    if (target.isEmpty()) {
        FileDialogRequest r;
        r.title = QStringLiteral("Print to PDF");
        r.filter = QStringLiteral("PDF Files (*.pdf)");
        r.selectedFilter = r.filter;
        r.fileName = suggestedPdfName(documentPath);
        const std::optional<QString> chosen = dialogs.saveFile(parent, r);
        // A dismissed dialog or an empty name cancels the job without an error.
        if (!chosen || chosen->isEmpty()) return JobStart::Cancelled;
        target = *chosen;
    }
    const QFileInfo fi(target);
    // The hidden temporary name sits in the target's own folder, for example .report.pdf.XXXXXX,
    // so the final rename stays within one file system. If it cannot be created, the folder is
    // missing or read-only.
    QTemporaryFile temp(fi.dir().filePath(QStringLiteral(".") + fi.fileName() + QStringLiteral(".XXXXXX")));
    // Auto-remove is off, so the file survives this object; finishJob or the destructor removes
    // it.
    temp.setAutoRemove(false);
    if (!temp.open()) {
        if (error) *error = printererror::noFolder(target);
        return JobStart::Failed;
    }
    m_pdfTemp = temp.fileName();
    m_pdfTarget = fi.absoluteFilePath();
    temp.close();
    m_device->setOutputFormat(QPrinter::PdfFormat);
    m_device->setOutputFileName(m_pdfTemp);
    m_device->setCopyCount(1);
    ++m_jobs;
    m_lastCopies = 1;
    return JobStart::Ready;
}

bool CurrentPrinter::finishJob(bool printed, PrinterError *error)
{
    // Queue jobs keep no file, so there is nothing to finish.
    if (m_pdfTemp.isEmpty()) return true;
    const QString temp = m_pdfTemp, target = m_pdfTarget;
    // The job state is cleared before the outcome is known, so a failed rename never leaves a job
    // open.
    m_pdfTemp.clear();
    m_pdfTarget.clear();
    if (!printed) {
        QFile::remove(temp);
        return true;
    }
    // rename() replaces the old file in one step: it is never left half-written or gone.
    std::error_code ec;
    std::filesystem::rename(temp.toStdString(), target.toStdString(), ec);
    if (ec) {
        // The temporary file goes and the target stays as it was.
        QFile::remove(temp);
        if (error) *error = printererror::notReplaced(target);
        return false;
    }
    // m_lastPdf only ever holds a file that was saved in full.
    m_lastPdf = target;
    return true;
}
