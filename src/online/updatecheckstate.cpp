/*
 * One process-wide UpdateCheckState, created on first use, never destroyed.
 */
#include "online/updatecheckstate.h"

namespace online {

UpdateCheckState& TheUpdateCheckState() {
    static UpdateCheckState* const state = new UpdateCheckState;
    return *state;
}

}  // namespace online
