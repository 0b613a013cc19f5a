#include "app/frmMainText.h"

#include "app/frmSplash.h"
#include "document/DocumentCommands.h"
#include "document/DocumentState.h"
#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kSplashOnCaption = QStringLiteral("Splash Screen Is Enabled... - (Click Here To Disable The Splash Screen)");
const QString kSplashOffCaption = QStringLiteral("Splash Screen Is Disabled... - (Click Here to Enable)...");
} // namespace

// The icons live in a static library; register them before the first window needs them.
static void initResources() { Q_INIT_RESOURCE(resources); }

QString commandLinePath(const QString &commandLine)
{
    if (commandLine.startsWith(QLatin1Char('"')))
        return commandLine.mid(1, std::max<qsizetype>(0, commandLine.size() - 2));
    return commandLine;
}

frmMainText::frmMainText(const Environment &env, QWidget *parent)
    : QMainWindow(parent)
    , m_env(env)
{
    initResources();
    setObjectName(QStringLiteral("frmMainText"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillet.svg")));
    m_menus = buildMenus(menuBar(), this);
    buildControls();
    connectCommands();
}

frmMainText::~frmMainText()
{
    if (splash) splash->close();
}

bool frmMainText::switchOn(const QString &menuItem) const
{
    const QAction *a = action(menuItem);
    return a && a->isChecked();
}

// ---------------------------------------------------------------- controls

void frmMainText::buildControls()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tbrMain = addToolBar(QStringLiteral("Tool Bar"));
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setMovable(false);

    buildFormatBar();
    layout->addWidget(picFormatbar);

    Text1 = new RichTextBox(central);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Document"));
    layout->addWidget(Text1, 1);

    txtInsert = new RichTextBox(this);
    txtInsert->setObjectName(QStringLiteral("txtInsert"));
    txtInsert->hide();

    setCentralWidget(central);
    buildStatusBar();
}

void frmMainText::buildFormatBar()
{
    picFormatbar = new QWidget(this);
    picFormatbar->setObjectName(QStringLiteral("picFormatbar"));
    picFormatbar->setAccessibleName(QStringLiteral("Format Bar"));
    auto *row = new QHBoxLayout(picFormatbar);
    row->setContentsMargins(4, 2, 4, 2);
    cboFont = new QComboBox(picFormatbar);
    cboFont->setObjectName(QStringLiteral("cboFont"));
    cboFont->setToolTip(QStringLiteral("Font Name"));
    cboFont->setMinimumWidth(180);
    cboFont->setEditable(true);
    cboFont->setInsertPolicy(QComboBox::NoInsert);
    cboSize = new QComboBox(picFormatbar);
    cboSize->setObjectName(QStringLiteral("cboSize"));
    cboSize->setToolTip(QStringLiteral("Font Size"));
    cboSize->setEditable(true);
    cboSize->setInsertPolicy(QComboBox::NoInsert);
    cboSize->setMinimumWidth(60);
    row->addWidget(cboFont);
    row->addWidget(cboSize);
    row->addStretch(1);
}

void frmMainText::buildStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setToolTip(QStringLiteral("Status Bar..."));
    bar->setSizeGripEnabled(true);
    lblNibFileName = new QLabel(QStringLiteral("Untitled"), bar);
    lblNibFileName->setObjectName(QStringLiteral("lblNibFileName"));
    lblNibFileName->setAccessibleName(QStringLiteral("File name"));
    lblNibFileName->setMinimumWidth(int(rtf::twipsToPx(2000)));
    lblStatus = new QLabel(QStringLiteral("Ln 1, Col 1"), bar);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAccessibleName(QStringLiteral("Caret position"));
    bar->addWidget(lblNibFileName, 1);
    bar->addPermanentWidget(lblStatus);
    setStatusBar(bar);
    StatusBar1 = bar;
}

