// The main window's bars: building them, stacking them on every resize, and the
// 50 ms timer that keeps Paste and the key indicators in step.

#include "app/LayoutMath.h"
#include "app/StatusText.h"
#include "app/frmMainText.h"
#include "editing/FormatBar.h"
#include "editing/frmTabs.h"
#include "platform/KeyboardLocks.h"
#include "platform/RichTextBox.h"
#include "ruler/RulerBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QSizeGrip>
#include <QTextDocument>
#include <QToolBar>
#include <QToolTip>

namespace {
// Text, bitmaps and rich text are what Paste can take.
bool clipboardHasPasteable()
{
    // A clipboard with no data object has nothing Paste can take.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data) return false;
    if (data->hasText() || data->hasImage() || data->hasHtml()) return true;
    // QMimeData has no test of its own for RTF, so three common MIME names for it are asked one by
    // one, and the first match ends the search.
    for (const char *type : {"text/rtf", "text/richtext", "application/rtf"})
        if (data->hasFormat(QLatin1String(type))) return true;
    return false;
}
} // namespace

void frmMainText::buildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    // The window filters the client's events, so every resize of the client runs doLayout from
    // eventFilter.
    m_client->installEventFilter(this);

    tbrMain = new QToolBar(QStringLiteral("Tool Bar"), m_client);
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    // The registry that buildToolbar returns is what tickClipboardTimer later uses to find the
    // Paste, Cut, Copy and Delete buttons by position.
    m_toolbar = buildToolbar(tbrMain, this);

    buildFormatBar();

    // Text1 has to exist before buildRuler, because the ruler is bound to *Text1 when it is
    // constructed.
    Text1 = new RichTextBox(m_client);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Document"));
    buildRuler();

    // txtInsert is a child of the window, not of the client, so doLayout never places it, and it
    // stays hidden.
    txtInsert = new RichTextBox(this);
    txtInsert->setObjectName(QStringLiteral("txtInsert"));
    txtInsert->hide();

    buildStatusBar();
    setCentralWidget(m_client);

    // The clipboard's formats are asked once per change, never on every tick.
    m_clipboardPasteable = clipboardHasPasteable();
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { m_clipboardPasteable = clipboardHasPasteable(); });
    // Each tick only reads the cached flag and the lock keys, so a 50 ms interval keeps Paste and
    // the indicators current at little cost.
    tmrClipboard.setInterval(50);
    connect(&tmrClipboard, &QTimer::timeout, this, &frmMainText::tickClipboardTimer);
    tmrClipboard.start();
}

void frmMainText::buildFormatBar()
{
    // The combo boxes belong to the format bar; the window keeps only pointers to them.
    picFormatbar = new FormatBar(m_client);
    cboFont = picFormatbar->cboFont;
    cboSize = picFormatbar->cboSize;
}

void frmMainText::buildRuler()
{
    RulerBar = new ruler::RulerBar(*Text1, m_client);
    picRuler = RulerBar->picRuler;
    // If the Paragraph action is not registered, the ruler's paragraph command does nothing.
    RulerBar->repaintBars = [this] { RepaintBars(); };
    RulerBar->paragraphCommand = [this] {
        if (QAction *a = action(QStringLiteral("xxxmnuParagraph"))) a->trigger();
    };
    // The ruler redraws its tab markers itself after the dialog.
    RulerBar->tabsDialog = [this] { ::ShowTabsDialog(*Text1, dialogs(), MeasureUnit, this); };
}

// Unlike the ruler's own callback, this path redraws the tab markers itself once the dialog
// returns.
void frmMainText::ShowTabsDialog()
{
    ::ShowTabsDialog(*Text1, dialogs(), MeasureUnit, this);
    RedrawTabMarkers();
}

void frmMainText::SetRulerUnit(int unit)
{
    // Any value other than 1 is treated as 0, so 2 or -1 gives inches.
    unit = unit == 1 ? 1 : 0;
    // A click on the ticked item has just unticked it: exactly one stays ticked.
    m_menus.checkOnly(QStringLiteral("xxxmnuRulerOption"), unit);
    RulerBar->setUnit(unit);
    // MeasureUnit is also the unit the Tabs dialog receives, so it is kept in step with the ruler.
    MeasureUnit = unit;
}

// These forward to RulerBar, which exists only after buildRuler has run.
void frmMainText::PlaceTextWidthMarkers() { RulerBar->PlaceTextWidthMarkers(PageTextWidth); }
void frmMainText::PlaceRulerMarkers() { RulerBar->PlaceRulerMarkers(); }
void frmMainText::RedrawTabMarkers() { RulerBar->RedrawTabMarkers(); }
void frmMainText::RemoveTabMarkers() { RulerBar->RemoveTabMarkers(); }
int frmMainText::TabMarkerCount() const { return RulerBar->TabMarkerCount(); }

