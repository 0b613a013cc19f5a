#pragma once
// The texts of the status bar: file label, caret position and the three key
// indicators, as plain functions of what they show.

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

namespace status {

// Design texts.
inline constexpr char kStatusBarToolTip[] = "Status Bar...";
inline constexpr char kFileLabelDesign[] = "Untitled";
inline constexpr char kCaretDesign[] = "Ln 1, Col 1";
inline constexpr char kInsertText[] = "INSERT";
inline constexpr char kCapsText[] = "CAP";
inline constexpr char kNumText[] = "NUM";

// Whole number with the locale's group separator every three digits and
// plain ASCII digits ("1,234", "1.234", "1 234").
QString groupedNumber(qint64 value, const QLocale &locale);

// "Ln 1,234, Col 1234" from the zero-based line and column of the selection
// start: the line grouped as the locale groups digits, the column never.
QString caretPositionText(qint64 line, qint64 column, const QLocale &locale = QLocale());

// The file label: the path in lower case, shortened by `compact` (which
// replaces middle folders with "..." to fit the label), and a tooltip with
// the name as it is stored. `compact` may be empty: then no shortening.
struct FileLabel {
    QString text;
    QString toolTip;
};
FileLabel fileLabel(const QString &currentFileName,
                    const std::function<QString(const QString &lowerPath)> &compact = {});

// Pixels the compacted path may take: the label's width less the window's
// drawing pen.
int fileLabelAvailableWidth(int labelWidthPixels, int penWidthPixels = 1);

// Which indicators show. INSERT shows insert mode and goes away in overwrite
// mode; CAP and NUM follow the lock keys and stay hidden when the lock state
// cannot be read.
struct KeyIndicators {
    bool insert = true;
    bool caps = false;
    bool num = false;
    bool operator==(const KeyIndicators &) const = default;
};

KeyIndicators keyIndicators(bool overwriteMode, std::optional<bool> capsLock, std::optional<bool> numLock);

// One timer tick: with the status bar hidden the indicators are left as they
// are, so showing the bar again shows the last state until the next tick.
KeyIndicators tickIndicators(const KeyIndicators &current, bool statusBarShown, bool overwriteMode,
                             std::optional<bool> capsLock, std::optional<bool> numLock);

} // namespace status
