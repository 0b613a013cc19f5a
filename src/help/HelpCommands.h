#pragma once
// The Help menu, the References look-ups, the calculator, the clipboard viewer
// and the About box.

#include <QString>
#include <QUrl>

#include <optional>

class IniFile;
class frmMainText;

namespace help {

// The manuals beside the program.
QString manualPath(const QString &programDir, const QString &fileName);

// F1: the user manual opened inside the program, as an untitled document.
void OpenUserManual(frmMainText &w);
void OpenSpellingHelp(frmMainText &w);
void OpenPdfManual(frmMainText &w);
// "Web Site" or "Donate" of [Web Addresses].
void OpenWebPage(frmMainText &w, const QString &key);

// [Web Addresses] in Configuration.ini: only http and https values count, a
// trailing "/" is dropped; read at every use, never written.
std::optional<QUrl> webAddress(const IniFile &ini, const QString &key);

// The look-up address of References item 0 to 3 for a site base and the
// selected text (empty = no selection).
QUrl referenceUrl(int item, const QUrl &base, const QString &selection);
void LookUpReference(frmMainText &w, int item);

// The first calculator program found on PATH, or "".
QString findCalculator();
void StartCalculator(frmMainText &w);

// About: modal from the Help menu, not modal from the tray; one at a time.
void ShowAbout(frmMainText &w, bool modal);
void ShowClipboardViewer(frmMainText &w);

void connectHelpCommands(frmMainText &w);

} // namespace help

using help::connectHelpCommands;
