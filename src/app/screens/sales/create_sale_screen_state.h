#pragma once

#include "core/billing/bill_attachments.h"
#include "core/billing/bill_totals.h"
#include "core/billing/sale_draft.h"
#include "models/business.h"
#include "models/document_attachment.h"
#include "models/invoice.h"
#include "models/party.h"
#include "screens/sales/sale_line_entry.h"
#include "screens/shared/sale_editor_inputs.h"
#include "services/voice_parsed_item.h"
#include "widgets/unsaved_changes_prompt.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

#include <functional>
#include <optional>

struct SupplyPlace;

class AppProvider;
class QWidget;
class SyncService;

namespace zelk {

class WhatsAppTransport;

// What the editor reaches after a save; tests put in fakes. Everything left empty is the
// shared service.
struct SaleEditorServices {
  SyncService* sync = nullptr;
  WhatsAppTransport* whatsapp = nullptr;
  // The document's PDF for the WhatsApp notice; throws when it cannot be built.
  std::function<QByteArray(const Business&, const Invoice&, const QString& theme)> pdf;
  // The rating prompt after a new document; the page passes one that shows it over itself.
  std::function<void()> rating;
  std::function<QDateTime()> now;
  // Asked before the page is left with unsaved changes; the shared prompt when empty.
  std::function<LeaveChoice(QWidget* editor)> askToLeave;
};

// The sale editor without its widgets: the opening modes, the values every section reads and
// writes, the totals, Start New and the save with its checks and follow-ups. The sections call
// `recalculateAll` (or `touch`) after they change `draft()`; one `changed` tells the page.
class CreateSaleScreenState : public QObject {
  Q_OBJECT

 public:
  enum class Mode { newDocument, onlineOrder, edit, saveAsNew };

  static constexpr const char* kCancelledMessage = "A cancelled document cannot be edited.";
  static constexpr const char* kNoNumberMessage = "Type the number of this document before saving.";

  CreateSaleScreenState(AppProvider& app, SaleEditorInputs inputs, SaleEditorServices services = {},
                        QObject* parent = nullptr);

  // The loader: the number, the party and rows linked to the catalogue, the recalculation.
  // The page runs it once after its first frame; headless callers call it directly.
  void load();
  bool isLoaded() const { return loaded_; }
  // The bill the page would store differs from the one it showed after loading or after its
  // last save: leaving then asks first.
  bool isModified() const;

  AppProvider& app() const { return app_; }
  // How the page was opened; "Start New" leaves only the label.
  const SaleEditorInputs& inputs() const { return inputs_; }
  Mode mode() const { return mode_; }
  // True while a save would update a stored document: edit mode, and after any save.
  bool isEditingStored() const { return stored_.has_value(); }
  const std::optional<Invoice>& storedDocument() const { return stored_; }
  InvoiceType documentKind() const { return draft_.type; }
  QString documentLabel() const { return inputs_.documentLabel; }
  // A message the page shows as soon as it opens (a cancelled document), or none.
  const std::optional<QString>& openingNotice() const { return openingNotice_; }
  // Why the number field is empty: the next number could not be read when the page opened or
  // started a new document; none once a number was read.
  const std::optional<QString>& numberProblem() const { return numberProblem_; }

  // ---- The values of the page ------------------------------------------------------------
  billing::SaleDraft& draft() { return draft_; }
  const billing::SaleDraft& draft() const { return draft_; }
  const billing::BillTotals& totals() const { return totals_; }
  QString fullNumber() const;

  // The page's own choices: the columns shown and the copy label a print carries. The time
  // beside the date is stored with the document (as `Invoice::time`).
  struct Display {
    QTime invoiceTime;
    bool showSerialColumn = true;
    bool showDescriptionColumn = true;
    bool showExpiryColumn = true;
    bool showMrpColumn = true;
    QString copyLabel = QStringLiteral("Original");
  };
  Display& display() { return display_; }
  const Display& display() const { return display_; }

