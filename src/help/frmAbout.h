#pragma once
// The About box: the program, its version, who is logged on and how much
// address space the program still has.

#include <QDialog>
#include <QLocale>
#include <QString>

class QLabel;

namespace about {
// Login name of the effective user, from the password database; "" when unreadable.
QString loginName();
// The address space the process may still take: RLIMIT_AS when set, otherwise
// the user address space, less what VmSize says is already mapped. Bytes.
quint64 addressSpaceLimit();
quint64 mappedBytes();                                     // VmSize of /proc/self/status
quint64 availableAddressSpace(quint64 limit, quint64 mapped);
// bytes / 1024, whole, thousands grouped with the locale's separator, + " KB".
QString kilobytesText(quint64 bytes, const QLocale &locale = QLocale());
} // namespace about

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *owner);

    QLabel *Label1 = nullptr;   // user
    QLabel *Label2 = nullptr;   // available memory

    // Centred on the owner, or on the screen while the owner is hidden.
    void placeOver(QWidget *owner);
};
