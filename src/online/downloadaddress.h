#pragma once

#include <QString>
#include <QUrl>

namespace online {

// The maker's home page (about::HomePageAddress of the server's host).
QUrl MakerHomePage();

// The address the update notification opens: `downloadUrl` when it is an
// absolute http or https address with a host, else the maker's home page. An
// address from the network never names a local file or another program.
QUrl DownloadAddress(const QString& downloadUrl);

}  // namespace online
