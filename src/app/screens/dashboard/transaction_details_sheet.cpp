/*
 * Builds the read-only details sheet of a document and the small sheet that asks for a share
 * format. The details constructor lays out heading, info rows, item lines and totals inside a
 * scroll area, with the two buttons below it so they stay in reach. Button handlers in both sheets
 * dismiss first and then queue the caller's function through later(), bound to the opening window.
 * Dragging is done in an event filter on the panel, which turns the pointer's position into a
 * height fraction.
 */
#include "screens/dashboard/transaction_details_sheet.h"

#include "screens/dashboard/dashboard_transactions_model.h"
#include "screens/dashboard/mobile_dashboard_rows.h"
#include "utils/money_format.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

namespace {

QLabel* detailsText(const QString& t, const QString& style, const QString& name = {}) {
  auto* l = new QLabel(t);
  // Plain text keeps item names and other document texts from being read as markup: "<b>" shows as
  // typed.
  l->setTextFormat(Qt::PlainText);
  l->setStyleSheet(style);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

// Text and background come from one colour, the background being its tint at 0.14, so a status
// needs only its tone.
QString pill(const QColor& c) {
  return QStringLiteral("background: %1; color: %2; border-radius: 9px; padding: 3px 10px; font-size: 11px; font-weight: 800;")
      .arg(theme::tint(c, 0.14).name(), c.name());
}

QFrame* box() {
  auto* f = new QFrame;
  // The rule is tied to the object name so that the labels inside, which are QFrames as well, do
  // not get the border and background.
  f->setStyleSheet(QStringLiteral("QFrame#detailsBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                       .arg(theme::kBackground.name(), theme::kBorder.name()));
  f->setObjectName(QStringLiteral("detailsBox"));
  return f;
}

QFrame* detailsRule() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
  return line;
}

// The value label is named prefix plus label, for example "total:Grand Total", so two rows with
// the same prefix and label would share a name.
void addPair(QVBoxLayout* into, const QString& label, const QString& value, const QString& prefix, bool bold = false) {
  auto* row = new QHBoxLayout;
  row->addWidget(detailsText(label, QStringLiteral("color: %1;").arg(theme::kMutedText.name())));
  row->addStretch(1);
  QLabel* v = detailsText(value, QStringLiteral("color: %1; font-weight: %2;").arg(theme::kText.name(), bold ? "800" : "600"),
                   prefix + label);
  v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(v);
  into->addLayout(row);
}

// Runs `run` after the sheet that called it has gone.
void later(QObject* context, std::function<void()> run) {
  // An empty function is skipped. The timer is bound to `context`, so the call is dropped if that
  // object is destroyed before the event loop gets to it.
  if (run) QTimer::singleShot(0, context, std::move(run));
}

}  // namespace

TransactionDetailsSheet::TransactionDetailsSheet(QWidget* window, const Invoice& d, bool interState,
                                                 std::function<void()> print, std::function<void()> whatsApp)
    : BottomSheet(window, kOpen, 640) {
  setObjectName(QStringLiteral("transactionDetails"));
  // Mouse events on the panel now pass through eventFilter() first, which is how the handle strip
  // is made draggable.
  panel()->installEventFilter(this);
  panel()->setCursor(Qt::ArrowCursor);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("detailsContent"));
  content->setStyleSheet(QStringLiteral("QWidget#detailsContent { background: white; }"));
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 6, 0, 6);
  v->setSpacing(10);

  auto* head = new QHBoxLayout;
  auto* names = new QVBoxLayout;
  names->addWidget(detailsText(mobile_dashboard::detailsTitle(d.type),
                        QStringLiteral("font-size: 18px; font-weight: 800; color: %1;").arg(theme::kText.name()),
                        QStringLiteral("details:title")));
  names->addWidget(detailsText(QLatin1Char('#') + d.invoiceNumber, QStringLiteral("color: %1;").arg(theme::kMutedText.name()),
                        QStringLiteral("details:number")));
  head->addLayout(names, 1);
  const mobile_dashboard::Tag status = mobile_dashboard::detailsStatus(d);
  head->addWidget(detailsText(status.text, pill(toneColour(status.tone)), QStringLiteral("details:status")), 0, Qt::AlignTop);
  v->addLayout(head);

  QFrame* info = box();
  auto* i = new QVBoxLayout(info);
  i->setContentsMargins(12, 10, 12, 10);
  for (const auto& [label, value] : mobile_dashboard::detailsInfoRows(d)) addPair(i, label, value, QStringLiteral("details:"));
  v->addWidget(info);

  // Line amounts and totals are taken from this one summary, so the item rows and the totals box
  // rest on the same `interState` choice.
  const billing::DocumentSummary money = billing::documentSummary(d, interState);
  if (!d.items.empty()) {
    v->addWidget(detailsText(QStringLiteral("Items (%1)").arg(d.items.size()),
                      QStringLiteral("font-weight: 800; color: %1;").arg(theme::kText.name()), QStringLiteral("details:items")));
    QFrame* lines = box();
    auto* l = new QVBoxLayout(lines);
    l->setContentsMargins(12, 8, 12, 8);
    // `n` indexes d.items and money.lines together, so the summary must hold one line for each
    // item in the same order. It also names the caption, counting from 0: "details:line:0" is the
    // first item.
    for (size_t n = 0; n < d.items.size(); ++n) {
      if (n > 0) l->addWidget(detailsRule());
      const InvoiceItem& line = d.items[n];
      auto* row = new QHBoxLayout;
      auto* left = new QVBoxLayout;
      left->addWidget(detailsText(line.itemName, QStringLiteral("font-weight: 700; color: %1;").arg(theme::kText.name())));
      left->addWidget(detailsText(mobile_dashboard::lineCaption(line), QStringLiteral("color: %1; font-size: 11px;").arg(theme::kMutedText.name()),
                           QStringLiteral("details:line:%1").arg(n)));
      row->addLayout(left, 1);
      row->addWidget(detailsText(formatRupees(money.lines[n].total()), QStringLiteral("font-weight: 700;")));
      l->addLayout(row);
    }
    v->addWidget(lines);
  }

