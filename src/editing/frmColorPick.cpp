/*
 * Two small tool windows for choosing a colour: sixteen fixed swatches placed in twips and
 * converted to pixels, a "More..." button that opens a colour dialog through the replaceable
 * chooseColor member, and Cancel, which rejects. A swatch click or a colour picked in the dialog
 * goes through apply, which records the colour, calls the subclass's applyColor and closes the
 * window as accepted. frmColorPick applies the colour to the text control's selection, as its
 * colour or its highlight; frmColorPickBack sets the control's background colour. execAtPointer
 * moves the window to the pointer and runs it modally.
 */
#include "editing/frmColorPick.h"

#include "appearance/ZurorButton.h"

#include "platform/RichTextBox.h"

#include <QColorDialog>
#include <QCursor>
#include <QFrame>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace colorpick {

QColor swatchColor(int i)
{
    // Row by row, four to a row, so index i here is the swatch that swatchRectTwips(i) places.
    static const QRgb palette[kSwatchCount] = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),     qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128),   qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),     qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255),   qRgb(255, 255, 0), qRgb(255, 255, 255),
    };
    // An index outside the range gives an invalid colour, which chooseSwatch ignores.
    return i >= 0 && i < kSwatchCount ? QColor(palette[i]) : QColor();
}

QRect swatchRectTwips(int i)
{
    if (i < 0 || i >= kSwatchCount)
        return {};
    // Squares of 315 twips on a 480-twip pitch. For i=5 that is column 1, row 1, giving (720, 660,
    // 315, 315).
    return QRect(240 + 480 * (i % 4), 180 + 480 * (i / 4), 315, 315);
}

QPoint pickerTopLeft(const QPoint &pointer)
{
    // The window's corner is put exactly at the pointer.
    return pointer;
}

} // namespace colorpick

using namespace colorpick;

namespace {

int px(int twips)
{
    // Twips are divided by RichTextBox's factor and rounded; at 15 twips per pixel, 315 twips
    // become 21 pixels.
    return qRound(twips / RichTextBox::twipsPerPixel());
}

QRect twipsRect(int left, int top, int width, int height)
{
    // Each value is rounded on its own, so the right edge may be a pixel off the rounded sum of
    // left and width.
    return QRect(px(left), px(top), px(width), px(height));
}

// The window's push buttons are made here only, so a drawn button can take their place.
// "More..." is a style 2 glass button in orange, pink on hover, with a red caption
// that turns blue under the pointer; Cancel a style 5 button in the blue set.
QAbstractButton *makeButton(const QString &caption, QWidget *parent)
{
    // The style is chosen from the trimmed caption, so "       More..." with its leading spaces
    // still matches.
    auto *b = new ZurorButton(caption, parent);
    if (caption.trimmed() == QLatin1String("More...")) {
        b->setButtonStyle(2);
        b->setColorButtonUp(QColor(255, 128, 0));
        b->setColorButtonHover(QColor(255, 128, 255));
        b->setColorButtonDown(QColor(0, 255, 0));
        b->setColorBright(QColor(192, 255, 192));
        b->setForeColor(Qt::red);
        b->setCaptionHighLite(true);
        b->setCaptionHighLiteColor(Qt::blue);
    } else {
        b->setButtonStyle(5);
    }
    return b;
}

// A bordered square of one colour that reports a click.
class Swatch : public QFrame
{
public:
    Swatch(const QColor &color, std::function<void()> onClick, QWidget *parent)
        : QFrame(parent)
        , m_onClick(std::move(onClick))
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, color);
        setPalette(p);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // A click counts only when the release happens inside the swatch, so dragging off it
        // before letting go cancels.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

std::optional<QColor> chooseColorWithDialog(QWidget *parent, const QColor &initial)
{
    // Qt's dialog always shows its custom colours, and keeps them for the session.
    const QColor c = QColorDialog::getColor(initial, parent);
    // getColor returns an invalid colour on cancel, and that becomes nullopt.
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

ColorPickWindow::ColorPickWindow(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , chooseColor(chooseColorWithDialog)
{
    setWindowTitle(QStringLiteral("    Color Selection Tool"));
    // The 2205 twip wide window's client area, tall enough for the Cancel button.
    setFixedSize(px(2115), px(3195));

    for (int i = 0; i < kSwatchCount; ++i) {
        const QRect r = swatchRectTwips(i);
        // Each swatch captures its own index; the window is their Qt parent and owns them.
        m_swatches[i] = new Swatch(swatchColor(i), [this, i] { chooseSwatch(i); }, this);
        m_swatches[i]->setGeometry(twipsRect(r.x(), r.y(), r.width(), r.height()));
    }

    // The spaces pad the caption; makeButton trims them when it picks the style.
    cmdCustom = makeButton(QStringLiteral("       More..."), this);
    cmdCustom->setFont(QFont(QStringLiteral("Tahoma"), 9, QFont::Bold));
    cmdCustom->setGeometry(twipsRect(600, 2160, 1455, 375));
    cmdCancel = makeButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(twipsRect(840, 2760, 1215, 315));
    connect(cmdCustom, &QAbstractButton::clicked, this, &ColorPickWindow::More);
    connect(cmdCancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

QWidget *ColorPickWindow::swatch(int i) const
{
    return i >= 0 && i < kSwatchCount ? m_swatches[i] : nullptr;
}

void ColorPickWindow::chooseSwatch(int i)
{
    const QColor c = swatchColor(i);
    if (c.isValid())
        apply(c);
}

void ColorPickWindow::More()
{
    // With no chooseColor set, the click acts as a cancel. The dialog opens on white.
    const std::optional<QColor> c = chooseColor ? chooseColor(this, Qt::white) : std::nullopt;
    // A cancel leaves the picker open, so a swatch can still be chosen.
    if (c && c->isValid())
        apply(*c);
}

void ColorPickWindow::apply(const QColor &c)
{
    // The colour is recorded before it is applied and before accept closes the window with
    // Accepted, so chosenColor() reports it after exec returns.
    m_chosen = c;
    applyColor(c);
    accept();
}

int ColorPickWindow::execAtPointer()
{
    // The window is moved before exec, so it opens already at the pointer.
    move(pickerTopLeft(QCursor::pos()));
    return exec();
}

void ColorPickWindow::paintEvent(QPaintEvent *)
{
    // The decorative background: a soft sheen from top to bottom.
    QPainter p(this);
    // A vertical gradient: only the y coordinate changes, from 0 to the window's height.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(236, 240, 248));
    g.setColorAt(0.55, QColor(210, 218, 234));
    g.setColorAt(1, QColor(186, 196, 218));
    p.fillRect(rect(), g);
}

frmColorPick::frmColorPick(RichTextBox &text1, bool highlightMode, QWidget *parent)
    : ColorPickWindow(parent)
    , m_text1(text1)
    , m_highlightMode(highlightMode)
{
}

void frmColorPick::applyColor(const QColor &c)
{
    // m_highlightMode, fixed at construction, decides which property of the selection receives the
    // colour.
    if (m_highlightMode)
        m_text1.setSelHighlight(c);
    else
        m_text1.setSelColor(c);
}

frmColorPickBack::frmColorPickBack(RichTextBox &text1, QWidget *parent)
    : ColorPickWindow(parent)
    , m_text1(text1)
{
}

void frmColorPickBack::applyColor(const QColor &c)
{
    m_text1.setBackColor(c);
}
