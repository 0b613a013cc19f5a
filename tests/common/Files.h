/*
 * Whole-file helpers for fixtures: read returns an empty array when the file cannot be opened, and
 * write fails the running test instead.
 */
#pragma once
// Whole-file reads and writes for test fixtures.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

namespace testfiles {

inline QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void write(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // On failure QVERIFY2 records the path and returns, so nothing is written.
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(data);
}

} // namespace testfiles
