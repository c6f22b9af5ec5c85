/*
 * Draws the shell's navigation column from a list of SidebarEntry rows: a scrolling list of
 * buttons, titles and gaps over a footer with the business name. New rows come in through
 * showEntries, which compares them with shown_ and either swaps single buttons or has buildList
 * make the whole list again; both ways go through makeButton. buttons_ and badges_ map a row's key
 * to its live widgets, so they have to follow every swap: later updates and the focus lookup read
 * them. Clicks leave through the tap and arrowTap callbacks that the entries carry.
 */
#include "screens/shell/shell_sidebar.h"

#include "widgets/badge.h"
#include "widgets/elided_label.h"
#include "widgets/heading_spacing.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace zelk {
namespace {

constexpr int kSidebarAnimationMs = 180;

// Two rows that make the same button but for their badge.
bool sameSidebarButton(const SidebarEntry& a, const SidebarEntry& b) {
  // The callbacks are compared only by whether they are set. A row that passes keeps its old
  // button and with it the old tap, so a callback for the same key must not depend on values
  // captured at one particular refresh.
  return a.kind == b.kind && a.key == b.key && a.label == b.label && a.tooltip == b.tooltip && a.symbol == b.symbol &&
         a.highlighted == b.highlighted &&
         a.filledBackground == b.filledBackground && a.open == b.open && bool(a.tap) == bool(b.tap) &&
         bool(a.arrowTap) == bool(b.arrowTap);
}

// The same rows in the same places, each perhaps drawn another way (a new page lit, a badge).
bool sameSidebarShape(const std::vector<SidebarEntry>& a, const std::vector<SidebarEntry>& b) {
  // Lists of different lengths are unequal here, so the caller may index both with one counter.
  // Gaps and titles must match in label too, because they have no entry in buttons_ and could not
  // be redrawn singly.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SidebarEntry& x, const SidebarEntry& y) {
    const bool plain = x.kind == SidebarEntry::Gap || x.kind == SidebarEntry::GroupTitle;
    return x.kind == y.kind && x.key == y.key && (!plain || x.label == y.label);
  });
}

QColor sidebarBadgeColour(const QString& badge) {
  // The match is exact and case-sensitive; any other text, a count such as "3" included, gets the
  // slate colour.
  return badge == QLatin1String("LIVE") || badge == QLatin1String("FAST") ? theme::kDanger : QColor("#334155");
}

}  // namespace

