/*
 * Runs the main document window. The constructor builds the menus and controls, then wires each
 * menu action, toolbar position, format-bar button and editor signal to command helpers that act
 * on Text1 and this window's shared fields. Initialize runs Load, which sets defaults, reads
 * options, print settings, recent files and user switches, opens any command-line file and
 * restores placement; Initialize then shows the window and any splash. Closing runs closeEvent,
 * then QueryUnload (save prompt, options, placement, switches, other windows), then Unload, which
 * quits. Commands look actions up by name and do nothing when a name is missing.
 */
#include "app/frmMainText.h"

#include "app/StatusText.h"
#include "app/frmSplash.h"
#include "platform/IniFile.h"
#include "platform/PathCompact.h"
#include "platform/Printers.h"
#include "printing/PageSetupRules.h"
#include "printing/PrintCommands.h"
#include "desktop/Recovery.h"
#include "document/DocumentCommands.h"
#include "document/DocumentState.h"
#include "appearance/ThemeCommands.h"
#include "document/FileCommands.h"
#include "appearance/ZurorButton.h"
#include "app/TrayIcon.h"
#include "app/WindowPlacement.h"
#include "editing/CaseChange.h"
#include "editing/DocumentStatistics.h"
#include "editing/FormatBar.h"
#include "editing/Hyperlinks.h"
#include "help/HelpCommands.h"
#include "editing/frmColorPick.h"
#include "editing/frmParagraph.h"
#include "insertion/InsertionCommands.h"
#include "insertion/frmDateTime.h"
#include "printing/frmPrintPreview.h"
#include "search/frmGoto.h"
#include "search/modFindReplace.h"
#include "sound/SoundCommands.h"
#include "sound/TypingSound.h"
#include "spelling/SpellingCommands.h"
#include "settings/NumberText.h"
#include "platform/RichTextBox.h"
#include "platform/UrlLauncher.h"
#include "platform/UserDialogs.h"
#include "ruler/RulerBar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

// The icons live in a static library; register them before the first window needs them.
static void initResources() { Q_INIT_RESOURCE(resources); }

// When the line starts with a double quote, drops the first and last character: a quoted /tmp/a
// b.rtf gives /tmp/a b.rtf, and a lone quote gives an empty path. Otherwise the text is used as
// is.
QString commandLinePath(const QString &commandLine)
{
    if (commandLine.startsWith(QLatin1Char('"')))
        return commandLine.mid(1, std::max<qsizetype>(0, commandLine.size() - 2));
    return commandLine;
}

