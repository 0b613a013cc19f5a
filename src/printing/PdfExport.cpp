#include "printing/PdfExport.h"

#include "platform/IniFile.h"
#include "platform/ProgramPaths.h"
#include "printing/modPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pdfexport {

ModIniSettings::PrintOptions pageSetupBeside(const QString &programDir)
{
    ModIniSettings::PrintOptions setup;
    const QString file = configurationFile(ProgramRoots{programDir, {}, {}});
    if (QFileInfo::exists(file)) {
        const IniFile ini(file);
        ModIniSettings::ReadPrintOptions(ini, setup);
    }
    return setup;
}

QString writePdf(QTextDocument &doc, const QString &target, const ModIniSettings::PrintOptions &setup,
                 const QString &documentName)
{
    const QFileInfo info(target);
    QTemporaryFile temp(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    if (!temp.open()) return temp.errorString();
    const QString tempName = temp.fileName();
    temp.close();

#ifdef __GLIBC__
    // The reader's buffers are free by now but still held by the process (the command
    // line keeps freed memory, see main()); handing them back before the layout makes
    // the conversion's peak the larger of reading and printing, not their sum.
    malloc_trim(0);
#endif
    QString why;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(tempName);
        printer.setDocName(documentName);
        printer.setCreator(QStringLiteral("Quillet"));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));   // a PDF has no unprintable edge
        const modPrinter::PrintResult r =
            modPrinter::PrintOwnedDocument(printer, doc, modPrinter::JobFromPageSetup(setup, documentName));
        if (!r.ok) why = r.reason;
    }
    if (why.isEmpty() && QFileInfo(tempName).size() <= 0) why = QStringLiteral("the PDF could not be written");
    if (why.isEmpty()) {
        // A temporary file is private; the PDF is an ordinary document.
        QFile::setPermissions(tempName, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther);
        // rename() replaces the old file in one step; it survives any failure before this.
        if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
            why = QString::fromLocal8Bit(std::strerror(errno));
        else
            temp.setAutoRemove(false);
    }
    return why;
}

} // namespace pdfexport