ShellSidebar::ShellSidebar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("sidebar"));
  // The #sidebar selector keeps the background to this frame. A bare QFrame rule would also reach
  // the labels and the scroll area inside, which are QFrames as well.
  setStyleSheet(QStringLiteral("QFrame#sidebar { background: %1; }").arg(theme::kSidebar.name()));
  setFixedWidth(kWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 8, 0, 0);
  layout->setSpacing(0);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("sidebarScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Always shown, so its 6 px stay reserved and the rows keep their width when the list grows past
  // the window.
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll_->setStyleSheet(QStringLiteral(
      "QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"
      "QScrollBar:vertical { background: transparent; width: 6px; }"
      "QScrollBar::handle:vertical { background: #334155; border-radius: 3px; min-height: 30px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
  layout->addWidget(scroll_, 1);
  footer_ = new QFrame;
  footer_->setObjectName(QStringLiteral("sidebarFooter"));
  footer_->setStyleSheet(QStringLiteral("QFrame#sidebarFooter { border-top: 1px solid #1E293B; }"));
  layout->addWidget(footer_);
  buildFooter();
}

void ShellSidebar::showEntries(std::vector<SidebarEntry> entries, bool collapsed) {
  // Moving to another page lights one row and darkens another: only rows drawn differently are
  // made again, since making the whole list (some forty styled buttons) holds the window.
  if (built_ && collapsed == shownCollapsed_ && sameSidebarShape(entries, shown_)) {
    for (size_t i = 0; i < entries.size(); ++i) {
      const SidebarEntry& entry = entries[i];
      const bool sameButton = sameSidebarButton(entry, shown_[i]);
      // Nothing visible has changed, so the button stays.
      if (sameButton && entry.badge == shown_[i].badge) continue;
      Badge* badge = badges_.value(entry.key);
      // Only the text differs: "3" to "4" is written into the existing badge. "" to "3" has no
      // badge to write into, and "LIVE" to "3" changes the colour, so both make a new button. A
      // collapsed row has no badge either and takes the same way.
      if (sameButton && badge && !entry.badge.isEmpty() &&
          sidebarBadgeColour(entry.badge) == sidebarBadgeColour(shown_[i].badge)) {
        badge->setText(entry.badge);
        badge->adjustSize();
        continue;
      }
      QPushButton* old = buttons_.value(entry.key);
      if (!old) continue;
      // Read before the swap, while buttons_ still holds the button that may have the focus.
      const bool focused = focusedKey() == entry.key;
      // makeButton inserts a badge only when there is text and the sidebar is expanded; without
      // this removal the key would go on pointing at the old button's badge.
      badges_.remove(entry.key);
      QPushButton* button = makeButton(entry, collapsed);
      // replaceWidget hands back the layout item of the old button, which the caller owns. The
      // button itself is not deleted by this and is let go below.
      delete scroll_->widget()->layout()->replaceWidget(old, button);
      buttons_.insert(entry.key, button);
      old->hide();
      old->setParent(nullptr);
      // Deleted later, since an arrow's callback runs directly inside its click and may have led
      // here.
      old->deleteLater();
      if (focused) keepFocus(entry.key);
    }
    shown_ = std::move(entries);
    return;
  }
  // Has to come before shownCollapsed_ is overwritten. The first call has nothing to animate from.
  if (built_ && collapsed != shownCollapsed_) animateWidth(collapsed);
  shown_ = std::move(entries);
  shownCollapsed_ = collapsed;
  built_ = true;
  buildList(collapsed);
  footer_->setVisible(!collapsed);
}

void ShellSidebar::showBusinessName(const QString& name) {
  // Compared with the full name, as the label may hold only a cut one.
  if (name == businessName_) return;
  businessName_ = name;
  footerName_->setText(footerName_->fontMetrics().elidedText(name, Qt::ElideRight, 170));
}

void ShellSidebar::animateWidth(bool collapsed) {
  const int target = collapsed ? kCollapsedWidth : kWidth;
  if (width() == target || maximumWidth() == target) return;
  auto* animation = new QVariantAnimation(this);
  animation->setDuration(kSidebarAnimationMs);
  // Starts from the maximum width, which setFixedWidth moves at each step, so a change of
  // direction midway goes on from the width reached.
  animation->setStartValue(maximumWidth());
  animation->setEndValue(target);
  connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setFixedWidth(v.toInt()); });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QString ShellSidebar::focusedKey() const {
  const QWidget* focus = window()->focusWidget();
  if (!focus) return {};
  // The focus may sit on a child such as the arrow; it counts as its row.
  for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it) {
    if (*it && (*it == focus || (*it)->isAncestorOf(focus))) return it.key();
  }
  return {};
}

void ShellSidebar::keepFocus(const QString& key) {
  QPushButton* button = buttons_.value(key);
  if (button) {
    button->setFocus(Qt::OtherFocusReason);
  } else {
    // The row is no longer listed. Taking the focus itself keeps it inside the frame, where the
    // keyboard shortcuts act.
    setFocus(Qt::OtherFocusReason);
  }
}

void ShellSidebar::buildList(bool collapsed) {
  // Focus and scroll position are read before the maps are cleared and the old list is deleted,
  // then restored at the end.
  const QString focused = focusedKey();
  badges_.clear();
  buttons_.clear();
  const int scroll = scroll_->verticalScrollBar()->value();
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("sidebarList"));
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(collapsed ? 8 : 10, 0, collapsed ? 4 : 8, 10);
  list->setSpacing(2);
  for (const SidebarEntry& entry : shown_) {
    if (entry.kind == SidebarEntry::Gap) {
      list->addSpacing(10);
      continue;
    }
    if (entry.kind == SidebarEntry::GroupTitle) {
      auto* title = new QLabel(entry.label);
      title->setObjectName("sidebar:" + entry.key);
      title->setStyleSheet(QStringLiteral("color: #64748B; font-size: 10px; font-weight: 800;%1"
                                          " padding: 6px 10px 2px 10px;")
                               .arg(headingSpacing(entry.label)));
      list->addWidget(title);
      continue;
    }
    QPushButton* button = makeButton(entry, collapsed);
    buttons_.insert(entry.key, button);
    list->addWidget(button);
  }
  list->addStretch(1);
  scroll_->setWidget(content);  // deletes the old list
  scroll_->verticalScrollBar()->setValue(scroll);
  if (!focused.isEmpty()) keepFocus(focused);
}

