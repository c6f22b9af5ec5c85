/*
 * Shows the bill's rows as cards and turns touches on them into edits of the shared screen state.
 * Presses, swipes and taps come from CardSwipe, and a single-shot timer started on each press
 * tells a long press from a tap. New and edited lines go through a page laid over the host widget,
 * whose result is merged into the state; scans and voice lines go to the state directly. The
 * state's changed and rowsReset signals then lead back to refresh(), which rebuilds the texts and
 * the list's height. Cards and draft rows are numbered separately, so a card is translated through
 * RowIndexRole before the state is called.
 */
#include "screens/sales/sale_narrow_items_section.h"

#include "providers/app_provider.h"
#include "screens/billing_shared/sale_item_scanner_dialog.h"
#include "screens/billing_shared/sale_serial_numbers_dialog.h"
#include "screens/billing_shared/voice_billing_opener.h"
#include "screens/sales/add_item_to_sale_screen.h"
#include "screens/sales/create_sale_screen_state.h"
#include "screens/sales/sale_cards_model.h"
#include "screens/sales/sale_choice_sheet.h"
#include "utils/item_settings_keys.h"
#include "widgets/message_bar.h"
#include "widgets/swipe_gesture.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

SaleNarrowItemsSection::SaleNarrowItemsSection(CreateSaleScreenState& state, QWidget* pageHost, QWidget* parent)
    : QWidget(parent), state_(state), host_(pageHost) {
  setObjectName(QStringLiteral("sale:narrowItems"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(10, 0, 10, 0);
  auto* frame = new QFrame;
  theme::setRole(frame, "card");
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(8, 10, 8, 10);
  column->setSpacing(8);

  auto* head = new QHBoxLayout;
  count_ = new QLabel;
  count_->setObjectName(QStringLiteral("sale:billedItems"));
  count_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 11px; padding: 3px 10px;"
                                       " font-weight: 600; }")
                            .arg(theme::tint(theme::kSuccess).name(), theme::kSuccess.name()));
  taxMode_ = new QToolButton;
  taxMode_->setObjectName(QStringLiteral("sale:cardsTaxMode"));
  taxMode_->setCursor(Qt::PointingHandCursor);
  taxMode_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(taxMode_, &QToolButton::clicked, this, &SaleNarrowItemsSection::openTaxMenu);
  head->addWidget(count_);
  head->addStretch(1);
  head->addWidget(taxMode_);
  column->addLayout(head);

  // Started by a press and stopped by movement, a swipe, a tap or the context menu, so it runs out
  // only if none of these comes within kLongPressMs.
  longPress_ = new QTimer(this);
  longPress_->setSingleShot(true);
  longPress_->setInterval(kLongPressMs);

  model_ = new SaleCardsModel(state_, this);
  cards_ = new QListView;
  cards_->setObjectName(QStringLiteral("sale:cards"));
  cards_->setModel(model_);
  delegate_ = new SaleCardDelegate(cards_);
  cards_->setItemDelegate(delegate_);
  cards_->setFrameShape(QFrame::NoFrame);
  cards_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cards_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cards_->setResizeMode(QListView::Adjust);
  cards_->setSelectionMode(QAbstractItemView::NoSelection);
  cards_->setContextMenuPolicy(Qt::DefaultContextMenu);
  cards_->setMouseTracking(false);
  // Context menu events for a scroll area's content arrive at its viewport, so the filter goes
  // there and not on the list itself.
  cards_->viewport()->installEventFilter(this);
  swipe_ = new CardSwipe(cards_, delegate_);
  // QTimer::start has an overload taking an interval, so the one without arguments is picked by
  // name; the interval set above stays in force.
  connect(swipe_, &CardSwipe::pressedOn, longPress_, qOverload<>(&QTimer::start));
  connect(swipe_->gesture(), &SwipeGesture::wandered, longPress_, &QTimer::stop);
  connect(swipe_, &CardSwipe::swipedAway, this, [this](int card) {
    longPress_->stop();
    removeCard(card, true);
  });
  // A tap means delete or edit depending on where it lands. The delete zone reaches kDeleteWidth
  // plus 8 pixels in from the card's right edge and 44 pixels down from its top: on a card whose
  // top is at 100, a tap at y 143 can still delete, while one at y 144 opens the line.
  connect(swipe_, &CardSwipe::tapped, this, [this](int card, QPoint at) {
    longPress_->stop();
    const QRect rect = cards_->visualRect(model_->index(card));
    if (rect.right() - at.x() < SaleCardDelegate::kDeleteWidth + 8 && at.y() - rect.top() < 44) {
      removeCard(card, false);
      return;
    }
    // The tapped number is a card, not a draft row, so the row index is read from the model before
    // the page opens.
    const QModelIndex index = model_->index(card);
    if (index.isValid()) openAddItemScreen(index.data(SaleCardsModel::RowIndexRole).toInt());
  });
  column->addWidget(cards_);

  auto* entry = new QHBoxLayout;
  auto* add = new QPushButton(QStringLiteral("+ Add Items"));
  add->setObjectName(QStringLiteral("sale:addItems"));
  theme::setRole(add, "primary");
  add->setMinimumHeight(40);
  add->setCursor(Qt::PointingHandCursor);
  // The lambda drops the checked flag that clicked carries. Connected directly, that bool would
  // convert to the optional index, and false would arrive as row 0 instead of "new line".
  connect(add, &QPushButton::clicked, this, [this] { openAddItemScreen(); });
  auto* voice = symbolButton(Symbol::microphone, QStringLiteral("Voice Billing"), QStringLiteral("sale:narrowVoice"), 22);
  connect(voice, &QToolButton::clicked, this, &SaleNarrowItemsSection::openVoiceBilling);
  entry->addWidget(add, 1);
  entry->addWidget(voice);
  // The setting is read once, while the section is built; with scanning off, scan_ stays null.
  if (state_.app().getBoolSetting(QString::fromLatin1(item_settings::kBarcodeScanning.key),
                                  item_settings::kBarcodeScanning.defaultValue)) {
    scan_ = symbolButton(Symbol::barcode, QStringLiteral("Scan Barcode"), QStringLiteral("sale:narrowScan"), 22);
    connect(scan_, &QToolButton::clicked, this, &SaleNarrowItemsSection::scanBarcode);
    entry->addWidget(scan_);
  }
  column->addLayout(entry);

  // When the time is up, the sheet opens only if a card was hit and the pointer is still down. The
  // timer is single-shot, so one press opens one sheet at most.
  connect(longPress_, &QTimer::timeout, this, [this] {
    const int card = swipe_->pressedCard();
    if (card < 0 || !swipe_->gesture()->pressed()) return;
    // The press is the sheet's now: letting it go is no tap and no swipe.
    swipe_->gesture()->abandon();
    openCardSheet(card);
  });
  // Resizes of the host are watched so that an open add-item page keeps covering it.
  if (host_) host_->installEventFilter(this);

  connect(&state_, &CreateSaleScreenState::changed, this, &SaleNarrowItemsSection::refresh);
  connect(&state_, &CreateSaleScreenState::rowsReset, this, &SaleNarrowItemsSection::refresh);
  refresh();
}

