#pragma once

#include <QTest>

#include "base/workerchannel.h"

namespace testsupport {

// Runs the event loop until the channel has nothing queued, running or waiting
// to be delivered. The bound is only reached by a hang.
inline bool WaitForIdle(const base::WorkerChannel& channel, int boundMs = 120000) {
    return QTest::qWaitFor([&] { return channel.IsIdle(); }, boundMs);
}

}  // namespace testsupport
