#pragma once

#include "RecordingPortProxy.h"

#include <gtest/gtest.h>

#include <QList>
#include <QSignalSpy>
#include <QTimer>

// Runs the single-shot bulk timer until it stops re-arming and answers how many messages reached
// `port` at each tick.
inline QList<int> bulkTickMessages(QTimer* timer, const RecordingPortProxy& port)
{
    QSignalSpy ticks(timer, &QTimer::timeout);
    QList<int> sentPerTick;
    while (timer->isActive()) {
        const int before = int(port.written.size());
        if (!ticks.wait(5000))
            break;
        sentPerTick.append(int(port.written.size()) - before);
    }
    return sentPerTick;
}

// Runs the bulk timer to its end and answers the number of ticks. Every tick but the last sends
// exactly one message to `port`; the last finds the queue empty.
inline int runBulkTicks(QTimer* timer, const RecordingPortProxy& port)
{
    QList<int> sentPerTick = bulkTickMessages(timer, port);
    if (sentPerTick.isEmpty())
        return 0;
    EXPECT_LE(sentPerTick.last(), 1);
    sentPerTick.removeLast();
    for (int sent : sentPerTick)
        EXPECT_EQ(1, sent);
    return int(sentPerTick.size()) + 1;
}
