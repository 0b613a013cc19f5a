#pragma once
// A print system's job, held back until it is complete.
//
// Qt's CUPS printer hands its job to CUPS when painting ends and cannot withdraw it,
// so a job cancelled halfway would still print the pages drawn so far. While a spool
// is open on such a printer, the job goes to a file of ours instead; submit() gives
// that file to CUPS with the options Qt would have given it, and a cancelled job is
// simply never submitted. Printers that write a file ("PDF file") are left alone.

#include <QString>

class QPrinter;

class PrintSpool
{
public:
    // Opens the spool before painting begins on printer.
    explicit PrintSpool(QPrinter &printer);
    // Gives the printer back its own output and removes the file.
    ~PrintSpool();
    PrintSpool(const PrintSpool &) = delete;
    PrintSpool &operator=(const PrintSpool &) = delete;

    // Whether the job goes to the spool file (a print system's queue).
    bool spooling() const { return !m_path.isEmpty(); }
    // Hands the finished job to the print system, once painting has ended. Empty when
    // the print system took it, otherwise why not. Nothing to do when not spooling.
    QString submit();

private:
    QPrinter &m_printer;
    QString m_path;
};