// The model is refreshed first because the count and the list's height are both read from it.
void SaleNarrowItemsSection::refresh() {
  model_->refresh();
  const QString count = QStringLiteral("✓ Billed Items (%1)").arg(model_->rowCount());
  if (count_->text() != count) count_->setText(count);
  const QString mode =
      (state_.draft().priceIncludesTax ? QStringLiteral("Rate incl. tax") : QStringLiteral("Rate excl. tax")) +
      QStringLiteral(" ▾");
  if (taxMode_->text() != mode) taxMode_->setText(mode);
  fitCards();
}

// Adds up the card heights and fixes the list at the sum: cards of 80 and 96 pixels give 176. With
// no cards the list is hidden.
void SaleNarrowItemsSection::fitCards() {
  // The cards never scroll by themselves: the narrow body scrolls them with everything else.
  int height = 0;
  const int n = model_->rowCount();
  for (int i = 0; i < n; ++i) height += SaleCardDelegate::heightOf(model_->index(i));
  cards_->setVisible(n > 0);
  if (cards_->height() != height) cards_->setFixedHeight(height);
}

// The tick is part of the entry's text, put on the mode in force when the menu is built.
// Dismissing the menu triggers neither action and leaves the mode alone.
void SaleNarrowItemsSection::openTaxMenu() {
  const bool withTax = state_.draft().priceIncludesTax;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("sale:cardsTaxMenu"));
  QAction* with = menu.addAction(QStringLiteral("With Tax (Price includes GST) ") + (withTax ? "✓" : ""));
  QAction* without = menu.addAction(QStringLiteral("Without Tax (GST added on price) ") + (withTax ? "" : "✓"));
  connect(with, &QAction::triggered, this, [this] { state_.setPriceIncludesTax(true); });
  connect(without, &QAction::triggered, this, [this] { state_.setPriceIncludesTax(false); });
  menu.exec(taxMode_->mapToGlobal(QPoint(0, taxMode_->height())));
}

