#pragma once

#include "models/item.h"
#include "screens/items/item_catalogue.h"
#include "screens/items/item_list_model.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;

namespace zelk {

class Clock;
class TimerHandle;
class TimerSource;

// The catalogue of the active company's items beside the selected item's figures and stock
// ledger. Narrow windows and the category and unit tabs show placeholders until they are built.
class ItemsScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    TimerSource* timers = nullptr;  // the system timers when null
    Clock* clock = nullptr;         // the system clock when null; gives today's expiry tests
    // A stock filter ("dead_stock", "expiring_soon") or a start action ("import_items",
    // "export_excel", "barcode_generator", ...).
    QString initialFilter;
    std::function<void()> onBack;
    // The refusal of an action the role may not perform; a message bar when empty.
    std::function<void(const QString& action)> deny;
    // The file writes of the exports; FileDownloadService when empty. Answer the path.
    std::function<QString(const QString& content, const QString& fileName)> saveCsv;
    std::function<QString(const QByteArray& bytes, const QString& fileName)> savePdf;
    // The label dialog; the shell's when empty.
    std::function<void(const std::optional<Item>&)> labels;
  };

  ItemsScreen(AppProvider& state, Services services, QWidget* parent = nullptr);
  ~ItemsScreen() override;

  // A new start value while shown: a changed action runs again after the next frame.
  void setInitialFilter(const QString& value);

  void setSearchText(const QString& text);
  void setStockFilter(const QString& filter);
  void setCategoryFilter(const std::optional<QString>& category);
  void setLedgerSearch(const QString& text);
  void select(std::optional<qint64> id);
  void refreshNow();

  // The actions of the menus and buttons, each behind its right.
  void addItem();
  void adjustSelected();
  void deleteItem(qint64 id);
  void exportLedgerCsv();
  void downloadLedgerPdf();
  void downloadInventoryPdf();
  void openLabels();

  const QString& stockFilter() const { return query_.stockFilter; }
  std::optional<qint64> selectedId() const { return selectedId_; }
  const std::optional<Item>& selectedItem() const { return selected_; }
  const std::vector<ItemRow>& listed() const { return listModel_.rows(); }
  const std::vector<item_ledger::LedgerRow>& ledgerRows() const { return ledgerModel_.rows(); }
  std::optional<qint64> godownChoice() const { return godownId_; }
  QComboBox* godownSelector() const { return godowns_; }
  int exportsRun() const { return exportsRun_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void scheduleRefresh();
  void rebuildList();
  void rebuildLedger();
  void rebuildDetail();
  void applyLayout();
  void runStartAction(const QString& value);
  void schedulePendingAction();
  bool allowed(const QString& module, const QString& action, const QString& what);
  QWidget* buildListPane();
  QWidget* buildDetailPane();

  AppProvider& state_;
  Services services_;
  TimerSource& timers_;
  std::unique_ptr<TimerHandle> pendingRefresh_;
  ItemQuery query_;
  QString ledgerSearch_;
  std::vector<ItemRow> allRows_;
  QSet<qint64> companyIds_;
  std::optional<qint64> selectedId_;
  std::optional<Item> selected_;
  std::optional<qint64> godownId_;
  int exportsRun_ = 0;
  QString pendingAction_;  // a start action waiting for the page to show

  ItemListModel listModel_;
  ItemLedgerModel ledgerModel_;
  QStackedWidget* body_ = nullptr;
  QWidget* wide_ = nullptr;
  QWidget* narrow_ = nullptr;
  QWidget* tabPlaceholder_ = nullptr;
  QLabel* tabPlaceholderTitle_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QLineEdit* search_ = nullptr;
  QWidget* categoryBar_ = nullptr;
  QLabel* categoryText_ = nullptr;
  QComboBox* godowns_ = nullptr;
  QList<QPushButton*> chips_;
  QTableView* list_ = nullptr;
  QLabel* noItems_ = nullptr;
  QLabel* noSelection_ = nullptr;
  QWidget* detail_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* badges_ = nullptr;
  QLabel* description_ = nullptr;
  QLabel* prices_ = nullptr;
  QLabel* stock_ = nullptr;
  QLineEdit* ledgerSearchField_ = nullptr;
  QTableView* ledger_ = nullptr;
  QLabel* noLedger_ = nullptr;
};

}  // namespace zelk
