#pragma once

namespace encoder {

// Catches SIGINT, SIGTERM and SIGHUP without restarting system calls, so that a blocked read or
// write returns and the pipeline can end its children instead of leaving a half-written output.
void InstallStopHandlers();
bool StopRequested();

}  // namespace encoder
