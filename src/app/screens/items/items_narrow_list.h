#pragma once

#include "screens/shared/item_card_delegate.h"
#include "screens/shared/item_catalogue.h"

#include <QColor>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;

namespace zelk {

class ItemListModel;

// The stock figure of an item card: one decimal, green from zero up, red below.
QString cardStockText(double stock);
QColor cardStockColour(double stock);

// One item card over an ItemListModel row: name, category chip, share and options marks, then
// sale price, purchase price and stock.
class ItemCardDelegate : public ItemRowCardDelegate {
  Q_OBJECT
 public:
  explicit ItemCardDelegate(QObject* parent = nullptr);
  static QRect shareRect(const QRect& card);
  static QRect optionsRect(const QRect& card);

 protected:
  void paintCard(QPainter* painter, const QRect& card, const ItemRow& row, const Fonts& fonts) const override;
};

// The items page's body on narrow windows: quick links, the search bar, the stock chips, the
// banners and filter badges, and the item cards of the page's listed rows.
class ItemsNarrowList : public QWidget {
  Q_OBJECT
 public:
  // `tr` gives the label of an interface key in the chosen languages.
  ItemsNarrowList(ItemListModel& model, const std::function<QString(const QString&)>& tr, QWidget* parent = nullptr);

  void setSearchText(const QString& text);
  // "All", "Low", "Dead", "Expiring" labels and the selected chip's index.
  void setChips(const QStringList& labels, int selected);
  void setBanner(const QString& text, const QColor& colour);
  void setBadges(const std::optional<QString>& category, const QString& stockBadge);
  QListView* cards() const { return cards_; }
  QLineEdit* searchField() const { return search_; }

 signals:
  void searchChanged(const QString& trimmed);
  void chipTapped(int index);
  void categoryCleared();
  void stockCleared();
  void quickLink(const QString& key);  // "online_store", "stock_summary", "item_settings", "show_all"
  void menuChosen(const QString& value);  // "export_excel", "print_labels", "settings"
  void scanTapped();
  void filterTapped();
  void cardTapped(qint64 id);
  void shareTapped(qint64 id);
  void optionsTapped(qint64 id, const QPoint& globalAt);

 private:
  void refreshEmpty();

  ItemListModel& model_;
  QLineEdit* search_ = nullptr;
  QList<QPushButton*> chips_;
  QLabel* banner_ = nullptr;
  QWidget* badges_ = nullptr;
  QPushButton* categoryBadge_ = nullptr;
  QPushButton* stockBadge_ = nullptr;
  QListView* cards_ = nullptr;
  QWidget* empty_ = nullptr;
};

}  // namespace zelk
