#pragma once
// The recent files list: section "Recent Files" of Configuration.ini, keys
// RecentFile1 (newest) to RecentFile8, and the state of the menu array
// mnuRecentFiles(0)..(8) that shows it. No widgets here: the window builds its
// menu from menuItem().

#include <QString>

#include <array>

class IniFile;

class RecentFiles
{
public:
    static constexpr int Count = 8;          // entries, slots 1..Count
    static constexpr int CaptionLength = 30; // longest menu caption
    static inline const QString Section = QStringLiteral("Recent Files");
    static QString keyName(int n) { return QStringLiteral("RecentFile") + QString::number(n); }

    struct MenuItem {
        QString caption;
        bool visible = false;
        bool enabled = true;
    };

    RecentFiles();

    // Slot 0 is the working slot of AddRecentFile, 1..Count the entries; empty = none.
    const QString &slot(int n) const;
    // Element n of the menu array. Elements are never hidden or disabled again once
    // shown, so after the list shrinks behind our back an element may show an old
    // caption; choosing it opens slot n as it is now.
    const MenuItem &menuItem(int n) const;

    // Reads the eight keys into slots 1..8 and brings the menu up to date.
    void LoadRecentFiles(const IniFile &ini);

    // Puts path at the top of the list, in the file and in the menu. A path already
    // listed (compared without regard to case) moves to the top as given; a new path
    // is stored in lower case and pushes the others down, the eighth falling off.
    // Write failures are ignored; the list then shows what the file holds.
    void AddRecentFile(IniFile &ini, const QString &path);

    // New entries are stored in lower case, which names no file on a case-sensitive
    // file system when the real path has capitals. This finds the file the entry
    // means: the path itself when it exists, else the existing path that equals it
    // in lower case (exact-case components preferred, then the first by name).
    // Empty when there is none or the path is not absolute.
    static QString findOnDisk(const QString &path);

private:
    std::array<QString, Count + 1> m_slots;
    std::array<MenuItem, Count + 1> m_menu;
};