// Builds one row's button and records its badge, but leaves buttons_ to the caller. Collapsed, it
// has an icon and a tooltip only; expanded, a layout on the button pushes badge and arrow to the
// right edge.
QPushButton* ShellSidebar::makeButton(const SidebarEntry& entry, bool collapsed) {
  const bool sub = entry.kind == SidebarEntry::SubEntry;
  auto* button = new QPushButton;
  button->setObjectName("sidebar:" + entry.key);
  button->setCursor(Qt::PointingHandCursor);
  button->setProperty("highlighted", entry.highlighted);
  const QColor fg = entry.highlighted ? QColor(Qt::white) : theme::kSidebarText;
  const QString background = entry.filledBackground ? QStringLiteral("#1E293B") : QStringLiteral("transparent");
  // Rows without the accent get a transparent bar of the same 3 px, so the label does not shift
  // when a row is lit.
  const QString accentBar = entry.filledBackground && entry.kind != SidebarEntry::Accordion
                                ? QStringLiteral("border-left: 3px solid %1;").arg(theme::kAccent.name())
                                : QStringLiteral("border-left: 3px solid transparent;");
  // The four strings fill %1 to %4 in one call; each later arg takes the lowest number left. A
  // highlighted sub-entry thus gets 12 for %5, 600 for %6 and the hover colour for %7.
  QString style = QStringLiteral("QPushButton { background: %1; color: %2; border: none; %3 border-radius: 8px;"
                                 " text-align: left; padding: %4; font-size: %5px; font-weight: %6; }"
                                 "QPushButton:hover { background: %7; }")
                      .arg(background, fg.name(), accentBar,
                           collapsed ? QStringLiteral("0") : sub ? QStringLiteral("6px 8px 6px 34px")
                                                                 : QStringLiteral("8px 10px"))
                      .arg(sub ? 12 : 13)
                      .arg(entry.highlighted ? 600 : 500)
                      .arg(theme::kSidebarHover.name());
  // Appended after the base rule with the same selector, so its alignment and border win.
  if (collapsed)
    style += QStringLiteral("QPushButton { text-align: center; %1 }")
                 .arg(entry.highlighted ? QStringLiteral("border: 1px solid %1;").arg(theme::kAccent.name()) : QString());
  // Before the label is elided: the sheet sets the font it is measured in.
  button->setStyleSheet(style);
  if (!sub) {
    button->setIcon(symbolIcon(entry.symbol, entry.highlighted ? theme::kAccent : theme::kSidebarText, 18));
    button->setIconSize(QSize(18, 18));
  }
  if (collapsed) {
    button->setFixedHeight(42);
    button->setToolTip(entry.tooltip);
  } else {
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(0, 0, 8, 0);
    row->addStretch(1);
    if (!entry.badge.isEmpty()) {
      auto* badge = new Badge(entry.badge, sidebarBadgeColour(entry.badge));
      badge->setObjectName(QStringLiteral("badge"));
      badges_.insert(entry.key, badge);
      row->addWidget(badge);
    }
    if (entry.kind == SidebarEntry::Accordion) {
      auto* arrow = new QToolButton;
      arrow->setObjectName(QStringLiteral("arrow"));
      arrow->setIcon(symbolIcon(entry.open ? Symbol::chevronUp : Symbol::chevronDown, theme::kSidebarText, 14));
      arrow->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
      if (entry.arrowTap) {
        connect(arrow, &QToolButton::clicked, this, entry.arrowTap);
      } else {
        // Without a callback of its own the arrow lets the click through to the button, which runs
        // the row's tap.
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
      }
      row->addWidget(arrow);
    }
    // A badge or an arrow on the button leaves the label the rest, cut with an ellipsis.
    // A label too long for the sidebar's width takes a second line before it is cut.
    keepButtonTextElided(button, (sub ? QString() : QStringLiteral("  ")) + entry.label, 2);
  }
  if (entry.tap) {
    // Queued: the tap may rebuild the sidebar, which deletes this button.
    connect(button, &QPushButton::clicked, this, [tap = entry.tap] { QTimer::singleShot(0, tap); });
  }
  return button;
}

// Runs once, from the constructor, so footerName_ exists before showBusinessName can be called.
void ShellSidebar::buildFooter() {
  auto* row = new QHBoxLayout(footer_);
  row->setContentsMargins(14, 10, 10, 12);
  auto* shield = new QLabel;
  shield->setPixmap(symbolPixmap(Symbol::verified, theme::kSuccess, 22, devicePixelRatioF()));
  auto* lines = new QVBoxLayout;
  lines->setSpacing(0);
  footerName_ = new QLabel;
  footerName_->setObjectName(QStringLiteral("footerBusiness"));
  footerName_->setStyleSheet(QStringLiteral("color: white; font-weight: 700;"));
  auto* engine = new QLabel(QStringLiteral("Offline Engine • Active"));
  engine->setStyleSheet(QStringLiteral("color: #64748B; font-size: 11px;"));
  lines->addWidget(footerName_);
  lines->addWidget(engine);
  row->addWidget(shield);
  row->addLayout(lines, 1);
}

}  // namespace zelk

#include "moc_shell_sidebar.cpp"