  // Gives every row the bill's tax mode, recalculates, puts the grand total into the received
  // field of a ticked cash sale, and tells the page.
  void recalculateAll();
  // Tells the page about a change that needs no recalculation.
  void touch() { emit changed(); }

  // The Cash/Credit switch; a typed received amount stays.
  void setCashSale(bool cash);
  // The godown stored with the document (a name of `godownChoices`).
  void setGodown(const QString& godown);
  // The company's godowns by name, then the document's own when the company no longer has it;
  // empty when the company keeps none (the pickers are then not shown).
  QStringList godownChoices() const;

  // ---- The party ----------------------------------------------------------------------------
  // The customers whose lower-cased name, phone or GSTIN contains the lower-cased query as
  // typed (blanks included), in the list's order; an empty query keeps them all.
  static std::vector<Party> filterCustomers(const std::vector<Party>& customers, const QString& query);
  // Makes `party` the document's customer: its name, phone and own addresses (empty when it
  // has none) replace the fields. `makeCredit` also turns the bill into a credit sale, as the
  // search and its "+ Add New" do. A redemption of the previous party's points is dropped.
  void chooseCustomer(const Party& party, bool makeCredit = true);
  // The walk-in entry: no party, empty party fields, a received cash sale.
  void chooseWalkIn();
  // The picker's clear control: no party; the shipping address and the cash choice stay.
  void clearParty();

  // "Start New" and "Save & New": the state a new editor of the label opens with, loaded (one
  // empty row, a new number); the next save creates a document of the label's kind.
  void resetNewInvoice();

  // ---- The items grid and item entry --------------------------------------------------------
  // Each operation tells the grid what it changed in `draft().rows` (`rowsInserted`,
  // `rowRemoved`, `rowsChanged`) before the `changed` of its recalculation, so an edit redraws
  // only its own row. Row indices count from 0; an index outside the rows does nothing.
  enum class RowText { description, expiry, mrp, qty, rate };
  // A text cell of a row. The quantity and the rate recalculate; the others change no amount.
  void setRowText(int row, RowText field, const QString& text);
  // The item cell typed: the row's name becomes the text as typed. An exact name or item code
  // (trimmed, ignoring case) picks that item; a text that no longer names the row's item, by
  // name or item code, unlinks it, so a retyped row never saves or moves the old item.
  void typeItemName(int row, const QString& text);
  void setRowUnit(int row, const QString& unit);
  void setRowTaxRate(int row, double rate);
  // Fills the row from the catalogue item: name, rate (the sale price), unit, GST, MRP and,
  // when the item has them, description and expiry; the quantity, discounts and serials stay.
  void onItemSelect(int row, const Item& item);
  // Appends an empty row in the bill's tax mode.
  void addNewRow();
  // Removes the row; the only row is replaced by an empty one instead, so a bill keeps a row.
  void removeRow(int row);
  // Where a scanned or picked catalogue item goes: one more of it on the first row that holds
  // it (same id, or the same trimmed name ignoring case), else the item on the first row
  // without a name, else on a new last row.
  struct Placement {
    int row = -1;
    bool counted = false;  // an existing row's quantity went up
    QString quantity;      // that row's quantity text afterwards
  };
  Placement placeItem(const Item& item);
  // An item just created from the grid's "Add Item": the first row with neither an item nor a
  // name receives it, else a new last row. Answers the row.
  int addCreatedItem(const Item& item);
  // The bill-wide "With Tax" / "Without Tax" choice; every row's price is converted into that
  // mode, keeping its amount, as an item put on the bill afterwards is.
  void setPriceIncludesTax(bool withTax);
  enum class OptionalColumn { serial, description, expiry, mrp };
  bool columnShown(OptionalColumn column) const;
  void setColumnShown(OptionalColumn column, bool shown);
  // How many serial numbers a row asks for: the whole part of its quantity, at least 1.
  static int requiredSerialCount(const billing::BillRowData& row);
  // The serial dialog's "Save": the list becomes the row's serials and serial text; a longer
  // list than the row asks for raises the quantity to its count (never lowers it).
  void saveSerials(int row, const QStringList& serials);
  // Voice lines, each into the first row without a name or a new last row. Answers the
  // message to show; none for an empty list.
  std::optional<QString> addVoiceItemsToBill(const std::vector<VoiceParsedItem>& lines);
  // One code from the barcode scanner over `context`, placed as `placeItem` does.
  struct ScanOutcome {
    enum class Kind { none, notFound, counted, added, failed };
    Kind kind = Kind::none;  // none: the scan was cancelled or read nothing
    QString code;            // the trimmed code read
    QString message;         // to show; empty for none
    int row = -1;
  };
  ScanOutcome scanBarcodeDirectlyWithCamera(QWidget* context);
  // A line from the add-item page. With `existingIndex` that row changes in place; otherwise
  // the line takes the place of a bill's only, empty row, or goes last. Answers the row; -1
  // when `existingIndex` names no row.
  int mergeAddedLine(const SaleLineData& line, std::optional<int> existingIndex = std::nullopt);
  // ---- Document details ----------------------------------------------------------------------
  static const QStringList& paymentTermChoices();
  // A picked invoice date; the due date moves with it, as many days after it as before (the
  // terms keep their days), and the terms stay as shown.
  void setInvoiceDate(const QDate& date);
  void setInvoiceTime(const QTime& time);
  // Sets the terms and, from the current invoice date, the due date ("Net 30": 30 days on).
  void choosePaymentTerms(const QString& term);
  // A due date picked by hand; the terms stay as shown.
  void setDueDate(const QDate& date);
  // The state of supply, stored with the document. It opens on the stored one (on the party's,
  // else the company's, for a new document) and follows every chosen party.
  void setStateOfSupply(const QString& state);
  // Every state and union territory, followed by the current state of supply when it is none
  // of them.
  QStringList stateOfSupplyChoices() const;
  // How the document will be taxed, by the one place-of-supply rule: "IGST · inter-state
  // supply to 29-Karnataka" or "CGST + SGST · intra-state supply in 27-Maharashtra".
  QString supplyTaxText() const;
  // Where the supply takes place by the one rule, for the party and state now chosen.
  SupplyPlace supplyPlace() const;
  void setPoDate(const QDate& date);
  // The billing address as a whole ("Save Address" of the address dialog, "remove").
  void setBillingAddress(const QString& address);

