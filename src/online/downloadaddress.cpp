/*
 * Chooses the address the update notification opens, falling back to the maker's home page for
 * anything but an absolute web address.
 */
#include "online/downloadaddress.h"

#include "about/weblinks.h"

namespace online {

using namespace Qt::StringLiterals;

QUrl MakerHomePage() {
    return QUrl(about::HomePageAddress(about::ServerHost()));
}

QUrl DownloadAddress(const QString& downloadUrl) {
    const QUrl url(downloadUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty())
        return url;
    return MakerHomePage();
}

}  // namespace online
