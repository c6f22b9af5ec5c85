#pragma once

#include "screens/purchases/add_item_to_purchase_screen.h"
#include "screens/purchases/purchase_editor.h"
#include "screens/purchases/purchase_page_values.h"
#include "widgets/unsaved_changes_prompt.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppProvider;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTableView;
class QTextEdit;
class QToolButton;

namespace zelk {

class Clock;
class FullScreenToggle;
class TimerSource;
struct PickedFile;
class PurchaseCardsModel;
class PurchaseRowsModel;

// What tests replace in the purchase editor.
struct CreatePurchaseServices {
  const Clock* clock = nullptr;  // the system clock when null
  TimerSource* timers = nullptr;  // the voice dialog's countdown; Qt's timers when null
  // Opens the item editor with an initial name; `onCreated` runs once per item it saves.
  // The shared item editor when empty.
  std::function<void(QWidget* context, const QString& initialName, std::function<void(const Item&)> onCreated)>
      addItem;
  // Asked before the page is left with unsaved changes; the shared prompt when empty.
  std::function<LeaveChoice(QWidget* editor)> askToLeave;
  // Opens the transaction settings over the page; without it the header has no "Settings".
  std::function<void()> openTransactionSettings;
};

// The full page on which purchase bills, purchase orders and debit notes are written and
// edited. The label names the kind of a new document or a copy; an edited document keeps its
// own kind. The page closes itself (closeRequested) after a successful save.
class CreatePurchaseScreen : public QWidget, public LeaveGuard {
  Q_OBJECT
 public:
  using Services = CreatePurchaseServices;

  // The action the current team user may not take here ("Create Purchase Bill", "Edit Debit
  // Note"), none when the page may open: "create" for new documents and copies, "edit" for an
  // edit, of the kind's rights module.
  static std::optional<QString> refusedAction(const AppProvider& state, const QString& label,
                                              const std::optional<Invoice>& invoice, bool saveAsNew);

  CreatePurchaseScreen(AppProvider& state, QString documentLabel, std::optional<Invoice> invoice = std::nullopt,
                       bool saveAsNew = false, Services services = {}, QWidget* parent = nullptr);
  ~CreatePurchaseScreen() override;

  purchase::PurchaseEditor& editor() { return *editor_; }
  PurchaseRowsModel* rowsModel() const { return rowsModel_; }
  PurchaseCardsModel* cardsModel() const { return cardsModel_; }
  bool isNarrow() const { return narrow_; }
  // The add-item page while it is open.
  AddItemToPurchaseScreen* addItemPage() const { return addItemPage_; }

  // The page's choices that are not part of the bill's record (the copy a print is marked as,
  // the expanded sections) and the files attached, which a save stores with the bill.
  const purchase::PurchasePageValues& pageValues() const { return page_; }

  // The supplier: a chosen party replaces the phone text with its phone; none empties both.
  void setSupplier(const std::optional<Party>& supplier);
  // The supplier card: its search dialog, the party editor of "+ Add Party" (every party it
  // saves is chosen) and the clear icon.
  void showSupplierSearchDialog();
  // Opens the party editor with `name` filled in; the stored party becomes the supplier.
  void addPartyFromCard(const QString& name);
  void clearSupplier();
  // A new bill date moves the due date with it, keeping the days between them.
  void setBillDate(const QDate& date);
  void setDueDate(const QDate& date);
  // A payment term moves the due date from the bill date ("Custom" leaves it).
  void setPaymentTerm(const QString& term);
  void setGodown(const QString& name);
  void toggleMoreDetails();
  void toggleMoreCharges();

  // The serial dialog of a row; the camera scan of a product barcode; the item scanner dialog.
  void openSerialNoDialog(int row);
  void scanBarcodeDirectlyWithCamera();
  void openBarcodeScannerDialog(const QString& code);

  // Voice billing over the catalogue; its confirmed lines become rows (addVoiceItemsToPurchase).
  void openVoiceBillingDialog();
  void addVoiceItemsToPurchase(const std::vector<VoiceParsedItem>& lines);

  // The bill extras' dialogs and attachment actions, and the calculator.
  void openAddPaymentTypeDialog();
  void openAddDescriptionDialog();
  void openAddImageDialog();
  void openAddDocumentDialog();
  void pickImage();
  void pickDocument();
  void openSacDialog();
  void openCalculatorDialog();

  // The drop-down's and the dialog's choice (`PurchaseEditor::choosePaymentType`).
  void setPaymentType(const QString& type);
  // The account choice beside a type paid into a bank.
  void setPaymentAccount(qint64 id);
  // The bill-wide "With Tax" switch of the grid's header and the card list.
  void setPriceIncludesTax(bool on);
  // The draft's values changed outside the fields: every field and figure shows them again.
  void refreshFromDraft();

  // The bill differs from what the page opened with (or started anew with) and is not saved.
  bool isModified() const;
  // Back, the close marks and Escape: with unsaved changes it asks first (Save, Discard or
  // Cancel), then closes.
  void leave();
  bool mayLeave() override;
  // Stores the page's document; the record, or none when it stopped (a message says why).
  std::optional<Invoice> savePurchaseInvoice();
  // The action bar's buttons: "Save" (wide), "Save Bill" (narrow), "Share ▾" (its menu of
  // saveAndPrint and saveAndSharePdf), "Save & Share" (narrow).
  void save();
  void saveBill();
  void share();
  void saveAndPrint();
  void saveAndSharePdf();
  void saveAndShare();
  // "Start New" after its question; `startNew` is the confirmed reset to the form a new editor
  // of the label opens with.
  void resetNewPurchase();
  void startNew();
  // The add-item page for the row at `existingIndex`, or for a new row.
  void openAddItemScreen(std::optional<int> existingIndex = std::nullopt);
  // The "Add Item" button of the ITEM header: each item saved fills the next free row.
  void addItemFromHeader();
  void openCustomizeColumnsDialog();
  // Removes the row of a card, reporting it as its delete button (`swiped` false) or a swipe does.
  void removeCard(int cardPosition, bool swiped = false);

