#pragma once
// The main window: owns the document control, the bars, the program-wide values
// and every dialog, runs start-up and the close, and connects commands to the
// menus, the toolbar and the document's keys.

#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/MenuTable.h"
#include "app/StatusText.h"
#include "app/ToolbarTable.h"
#include "desktop/RecoverySeams.h"
#include "document/FileIO.h"
#include "editing/FormatCommands.h"
#include "platform/IniFile.h"
#include "platform/ProgramPaths.h"
#include "settings/ModIniSettings.h"
#include "settings/RecentFiles.h"
#include "settings/UserSettings.h"

class QComboBox;
class QLabel;
class QSizeGrip;
class QToolBar;
class RichTextBox;
class UserDialogs;
class Printers;
class CurrentPrinter;
class SpellDialogDriver;
class WSpell;
class UrlLauncher;
class frmSplash;
class MusicBackend;
class SoundTools;
class TypingSoundPlayer;
class FormatBar;
namespace ruler {
class RulerBar;
class RulerScale;
}

// The five values New and start-up apply to the caret.
struct TypingFormat {
    QString fontName = QStringLiteral("Arial");
    double fontSize = 10;
    bool bold = true;
    bool italic = false;
    QColor color = QColor(0, 0, 0);
};

class frmMainText : public QMainWindow
{
    Q_OBJECT
public:
    struct Environment {
        QString programDir;            // the running program's folder; programFolder() says what is where
        UserDialogs *dialogs = nullptr; // message boxes and file dialogs (not owned)
        QString userSettingsDir;        // per-user store; empty = the user's configuration folder
        Printers *printers = nullptr;   // installed printers (not owned); null = CUPS
        TypingSoundPlayer *typingSound = nullptr; // the effect sounds' player (not owned; null = the real one)
        MusicBackend *music = nullptr;  // plays the background music (not owned; null = FluidSynth)
        SpellDialogDriver *spellDialog = nullptr; // the spelling dialog (not owned); null = frmSpell
        QStringList spellFolders;       // where dictionaries are looked for; empty = the system's folders
        std::function<bool()> systemTrayAvailable; // null = ask the desktop
        int wordConversionTimeLimitMs = 0; // 0 = the converter's own limit (120 s)
        QString busAddress;             // D-Bus for File Properties; empty = the session bus
        QString userDataDir;            // recovery copies; empty = the user's data folder
        RecoverySeams recovery;         // pauses, clock and new windows of the recovery copies
        UrlLauncher *launcher = nullptr; // web pages, mail and manuals; null = the desktop's (not owned)
    };

    explicit frmMainText(const Environment &env, QWidget *parent = nullptr);
    ~frmMainText() override;

    // Start-up: Initialize with Load nested in it, then the window is shown.
    void Initialize(const QString &commandLine);
    void Load(const QString &commandLine);

    // ---- controls ----
    RichTextBox *Text1 = nullptr;
    RichTextBox *txtInsert = nullptr;   // hidden scratch control
    WSpell *WSpell1 = nullptr;          // the spelling control
    QToolBar *tbrMain = nullptr;
    FormatBar *picFormatbar = nullptr;
    ruler::RulerBar *RulerBar = nullptr;
    ruler::RulerScale *picRuler = nullptr;
    QComboBox *cboFont = nullptr;
    QComboBox *cboSize = nullptr;
    QWidget *StatusBar1 = nullptr;
    QLabel *lblNibFileName = nullptr;
    QLabel *lblStatus = nullptr;
    QWidget *picLnCol = nullptr;
    QLabel *lblInsNumCap[3] = {};          // INSERT, CAP, NUM
    QSizeGrip *imgGripper = nullptr;
    QTimer tmrClipboard;                   // 50 ms: Paste and the key indicators
    QPointer<frmSplash> splash;
    SoundTools *soundTools = nullptr;      // the effect sounds and the music