  // ---- Remarks, payment type and attachments -------------------------------------------------
  // The drop-down's entries: "Cash", "Bank Transfer", "UPI / QR", "Cheque", "Credit", one
  // "Bank: " entry per account of the company (`billing::paymentAccountName`), then the current
  // type when it is none of those.
  QStringList paymentTypeChoices() const;
  // The account a bank transfer, UPI or cheque payment goes into: the one chosen (a "Bank: "
  // type names it) while the company has it, else `billing::defaultPaymentAccount`.
  std::optional<BankAccount> paymentAccount() const;
  // The account choice stands beside the payment type: a type paid into a bank on a document
  // that takes money, while the company has an account.
  bool showsPaymentAccount() const;
  // The account choice: a "Bank: " type follows it to the account's own entry.
  void choosePaymentAccount(qint64 id);
  // The drop-down: "Credit" makes an unpaid credit bill; anything else a cash bill received in
  // full. A typed received amount stays as typed either way.
  void choosePaymentType(const QString& type);
  // The payment-type dialog: "Cash", "UPI / QR" or "Bank: …" keep a positive or typed received
  // amount (none: the grand total); "Credit" empties one not typed and leaves the received tick
  // as it was.
  void choosePaymentInDialog(const QString& type);
  // The narrow drop-down's entries as (value, label): "Credit", "Cash" ("Cash in Hand"),
  // "UPI / QR", "Cheque", one "Bank: " entry per bank name (labelled with the name), then the
  // current type when it is none of those.
  std::vector<std::pair<QString, QString>> narrowPaymentTypeChoices() const;
  // The narrow drop-down: "Credit" makes an unpaid credit bill unless an amount was typed;
  // anything else a received cash bill that keeps a positive or typed received amount (none: the
  // grand total in whole rupees).
  void chooseNarrowPaymentType(const QString& type);
  // Saved from the description dialog, trimmed; an empty text counts as added but tags nothing.
  void setBillDescription(const QString& text);
  // The photo and the document kept with the bill: stored with it, read back on edit and on a
  // copy, removed with it. A file above 10 MB is refused: the message, and nothing changes.
  std::optional<QString> attachPhoto(const QString& name, const QByteArray& bytes);
  void removePhoto();
  std::optional<QString> attachDocument(const QString& name, const QByteArray& bytes);
  void removeDocument();
  const DocumentAttachment* photo() const { return attachments_.of(DocumentAttachment::kPhoto); }
  const DocumentAttachment* attachedDocument() const { return attachments_.of(DocumentAttachment::kDocument); }
  bool hasPhoto() const { return photo() != nullptr; }
  bool hasDocument() const { return attachedDocument() != nullptr; }
  // Why the stored files could not be read when the page opened; none when they were.
  const std::optional<QString>& attachmentProblem() const { return attachmentProblem_; }
  // "1.5 KB": the bytes over 1024 with one decimal.
  static QString attachmentSizeText(qint64 bytes);

