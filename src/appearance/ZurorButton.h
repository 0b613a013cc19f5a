#pragma once
// The program's own push button. It draws every pixel itself (a glassy face in
// one of several styles, caption, picture), keeps separate looks for normal,
// pressed, focused, hovered and checked, and emits clicked() like QPushButton.
//
//   auto *ok = new ZurorButton(tr("&Okay"), this);
//   ok->setButtonStyle(6);
//   connect(ok, &ZurorButton::clicked, this, &QDialog::accept);
//
// Checked is QAbstractButton's checked flag, set through ZurorButton::setChecked
// (the button is checkable only while checked); a click never toggles it. Use
// setCaption() rather than setText() so the accessible name follows the caption.

#include <QAbstractButton>
#include <QList>

#include "appearance/ZurorButtonPaint.h"

class ZurorButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setCaption)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QColor ForeColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QPixmap Picture READ picture WRITE setPicture)
    Q_PROPERTY(int PictureAlignment READ pictureAlignment WRITE setPictureAlignment)
    Q_PROPERTY(int Style READ buttonStyle WRITE setButtonStyle)
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
    Q_PROPERTY(QColor ColorButtonUp READ colorButtonUp WRITE setColorButtonUp)
    Q_PROPERTY(QColor ColorButtonHover READ colorButtonHover WRITE setColorButtonHover)
    Q_PROPERTY(QColor ColorButtonDown READ colorButtonDown WRITE setColorButtonDown)
    Q_PROPERTY(QColor ColorBright READ colorBright WRITE setColorBright)
    Q_PROPERTY(int BorderBrightness READ borderBrightness WRITE setBorderBrightness)
    Q_PROPERTY(bool CaptionHighLite READ captionHighLite WRITE setCaptionHighLite)
    Q_PROPERTY(QColor CaptionHighLiteColor READ captionHighLiteColor WRITE setCaptionHighLiteColor)
    Q_PROPERTY(bool IconHighLite READ iconHighLite WRITE setIconHighLite)
    Q_PROPERTY(QColor IconHighLiteColor READ iconHighLiteColor WRITE setIconHighLiteColor)
    Q_PROPERTY(bool DisplayHand READ displayHand WRITE setDisplayHand)
    Q_PROPERTY(int ColorScheme READ colorScheme WRITE setColorScheme)

public:
    explicit ZurorButton(QWidget *parent = nullptr);
    explicit ZurorButton(const QString &caption, QWidget *parent = nullptr);

    // Sets the text ("&" marks the access key) and the accessible name.
    void setCaption(const QString &caption);

    QColor foreColor() const { return m_look.foreColor; }
    void setForeColor(const QColor &c);
    QPixmap picture() const { return m_look.picture; }
    void setPicture(const QPixmap &pixmap);
    int pictureAlignment() const { return m_look.pictureAlignment; }
    void setPictureAlignment(int alignment); // 0 above, 1 below, 2 left, 3 right
    int buttonStyle() const { return m_look.style; }
    void setButtonStyle(int style);          // 0..7
    QColor colorButtonUp() const { return m_look.colors.up; }
    void setColorButtonUp(const QColor &c);
    QColor colorButtonHover() const { return m_look.colors.hover; }
    void setColorButtonHover(const QColor &c);
    QColor colorButtonDown() const { return m_look.colors.down; }
    void setColorButtonDown(const QColor &c);
    QColor colorBright() const { return m_look.colors.bright; }
    void setColorBright(const QColor &c);
    int borderBrightness() const { return m_look.borderBrightness; }
    void setBorderBrightness(int percent);   // clamped to -100..100
    bool captionHighLite() const { return m_look.captionHighLite; }
    void setCaptionHighLite(bool on);
    QColor captionHighLiteColor() const { return m_look.captionHighLiteColor; }
    void setCaptionHighLiteColor(const QColor &c);
    bool iconHighLite() const { return m_look.iconHighLite; }
    void setIconHighLite(bool on);
    QColor iconHighLiteColor() const { return m_look.iconHighLiteColor; }
    void setIconHighLiteColor(const QColor &c);
    bool displayHand() const { return m_displayHand; }
    void setDisplayHand(bool on);
    int colorScheme() const { return m_colorScheme; }
    void setColorScheme(int scheme);         // 1..6 load a preset, 0 keeps the colours

    // Shows the checked state whatever the pointer and keys do, until cleared.
    void setChecked(bool on);

    // The state the button shows now (zuror::State); checked wins over all others.
    int drawnState() const;
    bool isHovering() const { return m_hovering; }
    int cornerRadius() const { return zuror::cornerRadius(m_look.style, width(), height()); }
    // The picture of the button as painted now, from the cache when it is there.
    QImage currentImage();
    // How many pictures have been rendered since construction (cache misses).
    int renderCount() const { return m_renderCount; }

    QSize sizeHint() const override;

signals:
    void mouseEntered();
    void mouseLeft();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void showState(int state);
    void startHover();
    void updateShape();
    void syncAccessibleName();
    zuror::Look currentLook() const;

    struct CacheEntry
    {
        zuror::Look look;
        int state;
        QSize size;
        qreal dpr;
        QImage image;
    };

    zuror::Look m_look;          // the properties; state-dependent parts are filled in per paint
    QList<CacheEntry> m_cache;   // newest first, a handful of entries
    int m_renderCount = 0;
    int m_state = zuror::Normal;
    bool m_hovering = false;
    bool m_focused = false;
    int m_keyHeld = 0;           // Enter or Space while it is down
    bool m_displayHand = false;
    int m_colorScheme = 0;
    QString m_accessibleCaption;
    int m_shapeStyle = -1;       // style and size the mask was built for
    QSize m_shapeSize;
};