frmMainText::frmMainText(const Environment &env, QWidget *parent)
    : QMainWindow(parent)
    , m_env(env)
    , m_ownLauncher(std::make_unique<UrlLauncher>(::programFolder(ProgramFolder::Manuals, programRoots())))
    , m_user(::programFolder(ProgramFolder::UserSettings, programRoots()))
{
    // Printers come from the environment when it supplies them. Otherwise the window creates and
    // owns a CupsPrinters, and m_printer is built over whichever one applies.
    if (!m_env.printers) m_ownPrinters = std::make_unique<CupsPrinters>();
    m_printer = std::make_unique<CurrentPrinter>(m_env.printers ? *m_env.printers : *m_ownPrinters);
    // Registered before setWindowIcon, which loads the icon from the resource path.
    initResources();
    setObjectName(QStringLiteral("frmMainText"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillet.svg")));
    // An injected launcher with no manuals folder is given the same folder that the window's own
    // launcher uses.
    if (m_env.launcher && m_env.launcher->manualsDir().isEmpty())
        m_env.launcher->setManualsDir(::programFolder(ProgramFolder::Manuals, programRoots()));
    // The order matters: connectCommands looks actions up by name in the menus built here.
    m_menus = buildMenus(menuBar(), this);
    buildControls();
    connectCommands();
    connectRecovery(*this);
}

frmMainText::~frmMainText()
{
    // A splash still showing is closed before the window goes.
    if (splash) splash->close();
    // The theme is the application's: it goes with the window.
    themes::RemoveTheme(*this);
    RemoveIcon(*this);
}

bool frmMainText::systemTrayAvailable() const
{
    // An environment hook, when set, decides; otherwise Qt's own tray check is used.
    return m_env.systemTrayAvailable ? m_env.systemTrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

bool frmMainText::switchOn(const QString &menuItem) const
{
    const QAction *a = action(menuItem);
    // A missing action counts as off.
    return a && a->isChecked();
}

UrlLauncher &frmMainText::launcher() const
{
    // An injected launcher takes precedence over the one the window owns.
    return m_env.launcher ? *m_env.launcher : *m_ownLauncher;
}

// ---------------------------------------------------------------- controls

void frmMainText::fillFontLists()
{
    QStringList families;
    // Empty family names are dropped. Sorting ignores case, and duplicates are removed afterwards.
    for (const QString &f : QFontDatabase::families())
        if (!f.isEmpty()) families << f;
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    cboFont->addItems(families);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cboSize->addItem(QString::number(s));
}

void frmMainText::connectCommands()
{
    // Connects a named action only when it exists, so a menu without that item leaves the command
    // unwired without error.
    auto on = [this](const QString &name, auto fn) {
        if (QAction *a = action(name)) connect(a, &QAction::triggered, this, fn);
    };
    on(QStringLiteral("xxxmnuNew"), [this] { DocumentCommands::New(*this); });
    on(QStringLiteral("xxxmnuOpen"), [this] { DocumentCommands::Open(*this); });
    on(QStringLiteral("xxxmnuSave"), [this] { DocumentCommands::Save(*this); });
    on(QStringLiteral("xxxmnuSaveAs"), [this] { DocumentCommands::SaveAs(*this); });
    on(QStringLiteral("xxxmnuExit"), [this] { close(); });
    on(QStringLiteral("xxxmnuUndo"), [this] {
        Text1->undoEdit();
        UpdateSelectionCommands();
    });
    on(QStringLiteral("xxxmnuCut"), [this] { Text1->cutSel(); });
    on(QStringLiteral("xxxmnuCopy"), [this] { Text1->copySel(); });
    on(QStringLiteral("xxxmnuPaste"), [this] { Text1->pasteClip(); });
    on(QStringLiteral("xxxmnuDelete"), [this] { Text1->clearSel(); });
    on(QStringLiteral("xxxmnuSelectAll"), [this] { Text1->selectAllText(); });
    on(QStringLiteral("xxxmnuFind"), [this] { modFindReplace::FindCommand(this, *Text1, dialogs()); });
    on(QStringLiteral("xxxmnuReplace"), [this] { modFindReplace::ReplaceCommand(this, *Text1, dialogs()); });
    on(QStringLiteral("xxxmnuGoto"), [this] {
        // The caret text is refreshed only when the dialog reports a move and the status bar is
        // shown.
        if (ShowGotoDialog(*Text1, dialogs(), this) && StatusBarShown) ShowCaretPosition();
    });
    on(QStringLiteral("xxxmnuWordCount"), [this] { ShowDocumentStatistics(*Text1, CurrentFileName, dialogs(), this); });
    on(QStringLiteral("xxxmnuTimeDate"), [this] { ShowDateTimeDialog(*Text1, this); });
    connectInsertionCommands(*this);
    connectPrintCommands(*this);
    spelling::connectSpellingCommands(*this);
    connectPrintPreviewCommands(*this);
    connectFileCommands(*this);
    connectHelpCommands(*this);

    connectSoundCommands(*this);
    connectThemeCommands(*this);
    connectTrayCommands(*this);

    ToolbarRouting routing;
    // Every toolbar click plays typing sound number 101, subject to the switch that
    // PlayTypingSound checks.
    routing.clickSound = [this] { PlayTypingSound(101); };
    routing.command = [this](int position) { runToolbarButton(position); };
    // The References and Help positions open these menus as pop-ups instead of running a command.
    routing.popups.insert(toolbar::References, m_menus.menu(QStringLiteral("mnuRefer")));
    routing.popups.insert(toolbar::Help, m_menus.menu(QStringLiteral("xxxmnuHelpFiles")));
    routeToolbarClicks(tbrMain, m_toolbar, routing);
    // Slots run from 0 to RecentFiles::Count inclusive, and each lambda captures its own index.
    for (int i = 0; i <= RecentFiles::Count; ++i)
        if (QAction *a = m_menus.arrayItem(QStringLiteral("mnuRecentFiles"), i))
            connect(a, &QAction::triggered, this, [this, i] { openRecentFile(i); });
    // Each bar's menu item writes its flag through a pointer to member, so one lambda serves all
    // four bars.
    const std::pair<const char *, bool frmMainText::*> bars[] = {{"xxxmnuTool", &frmMainText::ToolbarShown},
                                                                  {"xxxmnuFormatBar", &frmMainText::FormatBarShown},
                                                                  {"xxxmnuStatus", &frmMainText::StatusBarShown},
                                                                  {"xxxmnuRuler", &frmMainText::RulerShown}};
    for (const auto &[name, flag] : bars) {
        on(QLatin1String(name), [this, flag = flag](bool checked) {
            this->*flag = checked;
            ApplyBarVisibility();
            // Turning the status bar on fills it at once rather than waiting for the next caret
            // move.
            if (flag == &frmMainText::StatusBarShown && checked) ShowCaretPosition();
        });
    }
    on(QStringLiteral("xxxmnuTabs"), [this] { ShowTabsDialog(); });
    // Ruler units are items 0 and 1 of the option array; the index is passed straight to
    // SetRulerUnit.
    for (int unit = 0; unit <= 1; ++unit)
        if (QAction *a = m_menus.arrayItem(QStringLiteral("xxxmnuRulerOption"), unit))
            connect(a, &QAction::triggered, this, [this, unit] { SetRulerUnit(unit); });
    on(QStringLiteral("mnuSplashScreen"), [this] {
        // Only the caption follows the checked state here; the switch itself is written at close
        // by QueryUnload.
        if (QAction *a = action(QStringLiteral("mnuSplashScreen")))
            a->setText(menu::actionText(menu::splashScreenCaption(a->isChecked())));
    });

    // Each selection change re-enables the selection and Undo commands. When the format bar is
    // shown, its buttons are also matched to the selection.
    connect(Text1, &RichTextBox::SelChange, this, [this] {
        UpdateSelectionCommands();
        if (FormatBarShown) SyncFormatBar();
    });
    // routeDocumentKey may set the key code to 0 so that a shortcut does not reach the document.
    connect(Text1, &RichTextBox::KeyDown, this, &frmMainText::routeDocumentKey);
    // F5 opens the Date and Time dialog once per press, however long the key is held.
    if (QAction *a = action(QStringLiteral("xxxmnuTimeDate"))) a->setAutoRepeat(false);
    // The caret text updates on key release, after the key has moved the caret.
    connect(Text1, &RichTextBox::KeyUp, this, [this] { if (StatusBarShown) ShowCaretPosition(); });
    hyperlinks::connectHyperlinks(*this);
    connect(Text1, &RichTextBox::GotFocus, this, &frmMainText::RepaintBars);

    // A pick in the lists applies to the selection; typing a name alone does not.
    connect(cboFont, &QComboBox::activated, this, [this](int i) {
        // activated fires only on a user pick, so the setCurrentText calls in Load do not touch
        // the selection. Focus then returns to the document.
        Text1->setSelFontName(cboFont->itemText(i));
        Text1->setFocus();
    });
    connect(cboSize, &QComboBox::activated, this, [this](int i) {
        Text1->setSelFontSize(numbertext::leadingNumber(cboSize->itemText(i)));
        Text1->setFocus();
    });
    connectFormatCommands();
}

// ---------------------------------------------------------------- start-up

void frmMainText::Initialize(const QString &commandLine)
{
    // Load must run first because it sets the menu checks that the splash and tray decisions below
    // read.
    Load(commandLine);

    QAction *splashItem = action(QStringLiteral("mnuSplashScreen"));
    if (splashItem && splashItem->isChecked()) {
        splashItem->setText(menu::actionText(menu::splashScreenCaption(true)));
        // With the splash switch on, the main window is hidden while the splash shows. show()
        // below brings the window back, and the splash is then raised above it.
        hide();
        splash = new frmSplash(this);
        splash->show();
    } else if (splashItem) {
        splashItem->setText(menu::actionText(menu::splashScreenCaption(false)));
    }
    // The tray icon is added only when the saved tray switch is on.
    if (switchOn(QStringLiteral("mnuSysTray"))) AddIcon(*this, TrayToolTip);
    themes::ApplySkinAtStartup(*this);
    StartMusicAtStartup(*this);

    show();
    Text1->setFocus();
    if (splash) splash->raise();
    // Copies left by a crash are offered once the window is up.
    QTimer::singleShot(0, this, [this] { offerRecoveredDocuments(*this); });
}

void frmMainText::Load(const QString &commandLine)
{
    // Centred, a little above the middle.
    const QSize design(int(rtf::twipsToPx(11415)), int(rtf::twipsToPx(6015)));
    // The starting size is 11415 x 6015 twips, placed with the same 2.4 vertical split that
    // placement::centred uses.
    resize(design);
    // Without a primary screen, the window keeps its default position.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        move(g.x() + (g.width() - design.width()) / 2, g.y() + int((g.height() - design.height()) / 2.4));
    }

    QPalette pal = palette();
    // The window's background takes the editor's background colour.
    pal.setColor(QPalette::Window, Text1->BackColor());
    setPalette(pal);

    // These menus are used only as pop-ups, so their menu-bar entries are hidden.
    for (const char *popup : {"mnuHidden", "mPopupSys"})
        if (QMenu *m = m_menus.menu(QLatin1String(popup))) m->menuAction()->setVisible(false);

    if (QAction *a = action(QStringLiteral("mnuPlay2"))) a->setChecked(false);
    if (QAction *a = action(QStringLiteral("mnuSysTray"))) a->setChecked(true);
    if (QAction *a = action(QStringLiteral("mnuMYSKIN"))) a->setChecked(true);
    // Switches from the per-user store set the five menu checks that Initialize, PlayTypingSound
    // and QueryUnload read.
    const UserSettings::Switches sw = m_user.readSwitches();
    const std::pair<const char *, bool> marks[] = {{"mnuSplashScreen", sw.splash}, {"mnuPlay", sw.soundEffects},
                                                   {"mnuPlay2", sw.music}, {"mnuSysTray", sw.tray},
                                                   {"mnuMYSKIN", sw.skin}};
    for (const auto &[name, on] : marks)
        if (QAction *a = action(QLatin1String(name))) a->setChecked(on);

    Text1->setAutoUrlDetect(true);

    fillFontLists();
    // DefaultTyping is captured only after the lists are filled and set to Arial and 10.
    cboFont->setCurrentText(QStringLiteral("Arial"));
    cboSize->setCurrentText(QStringLiteral("10"));
    DefaultTyping = TypingFormat();

    QFont base(cboFont->currentText(), 10);
    Text1->document()->setDefaultFont(base);
    ApplyTypingFormat();

    // Defaults for the bars, unit, spacing, wrap and background are set before the options are
    // read. currentOptions below turns them into the starting Options passed to ReadOptions.
    ToolbarShown = FormatBarShown = StatusBarShown = RulerShown = true;
    MeasureUnit = 0;
    LineSpacingIndex = 0;
    WrapMode = 1;
    m_backColorNumber = ModIniSettings::SystemWindowColor;

    CurrentFileName = QStringLiteral("Untitled");
    SetTitle();

    const IniFile ini = configurationIni();
    m_recent.LoadRecentFiles(ini);
    rebuildRecentMenu();

    ModIniSettings::Options options = currentOptions();
    ModIniSettings::ReadOptions(ini, options);
    applyOptions(options);
    SetRulerUnit(MeasureUnit);

    PageSetup = ModIniSettings::PrintOptions();
    ModIniSettings::ReadPrintOptions(ini, PageSetup);

    // PageTextWidth from the page setup places the markers. With 90 added, it also sets the
    // editor's right margin, the same value SetWrapMode uses for mode 1.
    PageTextWidth = pagesetup::PageTextWidth(PageSetup);
    PlaceTextWidthMarkers();
    Text1->setRightMargin(PageTextWidth + 90);

    UpdateSelectionCommands();

    if (!commandLine.isEmpty()) {
        // A missing file is not an error: a later Save writes to the name given.
        const QString path = commandLinePath(commandLine);
        // Either way, CurrentFileName ends up as the unquoted path.
        if (FileExists(path))
            DocumentCommands::LoadDocumentFile(*this, LoadRoute::CommandLine, path);
        else
            CurrentFileName = path;
    }

    ShowFileLabel();
    SetWrapMode(WrapMode);
    themes::ApplySkinAtStartup(*this);
    // Placement comes last. applyOptions has already set the geometry from the configuration file;
    // RestoreWindowPlacement keeps that top-left corner and takes the width, height and state from
    // the per-user store.
    RestoreWindowPlacement(*this);
}

// Activate: every time the window becomes the active one, the bars are repainted.
void frmMainText::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    // The base class handles the event first. The bars are repainted only when this window gains
    // activation, not when it loses it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) RepaintBars();
}

// ---------------------------------------------------------------- close

void frmMainText::closeEvent(QCloseEvent *e)
{
    // The conversion's wait still delivers close requests; the document is mid-way.
    if (Converting) {
        e->ignore();
        return;
    }
    // Once Unload has set this flag, any further close request is accepted without QueryUnload
    // running again.
    if (m_unloaded) {
        e->accept();
        return;
    }
    // A declined save prompt keeps the window open.
    if (!QueryUnload()) {
        e->ignore();
        return;
    }
    Unload();
    e->accept();
}

bool frmMainText::QueryUnload()
{
    // An empty document closes without a prompt, even if it changed.
    if (!documentIsEmpty() && Text1->DataChanged()) {
        // When AskToSave returns false, the close is cancelled and nothing below runs, so no
        // options, placement or switches are written.
        if (!DocumentCommands::AskToSave(*this, QStringLiteral("File has changed. Do you wish to save ") + CurrentFileName
                                                    + QStringLiteral("?")))
            return false;
    }
    Text1->clear();
    IniFile ini = configurationIni();
    // The state is read here, before the other windows close and before the placement is saved.
    const ModIniSettings::WindowState state = isMinimized()   ? ModIniSettings::WindowState::Minimized
                                              : isMaximized() ? ModIniSettings::WindowState::Maximized
                                                              : ModIniSettings::WindowState::Normal;
    ModIniSettings::WriteOptions(ini, currentOptions(), state);
    RemoveTabMarkers();
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Closes the other visible top-level windows in reverse list order, skipping this one.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (*it != this && (*it)->isVisible()) (*it)->close();
    SaveWindowPlacement(*this);
    UserSettings::Switches sw;
    sw.soundEffects = switchOn(QStringLiteral("mnuPlay"));
    sw.music = switchOn(QStringLiteral("mnuPlay2"));
    sw.tray = switchOn(QStringLiteral("mnuSysTray"));
    sw.skin = switchOn(QStringLiteral("mnuMYSKIN"));
    sw.splash = switchOn(QStringLiteral("mnuSplashScreen"));
    m_user.writeSwitches(sw);
    if (sw.tray) RemoveIcon(*this);
    return true;
}

void frmMainText::Unload()
{
    // The flag is set before quitting so that closeEvent accepts any later close at once.
    m_unloaded = true;
    // The music's thread must end before the window goes.
    if (soundTools) soundTools->shutdown();
    RemoveIcon(*this);
    QCoreApplication::quit();
}

// ---------------------------------------------------------------- shared operations

void frmMainText::SetTitle()
{
    setWindowTitle(windowTitleFor(CurrentFileName));
}

void frmMainText::ShowFileLabel()
{
    const QFontMetrics fm(lblNibFileName->font());
    // The larger of the label's width and its minimum width sets the space, which covers a label
    // not yet laid out. The callback shortens the lower-case path to that pixel width using the
    // label's font.
    const int width = status::fileLabelAvailableWidth(std::max(lblNibFileName->width(), lblNibFileName->minimumWidth()));
    const status::FileLabel label = status::fileLabel(
        CurrentFileName, [&](const QString &lower) { return pathcompact::compactToWidth(lower, fm, width); });
    lblNibFileName->setText(label.text);
    lblNibFileName->setToolTip(label.toolTip);
}

void frmMainText::ShowCaretPosition()
{
    const int start = Text1->SelStart();
    const int line = Text1->lineFromChar(start);
    // The column is the offset from the line's first character. For example, a caret at 125 on a
    // line starting at 120 gives 5.
    lblStatus->setText(status::caretPositionText(line, start - Text1->lineIndex(line)));
}

void frmMainText::routeDocumentKey(int &keyCode, Qt::KeyboardModifiers shift)
{
    // Only Shift, Ctrl and Alt are compared, so Meta or keypad bits do not prevent a match.
    const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::AltModifier && keyCode == Qt::Key_I) {
        keyCode = 0;
        return;
    }
    // These match only with Ctrl alone, without Shift or Alt. Ctrl+H, Ctrl+F and Ctrl+G trigger
    // Replace, Find and Goto, and the key is cleared so the editor never sees it.
    if (mods == Qt::ControlModifier) {
        const char *command = keyCode == Qt::Key_H   ? "xxxmnuReplace"
                              : keyCode == Qt::Key_F ? "xxxmnuFind"
                              : keyCode == Qt::Key_G ? "xxxmnuGoto"
                                                     : nullptr;
        if (command) {
            keyCode = 0;
            if (QAction *a = action(QLatin1String(command))) a->trigger();
            return;
        }
    }
    // F5 matches with any modifiers and triggers the same action as the Date and Time menu item.
    if (keyCode == Qt::Key_F5) {
        keyCode = 0;
        if (QAction *a = action(QStringLiteral("xxxmnuTimeDate"))) a->trigger();
        return;
    }
    // Every other key, Ctrl+V included, clicks and reaches the document unchanged.
    PlayTypingSound(102);
}

