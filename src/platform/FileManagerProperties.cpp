/*
 * Asks the desktop's file manager over D-Bus to show a file's properties without waiting: it uses
 * the session bus or a connection named after the given address, sends ShowItemProperties with the
 * file's URL and an empty startup id, and watches the reply. Every failure reaches onNoAnswer from
 * the event loop through a QPointer guard, so nothing runs once the context object is gone.
 */
#include "platform/FileManagerProperties.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace filemanager {

namespace {
constexpr int kReplyTimeoutMs = 10000;
}

QString itemUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

void showItemProperties(const QString &path, const QString &busAddress, QObject *context,
                        std::function<void()> onNoAnswer)
{
    QPointer<QObject> guard(context);
    auto fail = [guard, onNoAnswer] {
        if (guard && onNoAnswer) onNoAnswer();
    };
    QDBusConnection bus = busAddress.isEmpty()
                              ? QDBusConnection::sessionBus()
                              : QDBusConnection::connectToBus(busAddress, QStringLiteral("quillet-") + busAddress);
    if (!bus.isConnected()) {
        // Deferred rather than called here, so the caller never gets the callback during its own
        // call.
        QTimer::singleShot(0, context, fail);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    call << QStringList{itemUrl(path)} << QString();
    // The watcher is a child of context, so it goes with it; with no reply within 10 seconds the
    // call finishes as an error.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kReplyTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, fail] {
        if (watcher->isError()) fail();
        watcher->deleteLater();
    });
}

} // namespace filemanager
