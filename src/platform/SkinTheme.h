#pragma once
// An interface theme read from disk and checked whole: a "<Name>.uis" (or ".sss")
// UTF-8 INI file in a folder of its own, with the style sheet and pictures it names.
// Nothing here changes the look; SkinEngine applies a Theme that loaded.
//
// Every file is checked before it is read: a regular file (a folder, FIFO or device
// would hang the read), under its size limit, and named by a relative path that stays
// inside the theme's folder, symbolic links included. Pictures are measured from their
// header before they are decoded.

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QString>

#include <array>
#include <optional>

namespace skin {

inline constexpr qint64 kMaxThemeFileBytes = 64 * 1024;
inline constexpr qint64 kMaxStyleSheetBytes = 256 * 1024;
inline constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;
inline constexpr int kMaxPictureSide = 4096;
inline constexpr double kMinFontPoints = 6;
inline constexpr double kMaxFontPoints = 14;

// The parts a picture can be tiled behind, in the order of the [Pictures] keys.
enum Part { WindowPart, MenuBarPart, ToolbarPart, FormatBarPart, StatusBarPart, PartCount };
QString partKey(Part part); // "Window", "MenuBar", ...

struct Theme {
    QString file;        // absolute path of the theme file
    QString folder;      // absolute path of the folder holding it
    QString name;        // [Theme] Name, or the file's base name
    QPalette palette;    // complete: roles left out are derived
    QString styleSheet;  // with every url() made absolute; empty when none
    std::optional<QFont> interfaceFont;
    std::optional<QFont> menuFont;
    std::array<QImage, PartCount> pictures; // null where none is named
};

// Reads and checks the theme file `file`. `plain` supplies Button and Window when
// the theme names neither. On failure returns nothing and sets *reason to a short
// text naming the fault, such as `[Palette] Window: "#12G" is not a colour`.
std::optional<Theme> loadTheme(const QString &file, const QPalette &plain, QString *reason);

// "family, points[, bold]" with 6 to 14 points; nothing (and *reason) otherwise.
std::optional<QFont> parseThemeFont(const QString &text, QString *reason);

} // namespace skin