void frmMainText::runToolbarButton(int position)
{
    // position is the toolbar slot passed on by routeToolbarClicks; a slot without a case does
    // nothing.
    switch (position) {
    case toolbar::New: DocumentCommands::New(*this); break;
    case toolbar::Open: DocumentCommands::Open(*this); break;
    case toolbar::Save: DocumentCommands::Save(*this); break;
    case toolbar::Cut: Text1->cutSel(); break;
    case toolbar::Copy: Text1->copySel(); break;
    case toolbar::Paste: Text1->pasteClip(); break;
    case toolbar::Delete: Text1->clearSel(); break;
    case toolbar::Undo:
        Text1->undoEdit();
        UpdateSelectionCommands();
        Text1->setFocus();
        break;
    case toolbar::Print: PrintCommand(*this); break;
    case toolbar::Theme: themes::ChooseThemeCommand(*this); break;
    case toolbar::FindReplace: modFindReplace::ReplaceCommand(this, *Text1, dialogs()); break;
    case toolbar::SpellCheck: spelling::SpellCheck(*this); break;
    // Print preview and the insert buttons trigger the menu actions, so they run whatever handlers
    // those actions are connected to.
    case toolbar::PrintPreview:
        if (QAction *a = action(QStringLiteral("xxxmnuPrintPreview"))) a->trigger();
        break;
    case toolbar::InsertPicture: // the Insert menu's own commands
    case toolbar::DateTime:
    case toolbar::Symbols:
        if (QAction *a = action(QLatin1String(position == toolbar::InsertPicture ? "xxxmnuInsertPic"
                                              : position == toolbar::DateTime  ? "xxxmnuTimeDate"
                                                                               : "xxxmnuCharMap")))
            a->trigger();
        break;
    default: break; // commands that join later
    }
}

