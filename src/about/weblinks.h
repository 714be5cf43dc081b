#pragma once

#include <QString>

namespace about {

// The maker's web pages. `host` is the web server's host with an optional
// ":port" (the build setting IMAGOREEL_SERVER_HOST, see ServerHost()).
QString ServerHost();
QString HomePageAddress(const QString& host);   // http://<host>/
QString CreditsAddress(const QString& host);    // https://<host>/blog/credits-and-...
QString UninstallAddress(const QString& host);  // http://<host>/blog/how-to-uninstall-...
// The short text of the home page link: the host itself.
QString HomePageCaption(const QString& host);

// The product's name on the help pages: only the ASCII letters A to Z
// lower-cased, every space replaced by "-" ("Photo Reel" gives photo-reel).
QString HelpName(const QString& productName);
// http://<host>/help/<help name>/
QString OnlineHelpAddress(const QString& host, const QString& productName);

}  // namespace about
