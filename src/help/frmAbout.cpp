/*
 * Builds the About box, a fixed-size dialog that shows the program name, its version, the
 * effective user's login name and how much address space the process can still map. The about
 * functions hold no widget state. The constructor calls loginName for Label1 and chains
 * addressSpaceLimit, mappedBytes, availableAddressSpace and kilobytesText for Label2, so both
 * values are read once, when the dialog is built. placeOver is called on its own after
 * construction to centre the finished dialog over its owner or the screen.
 */
#include "help/frmAbout.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

#ifndef QUILLET_VERSION
#define QUILLET_VERSION "0.1"
#endif

namespace about {

QString loginName()
{
    // sysconf can return -1 when the system gives no size hint; 16384 bytes is then the starting
    // buffer.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) size = 16384;
    std::vector<char> buffer(size_t(size), '\0');
    passwd entry{};
    passwd *found = nullptr;
    // Never an environment variable: those say what the user wants to be called, not who runs us.
    while (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // On ERANGE the buffer doubles until it reaches 1 MiB, so 16384 grows through 32768 and 65536
    // up to 1048576, where the loop stops. Any other failure, or no entry for the uid, leaves
    // found null and the name empty.
    if (!found || !found->pw_name) return {};
    return QString::fromLocal8Bit(found->pw_name);
}

quint64 addressSpaceLimit()
{
    rlimit lim{};
    // A limit that is set wins. An unlimited one falls back to 2^47 bytes.
    if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) return quint64(lim.rlim_cur);
    // The user half of a 48-bit virtual address space.
    return quint64(1) << 47;
}

quint64 mappedBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("VmSize:")) continue;
        // A line reads like "VmSize:   123456 kB". After the seven-character key and
        // simplification, the first word is the number in kilobytes, so 123456 gives 126418944
        // bytes. A missing line, an unreadable file or an unparsable number all give 0, and the
        // available figure is then the whole limit.
        const QList<QByteArray> parts = line.mid(7).simplified().split(' ');
        bool ok = false;
        const quint64 kb = parts.value(0).toULongLong(&ok);
        return ok ? kb * 1024 : 0;
    }
    return 0;
}

quint64 availableAddressSpace(quint64 limit, quint64 mapped)
{
    // Clamped at zero so that a mapped size at or above the limit cannot wrap the unsigned
    // subtraction.
    return mapped >= limit ? 0 : limit - mapped;
}

QString kilobytesText(quint64 bytes, const QLocale &locale)
{
    QLocale l = locale;
    // Group separators are forced on even when the given locale omits them. The division
    // truncates, so 2000000 bytes show as 1953 KB, written "1,953 KB" in an English locale.
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(qulonglong(bytes / 1024)) + QStringLiteral(" KB");
}

} // namespace about

frmAbout::frmAbout(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About This Software ?"));

    auto *icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/quillet.svg")).pixmap(64, 64));
    auto *name = new QLabel(QStringLiteral("Keswin's Quillet! - (Professional Edition)"), this);
    QFont big = name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    name->setFont(big);
    auto *version = new QLabel(QStringLiteral("Version ") + QLatin1String(QUILLET_VERSION), this);

    // Both labels are filled once here; the dialog does not refresh them while it is open.
    Label1 = new QLabel(about::loginName(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(about::kilobytesText(about::availableAddressSpace(about::addressSpaceLimit(),
                                                                         about::mappedBytes())),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));

    auto *facts = new QGridLayout;
    facts->addWidget(new QLabel(QStringLiteral("User:"), this), 0, 0);
    facts->addWidget(Label1, 0, 1);
    facts->addWidget(new QLabel(QStringLiteral("Available Memory:"), this), 1, 0);
    facts->addWidget(Label2, 1, 1);
    facts->setColumnStretch(1, 1);

    auto *text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version);
    text->addSpacing(8);
    text->addLayout(facts);

    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // SetFixedSize locks the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmAbout::placeOver(QWidget *owner)
{
    // adjustSize runs first so that width and height are final before the centre is computed.
    adjustSize();
    QRect area;
    // A hidden or minimised owner has no useful frame, so the primary screen's free area is used
    // instead. With no screen the area stays invalid and the dialog is not moved.
    if (owner && owner->isVisible() && !owner->isMinimized())
        area = owner->frameGeometry();
    else if (QScreen *s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}
