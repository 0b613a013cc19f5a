#pragma once
// The printers the program can print to, and the one it prints to now.
//
// Printers lists the installed printers (CUPS queues, through Qt's print support);
// tests pass a scripted one through frmMainText::Environment. CurrentPrinter is the
// printer of the run, owned by the main window: it holds the QPrinter the print
// engine paints on and asks the print system about it only when a command needs it,
// never at start-up (network printers make that slow).
//
// Lengths are twips. The QPrinter's page margins are kept at the printer's own
// minimum margins, so a QPainter on it starts at the printable area's top left,
// the origin every print coordinate of the program uses.

#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPrinter;
class QWidget;
class UserDialogs;

// The printer that writes PDF files, always listed after the installed ones.
inline const QString PdfFilePrinterName = QStringLiteral("PDF file");
constexpr int PdfFileResolution = 1200;

// What went wrong with a printer: a number of our own and a description naming the printer.
struct PrinterError {
    int number = 0;
    QString description;
};

namespace printererror {
constexpr int PrinterGone = 3001;      // the printer is no longer listed by the print system
constexpr int NoFolder = 3002;         // the PDF file's folder cannot be written
constexpr int NotReplaced = 3003;      // the finished PDF could not take the chosen name
constexpr int JobFailed = 3004;        // the job could not start or finish
constexpr int NothingSelected = 3005;  // Set pressed with no printer chosen in the list
PrinterError gone(const QString &printerName);
PrinterError noFolder(const QString &pdfPath);
PrinterError notReplaced(const QString &pdfPath);
PrinterError jobFailed(const QString &printerName, const QString &reason);
PrinterError nothingSelected();
} // namespace printererror

// "Nib Print Error!" with the critical icon: the number, a blank and the description.
void ShowPrintError(UserDialogs &dialogs, QWidget *parent, const PrinterError &error);

// The installed printers.
class Printers
{
public:
    virtual ~Printers() = default;
    // Installed printers in the print system's order ("PDF file" is not among them).
    virtual QStringList printerNames() = 0;
    // The system's default printer; empty when there is none.
    virtual QString defaultPrinterName() = 0;
    // Points device at the installed printer name. False when it is not installed.
    virtual bool attach(QPrinter &device, const QString &name) = 0;
    // Gives the attached printer the paper; false when it refuses (its paper stays).
    virtual bool setPaper(QPrinter &device, const QPageSize &size) = 0;
    // The attached printer's smallest margins for its paper and orientation, in points.
    virtual QMarginsF minimumMargins(const QPrinter &device) = 0;
};

// The real printers: CUPS through QPrinterInfo.
class CupsPrinters : public Printers
{
public:
    QStringList printerNames() override;
    QString defaultPrinterName() override;
    bool attach(QPrinter &device, const QString &name) override;
    bool setPaper(QPrinter &device, const QPageSize &size) override;
    QMarginsF minimumMargins(const QPrinter &device) override;
};

// Paper codes are the platform's numbers (1 Letter, 8 A3, 9 A4, ...).
QPageSize pageSizeForCode(int code);   // invalid for a code Qt does not know
int codeForPageSize(const QPageSize &size);

// The program's current printer.
class CurrentPrinter
{
public:
    explicit CurrentPrinter(Printers &printers);
    ~CurrentPrinter();
    CurrentPrinter(const CurrentPrinter &) = delete;
    CurrentPrinter &operator=(const CurrentPrinter &) = delete;

    // The printer's name. Fails when the printer is no longer installed: then the
    // error is filled in and the printer has already fallen back to the system's
    // default or "PDF file". "PDF file" never fails.
    std::optional<QString> DeviceName(PrinterError *error = nullptr);
    // The name without asking the print system whether it is still there.
    QString name();
    bool isPdfFile();

    // The installed printers, then "PDF file".
    QStringList printerList();
    // Makes the named printer current ("PDF file" or an installed one). False, and
    // no change, when it is not installed.
    bool select(const QString &name);

    // The device a job or a preview paints on.
    QPrinter &device();

    // Paper by code: false when the code is unknown or the printer refuses it (the
    // old paper stays). PaperSize() is the code in force.
    bool setPaperSize(int code);
    int PaperSize();
    // 1 portrait, 2 landscape.
    bool setOrientation(int orientation);
    int Orientation();
    // Copies the printer makes of a job; "PDF file" makes one.
    void setCopies(int copies);
    int Copies();

    // The paper in its orientation, the printable area and its offset from the paper's edge.
    int Width();
    int Height();
    int ScaleWidth();
    int ScaleHeight();
    int PhysicalOffsetX();
    int PhysicalOffsetY();

    // A "PDF file" job writes to a temporary name beside the chosen file and takes
    // the chosen name at the end, so an older file survives a failed or cancelled job.
    enum class JobStart { Ready, Cancelled, Failed };
    // Readies the device for one job. For "PDF file" the file is asked for ("Print to
    // PDF"), suggesting documentPath's name with ".pdf" in its folder, unless pdfPath
    // already names it. Cancel is silent.
    JobStart beginJob(UserDialogs &dialogs, QWidget *parent, const QString &documentPath, PrinterError *error,
                      const QString &pdfPath = {});
    // Ends what beginJob started: printed = the job went through. A PDF then takes
    // its name; otherwise the temporary file goes. False (with the error) when the
    // finished file could not take its name.
    bool finishJob(bool printed, PrinterError *error);
    // The file the last job wrote, for "PDF file".
    QString lastPdfFile() const { return m_lastPdf; }
    // Jobs readied so far and the copy count the last one was readied with.
    int jobCount() const { return m_jobs; }
    int lastJobCopies() const { return m_lastCopies; }

private:
    void resolve();
    void useName(const QString &name);
    void keepMinimumMargins();

    Printers &m_printers;
    std::unique_ptr<QPrinter> m_device;
    QString m_name;
    bool m_resolved = false;
    QString m_pdfTarget, m_pdfTemp, m_lastPdf;
    int m_jobs = 0;
    int m_lastCopies = 0;
};