 signals:
  void closeRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static constexpr int kGridRowHeight = 36;
  // The kind the editor saves: the opened document's own, or the label's for a new one or a copy.
  static InvoiceType savedKind(const QString& label, const std::optional<Invoice>& invoice, bool saveAsNew);
  struct Binding;
  // A new bill's date, time, due date, godown, state of supply and number.
  void fillNewBill(const QDateTime& now);
  // The opened document, its files and, for a copy, a new number.
  void openStored(const QDateTime& now, purchase::EditorMode mode);
  void fetchNumber();
  void rebuildLayout();
  QWidget* buildHeader();
  QWidget* buildBody();
  QWidget* buildVendorCard();
  QWidget* buildMobileGodownRow();
  QWidget* buildGrid();
  QWidget* buildCards();
  QWidget* buildBottomLeftSection();
  QWidget* buildBottomMiddleSection();
  QWidget* buildMobilePurchaseBottomSections();
  QWidget* buildTotals();
  QWidget* attachmentButton(const QString& name, QPushButton** out);
  void refreshCard();
  void refreshExtras();
  void attach(bool photo, const PickedFile& file);
  QWidget* buildActionBar();
  QLineEdit* boundField(QString purchase::PurchaseDraft::*member, const QString& name, bool recalculates);
  void billChanged();
  void refreshTotals();
  void refreshTitle();
  // The payment type drop-down shows the type the bill would be stored with.
  void showPaymentType();
  void openItemEditor(const QString& initialName, std::function<void(const Item&)> onCreated);
  void applyAddItemResult(const std::optional<purchase::AddItemResult>& result, std::optional<int> existingIndex);
  void finishSave(const QString& message);
  void setSaving(bool on);
  QString numberForSave();

  AppProvider& state_;
  QString label_;
  std::optional<Invoice> original_;
  Services services_;
  std::unique_ptr<purchase::PurchaseEditor> editor_;
  PurchaseRowsModel* rowsModel_;
  PurchaseCardsModel* cardsModel_;
  bool columnShown_[4] = {true, true, true, true};  // serial, description, expiry, MRP
  purchase::PurchasePageValues page_;
  bool saving_ = false;
  bool saved_ = false;
  std::optional<QString> filesProblem_;  // why the stored files could not be read
  // What a save would store as the page opened or started anew; compared by isModified().
  std::string savedFingerprint_;
  std::string fingerprint() const;
  bool narrow_ = false;
  int layoutKey_ = -1;
  QPointer<AddItemToPurchaseScreen> addItemPage_;
  FullScreenToggle* fullScreen_ = nullptr;

  // Rebuilt with the layout.
  QWidget* content_ = nullptr;
  std::vector<Binding> bindings_;
  QLabel* title_ = nullptr;
  QLabel* subtitle_ = nullptr;
  QLabel* numberChip_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* footer_ = nullptr;
  QListView* cards_ = nullptr;
  QLabel* cardsHead_ = nullptr;
  QToolButton* cardsTaxMode_ = nullptr;
  QComboBox* paymentType_ = nullptr;
  QComboBox* paymentAccount_ = nullptr;
  QPushButton* supplierPicker_ = nullptr;
  QToolButton* supplierClear_ = nullptr;
  QLabel* supplierBalance_ = nullptr;
  QPushButton* poDate_ = nullptr;
  QPushButton* billDateButton_ = nullptr;
  QPushButton* billTime_ = nullptr;
  QComboBox* paymentTerm_ = nullptr;
  QPushButton* dueDate_ = nullptr;
  QComboBox* supplyState_ = nullptr;
  QPushButton* detailsToggle_ = nullptr;
  QLabel* poChip_ = nullptr;
  QWidget* details_ = nullptr;
  QPushButton* godownRow_ = nullptr;
  QComboBox* copyType_ = nullptr;
  QPushButton* descriptionButton_ = nullptr;
  QPushButton* photoButton_ = nullptr;
  QPushButton* documentButton_ = nullptr;
  QPushButton* chargesToggle_ = nullptr;
  QCheckBox* compactRoundOff_ = nullptr;
  QCheckBox* compactPaid_ = nullptr;
  QWidget* charges_ = nullptr;
  QTextEdit* terms_ = nullptr;
  QComboBox* freightGst_ = nullptr;
  QPushButton* sacButton_ = nullptr;
  QComboBox* itc_ = nullptr;
  QCheckBox* roundOff_ = nullptr;
  QCheckBox* fullyPaid_ = nullptr;
  QLabel* roundOffAmount_ = nullptr;
  QLabel* grandTotal_ = nullptr;
  QLabel* balance_ = nullptr;
  QLabel* changeLabel_ = nullptr;
  QLabel* change_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* dueBadge_ = nullptr;
  std::vector<QPushButton*> saveButtons_;
};

}  // namespace zelk