void frmMainText::fillFontLists()
{
    QStringList families;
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
    auto on = [this](const QString &name, auto fn) {
        if (QAction *a = action(name)) connect(a, &QAction::triggered, this, fn);
    };
    on(QStringLiteral("xxxmnuNew"), [this] { DocumentCommands::New(*this); });
    on(QStringLiteral("xxxmnuExit"), [this] { close(); });
    on(QStringLiteral("mnuSplashScreen"), [this] {
        if (QAction *a = action(QStringLiteral("mnuSplashScreen")))
            a->setText(menu::actionText(a->isChecked() ? kSplashOnCaption : kSplashOffCaption));
    });

    connect(Text1, &RichTextBox::SelChange, this, [this] {
        UpdateSelectionCommands();
        if (FormatBarShown) SyncFormatBar();
    });
    connect(Text1, &RichTextBox::KeyUp, this, [this] { if (StatusBarShown) ShowCaretPosition(); });
    connect(Text1, &RichTextBox::MouseUp, this, [this] { if (StatusBarShown) ShowCaretPosition(); });
    connect(Text1, &RichTextBox::GotFocus, this, &frmMainText::RepaintBars);

    // A pick in the lists applies to the selection; typing a name alone does not.
    connect(cboFont, &QComboBox::activated, this, [this](int i) {
        Text1->setSelFontName(cboFont->itemText(i));
        Text1->setFocus();
    });
    connect(cboSize, &QComboBox::activated, this, [this](int i) {
        Text1->setSelFontSize(cboSize->itemText(i).toDouble());
        Text1->setFocus();
    });
}

// ---------------------------------------------------------------- start-up

void frmMainText::Initialize(const QString &commandLine)
{
    Load(commandLine);

    QAction *splashItem = action(QStringLiteral("mnuSplashScreen"));
    if (splashItem && splashItem->isChecked()) {
        splashItem->setText(menu::actionText(kSplashOnCaption));
        hide();
        splash = new frmSplash(this);
        splash->show();
    } else if (splashItem) {
        splashItem->setText(menu::actionText(kSplashOffCaption));
    }
    // The tray icon, the skin and the music start here once they exist.

    show();
    if (splash) splash->raise();
}

void frmMainText::Load(const QString &commandLine)
{
    // Centred, a little above the middle.
    const QSize design(int(rtf::twipsToPx(11415)), int(rtf::twipsToPx(6015)));
    resize(design);
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        move(g.x() + (g.width() - design.width()) / 2, g.y() + int((g.height() - design.height()) / 2.4));
    }

    QPalette pal = palette();
    pal.setColor(QPalette::Window, Text1->BackColor());
    setPalette(pal);

    for (const char *popup : {"mnuHidden", "mPopupSys"})
        if (QMenu *m = m_menus.menu(QLatin1String(popup))) m->menuAction()->setVisible(false);

    if (QAction *a = action(QStringLiteral("mnuPlay2"))) a->setChecked(false);
    if (QAction *a = action(QStringLiteral("mnuSysTray"))) a->setChecked(true);
    if (QAction *a = action(QStringLiteral("mnuMYSKIN"))) a->setChecked(true);
    // The per-user switches are read here once the settings store exists.

    Text1->setAutoUrlDetect(true);

    fillFontLists();
    cboFont->setCurrentText(QStringLiteral("Arial"));
    cboSize->setCurrentText(QStringLiteral("10"));
    DefaultTyping = TypingFormat();

    QFont base(cboFont->currentText(), 10);
    Text1->document()->setDefaultFont(base);
    ApplyTypingFormat();

    ToolbarShown = FormatBarShown = StatusBarShown = RulerShown = true;
    MeasureUnit = 0;
    LineSpacingIndex = 0;
    WrapMode = 1;

    CurrentFileName = QStringLiteral("Untitled");
    SetTitle();

    // Recent files, the "Options" section and the page setup are read here once the settings exist.
    PrintLeft = PrintRight = PrintTop = PrintBottom = 1440;
    PrintPaperSize = 1;
    PaperWidth = 8.5;
    PaperHeight = 11;
    PrintOrientation = 1;
    PrintHeader.clear();
    PrintFooter.clear();

    PageTextWidth = int(1440 * (PrintOrientation == 1 ? PaperWidth : PaperHeight)) - (PrintLeft + PrintRight);
    Text1->setRightMargin(PageTextWidth + 90);

    UpdateSelectionCommands();

    if (!commandLine.isEmpty()) {
        CurrentFileName = commandLinePath(commandLine);
        if (FileExists(CurrentFileName))
            DocumentCommands::LoadDocumentFile(*this, LoadRoute::CommandLine, CurrentFileName);
    }

    ShowFileLabel(CurrentFileName.toLower());
    SetWrapMode(WrapMode);
    // The skin and the window placement are applied here once they exist.
}

