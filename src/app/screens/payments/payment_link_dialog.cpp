/*
 * Lets the user spread a payment over unpaid documents by ticking rows, typing amounts or
 * allocating automatically. The figures live in one PaymentAllocation owned by the dialog; the
 * table model reads and writes it and keeps no copy. Each change ends in the model's dataChanged
 * signal, which makes the dialog recompute its summary and footer. A refused change comes back as
 * text and is shown under the table.
 */
#include "screens/payments/payment_link_dialog.h"

#include "models/shown_date.h"
#include "utils/money_format.h"
#include "widgets/dialog_keys.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace zelk {

namespace {
// The order must match the names in headerData(); kColumns stays last because it serves as the
// column count.
enum Column { kSelect, kDate, kNumber, kTotal, kDue, kSettle, kColumns };
}  // namespace

PaymentLinkModel::PaymentLinkModel(PaymentAllocation& allocation, QObject* parent)
    : QAbstractTableModel(parent), allocation_(allocation) {}

// The table is flat, so a valid parent has no children; columnCount() follows the same rule.
int PaymentLinkModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(allocation_.rows().size());
}

int PaymentLinkModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant PaymentLinkModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == kNumber) return allocation_.side().numberColumn;
  // The empty entry keeps the place of kNumber, whose title comes from the side, so that the later
  // titles stay aligned with their columns.
  static const char* const names[] = {"Select", "Date", "", "Total Bill", "Balance Due", "Settle Amount (₹)"};
  return QString::fromUtf8(names[section]);
}

// Roles are answered one by one before the switch, which then handles display text only. The tint
// of a ticked row applies to all its columns, while the balance due is always red.
QVariant PaymentLinkModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto& row = allocation_.rows()[static_cast<std::size_t>(index.row())];
  if (role == Qt::CheckStateRole && index.column() == kSelect) return row.ticked ? Qt::Checked : Qt::Unchecked;
  if (role == Qt::BackgroundRole && row.ticked) return allocation_.side().rowTint;
  if (role == Qt::ForegroundRole && index.column() == kDue) return QColor(0xB9, 0x1C, 0x1C);
  if (role == Qt::EditRole && index.column() == kSettle) return row.text;
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kDate: return shownDate(row.invoice.date);
    case kNumber: return row.invoice.number;
    case kTotal: return formatRupees(row.invoice.grandTotal);
    case kDue: return formatRupees(row.invoice.balanceDue);
    case kSettle:
      if (row.text.isEmpty()) return QString();
      // Shown as money once typed; the editor still gets the text as typed.
      if (const auto typed = parseTypedAmount(row.text)) return formatRupees(*typed);
      // Text that does not parse as an amount stays visible as typed, behind the rupee sign.
      return QStringLiteral("₹ ") + row.text;
    default: return {};
  }
}

// Only these two columns accept input, and setData() handles the same two and returns false for
// the rest.
Qt::ItemFlags PaymentLinkModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.column() == kSelect) f |= Qt::ItemIsUserCheckable;
  if (index.column() == kSettle) f |= Qt::ItemIsEditable;
  return f;
}

// A refused tick still emits dataChanged and returns true, so the view redraws the checkbox from
// the state the allocation really holds. The signal covers the whole row because the tint and the
// settle amount can change along with the tick.
bool PaymentLinkModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const auto row = static_cast<std::size_t>(index.row());
  if (index.column() == kSelect && role == Qt::CheckStateRole) {
    if (auto refusal = allocation_.setTicked(row, value.toInt() == Qt::Checked)) emit refused(*refusal);
  } else if (index.column() == kSettle && role == Qt::EditRole) {
    allocation_.type(row, value.toString());
  } else {
    return false;
  }
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumns - 1));
  return true;
}

