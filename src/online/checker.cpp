/*
 * Runs the update check on a thread of its own: Start creates the worker, ties its end to
 * deleteLater and starts it; run clears CheckFinished, then calls RunUpdateCheck.
 */
#include "online/checker.h"

namespace online {

TChecker::TChecker(UpdateCheckSetup setup, UpdateCheckState& state)
    : setup_(std::move(setup)), state_(state) {}

TChecker* TChecker::Start(UpdateCheckSetup setup, UpdateCheckState& state) {
    auto* checker = new TChecker(std::move(setup), state);
    connect(checker, &QThread::finished, checker, &QObject::deleteLater);
    checker->start();
    return checker;
}

void TChecker::run() {
    state_.CheckFinished.store(false, std::memory_order_release);
    RunUpdateCheck(setup_, state_);
}

}  // namespace online
