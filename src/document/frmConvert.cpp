#include "document/frmConvert.h"

#include "rtf/RtfModel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

#ifdef QUILLET_HAVE_X11
#include <X11/Xlib.h>
#endif

QSize clientSizeWithin(const QSize &outer, const QMargins &frame)
{
    return QSize(std::max(1, outer.width() - frame.left() - frame.right()),
                 std::max(1, outer.height() - frame.top() - frame.bottom()));
}

namespace {

// With no title-bar button named, Qt leaves the window manager free to add its
// own, close included: the window manager hints say outright that the window
// can only be moved (most window managers honour them; a few keep their buttons).
void allowMoveOnly(QWidget &window)
{
#ifdef QUILLET_HAVE_X11
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return;
    Display *dpy = x11->display();
    const Atom property = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
    enum : long { HintFunctions = 1, HintDecorations = 2, FunctionMove = 4, DecorBorder = 2, DecorTitle = 8 };
    long hints[5] = {HintFunctions | HintDecorations, FunctionMove, DecorBorder | DecorTitle, 0, 0};
    XChangeProperty(dpy, static_cast<::Window>(window.winId()), property, property, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(hints), 5);
    XFlush(dpy);
#else
    Q_UNUSED(window);
#endif
}

} // namespace

void DisableCloseWindowButton(QWidget &window)
{
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    allowMoveOnly(window);
}

frmConvert::frmConvert(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmConvert"));
    setWindowTitle(QStringLiteral("Word Document Conversion"));
    // A dialog of its owner: no taskbar entry, no minimise or maximise button.
    DisableCloseWindowButton(*this);
    setModal(false);
    // The fixed size is the whole window's; until the window manager has framed this
    // one, the owner's frame is the best guess (a dialog's title bar is the same).
    if (owner && owner->isVisible() && owner->windowHandle())
        m_frame = owner->windowHandle()->frameMargins();
    setFixedSize(clientSizeWithin(outerSize(), m_frame));
    lblConvert = new QLabel(QStringLiteral("Converting Word Doc... Please wait"), this);
    lblConvert->setObjectName(QStringLiteral("lblConvert"));
    lblConvert->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    lblConvert->setFont(f);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblConvert);
}

QSize frmConvert::outerSize()
{
    return QSize(int(rtf::twipsToPx(3885)), int(rtf::twipsToPx(1260)));
}

void frmConvert::showCentred()
{
    const QWidget *owner = parentWidget();
    m_area = QRect();
    if (owner && owner->isVisible()) {
        m_area = owner->frameGeometry();
    } else if (const QScreen *s = QGuiApplication::primaryScreen()) {
        m_area = s->availableGeometry();
    }
    // move() places the frame's corner: centre the whole window.
    const QSize outer = outerSize();
    if (m_area.isValid()) move(m_area.center() - QPoint(outer.width() / 2, outer.height() / 2));
    show();
}

QMargins frmConvert::currentFrame() const
{
    // Known once the window manager has framed the window; nothing without one.
    if (!windowHandle() || !isVisible()) return m_frame;
    return windowHandle()->frameMargins();
}

void frmConvert::fitFrame(const QMargins &frame)
{
    // No frame at all is "not framed yet": without a window manager the first guess was no frame anyway.
    if (frame.isNull() || frame == m_frame || frame.left() < 0 || frame.top() < 0 || frame.right() < 0
        || frame.bottom() < 0)
        return;
    m_frame = frame;
    setFixedSize(clientSizeWithin(outerSize(), frame));
    const QSize outer = outerSize();
    if (m_area.isValid()) move(m_area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

// The window manager frames the window shortly after it is shown, and nothing
// tells the window when: look a few times.
void frmConvert::checkFrame()
{
    const QMargins frame = currentFrame();
    if (!frame.isNull()) {
        fitFrame(frame);
        return;
    }
    if (isVisible() && ++m_framePolls <= 20) QTimer::singleShot(50, this, &frmConvert::checkFrame);
}

void frmConvert::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_framePolls = 0;
    checkFrame();
}

void frmConvert::moveEvent(QMoveEvent *e)
{
    QDialog::moveEvent(e);
    fitFrame(currentFrame());
}

// Alt+F4 and the window manager's close: the conversion decides when this goes.
void frmConvert::closeEvent(QCloseEvent *e)
{
    e->ignore();
}

// Escape would reject the dialog.
void frmConvert::keyPressEvent(QKeyEvent *e)
{
    e->ignore();
}