void PaymentLinkModel::refresh() {
  // With no rows the last index would be row -1, which is invalid, so nothing is emitted.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

PaymentLinkDialog::PaymentLinkDialog(const PaymentSide& side, const QString& partyName, double partyBalance,
                                     std::vector<PaymentLinkCandidate> candidates,
                                     const std::vector<PaymentLinkEntry>& entries, double received, QWidget* parent)
    : QDialog(parent), allocation_(side, std::move(candidates), entries, received) {
  setObjectName(QStringLiteral("paymentLinkDialog"));
  setWindowTitle(side.dialogTitle);
  // Without a parent window a width of 1366 is assumed. A window 600 wide gives the compact texts
  // and a dialog of 600 * 95 / 100 = 570; one 1000 wide gives the full texts and the limit of 850.
  // Multiplying before dividing matters, as 95 / 100 alone is 0 in integers.
  const int windowWidth = parent && parent->window() ? parent->window()->width() : 1366;
  compact_ = windowWidth < 700;
  resize(windowWidth > 850 ? 850 : windowWidth * 95 / 100, 520);

  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(side.dialogTitle);
  title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
  layout->addWidget(title);
  layout->addWidget(new QLabel(side.dialogPartyLine.arg(partyName, formatRupees(side.owedOf(partyBalance)))));

  auto* summaryRow = new QHBoxLayout;
  summary_ = new QLabel;
  summary_->setObjectName(QStringLiteral("linkSummary"));
  linked_ = new QLabel;
  linked_->setObjectName(QStringLiteral("linkLinked"));
  linked_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(side.accent.name()));
  unlinked_ = new QLabel;
  unlinked_->setObjectName(QStringLiteral("linkUnlinked"));
  auto* fifo = new QPushButton(QStringLiteral("Auto Allocate (FIFO)"));
  fifo->setObjectName(QStringLiteral("autoAllocate"));
  auto* clear = new QPushButton(QStringLiteral("Clear"));
  summaryRow->addWidget(summary_);
  summaryRow->addSpacing(12);
  summaryRow->addWidget(linked_);
  summaryRow->addSpacing(12);
  summaryRow->addWidget(unlinked_);
  summaryRow->addStretch(1);
  summaryRow->addWidget(fifo);
  summaryRow->addWidget(clear);
  layout->addLayout(summaryRow);

  // The model works on the dialog's own allocation_, so edits in the table and the buttons change
  // the same figures.
  model_ = new PaymentLinkModel(allocation_, this);
  table_ = new QTableView;
  table_->setModel(model_);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  // Editing starts on any trigger, a single click included; flags() limits it to the settle
  // column.
  table_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  layout->addWidget(table_, 1);

  footer_ = new QLabel;
  footer_->setObjectName(QStringLiteral("linkFooter"));
  layout->addWidget(footer_);
  message_ = new QLabel;
  message_->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kDanger.name()));
  layout->addWidget(message_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  auto* done = new QPushButton(compact_ ? QStringLiteral("Done") : QStringLiteral("Done / Link Payment"));
  done->setObjectName(QStringLiteral("linkDone"));
  done->setMinimumWidth(compact_ ? 90 : 180);
  buttons->addWidget(cancel);
  buttons->addWidget(done);
  layout->addLayout(buttons);
  // A pressed "Auto Allocate (FIFO)" would otherwise become the default and, drawn bold in
  // the width of its plain text, lose its last letters.
  setMainButton(*this, done);

  connect(fifo, &QPushButton::clicked, this, &PaymentLinkDialog::autoAllocate);
  connect(clear, &QPushButton::clicked, this, &PaymentLinkDialog::clearRows);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  connect(model_, &PaymentLinkModel::refused, this, &PaymentLinkDialog::showMessage);
  // The one route by which labels follow the figures: typing and ticking emit this signal
  // directly, the two buttons through the model's refresh().
  connect(model_, &QAbstractItemModel::dataChanged, this, &PaymentLinkDialog::refresh);
  // The labels are still empty here and no signal has been emitted yet, so the first fill is made
  // by hand.
  refresh();
}

QString PaymentLinkDialog::footerText() const { return footer_->text(); }

// The table is redrawn even after a refusal, so it shows whatever the allocation now holds.
void PaymentLinkDialog::autoAllocate() {
  if (auto refusal = allocation_.autoAllocate()) showMessage(*refusal);
  model_->refresh();
}

// The allocation does not notify the view itself, so the model has to be refreshed after clearing.
void PaymentLinkDialog::clearRows() {
  allocation_.clear();
  model_->refresh();
}

void PaymentLinkDialog::showMessage(const QString& message) {
  lastMessage_ = message;
  message_->setText(message);
}

// Rebuilds every label from the allocation instead of adjusting the old text. When unlinked() is
// negative, say -200, the label shows a zero amount, and only the danger colour tells that too
// much is linked.
void PaymentLinkDialog::refresh() {
  const PaymentSide& side = allocation_.side();
  const double left = allocation_.unlinked();
  summary_->setText((compact_ ? side.paidCompact : side.paidWide) + formatRupees(allocation_.received()));
  linked_->setText((compact_ ? side.linkedCompact : side.linkedWide) + formatRupees(allocation_.linked()));
  unlinked_->setText((compact_ ? side.leftCompact : side.leftWide) + formatRupees(left > 0 ? left : 0));
  unlinked_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;")
                               .arg((left < 0 ? theme::kDanger : theme::kStaffAccent).name()));
  footer_->setText(allocation_.footer(compact_));
  footer_->setStyleSheet(QStringLiteral("color: %1;").arg(
      (allocation_.linked() > 0 ? side.footerLinkedColour : theme::kMutedText).name()));
}

}  // namespace zelk

#include "moc_payment_link_dialog.cpp"
