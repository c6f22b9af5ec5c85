#pragma once

#include "core/utils/clock.h"
#include "models/business.h"
#include "models/document_view.h"
#include "models/invoice.h"
#include "screens/billing_shared/register_card_delegate.h"
#include "screens/shared/prints_open_document.h"
#include "services/private_share_folder.h"
#include "widgets/register_table_model.h"
#include "widgets/symbols.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class AppProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableView;
class QVBoxLayout;

namespace zelk {

class DocumentActionSheet;
class DocumentDetailsDialog;
class RegisterActionsDelegate;
class RegisterFilterBar;
class RegisterKeyFigures;

// What every document register reaches outside itself; tests put in their own. Left empty,
// each is the shared dialog or the invoice service.
struct DocumentRegisterHooks {
  const Clock* clock = &systemClock();
  std::function<bool(QWidget* parent, const Invoice& document)> confirmCancel;
  std::function<bool(QWidget* parent, const Invoice& document)> confirmDelete;
  // The range picker on `start`–`end` between `first` and `last`; none when dismissed.
  std::function<std::optional<std::pair<QDate, QDate>>(QWidget* parent, QDate start, QDate end, QDate first, QDate last)>
      pickRange;
  std::function<void(QWidget* context, const Business&, const Invoice&, const QString& theme)> printInvoice;
  // Throws on failure; answers what the share did.
  std::function<private_share_folder::Shared(const Business&, const Invoice&, const QString& theme)> shareInvoice;
  std::function<void(const Business&, const Invoice&, const QString& theme)> downloadInvoice;
};

// The frame both document registers (sales, purchases) stand in: the page's column of rows,
// the table and the cards as two views over one model of positions into the state's list of
// one kind, the empty page, the row actions, the state's change notices followed row by row,
// and the guarded actions on one document. A register adds its rows, its words and its own
// actions; what differs between the two is data passed in or one of the hooks below.
class DocumentRegisterFrame : public QWidget, public PrintsOpenDocument {
  Q_OBJECT
 public:
  ~DocumentRegisterFrame() override;

  RegisterTableModel* model() const { return model_; }
  // The documents listed, in order.
  std::vector<const Invoice*> listedDocuments() const;
  bool desktop() const { return desktop_; }

  const QString& feature() const { return feature_; }

  virtual void showActionSheet(qint64 id) = 0;
  virtual void showMoreMenu(qint64 id, const QPoint& globalPos) = 0;
  // The actions on one document by id, in the register's words (`actionWords`), as the rows,
  // the sheet and the dialogs run them. Each checks the team user's right before it acts.
  void printDocument(qint64 id);
  // Ctrl+P: prints the document of the current row; false while no row is current.
  bool printOpenDocument() override;
  void shareDocument(qint64 id);
  void openPdf(qint64 id);
  // Cancels after the confirmation and the PIN, unless the register says the document cannot be.
  void cancelDocument(qint64 id);
  void deleteDocument(qint64 id);

 signals:
  // The register shows another kind of document, picked on the page (its feature label).
  void featureShown(const QString& label);

 protected:
  // `prefix` starts the object names of the frame's parts ("sales:table").
  DocumentRegisterFrame(AppProvider& state, const QString& prefix, QWidget* parent);

  // The state's list the register shows.
  virtual const DocumentView& documents() const = 0;
  virtual const DocumentRegisterHooks& registerHooks() const = 0;
  // Reads the facts of every document again.
  virtual void readAll() = 0;
  // Brings the facts of the documents `ids` in step; answers the positions edited.
  virtual std::vector<int> patchFacts(const QSet<qint64>& ids) = 0;
  virtual void refilter(const std::vector<int>& edited = {}, bool whole = false) = 0;
  virtual void refreshPickers() = 0;
  virtual void applyLayout() = 0;
  // A click on a table cell that is not the actions column.
  virtual void tableClicked(const QModelIndex& index) = 0;

  // Fills what the caller left empty of the shared hooks: the range picker and the services.
  static void fillSharedHooks(DocumentRegisterHooks& hooks, AppProvider& state);

