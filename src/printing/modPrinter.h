#pragma once
// Printing rich text: header and footer codes, the print job, and the page
// geometry the job and the preview share.
//
// How a command of the window prints (Print, Print selection, Printer Setup, the
// preview's Print):
//
//     CurrentPrinter &cp = w.printer();                 // DeviceName() checked, beginJob() done
//     modPrinter::PrintJob job = modPrinter::PrepareJob(cp, w.PageSetup, modPrinter::DocumentName(w.CurrentFileName));
//     job.window = &w;                                  // busy cursor, progress, Cancel
//     const modPrinter::PrintResult r = modPrinter::PrintRichText(cp.device(), *w.Text1->document(), job);
//     cp.finishJob(r.ok, ...);
//     if (!r.ok && !r.cancelled) modPrinter::ReportPrintFailure(w.dialogs(), &w, r);
//
// PrepareJob gives the page setup's paper and orientation to the current printer
// through the printer layer (a refusal is ignored) before anything is laid out.
// Without a window (the command line) JobFromPageSetup carries them instead and
// PrintRichText gives them to the QPrinter itself. The document is never changed:
// the job lays out a copy of it for the printer. A cancelled job leaves no output
// file (QPrinter::abort, then the file the printer was writing is removed).

#include "settings/ModIniSettings.h"

#include <QDateTime>
#include <QLocale>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class CurrentPrinter;
class QPageSize;
class QPainter;
class QPrinter;
class QTextDocument;
class QWidget;
class UserDialogs;

namespace modPrinter {

// ---------------------------------------------------------------- header and footer codes

using Clock = std::function<QDateTime()>;

struct HeaderFooterLine {
    QString text;
    int align = 0;           // HeaderFooterAlign: 0 left, 1 centre, 2 right
};

// The document's name for "&f" and the preview's caption: the trimmed path after its
// last folder separator, or "Untitled".
QString DocumentName(const QString &currentFileName);

// Expands "&p", "&f", "&d", "&t", "&r", "&c", "&l" in that order, each at its first
// occurrence only; later codes also search what earlier ones put in. The clock is
// read once for "&d" and once more for "&t".
HeaderFooterLine ExpandHeaderFooter(const QString &templ, qint32 pageNumber, const QString &documentName,
                                    const Clock &clock, const QLocale &locale);

// Left edge of a header or footer line c twips wide in the text's column [left, right].
double HeaderFooterX(int align, double left, double right, double c);

// ---------------------------------------------------------------- the job

struct PrintJob {
    qint32 left = 1440, top = 1440, right = 1440, bottom = 1440;   // margins from the paper's edges, twips
    QString header, footer;                                          // templates
    QString documentName = QStringLiteral("Untitled");               // "&f"
    // Paper and orientation given to the printer first; unset = the printer's own.
    std::optional<qint16> paperSize;      // paper code
    double paperWidth = 8.5, paperHeight = 11;   // inches, for a code the printer does not know
    std::optional<qint16> orientation;   // 1 portrait, 2 landscape
    // Busy cursor, blocked input and, after about a second, "Printing page n of m" with
    // Cancel, over this window. Null: none of these (the command line).
    QWidget *window = nullptr;
    int progressAfterMs = 1000;          // how long a job runs before its progress shows
    Clock clock;                          // null: the system clock
    QLocale locale;                       // "&d" names
};

struct PrintResult {
    bool ok = false;
    bool cancelled = false;      // the user pressed Cancel: nothing was sent
    int errorNumber = 0;         // for the "number, blank, description" message
    QString reason;
    int pages = 0;               // pages printed
};

// Error numbers of failed jobs, beside the printer layer's own (printererror::).
inline constexpr int kErrJobNotStarted = 3004;    // printererror::JobFailed
inline constexpr int kErrJobNotFinished = 3004;
inline constexpr int kErrNoRoom = 3010;

// The four margins, templates, paper and orientation of the page setup.
PrintJob JobFromPageSetup(const ModIniSettings::PrintOptions &setup, const QString &documentName);

// The same for the window's commands: paper and orientation go to the current printer
// now, through the printer layer, and the job leaves them as they are.
PrintJob PrepareJob(CurrentPrinter &printer, const ModIniSettings::PrintOptions &setup, const QString &documentName);

// The paper a code stands for: Qt's size for a code it knows, else a custom page of
// width x height inches (portrait).
QPageSize PaperFor(qint16 paperCode, double widthInches, double heightInches);

// Paper and orientation of the page setup to the printer; a refusal is ignored.
void ApplyPaperAndOrientation(QPrinter &printer, qint16 paperSize, double paperWidth, double paperHeight,
                              qint16 orientation);

// The page geometry of a job on this printer, twips. The printer's page margins are
// its offsets (PHYSICALOFFSETX/Y): the printer layer keeps them at the device's
// minimum margins, and painting starts at the printable area's corner.
struct PageGeometry {
    int offsetX = 0, offsetY = 0;    // PHYSICALOFFSETX/Y
    QRect drawRect;                  // relative to the printable area
    QRect pageRect;                  // the printable area
    bool hasRoom() const { return drawRect.width() > 0 && drawRect.height() > 0; }
};
PageGeometry PageGeometryFor(QPrinter &printer, qint32 left, qint32 top, qint32 right, qint32 bottom);

// One print job holding the whole of doc (not changed: a copy is laid out).
PrintResult PrintRichText(QPrinter &printer, const QTextDocument &doc, const PrintJob &job);
// The same for a document that is only printed: laid out in place, no copy.
PrintResult PrintOwnedDocument(QPrinter &printer, QTextDocument &doc, const PrintJob &job);

// The header and footer on the current page of p (a job's painter): expanded, in
// "Arial" 8.25 pt, their tops 360 twips above and below drawRect (twips).
void PrintHeaderLine(QPainter &p, const PrintJob &job, qint32 pageNumber, const QRect &drawRect);
void PrintFooterLine(QPainter &p, const PrintJob &job, qint32 pageNumber, const QRect &drawRect);

// "Nib Print Error!", critical icon: the number, a blank and the reason.
void ReportPrintFailure(UserDialogs &dialogs, QWidget *parent, const PrintResult &result);

} // namespace modPrinter