// Does nothing while a page is already open or when there is no host to cover. An index outside
// the draft's rows is dropped, so with three rows an index of 3 opens the page for a new line and
// its result is not tied to a row.
void SaleNarrowItemsSection::openAddItemScreen(std::optional<int> existingIndex) {
  if (page_ || !host_) return;
  const auto& rows = state_.draft().rows;
  AddItemToSaleInputs inputs;
  if (existingIndex && *existingIndex >= 0 && *existingIndex < static_cast<int>(rows.size()))
    inputs = AddItemToSaleInputs::fromRow(rows[static_cast<std::size_t>(*existingIndex)]);
  else
    existingIndex.reset();
  auto* page = new AddItemToSaleScreen(state_.app(), inputs, host_);
  page_ = page;
  page->setGeometry(host_->rect());
  // The page is still emitting its signal here, so it is hidden now and deleted later. page_ must
  // be null before pageClosed() runs, because a repeat opens the next page at once and
  // openAddItemScreen() would return early on a page still set.
  connect(page, &AddItemToSaleScreen::finished, this,
          [this, page, existingIndex](const std::optional<AddItemToSaleResult>& result) {
            page->hide();
            page->deleteLater();
            page_ = nullptr;
            pageClosed(result, existingIndex);
          });
  page->show();
  page->raise();
}

// An absent result or a blank name leaves the bill as it was. A repeat passes no index, so "Save &
// New" goes on to a new line even after an existing row was edited.
void SaleNarrowItemsSection::pageClosed(const std::optional<AddItemToSaleResult>& result,
                                        std::optional<int> existingIndex) {
  if (!result || result->data.name.trimmed().isEmpty()) return;
  state_.mergeAddedLine(result->data, existingIndex);
  if (result->repeat) openAddItemScreen();
}

void SaleNarrowItemsSection::removeCard(int card, bool swiped) {
  const QModelIndex index = model_->index(card);
  if (!index.isValid()) return;
  // The name is read before the row goes, since the index no longer stands for it afterwards.
  const QString name = index.data(Qt::DisplayRole).toString();
  state_.removeRow(index.data(SaleCardsModel::RowIndexRole).toInt());
  showMessageBar(this,
                 QStringLiteral("✓ ") + name + (swiped ? QStringLiteral(" removed from bill") : QStringLiteral(" deleted from bill")),
                 MessageKind::Success, 2000);
}

// The draft row is worked out when the sheet opens and copied into the entries. The sheet is
// created on the window rather than on this section, so each entry checks that the section still
// exists before acting.
void SaleNarrowItemsSection::openCardSheet(int card) {
  const QModelIndex index = model_->index(card);
  if (!index.isValid() || !window()) return;
  const int row = index.data(SaleCardsModel::RowIndexRole).toInt();
  auto* sheet = new SaleChoiceSheet(window(), QString(), QStringLiteral("sale:cardSheet"));
  QPointer<SaleNarrowItemsSection> self(this);
  sheet->addEntry(QStringLiteral("Edit ") + index.data(Qt::DisplayRole).toString(), [self, row] {
    if (self) self->openAddItemScreen(row);
  });
  sheet->addEntry(QStringLiteral("Add / Manage Serial Numbers"), [self, row] {
    if (self) self->openSerialNoDialog(row);
  });
  // This entry removes the row directly, so it shows no message bar as removeCard() does.
  sheet->addEntry(
      QStringLiteral("Delete Item"),
      [self, row] {
        if (self) self->state_.removeRow(row);
      },
      theme::kDanger);
  sheet->open();
}

