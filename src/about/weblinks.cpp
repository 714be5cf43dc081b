/*
 * Builds the maker's page addresses by joining a scheme, the given host and a fixed path.
 * ServerHost takes the host from the kServerHost build constant, read as UTF-8.
 */
#include "about/weblinks.h"

#include "config/serverhost.h"

namespace about {

using namespace Qt::StringLiterals;

QString ServerHost() {
    return QString::fromUtf8(kServerHost);
}

QString HomePageAddress(const QString& host) {
    return "http://"_L1 + host + "/"_L1;
}

QString CreditsAddress(const QString& host) {
    return "https://"_L1 + host + "/blog/credits-and-acknowledgements/"_L1;
}

QString UninstallAddress(const QString& host) {
    return "http://"_L1 + host + "/blog/how-to-uninstall-zelpram-software/"_L1;
}

QString HomePageCaption(const QString& host) {
    return host;
}

QString HelpName(const QString& productName) {
    QString name = productName;
    for (QChar& c : name) {
        // Only ASCII capitals are lowered, by offset, so letters such as "Ä" stay as they are, and
        // characters other than spaces are left unchanged: "Photo Reel 2" gives photo-reel-2.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - u'A' + u'a');
        else if (c == u' ')
            c = u'-';
    }
    return name;
}

QString OnlineHelpAddress(const QString& host, const QString& productName) {
    return "http://"_L1 + host + "/help/"_L1 + HelpName(productName) + "/"_L1;
}

}  // namespace about