void frmMainText::UpdateSelectionCommands()
{
    // Cut, Copy, Delete, superscript and subscript need a non-empty selection, in both the menu
    // and the toolbar. Undo follows canUndo, and the ruler markers are placed again at the end.
    const bool selected = Text1->SelLength() > 0;
    for (const char *name : {"xxxmnuCut", "xxxmnuCopy", "xxxmnuDelete", "xxxmnuSuperScript", "xxxmnuSubScript"})
        if (QAction *a = action(QLatin1String(name))) a->setEnabled(selected);
    for (int b : {toolbar::Cut, toolbar::Copy, toolbar::Delete})
        if (QAction *a = m_toolbar.at(b)) a->setEnabled(selected);
    const bool undo = Text1->canUndo();
    if (QAction *a = action(QStringLiteral("xxxmnuUndo"))) a->setEnabled(undo);
    if (QAction *a = m_toolbar.at(toolbar::Undo)) a->setEnabled(undo);
    PlaceRulerMarkers();
}

void frmMainText::SyncFormatBar()
{
    picFormatbar->showLooks(formatBarLooks(*Text1));
}

void frmMainText::RepaintBars()
{
    tbrMain->update();
    RulerBar->update();
    picRuler->update();
    picFormatbar->update();
}

void frmMainText::PlayTypingSound(int number)
{
    // Stays silent when there are no sound tools or the mnuPlay switch is off.
    if (soundTools && switchOn(QStringLiteral("mnuPlay"))) soundTools->player().PlayTypingSound(number);
}

