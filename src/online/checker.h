#pragma once

#include <QThread>

#include "online/runupdatecheck.h"
#include "online/updatecheckstate.h"

namespace online {

// The update check's worker thread: runs RunUpdateCheck once and deletes
// itself (on the thread that started it) when it has ended.
class TChecker : public QThread {
public:
    // Creates a TChecker, starts it at once and marks it to free itself.
    // `state` must outlive the worker.
    static TChecker* Start(UpdateCheckSetup setup, UpdateCheckState& state);

protected:
    void run() override;  // Execute

private:
    TChecker(UpdateCheckSetup setup, UpdateCheckState& state);

    const UpdateCheckSetup setup_;
    UpdateCheckState& state_;
};

}  // namespace online
