#pragma once
// The splash window: runs beside start-up, fills its bar from 0 to 100 on a
// 25 ms timer, then closes and brings the main window forward.

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget *mainWindow);

    QProgressBar *Xp_Pro = nullptr;
    QLabel *lblTask = nullptr;
    QTimer Timer1; // progress, 25 ms
    QTimer Timer2; // task label, 10 ms

signals:
    void finished();

private:
    void onTimer1();
    QWidget *m_main;
};
