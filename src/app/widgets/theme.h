#pragma once

#include <QColor>
#include <QString>

#include <algorithm>

class QWidget;

namespace zelk {

// The one light theme. Screens name roles ("primary", "card", "muted") through
// theme::setRole and the colour constants below; the application style sheet turns roles
// into looks, so a change of look is made here once.
namespace theme {

// Brand and surfaces.
inline const QColor kPrimary{"#0A2540"};       // deep navy: buttons, headings, highlights
inline const QColor kAccent{"#38BDF8"};        // sky: the current entry of dark surfaces
inline const QColor kIndigo{"#4F46E5"};       // the owner's and admins' avatars and badges
inline const QColor kStaffAccent{"#0EA5E9"};   // a staff user's avatar and badge
inline const QColor kBackground{"#F8FAFC"};    // behind pages
inline const QColor kSurface{"#FFFFFF"};       // cards, bars, sheets
inline const QColor kBorder{"#E2E8F0"};
inline const QColor kText{"#0F172A"};
inline const QColor kMutedText{"#64748B"};
inline const QColor kSidebar{"#0B1324"};       // the very dark desktop sidebar
inline const QColor kSidebarHover{"#17223A"};
inline const QColor kSidebarText{"#94A3B8"};
// Outcomes and kinds.
inline const QColor kSuccess{"#16A34A"};
inline const QColor kDanger{"#DC2626"};
inline const QColor kWarning{"#EA580C"};
inline const QColor kInfo{"#2563EB"};  // highlights that carry information (a row's picked serials)
inline const QColor kRose{"#E11D48"};  // the avatar of a party the company owes

// Sizes in logical pixels.
inline constexpr int kRadiusSmall = 6;
inline constexpr int kRadius = 10;
inline constexpr int kRadiusLarge = 16;
inline constexpr int kSpacing = 8;
inline constexpr int kFontSmall = 11;
inline constexpr int kFontBody = 13;
inline constexpr int kFontTitle = 18;
inline constexpr int kFontHeadline = 22;

// The palette and the application style sheet; called once at start-up.
void apply();
// The style sheet text, for widgets that live outside the application (tests, previews).
QString styleSheet();
// Gives `widget` a role of the style sheet and re-polishes it, so a role may change at run time.
void setRole(QWidget* widget, const char* role);
// `color` with the alpha of `opacity` (0 … 1), as "rgba(...)" for style sheets of one widget.
QString rgba(const QColor& color, double opacity);
// Puts the shipped pictograph font, then the system's emoji and symbol fonts, after `widget`'s
// own, so a text with a pictograph ("✨ Smart AI Auto-Fill") shows it whatever the body font holds.
void withSymbolFonts(QWidget* widget);
// The font file shipped in the data folder for the interface's pictographs (👑 💤 ✨ 📄 🔗 …),
// and its family once loaded (empty when the file is missing). apply() puts it behind every text.
QString symbolFontFile();
QString symbolFontFamily();
// A light tint of a kind colour for backgrounds behind symbols.
QColor tint(const QColor& color, double strength = 0.12);

}  // namespace theme

// The start-up code's name for theme::apply.
inline void applyApplicationTheme() { theme::apply(); }

}  // namespace zelk
