#pragma once
// Sections "Options" and "Print Options" of Configuration.ini.
//
// The callers own the values: they fill a struct with what the window shows now,
// let Read* overwrite what the file holds, and apply the struct back. Every key is
// read with the same rule (readConfigValue): a missing key, an empty value or a
// value starting with "Not Used" keeps the value already in the struct. Write
// results are reported but callers ignore them: a missing Configuration folder or
// a read-only file simply means nothing is stored.

#include <QString>
#include <QtGlobal>

#include <optional>

class IniFile;
class QColor;
class QPalette;

namespace ModIniSettings {

inline const QString OptionsSection = QStringLiteral("Options");
inline const QString PrintOptionsSection = QStringLiteral("Print Options");
inline const QString NotUsed = QStringLiteral("Not Used");

// One key by the common reading rule; nothing when it is absent or must be ignored.
std::optional<QString> readConfigValue(const IniFile &ini, const QString &section, const QString &key);

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

// Outer geometry of the main window in twips.
struct WindowGeometry {
    double top = 0;
    double left = 0;
    double width = 11415;
    double height = 6015;
};

// Written instead of the real geometry while the window is minimised or maximised.
inline constexpr WindowGeometry FixedGeometry{2700, 3300, 9300, 5400};

// Background colours are kept as the edit control's colour numbers: 0x00BBGGRR for
// a colour, 0x800000nn for system colour nn. This is the design colour (the
// window background).
inline constexpr qint32 SystemWindowColor = qint32(0x80000005u);

struct Options {
    WindowGeometry geometry;
    bool ToolbarShown = true;
    bool FormatBarShown = true;
    bool StatusBarShown = true;
    bool RulerShown = true;
    qint16 WrapMode = 1;     // 0 wrap to window, 1 wrap to ruler, 2 no wrap
    qint16 MeasureUnit = 0;  // 0 inches, 1 centimetres
    qint32 BackColor = SystemWindowColor;
};

struct PrintOptions {
    qint32 PrintTop = 1440;  // twips
    qint32 PrintLeft = 1440;
    qint32 PrintRight = 1440;
    qint32 PrintBottom = 1440;
    qint16 PrintPaperSize = 1;  // printer paper code, 1 = Letter
    double PaperWidth = 8.5;    // inches, portrait
    double PaperHeight = 11;
    qint16 PrintOrientation = 1;  // 1 portrait, 2 landscape
    QString PrintHeader;
    QString PrintFooter;
};

// Reads "Options" into opts. Only the exact text "Off" clears a bar flag. Geometry
// is taken as read (no rounding, letters alone give 0); WrapB outside 0..2, Measure
// outside 0..1 and a colour outside 32 bits are ignored.
void ReadOptions(const IniFile &ini, Options &opts);

// Writes "Options" in the order TopForm, LeftForm, WidthForm, HeightForm, WrapB,
// ToolB, StatusB, RulerB, FormatB, Measure, Text1.BackColor. A minimised or
// maximised window writes FixedGeometry. True when every key was stored.
bool WriteOptions(IniFile &ini, const Options &opts, WindowState state);

// Reads "Print Options" into opts. Integers outside their 16 or 32 bits, an
// orientation other than 1 or 2 and an endless paper size are ignored.
void ReadPrintOptions(const IniFile &ini, PrintOptions &opts);

// Writes "Print Options" in the order PrintTop, PrintLeft, PrintRight, PrintBottom,
// PrintPaperSize, PaperWidth, PaperHeight, PrintOrientation, PrintHeader,
// PrintFooter. True when every key was stored.
bool WritePrintOptions(IniFile &ini, const PrintOptions &opts);

// Colour numbers to colours and back. System colours map to the palette roles
// that play the same part (window background -> Base, button face -> Button...).
QColor colorFromColorNumber(qint32 number, const QPalette &palette);
qint32 colorNumberFromColor(const QColor &color);
bool isSystemColorNumber(qint32 number);

} // namespace ModIniSettings
