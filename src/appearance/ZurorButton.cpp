/*
 * Implements the button's behaviour on top of the pixel painting in zuror: setters store into
 * m_look and repaint, while mouse, key, focus and enable events move one shown state (m_state)
 * between Normal, Hovered, Focused and Pressed, and drawnState() lets the checked flag override
 * it. Each paint builds a Look from the stored properties plus live widget values, and
 * currentImage() looks that Look, the state, the size and the device pixel ratio up in a small
 * most-recent-first cache, rendering only on a miss. The window mask and hitButton() both follow
 * the rounded shape of the current style, so clicks in cut-off corners miss.
 */
#include "appearance/ZurorButton.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

using namespace zuror;

namespace {

// Enough for every state of one size and look, plus a spare.
constexpr qsizetype kCacheSize = 6;

// Return, Enter, Space and Select press the button; every other key goes to QAbstractButton.
bool isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Select;
}

} // namespace

ZurorButton::ZurorButton(QWidget *parent)
    : ZurorButton(QString(), parent)
{
}

ZurorButton::ZurorButton(const QString &caption, QWidget *parent)
    : QAbstractButton(parent)
{
    // Strong focus takes focus from both Tab and clicks; mouse tracking delivers moves with no
    // button held, which mouseMoveEvent needs to start a hover that enterEvent skipped.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // No background clearing is needed because paintEvent draws a full-size rendered image over
    // the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCaption(caption);
}

void ZurorButton::setCaption(const QString &caption)
{
    setText(caption);
    // Keeps the accessible name in step with the caption, without its access-key markers.
    syncAccessibleName();
    // The caption's width feeds sizeHint(), so layouts are told to ask again.
    updateGeometry();
}

void ZurorButton::syncAccessibleName()
{
    // An unchanged non-empty caption needs no work; an empty one always passes, so the first sync
    // of an empty caption still sets the name.
    if (m_accessibleCaption == text() && !text().isEmpty())
        return;
    m_accessibleCaption = text();
    // For example "&Okay" is announced as "Okay".
    setAccessibleName(stripAccessKey(text()));
}

// Each generated setter ignores an unchanged value so repeated property writes do not repaint;
// these fields play no part in sizeHint(), so only a repaint follows a change.
#define ZUROR_SETTER(name, field, type)                                                            \
    void ZurorButton::name(type value)                                                             \
    {                                                                                              \
        if (m_look.field == value)                                                                 \
            return;                                                                                \
        m_look.field = value;                                                                      \
        update();                                                                                  \
    }

ZUROR_SETTER(setForeColor, foreColor, const QColor &)
ZUROR_SETTER(setColorButtonUp, colors.up, const QColor &)
ZUROR_SETTER(setColorButtonHover, colors.hover, const QColor &)
ZUROR_SETTER(setColorButtonDown, colors.down, const QColor &)
ZUROR_SETTER(setColorBright, colors.bright, const QColor &)
ZUROR_SETTER(setCaptionHighLite, captionHighLite, bool)
ZUROR_SETTER(setCaptionHighLiteColor, captionHighLiteColor, const QColor &)
ZUROR_SETTER(setIconHighLite, iconHighLite, bool)
ZUROR_SETTER(setIconHighLiteColor, iconHighLiteColor, const QColor &)
#undef ZUROR_SETTER

void ZurorButton::setPicture(const QPixmap &pixmap)
{
    // The picture's size enters sizeHint(), hence the geometry update.
    m_look.picture = pixmap;
    updateGeometry();
    update();
}

void ZurorButton::setPictureAlignment(int alignment)
{
    // Out-of-range values are pinned to the nearest end: 5 becomes 3 (right), -1 becomes 0
    // (above).
    m_look.pictureAlignment = std::clamp(alignment, 0, 3);
    updateGeometry();
    update();
}

void ZurorButton::setButtonStyle(int style)
{
    m_look.style = std::clamp(style, 0, 7);
    // The style decides the corner radius, so the mask is rebuilt at once rather than at the next
    // paint.
    updateShape();
    update();
}

void ZurorButton::setBorderBrightness(int percent)
{
    // renderButton blends the border toward white for positive values and toward black for
    // negative ones.
    m_look.borderBrightness = std::clamp(percent, -100, 100);
    update();
}

