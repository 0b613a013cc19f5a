#pragma once
// The small window shown while a Word document is converted. It cannot be
// closed by the user: the conversion ends it.

#include <QDialog>

class QLabel;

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

    QLabel *lblConvert = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};