// ---------------------------------------------------------------- close

void frmMainText::closeEvent(QCloseEvent *e)
{
    if (m_unloaded) {
        e->accept();
        return;
    }
    if (!QueryUnload()) {
        e->ignore();
        return;
    }
    Unload();
    e->accept();
}

bool frmMainText::QueryUnload()
{
    if (!documentIsEmpty() && Text1->DataChanged()) {
        const MsgAnswer a = dialogs().message(
            this, QStringLiteral("File has changed. Do you wish to save ") + CurrentFileName + QStringLiteral("?"),
            QStringLiteral("Keswin's Quillet - Save?"), MsgIcon::Question, MsgButtons::YesNoCancel);
        if (a == MsgAnswer::Cancel) return false;
        if (a == MsgAnswer::Yes) {
            if (CurrentFileName != QLatin1String("Untitled")) {
                DocumentCommands::Save(*this);
            } else {
                DocumentCommands::SaveAs(*this);
                if (DialogCancelled) return false;
            }
        }
    }
    Text1->clear();
    // WriteOptions and the tab markers' release come here once they exist.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (*it != this && (*it)->isVisible()) (*it)->close();
    // The window placement and the five switches are written here once the settings store exists.
    return true;
}

void frmMainText::Unload()
{
    m_unloaded = true;
    // The tray icon goes here once it exists.
}

// ---------------------------------------------------------------- shared operations

void frmMainText::SetTitle()
{
    setWindowTitle(windowTitleFor(CurrentFileName));
}

void frmMainText::ShowFileLabel(const QString &text)
{
    const QFontMetrics fm(lblNibFileName->font());
    lblNibFileName->setText(fm.elidedText(text, Qt::ElideMiddle, std::max(40, lblNibFileName->width())));
    lblNibFileName->setToolTip(CurrentFileName);
}

void frmMainText::ShowCaretPosition()
{
    const int line = Text1->lineFromChar(Text1->SelStart());
    const int col = Text1->SelStart() - Text1->lineIndex(line);
    lblStatus->setText(QStringLiteral("Ln %1, Col %2").arg(QLocale().toString(line + 1)).arg(col + 1));
}

void frmMainText::UpdateSelectionCommands()
{
    const bool selected = Text1->SelLength() > 0;
    for (const char *name : {"xxxmnuCut", "xxxmnuCopy", "xxxmnuDelete", "xxxmnuSuperScript", "xxxmnuSubScript"})
        if (QAction *a = action(QLatin1String(name))) a->setEnabled(selected);
    if (QAction *a = action(QStringLiteral("xxxmnuUndo"))) a->setEnabled(Text1->canUndo());
}

void frmMainText::SyncFormatBar()
{
    if (const auto name = Text1->SelFontName()) cboFont->setCurrentText(*name);
    else cboFont->setCurrentText(QString());
    if (const auto size = Text1->SelFontSize()) cboSize->setCurrentText(QString::number(qRound(*size)));
    else cboSize->setCurrentText(QString());
}

void frmMainText::RepaintBars()
{
    tbrMain->update();
    picFormatbar->update();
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
    WrapMode = std::clamp(mode, 0, 2);
    Text1->setRightMargin(WrapMode == 0 ? 0 : WrapMode == 1 ? PageTextWidth + 90 : 200000);
    m_menus.checkOnly(QStringLiteral("xxxmnuWordwrap"), WrapMode);
}

bool frmMainText::documentIsEmpty() const
{
    return Text1->document()->isEmpty();
}

void frmMainText::AddRecentFile(const QString &path)
{
    Q_UNUSED(path); // the recent files list joins with the settings
}