void frmMainText::buildStatusBar()
{
    // The status bar is a plain widget inside the client, and doLayout places it. It is not
    // QMainWindow's own status bar.
    StatusBar1 = new QWidget(m_client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setToolTip(QStringLiteral("Status Bar..."));
    StatusBar1->setAccessibleName(QStringLiteral("Status Bar"));
    StatusBar1->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(StatusBar1);
    // Margins and spacing are given in twips and converted to pixels, with any fraction dropped by
    // the int cast.
    row->setContentsMargins(int(rtf::twipsToPx(120)), 0, 0, 0);
    row->setSpacing(int(rtf::twipsToPx(120)));

    // No accessible names: a label's name is then its text, so a screen reader
    // reads the file name and the position themselves; what each label is goes
    // in its description. Plain text, as a path may look like markup.
    lblNibFileName = new QLabel(QStringLiteral("Untitled"), StatusBar1);
    lblNibFileName->setObjectName(QStringLiteral("lblNibFileName"));
    lblNibFileName->setTextFormat(Qt::PlainText);
    lblNibFileName->setAccessibleDescription(QStringLiteral("File name"));
    lblNibFileName->installEventFilter(this);
    // The fixed width keeps a long path from pushing the position panel aside.
    lblNibFileName->setFixedWidth(int(rtf::twipsToPx(5700)));
    row->addWidget(lblNibFileName);
    row->addStretch(1);

    picLnCol = new QWidget(StatusBar1);
    picLnCol->setObjectName(QStringLiteral("picLnCol"));
    picLnCol->setFixedWidth(int(rtf::twipsToPx(layout::kLnColWidth)));
    auto *panel = new QHBoxLayout(picLnCol);
    panel->setContentsMargins(int(rtf::twipsToPx(140)), 0, 0, 0);
    // Indices 0, 1 and 2 are INSERT, CAPS and NUM, the order tickClipboardTimer relies on when it
    // shows and hides them.
    const char *texts[] = {status::kInsertText, status::kCapsText, "NUM"};
    const char *roles[] = {"Insert mode", "Caps Lock on", "Num Lock on"};
    for (int i = 0; i < 3; ++i) {
        lblInsNumCap[i] = new QLabel(QLatin1String(texts[i]), picLnCol);
        lblInsNumCap[i]->setObjectName(QStringLiteral("lblInsNumCap(%1)").arg(i));
        lblInsNumCap[i]->setTextFormat(Qt::PlainText);
        lblInsNumCap[i]->setAccessibleDescription(QLatin1String(roles[i]));
        panel->addWidget(lblInsNumCap[i]);
    }
    // Only INSERT is visible at first; the first timer tick sets all three from the real state.
    lblInsNumCap[1]->hide();
    lblInsNumCap[2]->hide();
    lblStatus = new QLabel(QStringLiteral("Ln 1, Col 1"), picLnCol);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setAccessibleDescription(QStringLiteral("Caret position"));
    lblStatus->setMinimumWidth(int(rtf::twipsToPx(1995)));
    // The stretch factor of 1 gives the position label the panel's spare width.
    panel->addWidget(lblStatus, 1);
    imgGripper = new QSizeGrip(picLnCol);
    imgGripper->setObjectName(QStringLiteral("imgGripper"));
    imgGripper->setAccessibleName(QStringLiteral("Size gripper"));
    panel->addWidget(imgGripper, 0, Qt::AlignBottom | Qt::AlignRight);
    row->addWidget(picLnCol);
}

bool frmMainText::eventFilter(QObject *watched, QEvent *event)
{
    // A resize is not consumed: after the layout it still reaches the base class.
    if (watched == m_client && event->type() == QEvent::Resize) doLayout();
    // Tooltips take markup whenever the text looks like it; the path is shown as written.
    if (watched == lblNibFileName && event->type() == QEvent::ToolTip
        && Qt::mightBeRichText(lblNibFileName->toolTip())) {
        // The escaped path is wrapped in a white-space:pre paragraph, so a path containing "<b>"
        // shows those characters as they are, and its spaces stay as written.
        const QString tip = QStringLiteral("<p style=\"white-space:pre\">%1</p>")
                                .arg(lblNibFileName->toolTip().toHtmlEscaped());
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, lblNibFileName);
        // Returning true stops Qt from also showing the unescaped tooltip.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Pixel sizes are converted to twips for layout::compute, and its results are converted back with
// rounding to the nearest pixel, so 14.6 px becomes 15.
void frmMainText::doLayout()
{
    auto tw = [](int px) { return rtf::pxToTwips(px); };
    auto px = [](double twips) { return int(rtf::twipsToPx(twips) + 0.5); };

    layout::Input in;
    in.clientWidth = tw(m_client->width());
    in.clientHeight = tw(m_client->height());
    // The frame size is the whole window minus the client, which covers the menu bar and the
    // window border.
    in.frameWidth = tw(frameGeometry().width() - m_client->width());
    in.frameHeight = tw(frameGeometry().height() - m_client->height());
    in.state = isMinimized() ? layout::WindowState::Minimized
               : isMaximized() ? layout::WindowState::Maximized
                               : layout::WindowState::Normal;
    in.toolbarShown = ToolbarShown;
    in.formatBarShown = FormatBarShown;
    in.rulerShown = RulerShown;
    in.statusBarShown = StatusBarShown;
    in.toolbarHeight = tw(tbrMain->sizeHint().height());
    // The layout constants are floors, so a small size hint cannot make the format bar or the
    // status bar shorter than they are.
    in.formatBarHeight = std::max<double>(layout::kFormatBarHeight, tw(picFormatbar->sizeHint().height()));
    in.statusBarHeight = std::max<double>(layout::kStatusBarHeight, tw(StatusBar1->sizeHint().height()));
    in.documentWidth = tw(Text1->width());
    in.documentHeight = tw(Text1->height());
    const layout::Result r = layout::compute(in);

    const int width = m_client->width();
    tbrMain->setGeometry(0, px(r.toolbarTop), width, px(in.toolbarHeight));
    picFormatbar->setGeometry(0, px(r.formatBarTop), width, px(in.formatBarHeight));
    // Over the format bar's last 10 twips.
    RulerBar->setGeometry(0, px(r.rulerBarTop), width, px(in.rulerBarHeight));
    Text1->setGeometry(px(r.documentLeft), px(r.documentTop), px(r.documentWidth), px(r.documentHeight));
    // This follows the document's geometry, so it must come after Text1 has been placed.
    RulerBar->followText();
    StatusBar1->setGeometry(0, px(r.statusBarTop), width, px(in.statusBarHeight));
}

void frmMainText::ApplyBarVisibility()
{
    tbrMain->setVisible(ToolbarShown);
    picFormatbar->setVisible(FormatBarShown);
    StatusBar1->setVisible(StatusBarShown);
    RulerBar->setVisible(RulerShown);
    // A menu item that is not registered is skipped; the other ticks are still set.
    const std::pair<const char *, bool> marks[] = {{"xxxmnuTool", ToolbarShown}, {"xxxmnuFormatBar", FormatBarShown},
                                                   {"xxxmnuStatus", StatusBarShown}, {"xxxmnuRuler", RulerShown}};
    for (const auto &[name, on] : marks)
        if (QAction *a = action(QLatin1String(name))) a->setChecked(on);
    // The layout is run again so the space of a hidden bar goes to the document.
    doLayout();
}

void frmMainText::tickClipboardTimer()
{
    if (QAction *paste = action(QStringLiteral("xxxmnuPaste"))) {
        paste->setEnabled(m_clipboardPasteable);
        // The toolbar's Paste button is updated only when the Paste menu item exists.
        if (QAction *b = m_toolbar.at(toolbar::Paste)) b->setEnabled(m_clipboardPasteable);
    }
    // A missing Cut or Delete action counts as disabled. Cut and Copy on the toolbar both follow
    // the Cut menu item.
    const bool cut = action(QStringLiteral("xxxmnuCut")) && action(QStringLiteral("xxxmnuCut"))->isEnabled();
    const bool del = action(QStringLiteral("xxxmnuDelete")) && action(QStringLiteral("xxxmnuDelete"))->isEnabled();
    for (int b : {toolbar::Cut, toolbar::Copy})
        if (QAction *a = m_toolbar.at(b)) a->setEnabled(cut);
    if (QAction *a = m_toolbar.at(toolbar::Delete)) a->setEnabled(del);

    const LockState locks = readKeyboardLocks();
    // The previous indicator state is passed back in, and the result is stored for the next tick.
    m_indicators = status::tickIndicators(m_indicators, StatusBarShown, Text1->overwriteMode(), locks.caps, locks.num);
    lblInsNumCap[0]->setVisible(m_indicators.insert);
    lblInsNumCap[1]->setVisible(m_indicators.caps);
    lblInsNumCap[2]->setVisible(m_indicators.num);
}