void frmMainText::ApplyTypingFormat()
{
    Text1->setSelFontName(DefaultTyping.fontName);
    Text1->setSelFontSize(DefaultTyping.fontSize);
    Text1->setSelBold(DefaultTyping.bold);
    Text1->setSelItalic(DefaultTyping.italic);
    Text1->setSelColor(DefaultTyping.color);
}

void frmMainText::SetWrapMode(int mode)
{
    // Modes outside 0..2 are clamped, so 5 becomes 2 and -1 becomes 0. Mode 0 gives a right margin
    // of 0, mode 1 the page text width plus 90, and mode 2 gives 200000. The matching wordwrap
    // item ends up the only one checked.
    WrapMode = std::clamp(mode, 0, 2);
    Text1->setRightMargin(WrapMode == 0 ? 0 : WrapMode == 1 ? PageTextWidth + 90 : 200000);
    m_menus.checkOnly(QStringLiteral("xxxmnuWordwrap"), WrapMode);
}

bool frmMainText::documentIsEmpty() const
{
    return Text1->document()->isEmpty();
}

QString frmMainText::configurationFile() const
{
    return ::configurationFile(programRoots());
}

IniFile frmMainText::configurationIni() const
{
    return ::configurationIni(programRoots());
}

void frmMainText::AddRecentFile(const QString &path)
{
    // The list is updated through the configuration file, and the menu captions are then rebuilt
    // from m_recent.
    IniFile ini = configurationIni();
    m_recent.AddRecentFile(ini, path);
    rebuildRecentMenu();
}

