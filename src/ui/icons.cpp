#include "ui/icons.h"

#include <array>

namespace ui {
namespace {

struct IconNames {
    AppIcon icon;
    const char* theme;
    const char* bundled;
};

constexpr std::array<IconNames, 7> kIcons = {{
    {AppIcon::AddFiles, "document-open", "add-files"},
    {AppIcon::AddFolder, "folder-open", "add-folder"},
    {AppIcon::Folder, "folder", "folder"},
    {AppIcon::Feedback, "mail-send", "feedback"},
    {AppIcon::About, "help-about", "about"},
    {AppIcon::Help, "help-contents", "help"},
    {AppIcon::Convert, "media-playback-start", "convert"},
}};

bool ThemeHasAll() {
    static const bool all = [] {
        for (const IconNames& n : kIcons)
            if (!QIcon::hasThemeIcon(QString::fromLatin1(n.theme))) return false;
        return true;
    }();
    return all;
}

}  // namespace

QIcon Icon(AppIcon icon) {
    for (const IconNames& n : kIcons) {
        if (n.icon != icon) continue;
        if (ThemeHasAll()) return QIcon::fromTheme(QString::fromLatin1(n.theme));
        return QIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(n.bundled)));
    }
    return {};
}

}  // namespace ui
