#pragma once
// Installed printers from a script: names, a default, the papers each takes and its
// minimum margins. Every scripted printer writes PDF, so a job can be read back.

#include "platform/Printers.h"

#include <QMap>
#include <QPageLayout>
#include <QPrinter>

struct ScriptedPrinter {
    QString name;
    QList<QPageSize::PageSizeId> papers;  // empty = any paper
    QMarginsF minimumMargins;              // points
};

class ScriptedPrinters : public Printers
{
public:
    QList<ScriptedPrinter> installed;
    QString defaultName;
    int listed = 0;  // how often the installed printers were asked for
    QString outputFile;  // where the scripted printers' jobs go, as PDF

    QStringList printerNames() override
    {
        ++listed;
        QStringList out;
        for (const ScriptedPrinter &p : installed) out << p.name;
        return out;
    }
    QString defaultPrinterName() override
    {
        ++listed;
        return defaultName;
    }
    bool attach(QPrinter &device, const QString &name) override
    {
        if (!find(name)) return false;
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(outputFile);
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setResolution(600);
        m_attached = name;
        return true;
    }
    bool setPaper(QPrinter &device, const QPageSize &size) override
    {
        const ScriptedPrinter *p = find(m_attached);
        if (p && !p->papers.isEmpty() && !p->papers.contains(size.id())) return false;
        return device.setPageSize(size);
    }
    QMarginsF minimumMargins(const QPrinter &) override
    {
        const ScriptedPrinter *p = find(m_attached);
        return p ? p->minimumMargins : QMarginsF();
    }
    void remove(const QString &name)
    {
        for (qsizetype i = installed.size() - 1; i >= 0; --i)
            if (installed[i].name == name) installed.removeAt(i);
    }

private:
    const ScriptedPrinter *find(const QString &name) const
    {
        for (const ScriptedPrinter &p : installed)
            if (p.name == name) return &p;
        return nullptr;
    }
    QString m_attached;
};