void frmMainText::rebuildRecentMenu()
{
    for (int i = 0; i <= RecentFiles::Count; ++i) {
        QAction *a = m_menus.arrayItem(QStringLiteral("mnuRecentFiles"), i);
        if (!a) continue;
        // Each slot's caption, visibility and enabled state come from m_recent; slots with no
        // action are skipped.
        const RecentFiles::MenuItem &item = m_recent.menuItem(i);
        a->setText(menu::actionText(item.caption));
        a->setVisible(item.visible);
        a->setEnabled(item.enabled);
    }
}

void frmMainText::openRecentFile(int index)
{
    const QString entry = m_recent.slot(index);
    // An empty slot, or an entry equal to the current file name as stored, does nothing.
    if (entry.isEmpty() || entry == CurrentFileName) return;
    if (!documentIsEmpty() && Text1->DataChanged()) {
        if (!DocumentCommands::AskToSave(*this, QStringLiteral("File has changed. Do you wish to save ")
                                                    + FileTitleOf(CurrentFileName) + QStringLiteral("?")))
            return;
    }
    // Entries are kept in lower case; on a case-sensitive file system open the file that is really there.
    DocumentCommands::LoadDocumentFile(*this, LoadRoute::Recent, RecentFiles::findOnDisk(entry));
}

ModIniSettings::Options frmMainText::currentOptions() const
{
    ModIniSettings::Options o;
    // A valid normalGeometry gives the restored rectangle of a maximised or minimised window;
    // otherwise the current geometry is used. Values are stored in twips.
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    o.geometry.top = rtf::pxToTwips(g.y());
    o.geometry.left = rtf::pxToTwips(g.x());
    o.geometry.width = rtf::pxToTwips(g.width());
    o.geometry.height = rtf::pxToTwips(g.height());
    o.ToolbarShown = ToolbarShown;
    o.FormatBarShown = FormatBarShown;
    o.StatusBarShown = StatusBarShown;
    o.RulerShown = RulerShown;
    o.WrapMode = qint16(WrapMode);
    o.MeasureUnit = qint16(MeasureUnit);
    o.BackColor = m_backColorNumber;
    return o;
}