  // ---- Totals panel ------------------------------------------------------------------------
  // The redeem box is offered: loyalty on, a chosen party holding points.
  bool offersLoyalty() const;
  // The kind takes money (a sale, a return); orders, estimates and challans offer no payment.
  bool takesPayment() const;
  // The most points this bill may take: the party's points, and no more than the items are
  // worth at the redeem rate.
  double redeemPointsLimit() const;
  // While the party holds fewer points than the least that may be redeemed: that least, which
  // the panel names instead of offering the box; else none.
  std::optional<double> loyaltyPointsNeeded() const;
  // The line beside the redeem box: the points held, or how many are needed.
  QString loyaltyOfferText() const;
  // Ticking fills the limit; unticking empties the points. Refused while points are needed.
  void setRedeemLoyalty(bool on);
  // Typed points; more than the limit are put back to it. Answers the text the field keeps.
  QString setRedeemPointsText(const QString& text);
  // The received tick: ticked, the field takes the grand total with `decimals` places (the
  // narrow body writes two) and follows it; unticked, "0".
  void setReceivedTicked(bool ticked, int decimals = 0);
  // Typed received amount: a positive one ticks the box. From then on it stays as typed, through
  // recalculations and every change of the payment type, until the box is ticked again or the
  // field is emptied. Only the balance follows.
  void setReceivedText(const QString& text);
  // The freight's SAC code, stored with the document: "9965" until the SAC dialog sets another.
  const QString& freightSac() const { return draft_.freightSac; }
  void setFreightSac(const QString& code);

  // ---- Terms templates -----------------------------------------------------------------------
  // The terms texts the settings keep for the open kind, as (name, text): the company's invoice
  // terms when it keeps any. Empty: the picker is not shown.
  std::vector<std::pair<QString, QString>> termsTemplates() const;
  // Fills the terms with the template's text; an unknown name changes nothing.
  void chooseTermsTemplate(const QString& name);

  // ---- Invoice Settings ------------------------------------------------------------------------
  // The open kind's own prefix setting: "prefix_estimate" for an estimate, "prefix_sale" for a
  // sale.
  QString prefixSettingKey() const;
  // "Save Settings": the trimmed prefix goes to the kind's prefix setting (and, for a sale
  // only, to the company's invoice prefix), the trimmed terms to the company's terms; then the
  // editor shows both. Answers the message to show when the role refuses or a write fails;
  // the editor's values then stay as they were.
  std::optional<QString> saveInvoiceSettings(const QString& prefix, const QString& terms);