void ZurorButton::setDisplayHand(bool on)
{
    m_displayHand = on;
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void ZurorButton::setColorScheme(int scheme)
{
    // Numbers outside 0..6 are ignored and not stored; 0 is stored, but schemeColors rejects it,
    // so the current colours stay and nothing repaints.
    if (scheme < 0 || scheme > 6)
        return;
    m_colorScheme = scheme;
    if (schemeColors(scheme, &m_look.colors))
        update();
}

void ZurorButton::setChecked(bool on)
{
    // Checkable only while checked, so assistive tools announce a plain button otherwise.
    if (on)
        setCheckable(true);
    // QAbstractButton ignores setChecked(true) on a button that is not checkable, so checkability
    // has to be switched on first.
    QAbstractButton::setChecked(on);
    if (!on)
        setCheckable(false);
}

int ZurorButton::drawnState() const
{
    return isChecked() ? Checked : m_state;
}

void ZurorButton::showState(int state)
{
    // Every state change repaints; the image cache makes returning to a recent state cheap.
    m_state = state;
    update();
}

void ZurorButton::startHover()
{
    // The flag is set before the signal so slots already see isHovering() as true.
    m_hovering = true;
    emit mouseEntered();
    showState(Hovered);
}

Look ZurorButton::currentLook() const
{
    // Values that can change without a setter are copied in, so the cache notices a new font,
    // enablement, caption, DPI or parent colour.
    Look look = m_look;
    look.enabled = isEnabled();
    look.caption = text();
    look.font = font();
    look.dpi = logicalDpiY();
    const QWidget *container = parentWidget();
    // The parent's background colour fills the cut-off corners so they blend with what is behind;
    // a button without a parent uses its own window colour.
    look.background = container ? container->palette().color(container->backgroundRole())
                                : palette().color(QPalette::Window);
    return look;
}

QImage ZurorButton::currentImage()
{
    const Look look = currentLook();
    const int state = drawnState();
    const QSize sz = size();
    const qreal dpr = devicePixelRatioF();
    // A linear search over at most kCacheSize entries; a hit moves to the front, so the entry used
    // longest ago is always last.
    for (qsizetype i = 0; i < m_cache.size(); ++i) {
        const CacheEntry &e = m_cache[i];
        if (e.state == state && e.size == sz && e.dpr == dpr && e.look == look) {
            if (i != 0)
                m_cache.move(i, 0);
            return m_cache.first().image;
        }
    }
    ++m_renderCount;
    QImage image = renderButton(look, state, sz, dpr);
    // With more than six entries the last is dropped, e.g. a seventh distinct state or size evicts
    // the least recently used image.
    m_cache.prepend({look, state, sz, dpr, image});
    if (m_cache.size() > kCacheSize)
        m_cache.removeLast();
    return image;
}

QSize ZurorButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const QString caption = stripAccessKey(text());
    const int tw = caption.isEmpty() ? 0 : fm.horizontalAdvance(caption);
    const int th = caption.isEmpty() ? 0 : fm.height();
    const QSize pic = m_look.picture.isNull() ? QSize() : m_look.picture.deviceIndependentSize().toSize();
    QSize hint;
    // Picture above or below (0, 1): the wider of picture and text plus 16, their heights summed
    // plus 8. Left or right (2, 3): room for the picture on both sides keeps the text centred. For
    // a 40x16 caption and a 16x16 picture on the left: 40 + 2 * (16 + 8) = 88 by 16 + 8 = 24,
    // which already exceeds the 75x23 minimum.
    if (m_look.pictureAlignment <= 1)
        hint = QSize(std::max(tw, pic.width()) + 16, th + pic.height() + 8);
    else
        hint = QSize(tw + 2 * (pic.width() + 8), std::max(th, pic.height()) + 8);
    return hint.expandedTo(QSize(caption.isEmpty() ? 23 : 75, 23));
}

void ZurorButton::paintEvent(QPaintEvent *)
{
    // Catches a caption set through setText() directly rather than setCaption().
    syncAccessibleName();
    updateShape(); // a hidden button may have been resized without a resize event
    QPainter p(this);
    p.drawImage(0, 0, currentImage());
}

void ZurorButton::updateShape()
{
    // Rebuilt only when style or size changed since the last build, since buttonRegion scans every
    // row.
    if (m_shapeStyle == m_look.style && m_shapeSize == size())
        return;
    m_shapeStyle = m_look.style;
    m_shapeSize = size();
    const QRegion region = buttonRegion(m_look.style, width(), height());
    // Styles 0 and 1 and zero sizes give an empty region, which removes the mask instead of
    // masking the whole button away.
    if (region.isEmpty())
        clearMask();
    else
        setMask(region);
}

void ZurorButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    updateShape();
}

void ZurorButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    updateShape();
}

void ZurorButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // A disabled button forgets the pointer and keys; it starts over when enabled.
        m_hovering = false;
        m_keyHeld = 0;
        showState(Normal);
    }
    QAbstractButton::changeEvent(event);
}

void ZurorButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // Hover starts only with no mouse button down, so dragging onto the button does not light it;
    // mouseMoveEvent starts it once the buttons are released.
    if (isEnabled() && !m_hovering && QGuiApplication::mouseButtons() == Qt::NoButton)
        startHover();
}

void ZurorButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    // Nothing to undo when disabled or when neither the hover flag nor the hovered look is
    // present.
    if (!isEnabled() || (!m_hovering && m_state != Hovered))
        return;
    const bool wasHovering = m_hovering;
    m_hovering = false;
    // The look can be Hovered without the flag, e.g. after a drag out and back cleared it and the
    // release landed inside; then the look resets but mouseLeft is not emitted.
    if (wasHovering)
        emit mouseLeft();
    if (!isChecked())
        showState(m_focused ? Focused : Normal);
}

void ZurorButton::mousePressEvent(QMouseEvent *event)
{
    // A press counts as focus for the look chosen after release, whatever focus handling the base
    // class does.
    m_focused = true;
    showState(Pressed);
    QAbstractButton::mousePressEvent(event);
}

void ZurorButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The state goes first: clicked() may open a modal dialog or close this one.
    if (!isChecked()) {
        // Releasing inside shows hover, outside falls back to the focus or normal look.
        const bool over = rect().contains(event->position().toPoint());
        showState(over ? Hovered : m_focused ? Focused : Normal);
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void ZurorButton::mouseMoveEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    // With the left button held, leaving drops the pressed look and coming back does not restore
    // it; with no button held, moving inside starts a hover that enterEvent skipped.
    if (event->buttons() & Qt::LeftButton) {
        if (!inside) {
            m_hovering = false;
            showState(Normal);
        }
    } else if (event->buttons() == Qt::NoButton && !m_hovering && inside) {
        startHover();
    }
    QAbstractButton::mouseMoveEvent(event);
}

void ZurorButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The press handler emits pressed(), whose slots may delete the button, so the signal is sent
    // only if it still exists.
    QPointer<ZurorButton> self(this);
    mousePressEvent(event);
    if (self)
        emit doubleClicked();
}

void ZurorButton::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier alone is allowed so keypad Enter works; any other modifier sends the key
    // to the base class.
    if (!isActivationKey(event->key()) || event->modifiers() & ~Qt::KeypadModifier) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    // Auto-repeats and a second activation key while one is held change nothing; m_keyHeld records
    // the key whose release clicks.
    if (!event->isAutoRepeat() && !m_keyHeld) {
        m_keyHeld = event->key();
        m_focused = true;
        showState(Pressed);
    }
    // Accepted so the parent does not also act on the key.
    event->accept();
}

void ZurorButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!isActivationKey(event->key())) {
        QAbstractButton::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // Auto-repeat releases and the release of a different activation key are swallowed without a
    // click.
    if (event->isAutoRepeat() || event->key() != m_keyHeld)
        return;
    m_keyHeld = 0;
    if (!isChecked())
        showState(m_hovering ? Hovered : m_focused ? Focused : Normal);
    // With nextCheckState empty, the click emits clicked() and leaves the checked flag alone.
    click();
}

void ZurorButton::focusInEvent(QFocusEvent *event)
{
    m_focused = true;
    // The hover look wins over the focus look while the pointer is over the button.
    if (isEnabled() && !isChecked() && !m_hovering)
        showState(Focused);
    QAbstractButton::focusInEvent(event);
}

void ZurorButton::focusOutEvent(QFocusEvent *event)
{
    m_focused = false;
    // Losing focus cancels a held key, so its later release no longer clicks.
    m_keyHeld = 0;
    if (isEnabled() && !isChecked())
        showState(Normal);
    QAbstractButton::focusOutEvent(event);
}

bool ZurorButton::hitButton(const QPoint &pos) const
{
    // The same shape as the mask, from the current size even before the mask catches up.
    const int r = m_look.style >= 2 ? cornerRadius() : 0;
    // Styles 0 and 1 accept the whole rectangle. For style 2 at 75x23 the radius is 12, capped to
    // 11.5 in inRoundRect; pixel (0, 0) has its centre about 15.6 from the corner centre (11.5,
    // 11.5), so a click there misses.
    return r == 0 ? rect().contains(pos) : inRoundRect(pos.x(), pos.y(), 0, 0, width(), height(), r);
}

void ZurorButton::checkStateSet()
{
    // Runs when setChecked changes the flag; unchecking falls back to hover or normal.
    if (isChecked())
        showState(Checked);
    else
        showState(m_hovering ? Hovered : Normal);
}

void ZurorButton::nextCheckState()
{
    // A click leaves Checked alone; only the program sets it.
}
