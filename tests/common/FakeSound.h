#pragma once
// Stand-ins for the audio system: a player that records the sounds asked for,
// and a music back end that answers only when the test says so.

#include "sound/MidiAPI.h"
#include "sound/TypingSound.h"

#include <QList>
#include <QStringList>

struct RecordingSoundPlayer final : TypingSoundPlayer {
    QList<int> played;
    void PlayTypingSound(int number) override { played << number; }
    QList<int> take() { return std::exchange(played, {}); }
};

class FakeMusicBackend final : public MusicBackend
{
public:
    QStringList calls;   // "start N PATH", "restart N", "stop"
    int lastNumber = 0;

    void start(int number, const QString &path) override
    {
        lastNumber = number;
        calls << QStringLiteral("start %1 %2").arg(number).arg(path);
    }
    void restart(int number) override { calls << QStringLiteral("restart %1").arg(number); }
    void stop() override { calls << QStringLiteral("stop"); }

    // Reports for the latest start, or for the number given.
    void reportStarted(qint64 lengthTicks = 480, int number = -1) { emit started(pick(number), lengthTicks); }
    void reportFailed(int number = -1) { emit failed(pick(number)); }
    void reportCompleted(int number = -1) { emit completed(pick(number)); }

    QStringList take() { return std::exchange(calls, {}); }

private:
    int pick(int number) const { return number < 0 ? lastNumber : number; }
};
