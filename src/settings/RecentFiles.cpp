/*
 * Keeps the eight recent-file slots and their menu state in step with the "Recent Files" section.
 * LoadRecentFiles reads the keys and updates captions; AddRecentFile writes the new order into the
 * file and then reloads it, so the menu shows the file's content after an add. findOnDisk only
 * looks at the file system.
 */
#include "settings/RecentFiles.h"

#include "platform/IniFile.h"
#include "platform/PathCompact.h"
#include "settings/ModIniSettings.h"

#include <QDir>
#include <QFileInfo>

RecentFiles::RecentFiles()
{
    // Element 0 starts hidden, element 1 shows a disabled " (Empty)" until a first entry exists,
    // and elements 2..8 are hidden placeholders.
    m_menu[0] = {QStringLiteral(" Do Not Show"), false, true};
    m_menu[1] = {QStringLiteral(" (Empty)"), true, false};
    for (int n = 2; n <= Count; ++n)
        m_menu[n] = {QStringLiteral("RecentFiles") + QString::number(n), false, true};
}

const QString &RecentFiles::slot(int n) const
{
    static const QString none;
    return n >= 0 && n <= Count ? m_slots[n] : none;
}

const RecentFiles::MenuItem &RecentFiles::menuItem(int n) const
{
    static const MenuItem none;
    return n >= 0 && n <= Count ? m_menu[n] : none;
}

void RecentFiles::LoadRecentFiles(const IniFile &ini)
{
    for (int n = 1; n <= Count; ++n)
        m_slots[n].clear();
    for (int n = 1; n <= Count; ++n) {
        if (const auto v = ModIniSettings::readConfigValue(ini, Section, keyName(n)))
            m_slots[n] = *v;
    }
    // Only the unbroken run of filled slots from 1 gets captions: an empty slot stops the loop, so
    // entries after a gap are not shown by this load.
    for (int n = 1; n <= Count && !m_slots[n].isEmpty(); ++n) {
        m_menu[n].caption = pathcompact::compactToChars(m_slots[n], CaptionLength);
        m_menu[n].visible = true;
    }
    if (!m_slots[1].isEmpty())
        m_menu[1].enabled = true;
}

void RecentFiles::AddRecentFile(IniFile &ini, const QString &path)
{
    // An empty path would "match" the first empty slot and blank the top entry.
    if (path.isEmpty())
        return;

    // Slot 0 holds the path so the shift below pulls it into slot 1: with a match in slot 3, slots
    // 3<-2, 2<-1, 1<-0, each written at once.
    m_slots[0] = path;
    const QString wanted = path.toLower();
    int found = 0;
    for (int n = 1; n <= Count; ++n) {
        if (m_slots[n].toLower() == wanted) {
            found = n;
            break;
        }
    }

    if (found > 0) {
        for (int n = found; n >= 1; --n) {
            m_slots[n] = m_slots[n - 1];
            ini.write(Section, keyName(n), m_slots[n]);
        }
    } else {
        // Shift what the file holds, not what we remember: another window may have
        // changed the list since we read it.
        for (int n = Count - 1; n >= 1; --n) {
            // A key the file lacks or ignores leaves the next key's stored value as it was.
            if (const auto v = ModIniSettings::readConfigValue(ini, Section, keyName(n)))
                ini.write(Section, keyName(n + 1), *v);
        }
        ini.write(Section, keyName(1), wanted);
    }

    LoadRecentFiles(ini);
}

QString RecentFiles::findOnDisk(const QString &path)
{
    if (path.isEmpty())
        return QString();
    if (QFileInfo::exists(path))
        return path;
    const QString clean = QDir::cleanPath(path);
    if (!QDir::isAbsolutePath(clean))
        return QString();

    // Walks the cleaned path one component at a time from the root, trying each component's own
    // case first and otherwise the first case-insensitive match among the directory's entries
    // sorted by name.
    QString current = QStringLiteral("/");
    const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QDir dir(current);
        const QString exact = dir.filePath(part);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QString wanted = part.toLower();
        const QStringList names = dir.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString match;
        for (const QString &name : names) {
            if (name.toLower() == wanted) {
                match = name;
                break;
            }
        }
        if (match.isEmpty())
            return QString();
        current = dir.filePath(match);
    }
    return current;
}
