#pragma once
// The commands that print: Print (Ctrl+P, toolbar button 4), printing the
// selection, Printer Setup and Page Setup, wired to the File menu by one call.

#include <QString>

class QTextDocument;
class frmMainText;

// One job of doc on the current printer with the page setup's margins, paper,
// orientation, header and footer. For "PDF file" the file is asked for first,
// unless pdfFile names it. Failures are reported; true when the job went through.
bool PrintDocumentJob(frmMainText &w, const QTextDocument &doc, const QString &pdfFile = {});

// The whole document as one job.
bool PrintWholeDocument(frmMainText &w);

// The selection with its formatting, through the hidden control txtInsert, which is
// emptied afterwards.
bool PrintSelection(frmMainText &w);

// File > "Print": asks whether to print only a selection of more than one character.
void PrintCommand(frmMainText &w);

// File > "Printer Setup...": the print dialog on the current printer; the printer
// chosen becomes current for the run and prints the document, n copies as one job.
void PrinterSetupCommand(frmMainText &w);

// Connects Page Setup, Printer Setup and Print.
void connectPrintCommands(frmMainText &w);
