#pragma once

#include <QString>

namespace ui {

// The product's help page on the maker's web site:
// http://<server host>/help/<help name of AppProductName>/.
QString OnlineHelpPage();

// "Online Help" (F1) and the toolbar button "Help": opens the help page in
// the user's browser; a failure is not reported.
void OpenOnlineHelp();

}  // namespace ui
