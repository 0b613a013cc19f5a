#pragma once
// Starts a program that may run as long as the user's mail program, without
// waiting for it and without ever stopping it, not even when Quillet closes.

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace maillaunch {

// Starts program (a full path) with args, input from the null device. Returns
// false with *error set when it could not be started. When it ends with a
// non-zero code within windowMs, onEarlyFailure(code) runs from the event loop,
// unless context is gone by then; a later end is only collected.
bool startUnattended(const QString &program, const QStringList &args, int windowMs, QObject *context,
                     std::function<void(int exitCode)> onEarlyFailure, QString *error = nullptr);

} // namespace maillaunch
