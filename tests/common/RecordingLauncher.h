#pragma once
// A launcher that records what it is asked to open instead of starting programs.

#include "platform/UrlLauncher.h"

#include <QList>
#include <QUrl>

class RecordingLauncher : public UrlLauncher
{
public:
    QList<QUrl> opened;

protected:
    bool launch(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};
