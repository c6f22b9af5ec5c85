#pragma once

#include "screens/sales/add_item_to_sale_screen.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QListView;
class QPushButton;
class QTimer;
class QToolButton;

namespace zelk {

class CreateSaleScreenState;
class CardSwipe;
class SaleCardDelegate;
class SaleCardsModel;

// The narrow body's items: the count and the bill's tax mode, a read-only card per named row,
// and the ways to add lines (the add-item page, voice billing, the camera scan). A card opens
// its line on the add-item page; a long press (held 500 ms, or the context menu) offers edit,
// serial numbers and delete; a drag from its trailing edge across a third of its width
// removes it.
class SaleNarrowItemsSection : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLongPressMs = 500;

  // `pageHost` is the page the add-item page covers while it is open.
  SaleNarrowItemsSection(CreateSaleScreenState& state, QWidget* pageHost, QWidget* parent = nullptr);

  SaleCardsModel* cardsModel() const { return model_; }
  QListView* cards() const { return cards_; }
  // The add-item page while it is open; null otherwise.
  AddItemToSaleScreen* addItemPage() const { return page_; }

  // Opens the add-item page for a new line, or for the row at `existingIndex`; its result is
  // merged when it closes, and "Save & New" opens it again.
  void openAddItemScreen(std::optional<int> existingIndex = std::nullopt);
  // The long-press sheet of a card.
  void openCardSheet(int card);
  // The card's delete mark (`swiped` false) or a completed swipe.
  void removeCard(int card, bool swiped);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  void fitCards();
  void openTaxMenu();
  void openSerialNoDialog(int row);
  void scanBarcode();
  void openVoiceBilling();
  void pageClosed(const std::optional<AddItemToSaleResult>& result, std::optional<int> existingIndex);
  bool cardsEvent(QEvent* event);

  CreateSaleScreenState& state_;
  QWidget* host_;
  SaleCardsModel* model_;
  SaleCardDelegate* delegate_;
  QLabel* count_;
  QToolButton* taxMode_;
  QListView* cards_;
  QToolButton* scan_ = nullptr;
  QPointer<AddItemToSaleScreen> page_;
  CardSwipe* swipe_;
  QTimer* longPress_;
};

}  // namespace zelk
