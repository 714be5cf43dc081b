/*
 * Defines lcOnline, the logging category the network code's messages go to.
 */
#include "online/onlinelog.h"

namespace online {

Q_LOGGING_CATEGORY(lcOnline, "imagoreel.online")

}  // namespace online
