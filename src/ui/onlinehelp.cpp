/*
 * Builds the help page address from the server host and product name and hands it to the desktop's
 * default handler.
 */
#include "ui/onlinehelp.h"

#include <QUrl>

#include "about/identity.h"
#include "about/weblinks.h"
#include "ui/desktopopen.h"

namespace ui {

QString OnlineHelpPage() {
    return about::OnlineHelpAddress(about::ServerHost(), about::AppProductName());
}

void OpenOnlineHelp() {
    OpenWithDesktop(QUrl(OnlineHelpPage()));
}

}  // namespace ui
