#pragma once

#include "widgets/item_roles.h"

#include <QLineEdit>

class AppProvider;
class QAbstractItemModel;
class QAbstractItemView;
class QCompleter;

namespace zelk {

// The item cell of a grid row while it is edited: a text field with the add icon at its end
// and, while it has focus, the suggestion list under it (a create entry first unless new items
// are blocked, then the catalogue items whose name contains the trimmed text; items named
// exactly as typed come before the create entry). A search highlights its first item entry
// (nothing is highlighted while the cell is empty or no item matches); Enter takes the
// highlighted item and never creates one.
class SaleItemCellEditor : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kListWidth = 280;
  static constexpr int kListMaxHeight = 260;
  static constexpr int IdRole = roles::kIdRole;  // the item's id; -1 on the create entry
  // The item's cost price shown beside its sale price; none while "Display Purchase Price of
  // Items" is off.
  static constexpr int CostRole = roles::kIdRole + 1;

  // `createShown` answers, when asked, whether the create entry and the add icon are offered.
  SaleItemCellEditor(AppProvider& app, std::function<bool()> createShown, QWidget* parent = nullptr);

  // The list's entries for the current text.
  QAbstractItemModel* suggestions() const;
  QAbstractItemView* suggestionList() const;
  // Builds the entries again and shows or hides the list.
  void refreshSuggestions();
  // Chooses the entry at `row` of the list, as a click on it does.
  void chooseSuggestion(int row);
  // The row Enter chooses: the highlighted entry when it is an item, else -1.
  int enterChoice() const;

 signals:
  void itemChosen(qint64 id);
  // The create entry, with the trimmed text.
  void createChosen(const QString& typed);
  void addIconClicked(const QString& typed);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AppProvider& app_;
  std::function<bool()> createShown_;
  QCompleter* completer_ = nullptr;
  QAction* addAction_ = nullptr;
};

}  // namespace zelk
