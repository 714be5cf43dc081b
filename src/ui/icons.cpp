/*
 * Maps each AppIcon to a freedesktop theme name and a bundled SVG name, and picks one source for
 * the whole set. Icon finds the icon's row and uses the theme only when ThemeHasAll found every
 * theme name; otherwise it loads the SVG from the resources.
 */
#include "ui/icons.h"

#include <array>

#include "ui/svgpicture.h"

namespace ui {
namespace {

struct IconNames {
    AppIcon icon;
    const char* theme;
    const char* bundled;
};

// One row per enumerator. An enumerator missing from the table gets an empty QIcon from Icon.
constexpr std::array<IconNames, 11> kIcons = {{
    {AppIcon::AddFiles, "document-open", "add-files"},
    {AppIcon::AddFolder, "folder-open", "add-folder"},
    {AppIcon::Folder, "folder", "folder"},
    {AppIcon::Feedback, "mail-send", "feedback"},
    {AppIcon::About, "help-about", "about"},
    {AppIcon::Help, "help-contents", "help"},
    {AppIcon::Convert, "media-playback-start", "convert"},
    {AppIcon::MoveUp, "go-up", "move-up"},
    {AppIcon::MoveDown, "go-down", "move-down"},
    {AppIcon::MoveToTop, "go-top", "move-top"},
    {AppIcon::MoveToBottom, "go-bottom", "move-bottom"},
}};

bool ThemeHasAll() {
    // Checked once per process and cached, so a theme that changes later is not noticed.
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
        return SvgIcon(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(n.bundled)));
    }
    return {};
}

}  // namespace ui
