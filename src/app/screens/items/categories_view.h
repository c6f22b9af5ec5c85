#pragma once

#include "screens/items/category_overview.h"

#include <QWidget>

#include <memory>

class AppProvider;
class QLabel;
class QListView;
class QStackedWidget;

namespace zelk {

class CategoryTilesModel;
class TimerHandle;
class TimerSource;

// The items page's "CATEGORY" tab: every category name with its product count and stock value,
// three tiles a row. Categories are created here and deleted (not the four shared ones); a
// deleted category leaves its items as they are.
class CategoriesView : public QWidget {
  Q_OBJECT
 public:
  CategoriesView(AppProvider& state, TimerSource& timers, QWidget* parent = nullptr);
  ~CategoriesView() override;

  const std::vector<category_overview::CategoryTile>& tiles() const;
  QListView* grid() const { return grid_; }
  void refreshNow();

  void addCategory();
  // Asks first; behind the Items delete right.
  void deleteCategory(const QString& name);
  // Where a tile's delete button (none on the shared names) and "View Products" sit, in the
  // grid's viewport.
  QRect deleteButtonRect(int row) const;
  QRect viewProductsRect(int row) const;

 signals:
  void viewProducts(const QString& category);
  // An action the role may not perform.
  void denied(const QString& action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void scheduleRefresh();
  void layoutGrid();

  AppProvider& state_;
  TimerSource& timers_;
  std::unique_ptr<TimerHandle> pending_;
  CategoryTilesModel* model_ = nullptr;
  QLabel* subtitle_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QListView* grid_ = nullptr;
};

}  // namespace zelk