    // ---- program-wide values ----
    QString CurrentFileName = QStringLiteral("Untitled");
    bool DialogCancelled = false;
    bool ToolbarShown = true;
    bool FormatBarShown = true;
    bool StatusBarShown = true;
    bool RulerShown = true;
    int WrapMode = 1;
    int MeasureUnit = 0;
    int LineSpacingIndex = 0;
    bool HighlightMode = false;            // the colour picker colours the highlight, not the text
    TypingFormat DefaultTyping;
    ModIniSettings::PrintOptions PageSetup; // margins, paper, orientation, header and footer
    int PageTextWidth = 9360;
    // Line breaks of the plain-text file the document came from, kept for its save.
    fileio::LineBreak DocumentLineBreak = fileio::kPlatformLineBreak;

    bool Converting = false;               // a Word conversion runs: closes and drops are refused

    UserDialogs &dialogs() const { return *m_env.dialogs; }
    CurrentPrinter &printer() const { return *m_printer; }  // the run's printer
    const QString &programDir() const { return m_env.programDir; }
    const RecoverySeams &recoverySeams() const { return m_env.recovery; }
    const Environment &environment() const { return m_env; }
    bool systemTrayAvailable() const;
    // Configuration/, Themes/, Music/, Manuals/, recovery copies: ask here, never join names.
    QString programFolder(ProgramFolder which) const { return ::programFolder(which, programRoots()); }
    ProgramRoots programRoots() const { return {m_env.programDir, m_env.userSettingsDir, m_env.userDataDir}; }
    const MenuRegistry &menus() const { return m_menus; }
    QAction *action(const QString &name) const { return m_menus.action(name); }
    bool switchOn(const QString &menuItem) const;
    UrlLauncher &launcher() const;

    // ---- shared operations ----
    void SetTitle();                       // title rule for CurrentFileName
    void ShowFileLabel();                  // CurrentFileName in lower case, fitted to the label
    void ShowCaretPosition();
    void UpdateSelectionCommands();
    void SyncFormatBar();
    void RepaintBars();
    void PlayTypingSound(int number);      // 101 to 104, when mnuPlay is ticked
    void ApplyTypingFormat();              // the default typing format on the caret
    void SetWrapMode(int mode);
    void SetRulerUnit(int unit);           // 0 inches, 1 centimetres
    void PlaceTextWidthMarkers();          // the margin zone and right-indent marker for PageTextWidth
    void PlaceRulerMarkers();
    void RedrawTabMarkers();
    void RemoveTabMarkers();
    int TabMarkerCount() const;
    void ShowTabsDialog();                 // Format > "Tabs...", then the markers follow
    void AddRecentFile(const QString &path);
    const RecentFiles &recentFiles() const { return m_recent; }
    UserSettings &userSettings() { return m_user; }
    QString configurationFile() const;
    IniFile configurationIni() const;      // Configuration.ini of the layout in use
    void ApplyBarVisibility();
    bool documentIsEmpty() const;

    // Close sequence (also run by the window's close button and the Exit command).
    bool QueryUnload();                    // false = the close was cancelled
    void Unload();

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *e) override;

private:
    void buildControls();
    void buildFormatBar();
    void buildStatusBar();
    void buildRuler();
    void connectCommands();
    void fillFontLists();
    void runToolbarButton(int position);
    void connectFormatCommands();
    void toggleAttribute(int which);
    void popupAtPointer(const QString &menuName);
    void rebuildRecentMenu();
    void doLayout();
    void tickClipboardTimer();
    void routeDocumentKey(int &keyCode, Qt::KeyboardModifiers shift);
    void openRecentFile(int index);
    ModIniSettings::Options currentOptions() const;
    void applyOptions(const ModIniSettings::Options &o);

    Environment m_env;
    std::unique_ptr<Printers> m_ownPrinters;
    std::unique_ptr<CurrentPrinter> m_printer;
    std::unique_ptr<UrlLauncher> m_ownLauncher;
    QWidget *m_client = nullptr;           // holds the bars and the document, stacked by doLayout()
    bool m_clipboardPasteable = false;
    status::KeyIndicators m_indicators;
    MenuRegistry m_menus;
    ToolbarRegistry m_toolbar;
    UserSettings m_user;
    FormatCommands::FontChoice m_lastFont;
    qint32 m_backColorNumber = ModIniSettings::SystemWindowColor; // as stored, system colours included
    RecentFiles m_recent;
    bool m_unloaded = false;
};

// The command line as one document path: outer double quotes come off only when
// the first character is a quote.
QString commandLinePath(const QString &commandLine);
