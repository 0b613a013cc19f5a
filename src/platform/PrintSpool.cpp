#include "platform/PrintSpool.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Where Qt's CUPS printer keeps the options its print dialog chose (pages per sheet,
// banners, priority, ...): name, value, name, value.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

} // namespace

PrintSpool::PrintSpool(QPrinter &printer) : m_printer(printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty()
        || printer.printerName().isEmpty())
        return;
    // No ".pdf" at the end: that name would turn the printer into a PDF writer.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("quillet-print-XXXXXX")));
    file.setAutoRemove(false);
    if (!file.open()) return;   // the job then goes to CUPS as Qt sends it
    m_path = file.fileName();
    file.close();
    printer.setOutputFileName(m_path);
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.outputFileName() != m_path) {
        printer.setOutputFileName(QString());
        QFile::remove(m_path);
        m_path.clear();
    }
}

PrintSpool::~PrintSpool()
{
    if (!spooling()) return;
    m_printer.setOutputFileName(QString());
    QFile::remove(m_path);
}

QString PrintSpool::submit()
{
    if (!spooling()) return {};
    // Qt's PDF writer does not report a failed write: a job it could not write in full
    // (a full disk) has no end-of-file mark, and is not sent.
    QFile file(m_path);
    bool whole = file.open(QIODevice::ReadOnly) && file.size() > 0;
    if (whole) {
        file.seek(std::max<qint64>(0, file.size() - 64));
        whole = file.readAll().contains("%%EOF");
    }
    file.close();
    if (!whole) return QStringLiteral("the job's pages could not be written in full (is the disk full?)");

    const QPageLayout layout = m_printer.pageLayout();
    std::vector<std::pair<QByteArray, QByteArray>> options;
    options.emplace_back("media", layout.pageSize().key().toLocal8Bit());
    const int copies = m_printer.copyCount();
    if (copies > 1) options.emplace_back("copies", QByteArray::number(copies));
    if (copies > 1 && m_printer.collateCopies()) options.emplace_back("Collate", "True");
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (m_printer.duplex()) {
    case QPrinter::DuplexNone: options.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto: options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge"); break;
    case QPrinter::DuplexLongSide: options.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: options.emplace_back("sides", "two-sided-short-edge"); break;
    }
    // As Qt sends it: the pages already lie the right way, and a true value would have
    // the print system turn them once more.
    if (!portrait) options.emplace_back("landscape", "");
    const QStringList chosen = m_printer.printEngine()->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.emplace_back(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit());

    std::vector<cups_option_t> list;
    list.reserve(options.size());
    for (auto &[name, value] : options) list.push_back({name.data(), value.data()});
    // CUPS wants the queue's own name: an instance ("queue/instance") only picks its settings.
    const QByteArray queue = m_printer.printerName().section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray title = m_printer.docName().toLocal8Bit();
    const int job = cupsPrintFile(queue.constData(), QFile::encodeName(m_path).constData(), title.constData(),
                                  int(list.size()), list.data());
    if (job == 0) return QString::fromLocal8Bit(cupsLastErrorString());
    return {};
}
