#include "document/frmConvert.h"

#include "rtf/RtfModel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

void DisableCloseWindowButton(QWidget &window)
{
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

frmConvert::frmConvert(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmConvert"));
    setWindowTitle(QStringLiteral("Word Document Conversion"));
    // A dialog of its owner: no taskbar entry, no minimise or maximise button.
    DisableCloseWindowButton(*this);
    setModal(false);
    setFixedSize(int(rtf::twipsToPx(3885)), int(rtf::twipsToPx(1260)));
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

void frmConvert::showCentred()
{
    const QWidget *owner = parentWidget();
    QRect area;
    if (owner && owner->isVisible()) {
        area = owner->frameGeometry();
    } else if (const QScreen *s = QGuiApplication::primaryScreen()) {
        area = s->availableGeometry();
    }
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    show();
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
