#pragma once
// The small window shown while a Word document is converted. It cannot be
// closed by the user: the conversion ends it.

#include <QDialog>
#include <QMargins>
#include <QRect>

class QLabel;

// What is left inside a window of `outer` size (frame included) once the window
// manager's frame takes `frame`: the size to give the client area.
QSize clientSizeWithin(const QSize &outer, const QMargins &frame);

// Takes the close button off a window's title bar; its closeEvent must still
// refuse Alt+F4 and the window manager's other close requests.
void DisableCloseWindowButton(QWidget &window);

class frmConvert : public QDialog
{
    Q_OBJECT
public:
    explicit frmConvert(QWidget *owner);

    // Centred on the owner when it is on screen, otherwise on the screen.
    void showCentred();

    // The whole window, frame included: 3885 x 1260 twips.
    static QSize outerSize();

    QLabel *lblConvert = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void moveEvent(QMoveEvent *e) override;

private:
    // Sizes the client area so that the window with its frame is outerSize(),
    // once the frame is known, and keeps the whole window centred.
    void fitFrame(const QMargins &frame);
    void checkFrame();
    QMargins currentFrame() const;

    QRect m_area;     // what the window is centred on
    QMargins m_frame; // the frame the size was last fitted to
    int m_framePolls = 0;
};
