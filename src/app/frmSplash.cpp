/*
 * A frameless splash window that stays on top and deletes itself when it closes. Timer1 adds one
 * to the progress bar every 25 ms, so it reaches 100 after 100 ticks, about 2.5 s. Timer2 rewrites
 * the task label every 10 ms. At 100, onTimer1 stops both timers, emits finished, closes the
 * splash and brings the main window it was given to the front.
 */
#include "app/frmSplash.h"

#include "rtf/RtfModel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QIcon>
#include <QVBoxLayout>

frmSplash::frmSplash(QWidget *mainWindow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_main(mainWindow)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Because of this attribute, close() in onTimer1 also destroys the splash, and the main
    // window's QPointer to it then becomes null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quillet"));
    setFixedSize(int(rtf::twipsToPx(6240)), int(rtf::twipsToPx(3735)));
    setStyleSheet(QStringLiteral("frmSplash { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f9fd, stop:1 #c9d6ea);"
                                 " border: 1px solid #55607a; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 14);
    auto *row = new QHBoxLayout;
    auto *picture = new QLabel(this);
    picture->setPixmap(QIcon(QStringLiteral(":/icons/quillet.svg")).pixmap(96, 96));
    picture->setFixedSize(96, 96);
    row->addWidget(picture);
    auto *texts = new QVBoxLayout;
    auto *product = new QLabel(QStringLiteral("® Quillet!"), this);
    product->setStyleSheet(QStringLiteral("font-size: 26pt; font-weight: bold; color: #1d3f6e;"));
    auto *line1 = new QLabel(QStringLiteral("A Cool Word Processor For Everyone..."), this);
    line1->setStyleSheet(QStringLiteral("font-size: 11pt; color: #24324d;"));
    line1->setWordWrap(true);
    auto *line2 = new QLabel(QStringLiteral("Professional Edition..."), this);
    line2->setStyleSheet(QStringLiteral("font-size: 10pt; font-style: italic; color: #24324d;"));
    texts->addWidget(product);
    texts->addWidget(line1);
    texts->addWidget(line2);
    row->addLayout(texts, 1);
    layout->addLayout(row, 1);

    Xp_Pro = new QProgressBar(this);
    Xp_Pro->setObjectName(QStringLiteral("Xp_Pro"));
    Xp_Pro->setRange(0, 100);
    Xp_Pro->setValue(0);
    Xp_Pro->setTextVisible(false);
    Xp_Pro->setAccessibleName(QStringLiteral("Loading progress"));
    layout->addWidget(Xp_Pro);
    lblTask = new QLabel(QStringLiteral("Loading Settings..."), this);
    lblTask->setObjectName(QStringLiteral("lblTask"));
    layout->addWidget(lblTask);

    // With no primary screen, the splash stays where the window system puts it.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());

    Timer1.setInterval(25);
    Timer2.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, &frmSplash::onTimer1);
    // The label is reset to the same text every 10 ms, so it reads "Loading Settings..." until the
    // bar is full.
    connect(&Timer2, &QTimer::timeout, this, [this] { lblTask->setText(QStringLiteral("Loading Settings...")); });
    Timer1.start();
    Timer2.start();
}

void frmSplash::onTimer1()
{
    // The clamp keeps the value at 100 even if a tick arrives after it is reached.
    Xp_Pro->setValue(std::min(100, Xp_Pro->value() + 1));
    if (Xp_Pro->value() < 100) return;
    Timer1.stop();
    Timer2.stop();
    lblTask->setText(QStringLiteral("Loading Complete..."));
    // finished is emitted before close(), so receivers run while the splash is still open.
    emit finished();
    close();
    // The main window is shown only here, when the bar is full, and only if a window was given.
    if (m_main) {
        m_main->show();
        m_main->raise();
        m_main->activateWindow();
    }
}
