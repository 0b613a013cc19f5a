#pragma once
// What the recovery copies take from outside, so tests run in seconds: the pauses,
// the clock and the start of another window. Defaults are the real ones.

#include <QDateTime>

#include <functional>

struct RecoverySeams {
    int idleMs = 2000;        // no input for this long before a copy is written
    int intervalMs = 60000;   // at most one copy per this long
    std::function<QDateTime()> clock;          // null = the system clock
    std::function<void()> startAnotherProgram; // null = this program again, detached
};