  QFrame* totals = box();
  auto* t = new QVBoxLayout(totals);
  t->setContentsMargins(12, 10, 12, 10);
  for (const auto& [label, value] : mobile_dashboard::totalsRows(d, money)) {
    // An empty label means a divider. The bold row is picked by its exact text, so rewording
    // "Grand Total" in totalsRows() would lose the emphasis.
    if (label.isEmpty()) t->addWidget(detailsRule());
    else addPair(t, label, value, QStringLiteral("total:"), label == QLatin1String("Grand Total"));
  }
  v->addWidget(totals);
  // Takes up spare height, so a short document keeps its boxes at the top and does not stretch
  // them.
  v->addStretch(1);
  scroll->setWidget(content);
  body()->addWidget(scroll, 1);

  auto* buttons = new QHBoxLayout;
  auto* printButton = new QPushButton(QStringLiteral("Print PDF"));
  printButton->setObjectName(QStringLiteral("details:print"));
  theme::setRole(printButton, "outline");
  auto* chat = new QPushButton(QStringLiteral("WhatsApp"));
  chat->setObjectName(QStringLiteral("details:whatsapp"));
  theme::setRole(chat, "primary");
  // Guards both button handlers against the window having been destroyed while the sheet was open.
  QPointer<QWidget> owner(window);
  connect(printButton, &QPushButton::clicked, this, [this, owner, print] {
    dismiss();
    if (owner) later(owner, print);
  });
  connect(chat, &QPushButton::clicked, this, [this, owner, whatsApp] {
    dismiss();
    if (owner) later(owner, whatsApp);
  });
  buttons->addWidget(printButton);
  buttons->addWidget(chat);
  body()->addLayout(buttons);
}

void TransactionDetailsSheet::dragHandleTo(int y) {
  // At least 1, so a sheet without height does not cause a division by zero.
  const int h = std::max(1, height());
  // The fraction is the share of the height below `y`. With a height of 800, y = 200 gives 0.75; y
  // = 700 gives 0.125, which is raised to 0.40; y = 20 gives 0.975, which is lowered to 0.95.
  setHeightFraction(std::clamp(double(h - y) / h, kLowest, kHighest));
}

bool TransactionDetailsSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel()) {
    // The handle is the strip above the content.
    if (event->type() == QEvent::MouseButtonPress) {
      const auto* m = static_cast<QMouseEvent*>(event);
      // Only a press in the top 26 pixels starts a drag and is consumed. A press lower down clears
      // the flag and goes on to the base class.
      dragging_ = m->position().y() < 26;
      if (dragging_) return true;
    } else if (event->type() == QEvent::MouseMove && dragging_) {
      // The panel's own coordinates shift as its height changes, so the global position is mapped
      // into the sheet, which gives dragHandleTo() a steady reference.
      dragHandleTo(mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()).y());
      return true;
    } else if (event->type() == QEvent::MouseButtonRelease && dragging_) {
      // Ends the drag, so later moves are no longer consumed here.
      dragging_ = false;
      return true;
    }
  }
  return BottomSheet::eventFilter(watched, event);
}

TransactionShareSheet::TransactionShareSheet(QWidget* window, std::function<void(Format, bool)> chosen)
    : BottomSheet(window, 0.5, 560) {
  setObjectName(QStringLiteral("shareTransaction"));
  body()->addWidget(detailsText(QStringLiteral("Share transaction"),
                         QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(theme::kText.name()),
                         QStringLiteral("share:title")));
  auto* row = new QHBoxLayout;
  box_ = new QCheckBox(QStringLiteral("Make this as default"));
  box_->setObjectName(QStringLiteral("share:default"));
  QPointer<QWidget> owner(window);
  // Captures by reference because it is called only within this constructor. The click handler
  // inside outlives it and therefore captures copies.
  const auto button = [&](const QString& label, const char* name, Format format) {
    auto* b = new QPushButton(label);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(44);
    theme::setRole(b, "outline");
    connect(b, &QPushButton::clicked, this, [this, owner, format, chosen] {
      // The tick is read before dismiss(), while the sheet and its box are sure to exist, and
      // travels on as a plain bool.
      const bool tick = box_->isChecked();
      dismiss();
      // `chosen` is reached only from the two format buttons, so closing the sheet any other way
      // reports nothing, even with the box ticked.
      if (owner && chosen) later(owner, [chosen, format, tick] { chosen(format, tick); });
    });
    row->addWidget(b, 1);
  };
  button(QStringLiteral("Share as Image"), "share:image", Format::image);
  button(QStringLiteral("Share as PDF"), "share:pdf", Format::pdf);
  body()->addLayout(row);
  body()->addWidget(box_);
  body()->addWidget(detailsText(QStringLiteral("To change later go to transaction settings*"),
                         QStringLiteral("color: %1; font-size: 11px;").arg(theme::kMutedText.name())));
}

// Fixed, because the sheet has the same widgets each time.
int TransactionShareSheet::contentHeight(int) const { return 200; }

}  // namespace zelk

#include "moc_transaction_details_sheet.cpp"
