#pragma once
// A document to a PDF file without a window or a print system: the print engine on
// a PDF device with the page setup of Configuration.ini. Used by
// quillet --convert-to pdf.

#include "settings/ModIniSettings.h"

#include <QString>

class QTextDocument;

namespace pdfexport {

// The page setup the command line prints with: the "Print Options" of the
// Configuration.ini of the program in programDir (configurationFile() says where), or the defaults.
ModIniSettings::PrintOptions pageSetupBeside(const QString &programDir);

// Prints doc (laid out in place: it is the job's own) to target. The file is written
// whole or not at all: the job goes to a temporary file beside it, which takes the
// name only when the job finished. Empty string on success, else why not.
QString writePdf(QTextDocument &doc, const QString &target, const ModIniSettings::PrintOptions &setup,
                 const QString &documentName);

} // namespace pdfexport
