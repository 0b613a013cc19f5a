#pragma once
// Batch conversion without a window: quillet --convert-to FORMAT [--outdir DIR] FILE...
// FORMAT is rtf, txt, doc, docx or odt; Word documents go through LibreOffice both ways.

#include <QStringList>

class QTextStream;

// FORMAT is rtf, txt or pdf. A PDF is printed with the page setup of the
// Configuration.ini of the program in programDir (or the defaults), "&f"
// giving the input file's name.
// Returns the process exit code: 0 when every file converted, 1 when any failed,
// 2 for a bad command line. Messages go to err.
int convertFiles(const QStringList &arguments, QTextStream &err, const QString &programDir = {});

// True when the arguments ask for a conversion rather than the window.
bool isConvertCommand(const QStringList &arguments);
