/*
 * Builds the format strip and maps a selection's formats onto its controls. The constructor places
 * every child in twips, converted through px, so positions follow the display's twips per pixel.
 * formatBarLooks reads the selection into a FormatBarLooks, and showLooks pushes that into the
 * boxes and buttons. Presses on the bar's bare surface leave through emptyAreaClicked.
 */
#include "editing/FormatBar.h"

#include "appearance/ZurorButton.h"
#include "platform/RichTextBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <cmath>

namespace {

int px(double twips) { return int(std::lround(rtf::twipsToPx(twips))); }

QIcon formatIcon(const char *name)
{
    // A theme icon of that name is used first; the bundled SVG of the same name is the fallback.
    return QIcon::fromTheme(QLatin1String(name), QIcon(QStringLiteral(":/icons/format/%1.svg").arg(QLatin1String(name))));
}

// One button with an up look and a down look; the tooltip names the look shown.
QToolButton *twoLook(QWidget *parent, const char *objectName, const char *icon, const QString &upTip,
                     const QString &downTip, int leftTwips, int widthTwips = 405)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(objectName));
    b->setIcon(formatIcon(icon));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(upTip);
    b->setAccessibleName(upTip.trimmed());
    // The lambda keeps both tips, so every toggle, whether by click or by setChecked, swaps the
    // tooltip to match the look.
    QObject::connect(b, &QToolButton::toggled, b, [b, upTip, downTip](bool down) { b->setToolTip(down ? downTip : upTip); });
    // All two-look buttons share a top of 45 and a height of 345 twips; only the left edge and
    // width differ (405 unless given, 320 and 165 for the numbered pair).
    b->setGeometry(px(leftTwips), px(45), px(widthTwips), px(345));
    return b;
}

ZurorButton *drawn(QWidget *parent, const char *objectName, const char *icon, const QString &tip, int leftTwips)
{
    auto *b = new ZurorButton(parent);
    b->setObjectName(QLatin1String(objectName));
    b->setButtonStyle(7);
    b->setColorScheme(2);
    b->setPicture(formatIcon(icon).pixmap(16, 16));
    b->setToolTip(tip);
    b->setAccessibleName(tip.trimmed());
    b->setFocusPolicy(Qt::NoFocus);
    // Drawn buttons sit at 52 twips, 7 below the two-look ones, with the same 405 by 345 size.
    b->setGeometry(px(leftTwips), px(52), px(405), px(345));
    return b;
}

} // namespace

QString sizeBoxText(double points)
{
    // Rounds half up: 10.5 gives "11" and 9.49 gives "9"; the qint64 cast prints the floored value
    // with no decimals.
    return QString::number(qint64(std::floor(points + 0.5)));
}

FormatBarLooks formatBarLooks(const RichTextBox &doc)
{
    FormatBarLooks l;
    l.fontName = doc.SelFontName();
    // A size the selection does not share leaves sizeText unset, so the box keeps its last text.
    if (const auto size = doc.SelFontSize()) l.sizeText = sizeBoxText(*size);
    // Mixed bold, italic or underline shows the button up.
    l.bold = doc.SelBold().value_or(false);
    l.italic = doc.SelItalic().value_or(false);
    l.underline = doc.SelUnderline().value_or(false);
    l.alignmentDown = doc.SelAlignment().value_or(-1);
    if (l.alignmentDown > 2) l.alignmentDown = -1; // justified has no button
    l.bullet = doc.SelBullet().value_or(false);
    // A numbered list item, or any paragraph with a hanging indent, shows as numbered.
    const auto kind = doc.SelListStyle();
    const bool numberedList = kind && *kind != rtf::ListKind::None && *kind != rtf::ListKind::Bullet;
    // A bullet wins over numbering, and a mixed hanging indent counts as 0; a plain paragraph with
    // a 360-twip hanging indent shows as numbered.
    l.numbered = !l.bullet && (numberedList || doc.SelHangingIndent().value_or(0) != 0);
    return l;
}

