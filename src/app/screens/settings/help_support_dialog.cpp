/*
 * Builds a modeless-or-modal help dialog in one pass inside its constructor, with fixed texts and
 * no later updates. A dark title bar and a bottom button row stay in place, while the contact box,
 * the topic rows and the status line sit in a scroll area between them. The parent's window
 * supplies only the starting size, and the database state comes in as an argument and ends up as
 * one line of text.
 */
#include "screens/settings/help_support_dialog.h"

#include "core/utils/product_info.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {
namespace {

// Returns a row without a parent, so the caller must put it in a layout, which then hands it to
// the widget that owns that layout. The pixel ratio is passed in because a free function has no
// widget of its own to ask.
QWidget* topicRow(Symbol symbol, const QString& title, const QString& description, qreal ratio) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 4, 0, 4);
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(symbol, theme::kInfo, 22, ratio));
  layout->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  auto* head = new QLabel(title);
  head->setStyleSheet(QStringLiteral("font-weight: 700;"));
  auto* line = new QLabel(description);
  line->setWordWrap(true);
  theme::setRole(line, "muted");
  texts->addWidget(head);
  texts->addWidget(line);
  layout->addLayout(texts, 1);
  return row;
}

}  // namespace

// Keeps three cases apart: no value means the caller could not tell, which is not the same as a
// database known to be closed. The empty case has to return before the value is read. The engine
// part of the text is the same in all three.
QString HelpSupportDialog::statusText(std::optional<bool> databaseOpen) {
  const QString engine = QStringLiteral("Offline Engine Active (Zero Latency) • ");
  if (!databaseOpen) return engine + QStringLiteral("SQLite DB status unknown");
  return engine + (*databaseOpen ? QStringLiteral("SQLite DB Connected") : QStringLiteral("SQLite DB Not Open"));
}

HelpSupportDialog::HelpSupportDialog(QWidget* parent, std::optional<bool> databaseOpen) : QDialog(parent) {
  setObjectName(QStringLiteral("helpSupportDialog"));
  setWindowTitle(QStringLiteral("ZelkBooks Help & Support Desk"));
  // Measures the top-level window, since the parent may be a small widget inside it. Without a
  // parent, 1024 by 800 stands in.
  const QWidget* window = parent ? parent->window() : nullptr;
  const int windowWidth = window ? window->width() : 1024;
  // A window 1024 wide gives a column of 520, and one 500 wide gives 470. Multiplying before
  // dividing matters, because 94 / 100 alone is 0 in whole numbers.
  const int columnWidth = windowWidth > 520 ? 520 : windowWidth * 94 / 100;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);
  auto* bar = new QFrame;
  theme::setRole(bar, "darkBar");
  auto* barRow = new QHBoxLayout(bar);
  auto* title = new QLabel(QStringLiteral("ZelkBooks Help & Support Desk"));
  title->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: 15px;"));
  barRow->addWidget(title, 1);
  auto* closeMark = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("helpCloseMark"), 18);
  closeMark->setIcon(symbolIcon(Symbol::close, Qt::white, 18));
  // The mark ends the dialog as rejected and the button below as accepted, so a caller reading the
  // result sees two different codes.
  connect(closeMark, &QToolButton::clicked, this, &QDialog::reject);
  barRow->addWidget(closeMark);
  layout->addWidget(bar);

  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget;
  content->setFixedWidth(columnWidth);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 12, 16, 12);
  auto* helpline = new QFrame;
  helpline->setObjectName(QStringLiteral("helplineBox"));
  // The rule is tied to the object name because QLabel is itself a QFrame; a plain QFrame rule
  // would draw the border around each label in the box too.
  helpline->setStyleSheet(QStringLiteral("QFrame#helplineBox { background: %1; border: 1px solid %2; border-radius: 10px; }")
                              .arg(theme::tint(theme::kSuccess, 0.08).name(), theme::tint(theme::kSuccess, 0.4).name()));
  auto* lines = new QVBoxLayout(helpline);
  auto* heading = new QLabel(QStringLiteral("Direct Priority Helpline"));
  heading->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme::kSuccess.darker(130).name()));
  lines->addWidget(heading);
  const std::pair<QString, QString> contacts[] = {
      {QStringLiteral("Phone / WhatsApp: "), QString::fromLatin1(product::kHelplineDisplay)},
      {QStringLiteral("Email: "), QString::fromLatin1(product::kSupportEmail)},
      {QStringLiteral("Website: "), QString::fromLatin1(product::kWebsite)},
  };
  for (const auto& [lead, value] : contacts) {
    auto* line = new QLabel(lead + value);
    // Lets the user select and copy the number or address.
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(line);
  }
  lines->addWidget(new QLabel(QStringLiteral("Hours: Mon - Sat (9:30 AM - 7:30 PM)")));
  column->addWidget(helpline);
  auto* topics = new QLabel(QStringLiteral("Popular Help Topics:"));
  topics->setStyleSheet(QStringLiteral("font-weight: 700; margin-top: 8px;"));
  column->addWidget(topics);
  const qreal ratio = devicePixelRatioF();
  column->addWidget(topicRow(Symbol::receipt, QStringLiteral("How to create GST & Non-GST Sales"),
                             QStringLiteral("Add items, customer details, tax rates & print/share immediately."), ratio));
  column->addWidget(topicRow(Symbol::document, QStringLiteral("Configuring Thermal & Regular Printers"),
                             QStringLiteral("Set 2-inch, 3-inch, A4, or A5 invoice formats under Print settings."), ratio));
  column->addWidget(topicRow(Symbol::backup, QStringLiteral("Offline Data Backup & Restore"),
                             QStringLiteral("Auto-backups are saved locally. Export JSON/SQLite backups anytime."), ratio));
  column->addWidget(topicRow(Symbol::barcode, QStringLiteral("Barcode Scanner & Direct Billing"),
                             QStringLiteral("Enable instant item addition on barcode scan under Item settings."), ratio));
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
  column->addWidget(line);
  auto* status = new QLabel(QStringLiteral("System Status: ") + statusText(databaseOpen));
  status->setObjectName(QStringLiteral("systemStatus"));
  status->setWordWrap(true);
  theme::setRole(status, "muted");
  column->addWidget(status);
  // The scroll area takes ownership of the content here, after its layout has been set and filled.
  scroll->setWidget(content);
  scroll->setMinimumWidth(columnWidth + 4);
  layout->addWidget(scroll, 1);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("helpClose"));
  theme::setRole(close, "primary");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(16, 0, 16, 0);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  const int windowHeight = window ? window->height() : 800;
  // With the 520 column the dialog opens 528 wide. Its height is 560 at most, or 480 in a window
  // 480 high, and the scroll area takes up the shortage.
  resize(columnWidth + 8, std::min(560, windowHeight));
}

}  // namespace zelk

#include "moc_help_support_dialog.cpp"
