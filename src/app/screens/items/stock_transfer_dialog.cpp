/*
 * Collects an item, two godowns, a quantity, a day and remarks, and hands them to AppProvider as
 * one StockTransfer. Rows of the item and source boxes index straight into the copies taken by the
 * constructor, while the destination box lists a subset and maps back through destinationRows_.
 * choice_ holds both ends as indexes into godowns_; a new source goes through godown_rules and
 * then refills the destinations. A successful confirm closes the dialog and then emits
 * transferred, while a failed one leaves it open for another try.
 */
#include "screens/items/stock_transfer_dialog.h"

#include "core/utils/debug_log.h"
#include "models/date_format.h"
#include "providers/app_provider.h"
#include "widgets/date_picker.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <exception>

namespace zelk {

namespace {

QLabel* caption(const QString& text) {
  auto* label = new QLabel(text);
  theme::setRole(label, "caption");
  return label;
}

}  // namespace

// choice_ is worked out from godowns_, so godowns_ has to stay declared before it in the class:
// members are initialised in declaration order, whatever the order written here.
StockTransferDialog::StockTransferDialog(AppProvider& state, std::optional<qint64> preselectedGodownId,
                                         const QDate& today, PickDate pickDate, QWidget* parent)
    : QDialog(parent),
      state_(state),
      godowns_(state.godowns()),
      itemList_(state.items()),
      choice_(godown_rules::initialChoice(godowns_, preselectedGodownId)),
      today_(today),
      day_(today),
      pickDate_(std::move(pickDate)) {
  setObjectName(QStringLiteral("transferDialog"));
  setWindowTitle(QStringLiteral("Transfer Stock Between Godowns"));
  const int windowWidth = parent ? parent->window()->width() : 1366;
  // Without a parent the width counts as 1366, which gives 480. A 400-pixel window gives 400 * 92
  // / 100 = 368. The stacking limit is separate: at 490 the dialog is 480 wide and its pickers are
  // already stacked.
  setFixedWidth(windowWidth > 480 ? 480 : windowWidth * 92 / 100);
  stacked_ = windowWidth < 500;

  auto* root = new QVBoxLayout(this);
  root->setSpacing(8);
  auto* heading = new QLabel(QStringLiteral("Transfer Stock Between Godowns"));
  theme::setRole(heading, "heading");
  root->addWidget(heading);

  root->addWidget(caption(QStringLiteral("SELECT ITEM *")));
  items_ = new QComboBox;
  items_->setObjectName(QStringLiteral("transfer:item"));
  // A model, not one entry at a time: the catalogue may hold thousands of items.
  QStringList texts;
  texts.reserve(int(itemList_.size()));
  for (const Item& item : itemList_) texts << godown_rules::itemChoiceText(item);
  itemTexts_ = new QStringListModel(texts, this);
  items_->setModel(itemTexts_);
  // Sized without measuring every entry.
  items_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  items_->setMinimumContentsLength(24);
  items_->setCurrentIndex(0);
  root->addWidget(items_);

  auto* pickers = new QBoxLayout(stacked_ ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  auto* fromColumn = new QVBoxLayout;
  fromColumn->addWidget(caption(QStringLiteral("FROM GODOWN *")));
  from_ = new QComboBox;
  from_->setObjectName(QStringLiteral("transfer:from"));
  for (const Godown& godown : godowns_) from_->addItem(godown.name);
  from_->setCurrentIndex(choice_.source);
  fromColumn->addWidget(from_);
  auto* arrow = new QLabel(stacked_ ? QStringLiteral("↓") : QStringLiteral("→"));
  arrow->setObjectName(QStringLiteral("transfer:arrow"));
  arrow->setAlignment(Qt::AlignCenter);
  arrow->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800; color: %1;").arg(theme::kInfo.name()));
  auto* toColumn = new QVBoxLayout;
  toColumn->addWidget(caption(QStringLiteral("TO GODOWN *")));
  to_ = new QComboBox;
  to_->setObjectName(QStringLiteral("transfer:to"));
  toColumn->addWidget(to_);
  pickers->addLayout(fromColumn, 1);
  pickers->addWidget(arrow, 0, stacked_ ? Qt::AlignHCenter : Qt::AlignBottom);
  pickers->addLayout(toColumn, 1);
  root->addLayout(pickers);
  fillDestinations();

  auto* amounts = new QHBoxLayout;
  auto* quantityColumn = new QVBoxLayout;
  quantityColumn->addWidget(caption(QStringLiteral("Transfer Quantity *")));
  auto* quantityRow = new QHBoxLayout;
  quantity_ = new QLineEdit(QStringLiteral("1"));
  quantity_->setObjectName(QStringLiteral("transfer:quantity"));
  watchNumberField(quantity_);
  unit_ = new QLabel;
  unit_->setObjectName(QStringLiteral("transfer:unit"));
  theme::setRole(unit_, "muted");
  quantityRow->addWidget(quantity_, 1);
  quantityRow->addWidget(unit_);
  quantityColumn->addLayout(quantityRow);
  auto* dateColumn = new QVBoxLayout;
  dateColumn->addWidget(caption(QStringLiteral("Transfer Date")));
  date_ = new QPushButton(formatDayMonthYear(day_));
  date_->setObjectName(QStringLiteral("transfer:date"));
  date_->setAutoDefault(false);
  theme::setRole(date_, "outline");
  dateColumn->addWidget(date_);
  amounts->addLayout(quantityColumn, 1);
  amounts->addLayout(dateColumn, 1);
  root->addLayout(amounts);
  showUnit();

  root->addWidget(caption(QStringLiteral("Remarks / Notes")));
  remarks_ = new QLineEdit;
  remarks_->setObjectName(QStringLiteral("transfer:remarks"));
  remarks_->setPlaceholderText(QStringLiteral("e.g. Daily replenishment for shop counter"));
  root->addWidget(remarks_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("transfer:cancel"));
  cancel->setAutoDefault(false);
  confirm_ = new QPushButton(QStringLiteral("Confirm Transfer"));
  confirm_->setObjectName(QStringLiteral("transfer:confirm"));
  // With auto-default off on the buttons, Enter in the quantity or remarks field neither opens the
  // date picker nor records the transfer.
  confirm_->setAutoDefault(false);
  theme::setRole(confirm_, "primary");
  buttons->addWidget(cancel);
  buttons->addWidget(confirm_);
  root->addLayout(buttons);

  // Connected after the boxes are filled, so no handler runs during construction; that is why
  // fillDestinations and showUnit are called by hand above.
  connect(items_, &QComboBox::currentIndexChanged, this, [this] { showUnit(); });
  connect(from_, &QComboBox::currentIndexChanged, this, [this](int source) {
    if (source < 0) return;
    choice_ = godown_rules::withSource(godowns_, choice_, source);
    fillDestinations();
  });
  // A row here is a place in destinationRows_, not in godowns_. If that list is {0, 2}, picking
  // row 1 sets the destination to 2.
  connect(to_, &QComboBox::currentIndexChanged, this, [this](int row) {
    if (row >= 0 && row < int(destinationRows_.size())) choice_.destination = destinationRows_[row];
  });
  connect(date_, &QPushButton::clicked, this, &StockTransferDialog::pickDate);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(confirm_, &QPushButton::clicked, this, &StockTransferDialog::confirm);
}

void StockTransferDialog::fillDestinations() {
  // Without the blocker, adding the first entry would make it current and fire the handler, which
  // would overwrite choice_.destination with the first row before the loop could look for the
  // earlier choice.
  const QSignalBlocker quiet(to_);
  to_->clear();
  destinationRows_ = godown_rules::destinations(godowns_, choice_.source);
  int current = 0;
  for (int i = 0; i < int(destinationRows_.size()); ++i) {
    to_->addItem(godowns_[destinationRows_[i]].name);
    if (destinationRows_[i] == choice_.destination) current = i;
  }
  // Keeps the earlier destination if it is still offered, and otherwise falls back to the first.
  // With {0, 2}, a destination of 2 selects row 1, while a destination of 1 selects row 0 and
  // becomes 0. It is written back here because the signals are blocked. With no destinations the
  // box shows none and choice_ keeps its old value, which confirm never uses in that case.
  to_->setCurrentIndex(destinationRows_.empty() ? -1 : current);
  if (!destinationRows_.empty()) choice_.destination = destinationRows_[current];
}

// The unit comes from the copied list at the box's row; with no row, as in an empty list, the
// label is cleared.
void StockTransferDialog::showUnit() {
  const int row = items_->currentIndex();
  const auto& items = itemList_;
  unit_->setText(row >= 0 && row < int(items.size()) ? items[row].unit : QString());
}

void StockTransferDialog::pickDate() {
  // The range hangs on today_, not on the day picked last, so choosing again does not shift it.
  const auto [first, last] = godown_rules::dateRange(today_);
  // An empty pickDate_ tests false and the standard DatePicker is used; a supplied one replaces it
  // with the same day and limits.
  const std::optional<QDate> picked =
      pickDate_ ? pickDate_(this, day_, first, last) : DatePicker::pick(this, day_, first, last);
  // A dismissed picker or an invalid date keeps the earlier day and its button text.
  if (!picked || !picked->isValid()) return;
  day_ = *picked;
  date_->setText(formatDayMonthYear(day_));
}

void StockTransferDialog::confirm() {
  // One confirmation, one record: the button stays off from the write until the dialog closes.
  if (written_ || !confirm_->isEnabled()) return;
  const double quantity = godown_rules::quantityOf(quantity_->text());
  if (quantity <= 0) {
    showMessageBar(this, QStringLiteral("Please enter a valid quantity"), MessageKind::Error);
    return;
  }
  if (!state_.canAccess(QStringLiteral("Stock Transfer"), QStringLiteral("create"))) {
    showMessageBar(this, accessDeniedMessage(QStringLiteral("Transfer Stock")), MessageKind::Error);
    return;
  }
  const int row = items_->currentIndex();
  const auto& items = itemList_;
  // Guards the indexing below: an empty item list gives row -1, and without a destination
  // choice_.destination may be stale.
  if (row < 0 || row >= int(items.size()) || destinationRows_.empty()) return;
  const Item item = items[row];
  const StockTransfer transfer = godown_rules::transferOf(item, godowns_[choice_.source], godowns_[choice_.destination],
                                                          quantity, day_, remarks_->text());
  confirm_->setEnabled(false);
  try {
    state_.recordStockTransfer(transfer);
  } catch (const std::exception& error) {
    // Nothing counts as written when the call throws, so the button comes back on and the entered
    // values stay for another try.
    debugLog(QStringLiteral("Stock transfer error: "), error);
    confirm_->setEnabled(true);
    showMessageBar(this, QStringLiteral("Could not record the transfer: ") + QString::fromUtf8(error.what()),
                   MessageKind::Error);
    return;
  }
  // Set before closing, so a later call to this public method cannot record the same transfer
  // twice.
  written_ = true;
  accept();
  // Emitted after accept, so that listeners find the dialog already closed. The message is made
  // from the local transfer and item, not from the fields.
  emit transferred(godown_rules::doneMessage(transfer, item.unit));
}

}  // namespace zelk

#include "moc_stock_transfer_dialog.cpp"