FormatBar::FormatBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picFormatbar"));
    setToolTip(QStringLiteral("Cool Format Bar..."));
    setAccessibleName(QStringLiteral("Format Bar"));
    setAutoFillBackground(true);
    setMinimumHeight(px(450));

    cboFont = new QComboBox(this);
    cboFont->setObjectName(QStringLiteral("cboFont"));
    cboFont->setToolTip(QStringLiteral("Choose  Font... "));
    cboFont->setAccessibleName(QStringLiteral("Font"));
    cboFont->setEditable(true);
    // NoInsert keeps typed names out of the list, so it holds only what it was filled with.
    cboFont->setInsertPolicy(QComboBox::NoInsert);
    cboFont->setGeometry(px(180), px(45), px(2055), px(345));
    // The list drops down 200 pixels wide and 300 tall, left-aligned under the box.
    cboFont->view()->setMinimumWidth(200);
    // Visible rows are 300 / (row height + 4), at least 1: a 16-pixel font gives 15 rows, and the
    // inner max guards against a zero height.
    cboFont->setMaxVisibleItems(std::max(1, 300 / std::max(1, cboFont->fontMetrics().height() + 4)));
    cboSize = new QComboBox(this);
    cboSize->setObjectName(QStringLiteral("cboSize"));
    cboSize->setToolTip(QStringLiteral("Choose Font Size... "));
    cboSize->setAccessibleName(QStringLiteral("Font size"));
    cboSize->setEditable(true);
    cboSize->setInsertPolicy(QComboBox::NoInsert);
    cboSize->setGeometry(px(2400), px(45), px(795), px(345));

    butBold = twoLook(this, "butBold", "format-text-bold", QStringLiteral(" Bold "), QStringLiteral(" Bold... "), 3360);
    butItalic = twoLook(this, "butItalic", "format-text-italic", QStringLiteral(" Italic "), QStringLiteral(" Italic... "), 3780);
    butUnderline = twoLook(this, "butUnderline", "format-text-underline", QStringLiteral(" Underline "),
                           QStringLiteral(" Underline... "), 4200);
    butColor = drawn(this, "butColor", "format-text-color", QStringLiteral(" Choose Font Color... "), 4680);
    butAlign[0] = twoLook(this, "butAlign(0)", "format-justify-left", QStringLiteral(" Align Left "),
                          QStringLiteral(" Align Left... "), 5220);
    butAlign[1] = twoLook(this, "butAlign(1)", "format-justify-center", QStringLiteral(" Align Center "),
                          QStringLiteral(" Align Center... "), 5640);
    butAlign[2] = twoLook(this, "butAlign(2)", "format-justify-right", QStringLiteral(" Align Right "),
                          QStringLiteral(" Align Right... "), 6060);
    butbullet = twoLook(this, "butbullet", "format-list-unordered", QStringLiteral(" Bullet "),
                        QStringLiteral(" Bullet Style... "), 6600);
    butnumber = twoLook(this, "butnumber", "format-list-ordered", QStringLiteral(" Numbered "),
                        QStringLiteral(" Numbered Style... "), 7020, 320);
    // The arrow uses the same two-look builder but passes the same tip for both looks.
    butnumberArrow = twoLook(this, "butnumberArrow", "go-down", QStringLiteral(" Bullet Styles  "),
                             QStringLiteral(" Bullet Styles  "), 7340, 165);
    butnumberArrow->setIconSize(QSize(8, 8));
    butSpacing = drawn(this, "butSpacing", "format-line-spacing", QStringLiteral(" Line Spacing... "), 7920);
    butHighlight = drawn(this, "butHighlight", "format-text-highlight",
                         QStringLiteral(" Highlight Text... (Jeepers Creepers!) "), 8520);
    butCaseChange = drawn(this, "butCaseChange", "format-text-case", QStringLiteral(" Change Case...  "), 9120);

    // Start-up looks: bold and align left down, everything else up.
    butBold->setChecked(true);
    // Checking these fires toggled, so their tooltips start as the down ones.
    butAlign[0]->setChecked(true);
}

void FormatBar::showLooks(const FormatBarLooks &l)
{
    if (l.fontName) cboFont->setCurrentText(*l.fontName);
    if (l.sizeText) cboSize->setCurrentText(*l.sizeText);
    // Every button is set each time, so a state the selection does not share shows as up.
    butBold->setChecked(l.bold);
    butItalic->setChecked(l.italic);
    butUnderline->setChecked(l.underline);
    // The buttons are laid out left, centre, right; alignment values are 0 left, 1 right, 2 centre.
    butAlign[0]->setChecked(l.alignmentDown == 0);
    // An alignmentDown of -1 leaves all three up.
    butAlign[1]->setChecked(l.alignmentDown == 2);
    butAlign[2]->setChecked(l.alignmentDown == 1);
    butbullet->setChecked(l.bullet);
    butnumber->setChecked(l.numbered);
}

void FormatBar::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    QPainter p(this);
    // The divider before the line-spacing button: a dark line and a white one.
    p.setPen(palette().color(QPalette::Dark));
    // The two lines are 15 twips apart and run from 45 to 390 twips, the band the buttons fill.
    p.drawLine(px(7725), px(45), px(7725), px(390));
    p.setPen(Qt::white);
    p.drawLine(px(7740), px(45), px(7740), px(390));
}

void FormatBar::mousePressEvent(QMouseEvent *e)
{
    // childAt finds nothing only over the bar's own background, so a press on any child never
    // emits; the base handler still runs.
    if (!childAt(e->position().toPoint())) emit emptyAreaClicked();
    QWidget::mousePressEvent(e);
}