void frmMainText::applyOptions(const ModIniSettings::Options &o)
{
    // Twips from the file are turned into pixels for the geometry. ApplyBarVisibility runs last,
    // after all four flags are set.
    setGeometry(int(rtf::twipsToPx(o.geometry.left)), int(rtf::twipsToPx(o.geometry.top)),
                int(rtf::twipsToPx(o.geometry.width)), int(rtf::twipsToPx(o.geometry.height)));
    ToolbarShown = o.ToolbarShown;
    FormatBarShown = o.FormatBarShown;
    StatusBarShown = o.StatusBarShown;
    RulerShown = o.RulerShown;
    WrapMode = o.WrapMode;
    MeasureUnit = o.MeasureUnit;
    m_backColorNumber = o.BackColor;
    Text1->setBackColor(ModIniSettings::colorFromColorNumber(o.BackColor, Text1->palette()));
    ApplyBarVisibility();
}

// ---------------------------------------------------------------- format commands

// 0 bold, 1 italic, 2 underline, 3 strikethrough: the selection takes the opposite value.
void frmMainText::toggleAttribute(int which)
{
    // Any value of which above 2 reads and sets strikethrough.
    const std::optional<bool> current = which == 0   ? Text1->SelBold()
                                        : which == 1 ? Text1->SelItalic()
                                        : which == 2 ? Text1->SelUnderline()
                                                     : Text1->SelStrikeThru();
    // A mixed selection has no opposite: it becomes all on.
    const bool on = current ? !*current : true;
    switch (which) {
    case 0: Text1->setSelBold(on); break;
    case 1: Text1->setSelItalic(on); break;
    case 2: Text1->setSelUnderline(on); break;
    case 3: Text1->setSelStrikeThru(on); break;
    }
}

void frmMainText::popupAtPointer(const QString &menuName)
{
    // exec blocks until the menu closes, so the bars are repainted and focus returned only
    // afterwards. Both still happen when the menu is missing.
    if (QMenu *m = m_menus.menu(menuName)) m->exec(QCursor::pos());
    RepaintBars();
    Text1->setFocus();
}

