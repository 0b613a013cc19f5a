#pragma once
// The file manager's properties sheet of a file, asked for over D-Bus
// (org.freedesktop.FileManager1.ShowItemProperties).

#include <QString>

#include <functional>

class QObject;

namespace filemanager {

// Asks without waiting. onNoAnswer runs from the event loop when no file
// manager took the request (no bus, no such service, an error, no reply),
// unless context is gone by then. busAddress empty = the session bus.
void showItemProperties(const QString &path, const QString &busAddress, QObject *context,
                        std::function<void()> onNoAnswer);

// The URL sent for a path: file:// with every special character percent-encoded.
QString itemUrl(const QString &path);

} // namespace filemanager
