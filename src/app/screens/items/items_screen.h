#pragma once

#include "models/invoice.h"
#include "models/item.h"
#include "screens/items/add_item_dialog.h"
#include "screens/items/item_document_actions.h"
#include "screens/items/item_list_model.h"
#include "screens/shared/item_catalogue.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QListView;
class QTableView;
class QToolButton;
struct StateChange;

namespace zelk {

class BottomSheet;
class CategoriesView;
class ElidedLabel;
class ItemsNarrowList;
class Clock;
class TimerHandle;
class UnitsView;
class TimerSource;

// The catalogue of the active company's items beside the selected item's figures and stock
// ledger, with the category and unit tabs beside it. On narrow windows the detail pane takes the
// page when an item is opened, and the chosen tab stays without a tab bar.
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
    // "Edit Bill": the editor of the document's kind; a message bar naming it when empty.
    std::function<void(const Invoice&, const item_documents::Editor&)> editDocument;
    // "Share Bill" and "Print"; the invoice PDF service when empty.
    std::function<void(const Invoice&)> shareDocument;
    std::function<void(const Invoice&)> printDocument;
    ItemEditorHooks editorHooks;  // the pickers of the edit dialog
    // The full pages of the narrow quick links: "stock_summary" (with a stock filter or none),
    // "item_settings", "online_store". A message bar naming the page when empty.
    std::function<void(const QString& page, const QString& stockFilter)> openPage;
  };

  ItemsScreen(AppProvider& state, Services services, QWidget* parent = nullptr);
  ~ItemsScreen() override;

  // A new start value while shown: a changed action runs again after the next frame.
  void setInitialFilter(const QString& value);

  // The top tabs: 0 "PRODUCTS", 1 "SERVICES", 2 "CATEGORY", 3 "UNITS".
  void showTab(int index);
  int currentTab() const;
  CategoriesView* categoriesView() const { return categories_; }
  UnitsView* unitsView() const { return units_; }

  void setSearchText(const QString& text);
  void setStockFilter(const QString& filter);
  void setCategoryFilter(const std::optional<QString>& category);
  // "name_asc", "price_desc" or "stock_desc".
  void setSortKey(const QString& sortKey);
  void setLedgerSearch(const QString& text);
  void select(std::optional<qint64> id);
  void refreshNow();
  // The narrow layout's card tap: selects the item and shows its details instead of the list.
  void openItemDetails(qint64 id);
  // The shell's back request: closes the narrow details first. True when it was taken.
  bool handleBack();
  bool showsItemDetails() const { return showItemDetails_; }

  // The actions of the menus and buttons, each behind its right.
  void addItem();
  void adjustSelected();
  void adjustItem(qint64 id);
  void editItem(qint64 id);
  void deleteItem(qint64 id);
  // The document sheet of a ledger row (by its row in the shown ledger).
  void openLedgerRow(int row);
  void viewDocument(const Invoice& document);
  void editDocument(const Invoice& document);
  void shareDocument(const Invoice& document);
  void printDocument(const Invoice& document);
  void openImagePreview();
  // The inventory overview sheet of every item of the company.
  void showItemDetailsOverview();
  void exportLedgerCsv();
  void downloadLedgerPdf();
  void downloadInventoryPdf();
  // Every item of the company as "Item_Inventory_<stamp>.csv", an empty catalogue included.
  void exportInventoryCsv();
  void openLabels();
  // The narrow layout's sheets and pages.
  void shareItem(qint64 id);
  void showItemWiseProfit();
  void showMoreOptions();
  void showBarcodeEntry();
  // The narrow search bar's "Filter Items": the stock status and sort sheet.
  BottomSheet* showFilterSheet();
  void openPage(const QString& page, const QString& stockFilter = {});
  ItemsNarrowList* narrowList() const { return narrowList_; }

  const QString& stockFilter() const { return query_.stockFilter; }
  const QString& sortKey() const { return query_.sortKey; }
  const std::optional<QString>& categoryFilter() const { return query_.category; }
  std::optional<qint64> selectedId() const { return selectedId_; }
  const std::optional<Item>& selectedItem() const { return selected_; }
  const std::vector<ItemRow>& listed() const { return listModel_.rows(); }
  const std::vector<item_ledger::LedgerRow>& ledgerRows() const { return ledgerModel_.rows(); }
  std::optional<qint64> godownChoice() const { return godownId_; }
  QComboBox* godownSelector() const { return godowns_; }
  int exportsRun() const { return exportsRun_; }
  int ledgerBuilds() const { return ledgerBuilds_; }
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The list pane's stock chips in their order: the filter each sets, its name and its colour.
  struct StockChip {
    const char* value;
    const char* object;
    QColor colour;
  };
  static const std::vector<StockChip>& stockChips();
  void scheduleRefresh();
  // Follows one change notice: the rows it names, the ledger when its inputs changed.
  void follow(const StateChange& change);
  void rebuildRows();
  void refreshChips();
  void refreshNarrow();
  void narrowChip(int index);
  void showCardMenu(qint64 id, const QPoint& at);
  void refreshGodowns();
  void rebuildList();
  void rebuildLedger();
  void rebuildDetail();
  void applyLayout();
  void runStartAction(const QString& value);
  void schedulePendingAction();
  bool allowed(const QString& module, const QString& action, const QString& what);
  QWidget* buildListPane();
  QWidget* buildDetailPane();
  void showItemMenu(const QModelIndex& index);
  std::optional<Invoice> documentWithId(qint64 id) const;
  QDate today() const;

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
  int ledgerBuilds_ = 0;
  bool showItemDetails_ = false;
  bool wideShown_ = true;
  unsigned pendingAreas_ = 0;
  bool pendingWhole_ = false;
  QSet<qint64> pendingItemIds_;
  QString pendingAction_;  // a start action waiting for the page to show

  ItemListModel listModel_;
  ItemLedgerModel ledgerModel_;
  QStackedWidget* body_ = nullptr;
  QWidget* wide_ = nullptr;
  QStackedWidget* tabStack_ = nullptr;
  QWidget* listPane_ = nullptr;
  QWidget* detailPane_ = nullptr;
  ItemsNarrowList* narrowList_ = nullptr;
  ItemChipCounts chipCounts_;
  double deadBlocked_ = 0;
  double expiryRisk_ = 0;
  CategoriesView* categories_ = nullptr;
  UnitsView* units_ = nullptr;
  QToolButton* back_ = nullptr;
  QToolButton* thumbnail_ = nullptr;
  QPushButton* adjust_ = nullptr;
  QWidget* ledgerHeader_ = nullptr;
  QListView* narrowLedger_ = nullptr;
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
  ElidedLabel* name_ = nullptr;
  QLabel* badges_ = nullptr;
  QLabel* description_ = nullptr;
  QLabel* prices_ = nullptr;
  QLabel* stock_ = nullptr;
  QLineEdit* ledgerSearchField_ = nullptr;
  QTableView* ledger_ = nullptr;
  QLabel* noLedger_ = nullptr;
};

}  // namespace zelk