  // ---- Saving ------------------------------------------------------------------------------
  enum class SaveAction { save, saveAndPrint, saveAndNew, share };
  struct SaveOutcome {
    enum class Status { saved, refused, failed, busy };
    Status status = Status::refused;
    std::optional<Invoice> document;  // the stored record, with its id, when saved
    bool updated = false;             // the save updated a stored document
    QString message;                  // to show; empty: nothing
    int messageKind = 0;              // a zelk::MessageKind
    QString deniedAction;             // set when the team user's role refused it
  };
  bool isSaving() const { return isSaving_; }
  // The one save of every action. A second call while one runs answers `busy`.
  SaveOutcome save(SaveAction action = SaveAction::save);
  // Marks a save as running while the caller works on its result (the preview), so presses in
  // between are refused as well.
  void setSaving(bool saving) { isSaving_ = saving; }

  // ---- Follow-ups ----------------------------------------------------------------------------
  // The values the follow-ups of one save work on, copied before they start.
  struct FollowUps {
    std::optional<Business> business;
    Invoice document;
    QString theme;
    bool newDocument = false;
    QString orderId;  // empty: no order
    QString storeId;  // the company's phone digits; empty: nothing is sent
    QString registeredPartyPhone;
    QDateTime at;
  };
  // Runs them: the order status, the WhatsApp notice with its history entry, the rating.
  static void runFollowUps(const FollowUps& values, AppProvider& app, const SaleEditorServices& services);

 signals:
  void changed();
  // The rows were replaced as a whole (opening, Start New).
  void rowsReset();
  void rowsInserted(int first, int last);
  void rowRemoved(int row);
  // Values of these rows changed, computed ones included.
  void rowsChanged(int first, int last);
  void columnsChanged();

 private:
  void openSynchronously();
  void loadOnlineOrder(const QVariantMap& order);
  void loadStored(const Invoice& stored);
  // The account the stored document's money went into: its passbook row's, else the one its
  // notes name.
  void openPaymentAccount(const Invoice& stored);
  // Keeps the draft's account to the one a "Bank: " type names, else `paymentAccount()`.
  void fitPaymentAccount();
  void fetchNextNumber();
  void dropRedemption();
  // The state of supply a party's documents take: its GSTIN's, else its own, else the company's.
  QString followedSupplyState(const std::optional<Party>& party) const;
  billing::BillRowData* rowAt(int row);
  billing::BillRowData emptyRow() const;
  void rowEdited(int row);
  std::optional<Party> customerById(std::optional<qint64> id) const;
  // The active company's invoice prefix (empty: none); none without a company.
  std::optional<QString> companyPrefix() const;
  QString setting(const QString& key) const;
  QDateTime now() const;
  // The bill's inputs with the points that really count (see `countedRedeemPoints`).
  billing::BillInputs billInputs() const;
  // Recalculates the rows and the totals with the counted points; answers the received text
  // of a ticked cash sale, as `billing::recalculateAll`.
  std::optional<QString> recalculateBill();
  // The points a redemption takes off this bill: none without a registered party, held to
  // what the items are worth, and as many as the application will deduct from the party (its
  // minimum included), so no bill is discounted for points that are never deducted.
  double countedRedeemPoints(double itemsTotal) const;

  AppProvider& app_;
  SaleEditorInputs inputs_;
  SaleEditorServices services_;
  Mode mode_ = Mode::newDocument;
  billing::SaleDraft draft_;
  billing::BillTotals totals_;
  Display display_;
  std::optional<Invoice> stored_;  // what a save updates
  std::optional<QString> openingNotice_;
  std::optional<QString> numberProblem_;
  bool loaded_ = false;
  bool isSaving_ = false;
  // What a save would store, as loaded or last saved; compared by isModified().
  std::string savedFingerprint_;
  std::string fingerprint() const;
  void loadAttachments(const Invoice& stored);
  billing::BillAttachments attachments_;
  std::optional<QString> attachmentProblem_;
  // The received field holds what the user typed (or a stored part payment): recalculations and
  // payment-type choices keep it; ticking the box or Start New lets it follow the total again.
  bool receivedTyped_ = false;
};

}  // namespace zelk
