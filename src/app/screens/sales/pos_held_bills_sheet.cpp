/*
 * Lists the held bills in a bottom sheet and reports which one the user wants to resume or delete.
 * setHeld throws the old list away and builds all rows anew from the queue it is given. The rows
 * know their bill only by its position, so the owner of the queue must call setHeld after each
 * change while the sheet is open.
 */
#include "screens/sales/pos_held_bills_sheet.h"

#include "utils/money_format.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

PosHeldBillsSheet::PosHeldBillsSheet(QWidget* window, const std::vector<HeldCart>& held)
    : BottomSheet(window, 0.7, 640) {
  setObjectName(QStringLiteral("pos:heldSheet"));
  setHeld(held);
}

// Before the first list is built there is nothing to measure, and the height is 0.
int PosHeldBillsSheet::contentHeight(int) const { return list_ ? panel()->sizeHint().height() : 0; }

void PosHeldBillsSheet::setHeld(const std::vector<HeldCart>& held) {
  // Deletes the old rows together with their buttons. A slot on resumeRequested or removeRequested
  // that leads here must therefore be connected queued, or the button would be destroyed while its
  // own click is still being handled. On the first call list_ is null, which delete accepts.
  delete list_;
  list_ = new QWidget;
  auto* layout = new QVBoxLayout(list_);
  layout->setContentsMargins(16, 12, 16, 16);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Held Bills Queue (%1)").arg(held.size()));
  title->setObjectName(QStringLiteral("pos:heldTitle"));
  theme::setRole(title, "title");
  header->addWidget(title, 1);
  auto* close = new QPushButton(QStringLiteral("✕"));
  close->setObjectName(QStringLiteral("pos:heldClose"));
  close->setFlat(true);
  connect(close, &QPushButton::clicked, this, &BottomSheet::dismiss);
  header->addWidget(close);
  layout->addLayout(header);
  if (held.empty()) {
    auto* none = new QLabel(QStringLiteral("No held bills right now."));
    none->setObjectName(QStringLiteral("pos:heldEmpty"));
    theme::setRole(none, "muted");
    none->setAlignment(Qt::AlignCenter);
    layout->addWidget(none);
  }
  for (int i = 0; i < static_cast<int>(held.size()); ++i) {
    const HeldCart& bill = held[i];
    if (i > 0) {
      auto* line = new QFrame;
      line->setFrameShape(QFrame::HLine);
      theme::setRole(line, "muted");
      layout->addWidget(line);
    }
    auto* row = new QHBoxLayout;
    // People count from 1, the signals from 0: the row marked #1 reports index 0.
    auto* position = new QLabel(QStringLiteral("#%1").arg(i + 1));
    theme::setRole(position, "badge");
    row->addWidget(position);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(bill.customer ? bill.customer->name : QStringLiteral("Walk-in Cash Customer"));
    name->setObjectName(QStringLiteral("pos:heldName:%1").arg(i));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    texts->addWidget(name);
    // The quantity is the sum over the lines, not the number of lines, and fractions are kept in
    // it.
    auto* sub = new QLabel(bill.billNumber + QStringLiteral(" • ") + quantityText(bill.totalQuantity()) +
                           QStringLiteral(" items • ") + bill.heldAt.toString(QStringLiteral("hh:mm AP")));
    sub->setObjectName(QStringLiteral("pos:heldInfo:%1").arg(i));
    theme::setRole(sub, "muted");
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    auto* amount = new QLabel(formatRupees(bill.heldAmount()));
    amount->setObjectName(QStringLiteral("pos:heldAmount:%1").arg(i));
    amount->setFont(bold);
    row->addWidget(amount);
    auto* resume = new QPushButton(QStringLiteral("Resume"));
    resume->setObjectName(QStringLiteral("pos:heldResume:%1").arg(i));
    theme::setRole(resume, "primary");
    // The index is captured by value when the row is built. After bill 0 is deleted, the old row 1
    // would point one too far, which the rebuild in setHeld prevents.
    connect(resume, &QPushButton::clicked, this, [this, i] { emit resumeRequested(i); });
    row->addWidget(resume);
    auto* remove = new QPushButton;
    remove->setIcon(symbolIcon(Symbol::trash, theme::kDanger, 18));
    remove->setObjectName(QStringLiteral("pos:heldDelete:%1").arg(i));
    remove->setToolTip(QStringLiteral("Delete held bill"));
    connect(remove, &QPushButton::clicked, this, [this, i] { emit removeRequested(i); });
    row->addWidget(remove);
    layout->addLayout(row);
  }
  // Spare height goes below the last row, so the rows keep together at the top.
  layout->addStretch(1);
  body()->addWidget(list_);
  // The panel is laid out again because the new list may be taller or shorter than the old one.
  layoutPanel();
}

}  // namespace zelk

#include "moc_pos_held_bills_sheet.cpp"