void frmMainText::connectFormatCommands()
{
    FormatBar *bar = picFormatbar;
    auto toggle = [this](QToolButton *b, int which) {
        connect(b, &QToolButton::clicked, this, [this, which] {
            toggleAttribute(which);
            Text1->setFocus();
        });
    };
    toggle(bar->butBold, 0);
    toggle(bar->butItalic, 1);
    toggle(bar->butUnderline, 2);
    // Attribute items 2 to 5 map to toggles 0 to 3: bold, italic, underline and strikethrough.
    // Item 0 opens the text colour picker below.
    for (int i = 0; i < 4; ++i) {
        if (QAction *a = m_menus.arrayItem(QStringLiteral("mnuAttributes"), i + 2))
            connect(a, &QAction::triggered, this, [this, i] {
                toggleAttribute(i);
                if (FormatBarShown) SyncFormatBar();
            });
    }
    // Superscript and subscript shift the baseline by the same amount in opposite directions.
    if (QAction *a = action(QStringLiteral("xxxmnuSuperScript")))
        connect(a, &QAction::triggered, this, [this] { FormatCommands::ShiftBaseline(*Text1, 55); });
    if (QAction *a = action(QStringLiteral("xxxmnuSubScript")))
        connect(a, &QAction::triggered, this, [this] { FormatCommands::ShiftBaseline(*Text1, -55); });
    if (QAction *a = action(QStringLiteral("xxxmnuFont")))
        connect(a, &QAction::triggered, this, [this] {
            // m_lastFont carries the last dialog choice into the next call.
            if (FormatCommands::FontDialog(this, *Text1, m_lastFont) && FormatBarShown) SyncFormatBar();
        });

    // Alignment: the three buttons act as a group; a button already down stays down.
    const int values[3] = {0, 2, 1};
    // values maps button order to the alignment number: the first button sends 0, the second 2 and
    // the third 1.
    for (int i = 0; i < 3; ++i) {
        connect(bar->butAlign[i], &QToolButton::clicked, this, [this, bar, i, v = values[i]] {
            for (QToolButton *b : bar->butAlign) b->setChecked(false);
            bar->butAlign[i]->setChecked(true);
            Text1->setSelAlignment(v);
            Text1->setFocus();
        });
    }

    // After any list change, the format bar is synced, the selection commands are updated and the
    // arrow button is released.
    auto applyList = [this](int style) {
        FormatCommands::ApplyListStyle(*Text1, style);
        SyncFormatBar();
        UpdateSelectionCommands();
        picFormatbar->butnumberArrow->setChecked(false);
    };
    // The click has already flipped the look: down now means it was up.
    connect(bar->butbullet, &QToolButton::clicked, this, [applyList](bool down) { applyList(down ? 1 : 0); });
    // Pressing the bullet button applies style 1, and the number button applies style 2. Releasing
    // either applies 0.
    connect(bar->butnumber, &QToolButton::clicked, this, [applyList](bool down) { applyList(down ? 2 : 0); });
    // Styles 0 to 6 from the bullet menu go through the same path.
    for (int n = 0; n <= 6; ++n)
        if (QAction *a = m_menus.arrayItem(QStringLiteral("mnuBulletStyle"), n))
            connect(a, &QAction::triggered, this, [applyList, n] { applyList(n); });
    // The arrow stays down while its pop-up is open, because exec blocks until the menu closes.
    connect(bar->butnumberArrow, &QToolButton::clicked, this, [this, bar] {
        bar->butnumberArrow->setChecked(true);
        popupAtPointer(QStringLiteral("xxxmnuBullet"));
        bar->butnumberArrow->setChecked(false);
    });

    connect(bar->butSpacing, &QAbstractButton::clicked, this, [this] {
        // The current spacing is checked before the pop-up opens, so the menu shows the active
        // choice.
        m_menus.checkOnly(QStringLiteral("mnuSpacing"), LineSpacingIndex);
        popupAtPointer(QStringLiteral("mnuHidden"));
    });
    for (int n = 0; n <= 2; ++n)
        if (QAction *a = m_menus.arrayItem(QStringLiteral("mnuSpacing"), n))
            connect(a, &QAction::triggered, this, [this, n] {
                // The index is kept so the next pop-up and the paragraph dialog start from it.
                LineSpacingIndex = n;
                m_menus.checkOnly(QStringLiteral("mnuSpacing"), n);
                FormatCommands::SetLineSpacing(*Text1, n);
            });
    for (int n = 0; n <= 4; ++n)
        if (QAction *a = m_menus.arrayItem(QStringLiteral("mnuCaseChange"), n))
            connect(a, &QAction::triggered, this, [this, n] { ChangeCase(*Text1, n); });
    if (QAction *a = action(QStringLiteral("xxxmnuClearFormat")))
        connect(a, &QAction::triggered, this, [this] {
            if (ClearFormattingCommand(*Text1, *txtInsert, dialogs(), this) && FormatBarShown) SyncFormatBar();
        });
    if (QAction *a = action(QStringLiteral("xxxmnuParagraph")))
        connect(a, &QAction::triggered, this, [this] {
            ShowParagraphDialog(*Text1, dialogs(), MeasureUnit, LineSpacingIndex, this);
            UpdateSelectionCommands();
            if (FormatBarShown) SyncFormatBar();
            RepaintBars();
        });
    auto colorPicker = [this](bool highlight) {
        // HighlightMode records which colour the dialog is for, and it stays set after the dialog
        // closes.
        HighlightMode = highlight;
        frmColorPick dlg(*Text1, HighlightMode, this);
        dlg.execAtPointer();
        Text1->setFocus();
    };
    connect(bar->butColor, &QAbstractButton::clicked, this, [colorPicker] { colorPicker(false); });
    connect(bar->butHighlight, &QAbstractButton::clicked, this, [colorPicker] { colorPicker(true); });
    if (QAction *a = m_menus.arrayItem(QStringLiteral("mnuAttributes"), 0))
        connect(a, &QAction::triggered, this, [colorPicker] { colorPicker(false); });
    if (QAction *a = action(QStringLiteral("xxxmnuHighlight")))
        connect(a, &QAction::triggered, this, [colorPicker] { colorPicker(true); });
    if (QAction *a = action(QStringLiteral("xxxmnuBackColor")))
        connect(a, &QAction::triggered, this, [this] {
            frmColorPickBack dlg(*Text1, this);
            dlg.execAtPointer();
            // The colour number changes only when a colour was chosen; currentOptions writes it to
            // the configuration at close.
            if (const auto c = dlg.chosenColor()) m_backColorNumber = ModIniSettings::colorNumberFromColor(*c);
            Text1->setFocus();
        });
    connect(bar->butCaseChange, &QAbstractButton::clicked, this,
            [this] { popupAtPointer(QStringLiteral("mnuChangeCase")); });
    connect(bar, &FormatBar::emptyAreaClicked, this, &frmMainText::RepaintBars);

    // Wordwrap items 0 to 2 are exactly the modes that SetWrapMode allows.
    for (int n = 0; n <= 2; ++n)
        if (QAction *a = m_menus.arrayItem(QStringLiteral("xxxmnuWordwrap"), n))
            connect(a, &QAction::triggered, this, [this, n] { SetWrapMode(n); });
}
