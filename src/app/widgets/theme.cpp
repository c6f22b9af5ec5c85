/*
 * Sets the look of the whole application and gives single widgets the means to join it. apply()
 * puts the shipped symbol font behind the application font, sets the palette and installs the
 * sheet that styleSheet() builds from the theme's constants. Rules in that sheet select widgets by
 * a dynamic "role" property, which setRole() sets and makes take effect. The symbol font is loaded
 * once and shared by apply() and withSymbolFonts(). The QApplication must exist before apply()
 * runs.
 */
#include "widgets/theme.h"

#include "core/utils/asset_path.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace zelk::theme {

QString rgba(const QColor& color, double opacity) {
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(color.red())
      .arg(color.green())
      .arg(color.blue())
      .arg(static_cast<int>(std::clamp(opacity, 0.0, 1.0) * 255));
}

// Mixes the colour with white: strength 0 gives white and 1 the colour itself, so a channel of 55
// at 0.5 becomes 155. The result is opaque and does not depend on what lies behind it, unlike
// rgba().
QColor tint(const QColor& color, double strength) {
  const double s = std::clamp(strength, 0.0, 1.0);
  auto mix = [s](int c) { return static_cast<int>(255 + (c - 255) * s); };
  return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

QString styleSheet() {
  // Roles are dynamic properties; a widget without a role keeps the plain looks.
  QString css = QStringLiteral(
      "QDialog { background: white; }"
      "QPushButton { border: 1px solid @border; border-radius: @rpx; padding: 6px 14px; background: white; color: @text; }"
      "QPushButton:hover { background: @background; }"
      "QPushButton:default, QPushButton[role=\"primary\"] { background: @primary; color: white; font-weight: bold; border: none; }"
      "QPushButton[role=\"danger\"] { background: @danger; color: white; font-weight: bold; border: none; }"
      "QPushButton[role=\"outline\"] { background: white; color: @primary; border: 1px solid @primary; }"
      "QToolButton[role=\"icon\"] { border: none; border-radius: @rpx; padding: 6px; background: transparent; color: @text; }"
      "QToolButton[role=\"icon\"]:hover { background: @background; }"
      "QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox, QDoubleSpinBox { background: white;"
      " border: 1px solid @border; border-radius: @rpx; padding: 6px; }"
      "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 1.5px solid @primary; }"
      // The box's own frame is the only line: the style's button frame beside the arrow drew a
      // second one inside it.
      "QComboBox::drop-down { border: none; width: 22px; subcontrol-origin: padding; subcontrol-position: center right; }"
      "QComboBox::down-arrow { image: url(:/marks/combo_arrow.svg); width: 12px; height: 12px; }"
      // A drop-down opens as a plain list below its box, at most ten entries high (then it
      // scrolls), so it never outgrows its entries or the screen. The style's menu-like list
      // took a padded entry for thousands of pixels and showed a blank panel the screen's
      // height. The entries are dark on white: with the palette's highlight the chosen one read
      // white on the box's white.
      "QComboBox { combobox-popup: 0; }"
      "QComboBox QAbstractItemView { background: white; border: 1px solid @border; outline: 0; }"
      "QComboBox QAbstractItemView::item { color: @text; background: white; padding: 6px 8px; }"
      "QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover"
      " { color: @text; background: @border; }"
      "QComboBox QAbstractItemView::item:disabled { color: @muted; }"
      "QMenu { background: white; border: 1px solid @border; border-radius: 12px; padding: 6px; }"
      "QMenu::item { padding: 8px 18px; border-radius: 6px; color: @text; }"
      "QMenu::item:selected { background: @background; }"
      "QMenu::item:disabled { color: @muted; }"
      "QMenu::separator { height: 1px; background: @border; margin: 6px 4px; }"
      "QFrame[role=\"card\"] { background: white; border: 1px solid @border; border-radius: @rlpx; }"
      "QFrame[role=\"page\"], QWidget[role=\"page\"] { background: @background; }"
      "QFrame[role=\"bar\"] { background: white; border: none; border-bottom: 1px solid @border; }"
      "QFrame[role=\"darkBar\"] { background: @text; border: none; }"
      "QLabel[role=\"title\"] { font-size: @headpx; font-weight: 700; color: @text; }"
      "QLabel[role=\"heading\"] { font-size: @titlepx; font-weight: 700; color: @text; }"
      "QLabel[role=\"muted\"] { color: @muted; }"
      "QLabel[role=\"caption\"] { color: @muted; font-size: @smallpx; font-weight: 700; letter-spacing: 1px; }"
      "QLabel[role=\"badge\"] { background: @danger; color: white; border-radius: 8px; padding: 0 5px;"
      " font-size: 10px; font-weight: 700; }"
      "QLabel[role=\"keycap\"] { background: @background; color: @muted; border: 1px solid @border; border-radius: 4px;"
      " padding: 1px 5px; font-size: 10px; font-weight: 600; }"
      "QFrame[role=\"chip\"] { background: white; border: 1px solid @border; border-radius: 14px; }"
      "QFrame[role=\"chip\"][selected=\"true\"] { background: @primary; border-color: @primary; }"
      "QFrame[role=\"chip\"] QLabel { color: @text; }"
      "QFrame[role=\"chip\"][selected=\"true\"] QLabel { color: white; }"
      "QTabBar::tab { padding: 8px 16px; color: @muted; border: none; border-bottom: 2px solid transparent; }"
      "QTabBar::tab:selected { color: @primary; font-weight: 700; border-bottom: 2px solid @primary; }");
  // The names are replaced as plain text throughout the sheet, so none may be the beginning of
  // another that comes later in this table. A new "@textSoft" listed after "@text" would already
  // have lost its first half. The size entries carry their "px", so the rules above add no unit. A
  // name used in the sheet but absent here would stay in it as written.
  const std::pair<const char*, QString> values[] = {
      {"@primary", kPrimary.name()},   {"@border", kBorder.name()},
      {"@background", kBackground.name()}, {"@text", kText.name()},
      {"@muted", kMutedText.name()},   {"@danger", kDanger.name()},
      {"@rlpx", QString::number(kRadiusLarge) + "px"}, {"@rpx", QString::number(kRadius) + "px"},
      {"@headpx", QString::number(kFontHeadline) + "px"}, {"@titlepx", QString::number(kFontTitle) + "px"},
      {"@smallpx", QString::number(kFontSmall) + "px"},
  };
  for (const auto& [name, value] : values) css.replace(QLatin1String(name), value);
  return css;
}

// Read from the data folder at run time, whereas the combo box arrow comes from the Qt resources.
QString symbolFontFile() { return dataFolder() + QStringLiteral("/fonts/Symbola_hint.ttf"); }

QString symbolFontFamily() {
  // Runs on the first call only. If the file cannot be loaded, the id is -1 and the empty name is
  // kept for the rest of the run, so callers must check for an empty family.
  static const QString family = [] {
    const int id = QFontDatabase::addApplicationFont(symbolFontFile());
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? QString() : families.first();
  }();
  return family;
}

void apply() {
  // Every text falls back on the shipped pictographs before any font of the machine.
  if (const QString symbols = symbolFontFamily(); !symbols.isEmpty()) {
    QFont font = QApplication::font();
    // Makes a second apply() leave the font as it is instead of building the list again.
    if (!font.families().contains(symbols)) {
      // The family the body text really gets first: an alias ("Sans Serif") that names no
      // installed family would hand every letter to the pictograph font.
      font.setFamilies({QFontInfo(font).family(), symbols});
      QApplication::setFont(font);
    }
  }
  // The palette serves what the style sheet does not cover, such as placeholder text and links.
  // Setting a role without a group sets it for active, inactive and disabled widgets alike, so
  // disabled looks have to come from the sheet.
  QPalette palette;
  palette.setColor(QPalette::Window, kBackground);
  palette.setColor(QPalette::WindowText, kText);
  palette.setColor(QPalette::Base, kSurface);
  palette.setColor(QPalette::AlternateBase, kBackground);
  palette.setColor(QPalette::Text, kText);
  palette.setColor(QPalette::PlaceholderText, kMutedText);
  palette.setColor(QPalette::Button, kSurface);
  palette.setColor(QPalette::ButtonText, kText);
  palette.setColor(QPalette::Highlight, kPrimary);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Link, QColor("#0084D1"));
  palette.setColor(QPalette::ToolTipBase, kText);
  palette.setColor(QPalette::ToolTipText, Qt::white);
  QApplication::setPalette(palette);
  // Installed on the application, so it reaches widgets that already exist as well as later ones.
  // Setting it restyles them all, which makes it costly to repeat.
  qApp->setStyleSheet(styleSheet());
}

void withSymbolFonts(QWidget* widget) {
  QFont font = widget->font();
  // The order is the order of preference: the widget's own family draws the letters, and the
  // others are asked only for characters it lacks. The shipped font comes before the system's
  // emoji fonts, so its signs win where it has them.
  QStringList families{font.family()};
  if (const QString shipped = symbolFontFamily(); !shipped.isEmpty()) families << shipped;
  families << QStringLiteral("Segoe UI Emoji") << QStringLiteral("Segoe UI Symbol") << QStringLiteral("Noto Color Emoji")
           << QStringLiteral("Noto Sans Symbols2");
  font.setFamilies(families);
  widget->setFont(font);
}

// The sheet's property selectors are matched when a widget is polished, so a role set later would
// not show by itself. Unpolishing and polishing again makes the style look up the rules for the
// new role. A null widget is ignored.
void setRole(QWidget* widget, const char* role) {
  if (!widget) return;
  widget->setProperty("role", QString::fromLatin1(role));
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

}  // namespace zelk::theme