// The row number was taken when the sheet opened, so it is checked against the draft again. A row
// with a blank name gets "Item" as the title, and the serials are written back only when the
// dialog is accepted.
void SaleNarrowItemsSection::openSerialNoDialog(int row) {
  const auto& rows = state_.draft().rows;
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  const billing::BillRowData& r = rows[static_cast<std::size_t>(row)];
  QString title = r.name.trimmed();
  if (title.isEmpty()) title = QStringLiteral("Item");
  SaleSerialNumbersDialog dialog(title, r.currentSerials(), CreateSaleScreenState::requiredSerialCount(r), this);
  if (dialog.exec() == QDialog::Accepted) state_.saveSerials(row, dialog.serials());
}

void SaleNarrowItemsSection::scanBarcode() {
  QPointer<SaleNarrowItemsSection> self(this);
  const CreateSaleScreenState::ScanOutcome outcome = state_.scanBarcodeDirectlyWithCamera(this);
  // The section may be gone by the time the camera scan returns, so self is tested before any
  // member is used. An outcome without a message ends here silently.
  if (!self || outcome.message.isEmpty()) return;
  using Kind = CreateSaleScreenState::ScanOutcome::Kind;
  switch (outcome.kind) {
    case Kind::notFound: {
      showMessageBar(this, outcome.message, MessageKind::Error, 2000);
      SaleItemScannerDialog dialog(state_.app().items(), outcome.code, window() ? window()->width() : width(), this);
      // The dialog is captured by reference, which holds because it lives on this stack until
      // exec() returns. The picked item is placed on the bill before the dialog closes, and the
      // closing lets exec() return.
      connect(&dialog, &SaleItemScannerDialog::addToBill, this, [self, &dialog](const Item& item) {
        if (!self) return;
        self->state_.placeItem(item);
        dialog.accept();
        showMessageBar(self, item.name + QStringLiteral(" added to bill!"), MessageKind::Success);
      });
      dialog.exec();
      break;
    }
    case Kind::counted:
    case Kind::added: showMessageBar(this, outcome.message, MessageKind::Success, 2000); break;
    default: showMessageBar(this, outcome.message, MessageKind::Error); break;
  }
}

// The callback holds a guarded pointer, so lines delivered after the section is gone are dropped.
// The state may return no message, and then none is shown.
void SaleNarrowItemsSection::openVoiceBilling() {
  QPointer<SaleNarrowItemsSection> self(this);
  openVoiceBillingDialog(this, state_.app(), [self](const std::vector<VoiceParsedItem>& lines) {
    if (!self) return;
    if (const auto message = self->state_.addVoiceItemsToBill(lines))
      showMessageBar(self, *message, MessageKind::Success, 2000);
  });
}

// Serves two watched objects: the host, whose resizes are followed but passed on, and the cards'
// viewport, where a handled context menu is swallowed.
bool SaleNarrowItemsSection::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize && page_) page_->setGeometry(host_->rect());
  if (watched == cards_->viewport() && cardsEvent(event)) return true;
  return QWidget::eventFilter(watched, event);
}

// The event comes from the viewport, so its position is already in the coordinates indexAt()
// expects. Off the cards it returns false and the event goes on as usual. On a card the timer and
// the gesture are both ended first, or the same press could open a second sheet or count as a tap.
bool SaleNarrowItemsSection::cardsEvent(QEvent* event) {
  if (event->type() != QEvent::ContextMenu) return false;
  auto* e = static_cast<QContextMenuEvent*>(event);
  const QModelIndex index = cards_->indexAt(e->pos());
  if (!index.isValid()) return false;
  longPress_->stop();
  swipe_->gesture()->abandon();
  openCardSheet(index.row());
  return true;
}

}  // namespace zelk

#include "moc_sale_narrow_items_section.cpp"
