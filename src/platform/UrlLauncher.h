#pragma once
// Hands web pages, mail addresses and our own manuals to the desktop's default
// program for them (the browser, the mail program, the PDF or HTML viewer).
// Nothing else goes out: no local file outside Manuals/, no other scheme, so a
// word in a document can never make the desktop open or run a file of its own.

#include <QString>
#include <QUrl>

class UrlLauncher
{
public:
    explicit UrlLauncher(const QString &manualsDir = {}) : m_manualsDir(manualsDir) {}
    virtual ~UrlLauncher() = default;

    void setManualsDir(const QString &dir) { m_manualsDir = dir; }
    QString manualsDir() const { return m_manualsDir; }

    // True when the URL is one the launcher may hand over.
    bool allows(const QUrl &url) const;
    // Refused URLs return false without reaching the desktop; otherwise the desktop's answer.
    bool open(const QUrl &url);

protected:
    // The desktop's own open action (xdg-open behind QDesktopServices).
    virtual bool launch(const QUrl &url);

private:
    QString m_manualsDir;
};
