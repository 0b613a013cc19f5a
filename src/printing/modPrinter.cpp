/*
 * Turns the page setup into a print job, works out in twips where text may go on the printer's
 * page, and runs the job. The rich-text formatter lays the document out once, then each page is
 * drawn between its header and footer lines, with a progress dialog and Cancel after a delay.
 * runJob keeps a fixed order: apply paper, compute geometry, lay out, begin painting, loop over
 * pages, release the layout, then abort or finish and hand the spool over. Failures come back as a
 * PrintResult holding an error number and a reason, which ReportPrintFailure shows.
 */
#include "printing/modPrinter.h"

#include "platform/FormatRange.h"
#include "platform/PrintSpool.h"
#include "printing/FastCompression.h"
#include "platform/UserDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QTextDocument>

#include "platform/Printers.h"

// Ties the "job not started" code to the printer layer's job-failure number, so both report the
// same value.
static_assert(modPrinter::kErrJobNotStarted == printererror::JobFailed);

#include <cmath>

namespace modPrinter {

// ---------------------------------------------------------------- header and footer codes

QString DocumentName(const QString &currentFileName)
{
    // Empty and "Untitled" both give "Untitled"; otherwise the text after the last slash or
    // backslash is returned, so "C:\docs\a.txt" gives "a.txt" and a path ending in a slash gives
    // an empty name.
    const QString path = currentFileName.trimmed();
    if (path.isEmpty() || path == QLatin1String("Untitled")) return QStringLiteral("Untitled");
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? path : path.mid(slash + 1);
}

namespace {

// "h:mm AM/PM" whatever the locale: the hour without a leading zero.
QString clockTime(const QTime &t)
{
    // For example, 0:05 gives "12:05 AM", 12:00 gives "12:00 PM" and 13:07 gives "1:07 PM".
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// Only the first occurrence is replaced; the return value tells the alignment codes whether they
// were present.
bool replaceFirst(QString &line, QLatin1String code, const QString &with)
{
    const qsizetype at = line.indexOf(code, 0, Qt::CaseSensitive);
    if (at < 0) return false;
    line.replace(at, code.size(), with);
    return true;
}

} // namespace

HeaderFooterLine ExpandHeaderFooter(const QString &templ, qint32 pageNumber, const QString &documentName,
                                    const Clock &clock, const QLocale &locale)
{
    // A clock supplied with the job gives a fixed time; otherwise the real time is used. Each call
    // reads the clock again, so &d and &t are read separately.
    auto now = [&clock] { return clock ? clock() : QDateTime::currentDateTime(); };
    HeaderFooterLine out{templ, 0};
    QString &line = out.text;
    // The number is preceded by a space, so "Page&p" on page 3 gives "Page 3". A second "&p" stays
    // as literal text.
    replaceFirst(line, QLatin1String("&p"), QLatin1Char(' ') + QString::number(pageNumber));
    replaceFirst(line, QLatin1String("&f"), documentName);
    // The contains check means the clock is read only when the code is present.
    if (line.contains(QLatin1String("&d")))
        replaceFirst(line, QLatin1String("&d"), locale.toString(now().date(), QStringLiteral("dddd, MMMM dd, yyyy")));
    if (line.contains(QLatin1String("&t"))) replaceFirst(line, QLatin1String("&t"), clockTime(now().time()));
    // These codes are removed and checked in the order r, c, l, so the last one found wins: "&r&l"
    // gives align 0.
    if (replaceFirst(line, QLatin1String("&r"), QString())) out.align = 2;
    if (replaceFirst(line, QLatin1String("&c"), QString())) out.align = 1;
    if (replaceFirst(line, QLatin1String("&l"), QString())) out.align = 0;
    return out;
}

double HeaderFooterX(int align, double left, double right, double c)
{
    switch (align) {
    // c is the line's width. With left 1440, right 10080 and c 2000, centring gives 1440 + (8640 -
    // 2000) / 2 = 4760, and right alignment gives 8080.
    case 1: return left + (right - left - c) / 2;
    case 2: return right - c;
    default: return left;
    }
}

// ---------------------------------------------------------------- page geometry

PrintJob JobFromPageSetup(const ModIniSettings::PrintOptions &setup, const QString &documentName)
{
    PrintJob job;
    job.left = setup.PrintLeft;
    job.top = setup.PrintTop;
    job.right = setup.PrintRight;
    job.bottom = setup.PrintBottom;
    job.header = setup.PrintHeader;
    job.footer = setup.PrintFooter;
    job.documentName = documentName;
    job.paperSize = setup.PrintPaperSize;
    job.paperWidth = setup.PaperWidth;
    job.paperHeight = setup.PaperHeight;
    job.orientation = setup.PrintOrientation;
    return job;
}

PrintJob PrepareJob(CurrentPrinter &printer, const ModIniSettings::PrintOptions &setup, const QString &documentName)
{
    // The paper and orientation go to the printer at once and are then cleared from the job, so
    // runJob, which applies them only when they are set, does not apply them again.
    printer.setPaperSize(setup.PrintPaperSize);
    printer.setOrientation(setup.PrintOrientation);
    PrintJob job = JobFromPageSetup(setup, documentName);
    job.paperSize.reset();
    job.orientation.reset();
    return job;
}

QPageSize PaperFor(qint16 paperCode, double widthInches, double heightInches)
{
    // QPageSize::id maps a Windows paper code to Qt's id; unknown codes give Custom, which uses
    // the stored inches.
    const QPageSize::PageSizeId id = QPageSize::id(int(paperCode));
    if (id != QPageSize::Custom) return QPageSize(id);
    // Zero, negative or NaN sizes (the negated form catches NaN) and sizes over 1000 inches fall
    // back to Letter.
    if (!(widthInches > 0) || !(heightInches > 0) || widthInches > 1000 || heightInches > 1000)
        return QPageSize(QPageSize::Letter);
    return QPageSize(QSizeF(widthInches, heightInches), QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

void ApplyPaperAndOrientation(QPrinter &printer, qint16 paperSize, double paperWidth, double paperHeight,
                              qint16 orientation)
{
    printer.setPageSize(PaperFor(paperSize, paperWidth, paperHeight));
    // Only 2 means landscape; any other value means portrait.
    printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PageGeometry PageGeometryFor(QPrinter &printer, qint32 left, qint32 top, qint32 right, qint32 bottom)
{
    // The painting origin is the printable area's corner: the page margins, which the
    // printer layer keeps at the device's minimum margins (none for a PDF).
    printer.setFullPage(false);
    const QPageLayout layout = printer.pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    // One point is 20 twips, so 72 points becomes 1440.
    auto twips = [](double points) { return qint64(std::llround(points * 20)); };
    PageGeometry g;
    g.offsetX = int(twips(paint.left() - paper.left()));
    g.offsetY = int(twips(paint.top() - paper.top()));
    const qint64 width = twips(paper.width()), height = twips(paper.height());
    auto clampInt = [](qint64 v) { return int(std::clamp<qint64>(v, -100000000, 100000000)); };
    // Margins are measured from the paper's edge, and the offsets move them into painter
    // coordinates: a 1440 left margin with a 360 offset gives l = 1080.
    const qint64 l = qint64(left) - g.offsetX, t = qint64(top) - g.offsetY;
    const qint64 r = width - right - g.offsetX, b = height - bottom - g.offsetY;
    // A QRect built from two points includes both corners, hence the -1 so that the width is r -
    // l. The clamps keep extreme margins within int.
    g.drawRect = QRect(QPoint(clampInt(l), clampInt(t)), QPoint(clampInt(r) - 1, clampInt(b) - 1));
    // Margins that meet or cross leave an empty rectangle at the top-left corner.
    if (r <= l || b <= t) g.drawRect = QRect(clampInt(l), clampInt(t), 0, 0);
    g.pageRect = QRect(0, 0, int(twips(paint.width())), int(twips(paint.height())));
    return g;
}

// ---------------------------------------------------------------- header and footer lines

namespace {

void printLine(QPainter &p, const PrintJob &job, const QString &templ, qint32 pageNumber, const QRect &drawRect,
               bool header)
{
    // An empty template draws nothing.
    if (templ.isEmpty() || !p.device()) return;
    const HeaderFooterLine line = ExpandHeaderFooter(templ, pageNumber, job.documentName, job.clock, job.locale);
    QPaintDevice *device = p.device();
    const double dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    const QFontMetricsF fm(font, device);
    // The width is measured in device pixels and converted to twips, the units HeaderFooterX and
    // drawRect use.
    const double c = std::round(fm.horizontalAdvance(line.text) * 1440.0 / dpiX);
    const double x = HeaderFooterX(line.align, drawRect.left(), drawRect.left() + drawRect.width(), c);
    // The line's top, a quarter inch above or below the text.
    const double y = header ? drawRect.top() - 360.0 : drawRect.top() + drawRect.height() + 360.0;
    // save and restore keep the formatter's own font and pen unaffected by the line.
    p.save();
    p.setFont(QFont(font, device));
    p.setPen(Qt::black);
    // The twips are converted back to device pixels, and the ascent is added because drawText
    // places text by its baseline while y is the line's top.
    p.drawText(QPointF(x * dpiX / 1440.0, y * dpiY / 1440.0 + fm.ascent()), line.text);
    p.restore();
}

} // namespace

void PrintHeaderLine(QPainter &p, const PrintJob &job, qint32 pageNumber, const QRect &drawRect)
{
    printLine(p, job, job.header, pageNumber, drawRect, true);
}

void PrintFooterLine(QPainter &p, const PrintJob &job, qint32 pageNumber, const QRect &drawRect)
{
    printLine(p, job, job.footer, pageNumber, drawRect, false);
}

// ---------------------------------------------------------------- the job

namespace {

// While a job runs: the busy cursor, and after about a second "Printing page n of m"
// with Cancel, window-modal over the job's window so nothing else takes input.
class JobFeedback
{
public:
    // A null window turns feedback off entirely: no busy cursor, no dialog, and page always
    // returns true.
    JobFeedback(QWidget *window, int afterMs) : m_window(window), m_afterMs(afterMs)
    {
        if (!m_window) return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_clock.start();
    }
    ~JobFeedback()
    {
        if (!m_window) return;
        delete m_dialog;
        QGuiApplication::restoreOverrideCursor();
    }
    // Before page n of m; false once the user has cancelled.
    bool page(int n, int m)
    {
        if (!m_window) return true;
        // The dialog is created on the first page call after the delay, so short jobs show only
        // the busy cursor.
        if (!m_dialog && m_clock.elapsed() >= m_afterMs) {
            m_dialog = new QProgressDialog(m_window);
            m_dialog->setObjectName(QStringLiteral("PrintProgress"));
            m_dialog->setWindowTitle(QGuiApplication::applicationDisplayName());
            m_dialog->setWindowModality(Qt::WindowModal);
            m_dialog->setMinimumDuration(0);
            m_dialog->setAutoClose(false);
            m_dialog->setAutoReset(false);
            // max keeps the range at least one wide when the page count is zero.
            m_dialog->setRange(0, std::max(1, m));
            m_dialog->show();
        }
        if (!m_dialog) return true;
        m_dialog->setLabelText(QStringLiteral("Printing page %1 of %2").arg(n).arg(m));
        // The value is the number of pages already done, n - 1, capped at m.
        m_dialog->setValue(std::min(n - 1, m));
        // Processing events lets a Cancel click register. The dialog may be destroyed meanwhile,
        // which the guarded pointer turns into null, hence the check on the next line.
        QCoreApplication::processEvents();
        return m_dialog && !m_dialog->wasCanceled();
    }

private:
    QWidget *m_window;
    int m_afterMs;
    QElapsedTimer m_clock;
    QPointer<QProgressDialog> m_dialog;
};

QString describePrinter(const QPrinter &printer)
{
    // Output counts as PDF when the format is PDF or an output file name is set.
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return QStringLiteral("the PDF file \"%1\"").arg(printer.outputFileName());
    return QStringLiteral("the printer \"%1\"").arg(printer.printerName());
}

PrintResult runJob(QPrinter &printer, richedit::RichTextFormatter &formatter, const PrintJob &job)
{
    PrintResult result;
    // A paper size brings its orientation along, defaulting to 1 (portrait); without one, only a
    // given orientation is applied.
    if (job.paperSize)
        ApplyPaperAndOrientation(printer, *job.paperSize, job.paperWidth, job.paperHeight, job.orientation.value_or(1));
    else if (job.orientation)
        printer.setPageOrientation(*job.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    const PageGeometry g = PageGeometryFor(printer, job.left, job.top, job.right, job.bottom);
    // Returns before any layout or painting is done.
    if (!g.hasRoom()) {
        result.errorNumber = kErrNoRoom;
        result.reason = QStringLiteral("The margins leave no room for text on this paper.");
        return result;
    }

    JobFeedback feedback(job.window, job.progressAfterMs);
    richedit::FormatRangeRecord record;
    record.hdcTarget = &printer;
    record.rc = g.drawRect;
    record.rcPage = g.pageRect;
    formatter.formatRange(false, &record);   // lays the text out and finds the pages
    const int length = formatter.textLength();
    // At least 1, so empty text still reads "page 1 of 1".
    const int total = std::max(1, formatter.pageCount());

    // Qt's printers write PDF (a file, or the job CUPS is sent); the default level of
    // its compression is the single largest cost of a long job.
    const FastCompression fastCompression;
    const QString where = describePrinter(printer);
    // A print system's job is handed over only once complete: a cancelled one is never sent
    // (unless no spool file could be made, when Qt sends the job itself as it always did).
    PrintSpool spool(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        // Releases the layout made above before returning, just as the end of the loop does.
        formatter.formatRange(false, nullptr);
        result.errorNumber = kErrJobNotStarted;
        result.reason = QStringLiteral("The job could not start on %1.").arg(where);
        return result;
    }
    record.hdc = &painter;
    qint32 pageNumber = 1;
    int first = 0;
    for (;;) {
        // Cancel is checked before every page, the first included, so a job cancelled at once
        // prints nothing.
        if (!feedback.page(pageNumber, total)) {
            result.cancelled = true;
            break;
        }
        PrintHeaderLine(painter, job, pageNumber, g.drawRect);
        record.chrg.cpMin = first;
        // The reply is the first character not yet printed; it becomes the next page's cpMin.
        const int reply = formatter.formatRange(true, &record);
        PrintFooterLine(painter, job, pageNumber, g.drawRect);
        ++pageNumber;
        ++result.pages;
        // The last page, or one that took nothing: the job ends either way.
        if (reply >= length || reply <= first) break;
        first = reply;
        // A new page is started only between pages, so the job never ends with a blank page.
        printer.newPage();
    }
    // The layout is released on every path that leaves the loop.
    formatter.formatRange(false, nullptr);

    if (result.cancelled) {
        printer.abort();
        painter.end();
        // Qt's PDF writer cannot withdraw what it has begun: leave no partial file.
        if (!printer.outputFileName().isEmpty()) QFile::remove(printer.outputFileName());
        result.reason = QStringLiteral("Cancelled.");
        return result;
    }
    // The job fails if ending the painter fails or the printer has fallen into its error state.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        result.errorNumber = kErrJobNotFinished;
        result.reason = QStringLiteral("The job could not be finished on %1.").arg(where);
        return result;
    }
    // The spool is submitted only after painting has ended cleanly; a non-empty reply is the
    // reason it failed.
    if (const QString why = spool.submit(); !why.isEmpty()) {
        result.errorNumber = kErrJobNotFinished;
        result.reason = QStringLiteral("The job could not be finished on %1: %2").arg(where, why);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

PrintResult PrintRichText(QPrinter &printer, const QTextDocument &doc, const PrintJob &job)
{
    richedit::RichTextFormatter formatter(doc);
    return runJob(printer, formatter, job);
}

PrintResult PrintOwnedDocument(QPrinter &printer, QTextDocument &doc, const PrintJob &job)
{
    // Same job as PrintRichText, but the formatter is made by adopt from a document that may be
    // modified; it lasts until the return.
    const auto formatter = richedit::RichTextFormatter::adopt(doc);
    return runJob(printer, *formatter, job);
}

void ReportPrintFailure(UserDialogs &dialogs, QWidget *parent, const PrintResult &result)
{
    // The message reads as the error number, a space and then the reason.
    dialogs.message(parent, QString::number(result.errorNumber) + QLatin1Char(' ') + result.reason,
                    QStringLiteral("Nib Print Error!"), MsgIcon::Critical);
}

} // namespace modPrinter