  // The parts, each built once by the register's constructor in the order it lays them out.
  QVBoxLayout* column() const { return column_; }
  // The search box, lower-casing what is typed into `query_` and refiltering.
  QLineEdit* buildSearch(const QString& placeholder);
  // The table of `rowHeight` rows with the actions delegate on the column `setColumns` names.
  QTableView* buildTable(int rowHeight);
  // The card list, one card of `look` per document as `card` words it, marked like the table's
  // row when its number is shared; a click on a card opens its sheet. `list` may be a subclass
  // of QListView.
  QListView* buildCardList(QListView* list, const RegisterCardLook& look,
                           std::function<RegisterCard(const Invoice&)> card);
  // An empty page: the receipt mark of `iconSize`, a heading, and under it `under` (the add
  // button or a hint) when given.
  QWidget* buildEmptyPage(int iconSize, QLabel* text, QWidget* under);
  // The stack of the empty pages, the table and the list, below everything else.
  QStackedWidget* buildStack(const std::vector<QWidget*>& pages);

  // The columns of the table and the cell of a document; `actions` is the actions column.
  using Cell = std::function<QVariant(const Invoice& document, int column, int role)>;
  void setColumns(std::vector<RegisterTableModel::Column> columns, Cell cell, int actions);

  const Invoice* documentAt(int source) const;
  const Invoice* documentById(qint64 id) const;
  QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(registerHooks().clock->nowMs()); }

  // The right of the current user over documents of `type`; a refusal shows the red bar.
  bool may(InvoiceType type, const char* action) const;
  bool allowed(InvoiceType type, const char* action, const QString& what);
  void message(const QString& text, int kind);
  // Reads the state's change notice: pickers, layout and the listed rows.
  void followChange();

  // The words of one guarded action; "%1" stands for the document's number.
  struct ActionTexts {
    QString what;     // named in the refusal: "Print Invoice", "Share %1"
    QString log;      // the debug log's line
    QString failed;   // the red bar before the error; none when empty
    QString done;     // the green bar after; none when empty
  };
  // The words of the actions on one document.
  struct ActionWords {
    ActionTexts print;
    ActionTexts share;
    ActionTexts open;
    ActionTexts cancel;
    ActionTexts remove;
  };
  virtual const ActionWords& actionWords() const = 0;
  // Whether `document` can be cancelled at all; a payment cannot, it is deleted.
  virtual bool mayCancel(const Invoice& document) const;
  // Runs `run` on the document `id` with the company, when the user has `right` over it.
  void runOnDocument(qint64 id, const char* right, const ActionTexts& texts,
                     const std::function<void(const Business&, const Invoice&)>& run);
  // Cancels (`cancel`) or deletes the document `id` after its confirmation and the PIN.
  void removeDocument(qint64 id, bool cancel, const ActionTexts& texts);
  // Writes the listed documents of `kind` out (an export); false when refused or failed.
  bool exportListed(InvoiceType kind, const ActionTexts& texts, int doneKind,
                    const std::function<void(const std::vector<const Invoice*>&, const QDateTime&)>& write);

  // A menu, sheet or details entry that the user's right over `type` allows (always without
  // `right`); `run` is queued, so it may change the list under the view that asked.
  void addMenuEntry(QMenu* menu, InvoiceType type, const QString& text, const char* key, const char* right,
                    std::function<void()> run);
  void addSheetEntry(DocumentActionSheet* sheet, InvoiceType type, Symbol symbol, const QString& text,
                     const QString& subtitle, const char* name, const char* right, std::function<void()> run,
                     const QColor& colour);
  void addDetailsButton(DocumentDetailsDialog* dialog, InvoiceType type, const QString& text, const char* name,
                        const char* right, std::function<void()> run = {});
  // The "Items List:" of a document's details and its totals under it, through the one reading
  // of its money: every total the sum of the rows shown above it.
  void addMoneyLines(DocumentDetailsDialog* dialog, const Invoice& document) const;

  void resizeEvent(QResizeEvent* event) override;

  AppProvider& state_;
  QString prefix_;
  // The kind of document shown, by its feature label.
  QString feature_;
  QString query_;
  bool desktop_ = true;
  RegisterTableModel* model_ = nullptr;
  QLineEdit* search_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QTableView* table_ = nullptr;
  QListView* list_ = nullptr;
  RegisterActionsDelegate* actionsDelegate_ = nullptr;

 private:
  QVBoxLayout* column_ = nullptr;
  int actionsColumn_ = -1;
};

}  // namespace zelk
