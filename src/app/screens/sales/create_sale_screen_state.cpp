/*
 * Holds one sale-side document while it is written or edited and turns it into a stored record.
 * The constructor fills the draft from the inputs, and load() must follow: it settles the number,
 * party and supply state and takes the fingerprint against which unsaved changes are measured.
 * Later calls write to the draft and emit changed(), many of them after recomputing rows and
 * totals. save() passes a chain of checks, builds the record from a copy of the draft and
 * remembers it as the stored document, so the next save updates it. Messages and the online
 * order's status follow after save() has returned, working only on copied values.
 */
#include "screens/sales/create_sale_screen_state.h"

#include "core/billing/bill_fields.h"
#include "core/billing/bill_lines.h"
#include "core/billing/document_extras.h"
#include "core/billing/item_rate.h"
#include "core/billing/payment_accounts.h"
#include "core/billing/notes_tags.h"
#include "core/billing/sale_document_rules.h"
#include "core/billing/supply_state.h"
#include "core/database/db_rows.h"
#include "core/database/posting_rules.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "models/document_rights.h"
#include "providers/app_provider.h"
#include "services/pdf_invoice_service.h"
#include "services/report_engine.h"
#include "services/sync_service.h"
#include "services/update_notices.h"
#include "services/whatsapp_service.h"
#include "utils/file_size_text.h"
#include "utils/gst_states.h"
#include "utils/money_format.h"
#include "utils/number_field.h"
#include "widgets/message_bar.h"

#include <QTimer>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace zelk {

namespace {

// Missing, invalid and null values all give the fallback. A present but empty string is returned
// as it is, so an order line with an empty quantity does not get the default "1".
QString text(const QVariantMap& map, const char* key, const QString& fallback = QString()) {
  const auto it = map.constFind(QLatin1String(key));
  if (it == map.cend() || !it->isValid() || it->isNull()) return fallback;
  return it->toString();
}

// Reads through text(), so a number that arrives as a string and one that arrives as a numeric
// value are handled alike. Missing or unreadable input counts as 0.
double number(const QVariantMap& map, const char* key) {
  return readTypedNumber(text(map, key).trimmed()).value_or(0.0);
}

// The save outcome of a refusal.
CreateSaleScreenState::SaveOutcome refusal(const QString& message, MessageKind kind) {
  CreateSaleScreenState::SaveOutcome outcome;
  outcome.status = CreateSaleScreenState::SaveOutcome::Status::refused;
  outcome.message = message;
  outcome.messageKind = static_cast<int>(kind);
  return outcome;
}

}  // namespace

CreateSaleScreenState::CreateSaleScreenState(AppProvider& app, SaleEditorInputs inputs, SaleEditorServices services,
                                             QObject* parent)
    : QObject(parent), app_(app), inputs_(std::move(inputs)), services_(std::move(services)) {
  openSynchronously();
}

// The injected clock wins when the caller supplies one. The opening date and time and the moment
// of the follow-up messages all come from here, so replacing the clock moves them together.
QDateTime CreateSaleScreenState::now() const {
  return services_.now ? services_.now() : QDateTime::currentDateTime();
}

QString CreateSaleScreenState::setting(const QString& key) const { return app_.getSetting(key, QString()); }

// No value means that no company is open, which is different from a company whose prefix is empty.
std::optional<QString> CreateSaleScreenState::companyPrefix() const {
  const auto& business = app_.currentBusiness();
  return business ? std::optional<QString>(business->invoicePrefix) : std::nullopt;
}

// The early return matters because ids are compared as optionals: without it, an absent id would
// equal that of a party that has none. The result is a copy, and it is empty when the id is no
// longer among the customers.
std::optional<Party> CreateSaleScreenState::customerById(std::optional<qint64> id) const {
  if (!id) return std::nullopt;
  for (const Party& p : app_.customers()) {
    if (p.id == id) return p;
  }
  return std::nullopt;
}

QString CreateSaleScreenState::fullNumber() const { return billing::joinNumber(draft_.numberPrefix, draft_.number); }

// The order of steps counts. The mode comes first because the document type and loadStored()
// depend on it, and today's date is set before loadStored() because a copy's due date is counted
// from it. Defaults are written before the inputs are read, so that stored values replace them.
// When both an invoice and an online order are given, the invoice decides.
void CreateSaleScreenState::openSynchronously() {
  const QString& label = inputs_.documentLabel;
  if (inputs_.invoice) {
    mode_ = inputs_.saveAsNew ? Mode::saveAsNew : Mode::edit;
  } else {
    mode_ = inputs_.onlineOrder ? Mode::onlineOrder : Mode::newDocument;
  }
  // An edited document keeps its own kind whatever label opened it.
  draft_.type = mode_ == Mode::edit ? inputs_.invoice->type : billing::saleKindForLabel(label);
  draft_.numberPrefix = billing::salePrefix(label, [this](const QString& k) { return setting(k); }, companyPrefix());
  const QDateTime at = now();
  draft_.date = at.date();
  display_.invoiceTime = at.time();
  draft_.dueDate = at.date();
  // The box holds the document's terms, printed at its foot: a new one starts with the
  // company's, which it prints in their place.
  if (const auto& business = app_.currentBusiness()) draft_.notes = business->terms.trimmed();
  // The rate is taken once at opening. The points limit and the points that count both use this
  // copy, so they agree with each other even if the setting changes while the page is open.
  draft_.loyaltyRedeemRate = app_.loyaltyRedeemRate();

  if (mode_ == Mode::newDocument && inputs_.party) {
    const Party& party = *inputs_.party;
    draft_.selectedParty = party;
    draft_.partyName = party.name;
    // A phone of "-" is not copied, so the phone on the bill stays empty instead of showing the
    // dash.
    if (party.phone != QLatin1String("-")) draft_.phone = party.phone;
    if (party.address) draft_.billingAddress = *party.address;
    if (party.shippingAddress) draft_.shippingAddress = *party.shippingAddress;
  } else if (mode_ == Mode::onlineOrder) {
    loadOnlineOrder(*inputs_.onlineOrder);
  } else if (inputs_.invoice) {
    loadStored(*inputs_.invoice);
  }
  // The draft keeps at least one row, so a document that brought no lines still has one to type
  // in.
  if (draft_.rows.empty()) draft_.rows.emplace_back();
  // A new document (or one stored without a godown) names the company's default godown.
  if (draft_.godown.isEmpty()) draft_.godown = billing::defaultGodown(app_.godowns());
}

// Copies the order's texts into the draft without touching the catalogue; load() links the rows to
// items and finds the customer later. The company terms placed in the notes at opening are
// replaced by the order's number and notes.
void CreateSaleScreenState::loadOnlineOrder(const QVariantMap& order) {
  draft_.partyName = text(order, "customerName");
  draft_.phone = text(order, "customerPhone");
  QString address = text(order, "deliveryAddress");
  const QString pincode = text(order, "pincode");
  if (!pincode.isEmpty()) address += QStringLiteral(" (PIN: ") + pincode + ")";
  draft_.billingAddress = address;
  draft_.shippingAddress = address;
  draft_.notes = (QStringLiteral("Online Order #") + text(order, "orderNo") + "\n" + text(order, "notes")).trimmed();
  const double charge = number(order, "deliveryCharge");
  // A delivery charge that is missing, unreadable, zero or negative leaves the freight field
  // untouched.
  if (charge > 0) draft_.freight = fixedDecimals(charge, 2);
  const QVariant items = order.value(QStringLiteral("items"));
  if (items.typeId() == QMetaType::QVariantList || items.typeId() == QMetaType::QStringList) {
    for (const QVariant& entry : items.toList()) {
      const QVariantMap line = entry.toMap();
      billing::BillRowData row;
      row.name = text(line, "name");
      row.qty = text(line, "quantity", QStringLiteral("1"));
      row.unit = text(line, "unit", QStringLiteral("Pcs"));
      // The tax rate has to be read before the price below, because the conversion to the bill's
      // price mode takes it as an argument. A line without a rate counts as 0 percent.
      row.taxRate = number(line, "taxRate");
      // The store shows the catalogue price, which includes GST.
      row.rate = fixedDecimals(
          billing::itemRateInBillMode(number(line, "price"), row.taxRate, draft_.priceIncludesTax), 2);
      row.priceIncludesTax = draft_.priceIncludesTax;
      row.recalculate();
      draft_.rows.push_back(row);
    }
  }
  // Only this exact payment method opens the bill as paid, with the order's grand total as the
  // amount received. Any other value, or none, opens it as credit with 0 received.
  if (text(order, "paymentMethod") == QLatin1String("ONLINE_UPI")) {
    draft_.isCashSale = true;
    draft_.isReceived = true;
    draft_.received = fixedDecimals(number(order, "grandTotal"), 2);
    draft_.paymentType = QStringLiteral("UPI / Online");
  } else {
    draft_.isCashSale = false;
    draft_.isReceived = false;
    draft_.received = QStringLiteral("0");
    draft_.paymentType = QStringLiteral("Credit (COD)");
  }
}

// Serves both an edit and a copy. Only an edit takes over the identity: stored_, the id, the date,
// the time and the number. Because save() decides between update and create by stored_, a copy
// must leave it empty; it keeps today's date and gets its number from load().
void CreateSaleScreenState::loadStored(const Invoice& stored) {
  if (mode_ == Mode::edit) {
    stored_ = stored;
    draft_.id = stored.id;
    // The stored date may carry a time after the day, so only its first ten characters are parsed.
    // If they are no valid date, the draft keeps the day set at opening.
    if (const QDate date = QDate::fromString(stored.date.left(10), Qt::ISODate); date.isValid()) draft_.date = date;
    // A stored document shows its own time, not the time the edit was opened.
    if (const QTime time = storedTimeOfDay(stored.time, stored.date); time.isValid()) display_.invoiceTime = time;
    // This is the whole stored number, prefix included, until load() splits it. The two parts must
    // join to the same text again, since save() compares fullNumber() with the stored number.
    draft_.number = stored.invoiceNumber;  // split by the loader
    if (stored.isCancelled) openingNotice_ = QString::fromLatin1(kCancelledMessage);
  }
  draft_.partyName = stored.partyName;
  if (stored.partyPhone) draft_.phone = *stored.partyPhone;
  if (stored.billingAddress) draft_.billingAddress = *stored.billingAddress;
  if (stored.shippingAddress) draft_.shippingAddress = *stored.shippingAddress;

  // The library's restore rules: what saved unchanged stores the same record.
  billing::StoredBill bill = billing::loadStoredBill(stored, app_.items());
  draft_.rows = std::move(bill.rows);
  draft_.priceIncludesTax = bill.priceIncludesTax;
  draft_.notes = bill.notes;
  draft_.billDescription = bill.billDescription;
  draft_.vehicle = bill.vehicle;
  // The tag stands for points this very bill redeemed: a copy redeemed none.
  if (mode_ == Mode::edit && stored.type == InvoiceType::sale) draft_.keptLoyaltyTag = bill.loyaltyTag;
  draft_.billDiscountAmount = bill.billDiscountAmount;
  draft_.freight = bill.freight;
  draft_.freightGstOption = bill.freightGstOption;
  draft_.additionalCharges = bill.additionalCharges;
  draft_.otherCharges = bill.otherCharges;
  draft_.roundOffEnabled = bill.roundOffEnabled;
  draft_.isCashSale = bill.isCashSale;
  draft_.isReceived = bill.isReceived;
  draft_.received = bill.received;
  draft_.paymentType = bill.paymentType;
  // For a type that takes no payment, an amount found on the stored record is carried separately
  // in heldPayment. save() sets it to 0 after a successful write, so the same money is not handed
  // over twice.
  if (mode_ == Mode::edit && !posting::takesPayment(stored.type)) draft_.heldPayment = stored.paidAmount;
  // A part paid was typed once: editing the rows keeps it instead of marking the bill paid in full.
  receivedTyped_ = bill.isReceived && stored.balanceDue > posting::kPaidThreshold;
  draft_.poNumber = bill.poNumber;
  draft_.poDate = bill.poDate;
  draft_.referenceNo = bill.referenceNo;
  draft_.freightSac = bill.freightSac;
  draft_.godown = bill.godown;
  if (mode_ == Mode::edit) {
    // As stored: a document kept without terms or due date shows none and is saved without.
    draft_.paymentTerms = bill.paymentTerms;
    draft_.dueDate = bill.dueDate;
  } else if (bill.dueDate) {
    // A copy is dated today and falls due as many days later as the original did.
    const QDate storedDay = readFlexibleDate(stored.date).value_or(QDateTime()).date();
    draft_.paymentTerms = bill.paymentTerms;
    // A bill dated the 1st and due on the 16th has 15 days, so a copy made on the 20th falls due
    // 15 days after the 20th. If the original's date cannot be read, the copy is due on its own
    // date. An original without a due date does not reach this branch, and the copy keeps the due
    // date given at opening, which is today.
    draft_.dueDate = storedDay.isValid() ? draft_.date.addDays(storedDay.daysTo(*bill.dueDate)) : draft_.date;
  }
  loadAttachments(stored);
}

// A failed read does not stop the document from opening. The reason is kept in attachmentProblem_
// as a text for the user, and the attachments are marked unread. A record without an id has no
// stored files to ask for.
void CreateSaleScreenState::loadAttachments(const Invoice& stored) {
  if (!stored.id) return;
  try {
    attachments_.open(app_.documentAttachments(*stored.id, true), mode_ != Mode::edit);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error reading the bill's attachments: "), e);
    // Not read, so not shown: an edit then leaves the stored files as they are.
    attachments_.markUnread();
    attachmentProblem_ =
        QStringLiteral("The files attached to this bill could not be read: ") + QString::fromUtf8(e.what());
  }
}

// Asks for the next number under the label's prefix and splits it into the two fields the page
// edits. On failure the draft holds the prefix and an empty number, and numberProblem_ keeps the
// reason; save() shows that text if the number is still empty then.
void CreateSaleScreenState::fetchNextNumber() {
  const QString prefix =
      billing::salePrefix(inputs_.documentLabel, [this](const QString& k) { return setting(k); }, companyPrefix());
  // Cleared first, so that the reason of an earlier failure does not outlive a successful read.
  numberProblem_.reset();
  try {
    const billing::NumberParts parts = billing::splitNextNumber(app_.getNextInvoiceNumber(prefix), prefix);
    draft_.numberPrefix = parts.prefix;
    draft_.number = parts.number;
  } catch (const std::exception& e) {
    // No guess: a number made up here could be one another document carries. The field stays
    // empty for the user to type one.
    debugLog(QStringLiteral("Error fetching the next bill number: "), e);
    draft_.numberPrefix = prefix;
    draft_.number.clear();
    numberProblem_ = QStringLiteral("The next number could not be read: ") + QString::fromUtf8(e.what()) +
                     QStringLiteral(". Type the number before saving.");
  }
}

// Completes what the constructor began and runs once; resetNewInvoice() clears loaded_ to let it
// run again. The party is settled before the supply state, which is derived from it, and the
// fingerprint is taken last so that nothing the opening itself fills in counts as a change by the
// user.
void CreateSaleScreenState::load() {
  if (loaded_) return;
  const auto& business = app_.currentBusiness();
  if (mode_ == Mode::edit) {
    const QString companyCandidate = business ? business->invoicePrefix : QStringLiteral("INV-");
    const billing::NumberParts parts = billing::splitStoredNumber(
        inputs_.invoice->invoiceNumber, {draft_.numberPrefix, companyCandidate, QStringLiteral("INV-")});
    draft_.numberPrefix = parts.prefix;
    draft_.number = parts.number;
  }
  if (inputs_.invoice) openPaymentAccount(*inputs_.invoice);
  // The party is looked up afresh by id in the current customer list. If it is no longer there, no
  // customer is selected, while the name, phone and addresses loaded from the bill remain.
  if (inputs_.invoice) draft_.selectedParty = customerById(inputs_.invoice->partyId);

  if (mode_ == Mode::onlineOrder) {
    const QVariantMap& order = *inputs_.onlineOrder;
    if (!draft_.selectedParty) {
      const QString digits = db_rows::digitsOf(text(order, "customerPhone"));
      const QString name = text(order, "customerName").trimmed().toLower();
      for (const Party& customer : app_.customers()) {
        // Phones match when one ends with the other, so "98765" matches "9198765" and a leading
        // country code on either side does no harm. Both must hold digits: every text ends with
        // the empty one, so without those checks a customer without a phone would match any order.
        // The first customer in list order that fits by phone or by exact name is taken.
        const QString own = db_rows::digitsOf(customer.phone);
        const bool phoneMatches =
            !digits.isEmpty() && !own.isEmpty() && (own == digits || own.endsWith(digits) || digits.endsWith(own));
        if (phoneMatches || (!name.isEmpty() && customer.name.trimmed().toLower() == name)) {
          draft_.selectedParty = customer;
          break;
        }
      }
    }
    for (billing::BillRowData& row : draft_.rows) {
      // Rows that already have an item or carry no name are skipped. A name the catalogue does not
      // know stays on the bill as plain text.
      if (row.item || row.name.trimmed().isEmpty()) continue;
      const std::optional<Item> item = billing::itemNamed(row.name, app_.items());
      if (!item) continue;
      row.item = item;
      billing::completeRowFromItem(row);
      if (row.unit.isEmpty()) row.unit = item->unit;
      // The catalogue's rate only fills in for a rate that is still 0. The row's amounts were
      // computed before this, so it is recalculated after the change.
      if (row.taxRate == 0 && item->taxRate > 0) row.taxRate = item->taxRate;
      row.recalculate();
    }
  }

  if (mode_ != Mode::edit) fetchNextNumber();
  {
    const Party* party = draft_.selectedParty ? &*draft_.selectedParty : nullptr;
    const Business* company = business ? &*business : nullptr;
    draft_.stateOfSupply = inputs_.invoice ? billing::openedSupplyState(*inputs_.invoice, party, company)
                                           : billing::followedSupplyState(party, company);
  }
  if (mode_ == Mode::newDocument) {
    // This setting takes precedence over a given party: with it on, even a document opened for a
    // customer starts as a cash sale. No received amount is written here, because recalculateAll()
    // below can fill it from the total.
    if (setting(QStringLiteral("tx_cash_sale_by_default")) == QLatin1String("true")) {
      draft_.isCashSale = true;
      draft_.paymentType = QStringLiteral("Cash");
      draft_.isReceived = true;
    } else if (inputs_.party) {
      draft_.isCashSale = false;
      draft_.paymentType = QStringLiteral("Credit");
      draft_.isReceived = false;
      draft_.received = QStringLiteral("0");
    }
  }
  fitPaymentAccount();
  emit rowsReset();
  loaded_ = true;
  // A stored document keeps its stored paid amount: the opening never marks a partly paid
  // cash bill as fully paid.
  if (inputs_.invoice) {
    recalculateBill();
    emit changed();
  } else {
    recalculateAll();
  }
  // Must stay behind every step that alters the draft; otherwise a page just opened would already
  // report unsaved changes.
  savedFingerprint_ = fingerprint();
}

// Renders the draft as the record a save would build, so a change that is typed and then undone
// gives the same text again. The bank account, the lines, the time shown on the page and the
// attachments are added explicitly, so that a change in one of them is noticed as well.
std::string CreateSaleScreenState::fingerprint() const {
  const Invoice doc = billing::buildSaleInvoice(draft_, app_.items());
  RowMap all = doc.toMap();
  if (doc.bankAccountId) all["bankAccountId"] = *doc.bankAccountId;
  for (const InvoiceItem& line : doc.items) all["lines"].push_back(line.toMap());
  all["invoiceTime"] = formatTimeOfDay(display_.invoiceTime).toStdString();
  all["files"] = attachments_.signature();
  return all.dump();
}

// Before load() has finished there is no fingerprint to compare with, so the document counts as
// unmodified.
bool CreateSaleScreenState::isModified() const { return loaded_ && fingerprint() != savedFingerprint_; }

// recalculateBill() returns an amount when the received field should follow the bill. It is taken
// over only if the user has not typed one, and the totals are then computed once more because the
// received amount is one of their inputs.
void CreateSaleScreenState::recalculateAll() {
  if (const auto received = recalculateBill(); received && !receivedTyped_) {
    draft_.received = *received;
    totals_ = billing::computeTotals(draft_.rows, billInputs());
  }
  emit changed();
}

// The payment type changes in every case, but the tick and the amount only while no received
// amount was typed. For example, 400 typed as received stays 400 when the bill is switched to
// credit.
void CreateSaleScreenState::setCashSale(bool cash) {
  draft_.isCashSale = cash;
  draft_.paymentType = cash ? QStringLiteral("Cash") : QStringLiteral("Credit");
  if (!receivedTyped_) {
    draft_.isReceived = cash;
    draft_.received = cash ? fixedDecimals(totals_.grandTotal, 0) : QStringLiteral("0");
  }
  recalculateAll();
}

void CreateSaleScreenState::setGodown(const QString& godown) {
  draft_.godown = godown;
  emit changed();
}

QStringList CreateSaleScreenState::godownChoices() const {
  return billing::godownChoices(app_.godowns(), draft_.godown);
}

// Finds the query anywhere in the name, phone or GSTIN, ignoring case, and keeps the order of the
// list. An empty query returns everyone. The query is not trimmed, so a single space finds only
// entries that contain a space.
std::vector<Party> CreateSaleScreenState::filterCustomers(const std::vector<Party>& customers,
                                                          const QString& query) {
  if (query.isEmpty()) return customers;
  const QString needle = query.toLower();
  std::vector<Party> matches;
  for (const Party& party : customers) {
    if (party.name.toLower().contains(needle) || party.phone.toLower().contains(needle) ||
        (party.gstin && party.gstin->toLower().contains(needle)))
      matches.push_back(party);
  }
  return matches;
}

// Points belong to one customer, so a redemption must not survive a change of party. The totals
// are not updated here; callers recalculate once they have made their other changes.
void CreateSaleScreenState::dropRedemption() {
  draft_.redeemLoyalty = false;
  draft_.redeemPoints.clear();
}

// Choosing the same customer again keeps a redemption already entered, while another customer
// drops it. With makeCredit false the cash or credit choice stays as it was. The recalculation
// comes last because the new supply state can change which tax heads the lines use.
void CreateSaleScreenState::chooseCustomer(const Party& party, bool makeCredit) {
  const bool sameParty = draft_.selectedParty && draft_.selectedParty->id == party.id;
  if (!sameParty) dropRedemption();
  draft_.selectedParty = party;
  if (makeCredit) {
    draft_.isCashSale = false;
    draft_.paymentType = QStringLiteral("Credit");
  }
  draft_.partyName = party.name;
  draft_.phone = party.phone;
  // The addresses follow the customer, so a bill never carries the previous customer's.
  draft_.billingAddress = party.address.value_or(QString());
  draft_.shippingAddress = party.shippingAddress.value_or(QString());
  draft_.stateOfSupply = followedSupplyState(party);
  recalculateAll();
}

// Passes null for a missing party or company, the form in which the billing rule expects an
// absence.
QString CreateSaleScreenState::followedSupplyState(const std::optional<Party>& party) const {
  const auto& business = app_.currentBusiness();
  return billing::followedSupplyState(party ? &*party : nullptr, business ? &*business : nullptr);
}

// Beyond removing the party, this turns the bill into a cash sale with the received box ticked.
// The amount then follows the total unless the user typed one.
void CreateSaleScreenState::chooseWalkIn() {
  dropRedemption();
  draft_.selectedParty.reset();
  draft_.isCashSale = true;
  draft_.paymentType = QStringLiteral("Cash");
  draft_.isReceived = true;
  draft_.partyName.clear();
  draft_.phone.clear();
  draft_.billingAddress.clear();
  draft_.shippingAddress.clear();
  draft_.stateOfSupply = followedSupplyState(std::nullopt);
  recalculateAll();
}

// Unlike chooseWalkIn(), this leaves the cash or credit choice, the payment type and the received
// box as they are.
void CreateSaleScreenState::clearParty() {
  dropRedemption();
  draft_.selectedParty.reset();
  draft_.partyName.clear();
  draft_.phone.clear();
  draft_.billingAddress.clear();
  draft_.stateOfSupply = followedSupplyState(std::nullopt);
  recalculateAll();
}

// Replacing the inputs drops the party, invoice or order the page was opened with and keeps only
// the label. stored_ has to be emptied so that the next save creates a document, and loaded_ has
// to be false before load() is called, or load() would return at once without a number or a new
// fingerprint.
void CreateSaleScreenState::resetNewInvoice() {
  // Exactly what a new editor of the label opens with: nothing of the last document, its party,
  // its payment or the page's choices stays, and the next save creates a document of the label.
  inputs_ = SaleEditorInputs{inputs_.documentLabel};
  draft_ = billing::SaleDraft{};
  totals_ = billing::BillTotals{};
  display_ = Display{};
  stored_.reset();
  openingNotice_.reset();
  numberProblem_.reset();
  attachments_.clear();
  attachmentProblem_.reset();
  receivedTyped_ = false;
  loaded_ = false;
  openSynchronously();
  load();
  emit columnsChanged();
}

// Every refusal returns before anything is written, so the user can correct the draft and save
// again. The checks run from rights and cancelled state through the number and the typed fields to
// the sale rules, and the first one that fails supplies the message.
CreateSaleScreenState::SaveOutcome CreateSaleScreenState::save(SaveAction saveAction) {
  // A second call while a save is still running gets the busy status and changes nothing, so one
  // document cannot be stored twice by a repeated click.
  if (isSaving_) {
    SaveOutcome busy;
    busy.status = SaveOutcome::Status::busy;
    return busy;
  }
  isSaving_ = true;
  // Clears the flag on every way out, the many early returns and an exception included. Without
  // it, one refused save would leave the page busy for good.
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{isSaving_};

  // Fixed here because stored_ is assigned further down, after which a new document could no
  // longer be told from an updated one. The messages and the follow-ups still need the answer from
  // before the save.
  const bool updating = stored_.has_value();
  const QString action = (updating ? QStringLiteral("Edit ") : QStringLiteral("Create ")) + billing::saleKindName(draft_.type);
  if (!app_.canAccess(rightsModuleFor(draft_.type), updating ? QStringLiteral("edit") : QStringLiteral("create"))) {
    SaveOutcome denied = refusal(accessDeniedMessage(action), MessageKind::Error);
    denied.deniedAction = action;
    return denied;
  }
  if (updating && stored_->isCancelled) return refusal(QString::fromLatin1(kCancelledMessage), MessageKind::Blocking);

  // A stored document may keep a number that was only its prefix; a new one needs a number.
  if (draft_.number.trimmed().isEmpty() && (!updating || fullNumber() != stored_->invoiceNumber))
    return refusal(numberProblem_.value_or(QString::fromLatin1(kNoNumberMessage)), MessageKind::Error);
  // Nothing is written over a number field that holds no number it may.
  if (const auto bad = billing::billFieldProblem(draft_.rows, draft_.billInputs()))
    return refusal(bad->message, MessageKind::Error);

  // The received field stays as the user left it: a stored partly paid bill keeps its amount.
  recalculateBill();
  const std::vector<Item>& catalogue = app_.items();
  billing::SaleSaveSettings checks;
  checks.stopSaleOnNegativeStock = setting(QStringLiteral("stop_sale_negative_stock")) == QLatin1String("true");
  checks.blockNewItems = setting(QStringLiteral("block_new_items_txn")) == QLatin1String("true");
  checks.blockNewParties = setting(QStringLiteral("block_new_parties_txn")) == QLatin1String("true");
  if (const auto block = billing::saleSaveBlock(draft_, catalogue, checks, updating ? &*stored_ : nullptr)) {
    // The block arrives as a finished message, so its kind is found by comparing the text. A bill
    // without a named row is shown as an ordinary error, other blocks as blocking ones.
    const bool noRow = *block == QLatin1String(billing::kNoNamedRowMessage);
    return refusal(*block, noRow ? MessageKind::Error : MessageKind::Blocking);
  }

  // The document carries only the points that will really be deducted.
  billing::SaleDraft counted = draft_;
  // Written to the copy only, so the redeem field keeps what was typed. If 500 is typed and 300
  // may be redeemed, the record carries 300 while the page still holds 500.
  counted.redeemPoints = billInputs().redeemPoints;
  counted.paymentAccount = paymentAccount();  // the account the page shows, as the books have it now
  Invoice record = billing::buildSaleInvoice(counted, catalogue);
  record.time = formatTimeOfDay(display_.invoiceTime);
  record.attachments = attachments_.toStore();
  // A customer's sale redeems and earns its points with the bill, in one transaction.
  const std::optional<Party>& party = draft_.selectedParty;
  std::optional<AppProvider::SalePoints> points;
  // The value is passed for a registered customer's sale even when 0 points are redeemed, because
  // the sale can still earn some. Other document types and unregistered parties pass none.
  if (party && party->id && record.type == InvoiceType::sale) points = AppProvider::SalePoints{totals_.redeemedPoints};
  try {
    if (updating) {
      record.id = stored_->id;
      // The page shows the day only: a stored moment of that day stays as it was.
      if (stored_->date.size() > 10 && stored_->date.left(10) == record.date) record.date = stored_->date;
      app_.updateInvoice(record, *stored_, points);
    } else {
      record.id = app_.createInvoice(record, points);
    }
  } catch (const std::exception& e) {
    // Neither stored_ nor the draft has been touched at this point, so another attempt takes the
    // same path as this one.
    debugLog(QStringLiteral("Error saving bill: "), e);
    return refusal(QStringLiteral("Error: ") + QString::fromUtf8(e.what()), MessageKind::Error);
  }

  // What older books held on an order went to the party as its advance with this save.
  if (draft_.heldPayment > 0) {
    // The draft and the record in memory are brought in line with that: nothing is held any more
    // and the whole total is due. Left in place, the amount would be passed on again by the next
    // save.
    draft_.heldPayment = 0;
    record.paidAmount = 0;
    record.balanceDue = record.grandTotal;
  }
  // Stored: from here a save updates this document, whatever fails after it.
  if (record.id && record.attachments) {
    // The list is read back so that the next save starts from the files as stored. The bill itself
    // is already written, so a failure here is only logged and must not turn the result into a
    // refusal.
    try {
      attachments_.noteStored(app_.documentAttachments(*record.id, false));
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Error reading the bill's attachments: "), e);
    }
    record.attachments = attachments_.toStore();
  }
  // From here on the page edits an existing document. The new fingerprint makes the saved state
  // the one that isModified() compares with.
  stored_ = record;
  draft_.id = record.id;
  savedFingerprint_ = fingerprint();
  SaveOutcome outcome;
  outcome.status = SaveOutcome::Status::saved;
  outcome.document = record;
  outcome.updated = updating;
  const QString kind = billing::saleKindName(record.type);
  outcome.message = saveAction == SaveAction::saveAndNew
                        ? kind + ' ' + record.invoiceNumber + QStringLiteral(" saved! Creating new ") + kind.toLower() +
                              QStringLiteral("...")
                        : kind + ' ' + record.invoiceNumber + (updating ? " updated" : " saved") +
                              QStringLiteral(" successfully!");
  outcome.messageKind = static_cast<int>(MessageKind::Success);


  FollowUps values;
  values.business = app_.currentBusiness();
  values.document = record;
  values.document.attachments.reset();  // the notices send the bill, not the files kept with it
  values.theme = app_.selectedPrintTheme();
  values.newDocument = !updating;
  if (!updating && inputs_.onlineOrder && mode_ == Mode::onlineOrder) {
    // The order's id is preferred and its number stands in when the id is empty. Both stay empty
    // for an edit, so the order's status is reported only when the order first becomes a bill.
    values.orderId = text(*inputs_.onlineOrder, "id");
    if (values.orderId.isEmpty()) values.orderId = text(*inputs_.onlineOrder, "orderNo");
    // Only the company's own store; without its phone there is none.
    if (values.business) values.storeId = db_rows::digitsOf(values.business->phone.trimmed());
  }
  // Automatic messages go to a registered party's stored phone, never to a typed number.
  if (party && party->id) values.registeredPartyPhone = party->phone;
  // One moment serves all follow-ups: it becomes both the id and the timestamp of the message
  // history entry.
  values.at = now();
  // After the save has returned, on the copied values; the page may be gone by then.
  QTimer::singleShot(0, &app_, [values, app = &app_, services = services_] { runFollowUps(values, *app, services); });
  return outcome;
}

// Uses nothing of the screen state, which may be destroyed by now. The timer that starts it has
// the app as its context, so it does not run after the app is gone. Each step catches its own
// exceptions, so a failed order status does not hold back the message to the customer.
void CreateSaleScreenState::runFollowUps(const FollowUps& values, AppProvider& app, const SaleEditorServices& services) {
  const Invoice& doc = values.document;
  // Both ids are needed; without a company phone there is no store id and the order's status is
  // left alone.
  if (!values.orderId.isEmpty() && !values.storeId.isEmpty()) {
    try {
      SyncService& sync = services.sync ? *services.sync : SyncService::instance();
      sync.updateStoreOrderStatus(values.orderId, QStringLiteral("CONVERTED_TO_SALE"), values.storeId, std::nullopt,
                                  [](bool) {});
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Error updating order status: "), e);
    }
  }
  {
    // A setting that was never stored is passed on as no value, so the rule can tell it from an
    // empty one. When the rule says no, everything below is skipped, the rating call included.
    const auto sendUpdate = app.settings().constFind(QString::fromLatin1(kSendUpdateMessageKey));
    if (!sendsNoticeOnSave(!values.newDocument,
                           sendUpdate == app.settings().cend() ? std::nullopt : std::optional<QString>(*sendUpdate)))
      return;
  }

  try {
    WhatsAppService::Dependencies deps;
    // The service's callbacks hold the app by reference, and a copy of the service lives on in
    // logOutcome. The app must therefore outlive any answer that is still pending.
    deps.setting = [&app](const QString& key) -> std::optional<QString> {
      const auto it = app.settings().constFind(key);
      if (it == app.settings().cend()) return std::nullopt;
      return it.value();
    };
    deps.writeSetting = [&app](const QString& key, const QString& value) { return app.updateSetting(key, value); };
    deps.transport = services.whatsapp;
    const WhatsAppService whatsapp(deps);
    const QString businessName = values.business ? values.business->name : QStringLiteral("My Business");
    const QString businessPhone = values.business ? values.business->phone : QString();
    const QString& phone = values.registeredPartyPhone;
    // The history holds what really went to the party, once its answer is in; a skipped
    // message leaves no entry.
    auto logOutcome = [whatsapp, doc, phone, at = values.at](const WhatsAppDispatchResult& result) {
      // The callback works on its own copies of the service, the bill and the phone, since the
      // answer may come after this function has returned. A failed message is still recorded, with
      // isSent false.
      if (result.party == WhatsAppSendOutcome::skipped) return;
      WhatsAppMessage entry;
      entry.id = QString::number(at.toMSecsSinceEpoch());
      entry.partyName = doc.partyName;
      entry.partyPhone = phone;
      entry.messageText = result.text;
      entry.invoiceNumber = doc.invoiceNumber;
      entry.invoiceAmount = doc.grandTotal;
      entry.timestamp = at.time().toString(QStringLiteral("h:mm AP"));
      entry.isSent = result.party == WhatsAppSendOutcome::sent;
      whatsapp.logSentMessage(entry);
    };
    if (doc.type == InvoiceType::sale) {
      // Stays empty when there is no company or the PDF cannot be made. The notice is then sent
      // all the same, without a file name.
      QByteArray pdf;
      if (values.business) {
        try {
          pdf = services.pdf ? services.pdf(*values.business, doc, values.theme)
                             : PdfInvoiceService::generateTaxInvoicePdf(*values.business, doc, values.theme);
        } catch (const std::exception& e) {
          debugLog(QStringLiteral("Could not generate PDF for auto WhatsApp: "), e);
        }
      }
      whatsapp.sendInvoiceNotification(businessName, doc.invoiceNumber, doc.partyName, phone, doc.balanceDue,
                                       doc.grandTotal, businessPhone, pdf,
                                       pdf.isEmpty() ? QString() : PdfInvoiceService::sharedFileName(doc), logOutcome);
    } else if (doc.type == InvoiceType::estimate) {
      whatsapp.sendEstimateNotification(businessName, businessPhone, doc.invoiceNumber, doc.partyName, phone,
                                        doc.grandTotal, logOutcome);
    } else if (doc.type == InvoiceType::saleReturn) {
      whatsapp.sendSaleReturnNotification(businessName, businessPhone, doc.invoiceNumber, doc.partyName, phone,
                                          doc.grandTotal, logOutcome);
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("WhatsApp auto-send background error: "), e);
  }
  if (services.rating && values.newDocument) services.rating();
}

// ---- Loyalty points that count -----------------------------------------------------------

double CreateSaleScreenState::countedRedeemPoints(double itemsTotal) const {
  // Points count only with redemption switched on and a customer who has an id; without an id
  // there is no account to deduct from.
  const std::optional<Party>& party = draft_.selectedParty;
  if (!draft_.redeemLoyalty || !party || !party->id) return 0;
  double points = readTypedNumber(draft_.redeemPoints.trimmed()).value_or(0.0);
  // The bill cannot be reduced by more than its items are worth. With items of 105 and 2 per
  // point, 52.5 is floored to 52, so 80 typed points become 52 before the app applies its own
  // limit for the customer.
  if (draft_.loyaltyRedeemRate > 0) points = std::min(points, std::floor(itemsTotal / draft_.loyaltyRedeemRate));
  return app_.redeemablePoints(*party->id, points);
}

// Gives the draft's inputs with the typed points replaced by those that really count. Only named
// rows add to the items total, and their totals must be up to date, which recalculateBill()
// ensures with its first pass.
billing::BillInputs CreateSaleScreenState::billInputs() const {
  billing::BillInputs in = draft_.billInputs();
  if (!in.redeemLoyalty) return in;
  double itemsTotal = 0;
  for (const billing::BillRowData& row : draft_.rows)
    if (row.isNamed()) itemsTotal += row.total;
  in.redeemPoints = shortestDecimal(countedRedeemPoints(itemsTotal));
  return in;
}

// Without a redemption one pass is enough. With one, the first pass brings the row totals up to
// date and the second applies the points capped by those totals. The returned amount then comes
// from the second pass, so it reflects the reduced bill.
std::optional<QString> CreateSaleScreenState::recalculateBill() {
  // The lines' heads follow the place of supply, which may have changed since the last pass.
  draft_.interState = supplyPlace().interState;
  const billing::BillInputs typed = draft_.billInputs();
  std::optional<QString> received = billing::recalculateAll(draft_.rows, typed, &totals_);
  if (!typed.redeemLoyalty) return received;
  // The rows are current now, so the points can be held to what they are worth.
  return billing::recalculateAll(draft_.rows, billInputs(), &totals_);
}

// ---- Document details --------------------------------------------------------------------

const QStringList& CreateSaleScreenState::paymentTermChoices() {
  // choosePaymentTerms() compares these exact texts. A term added here also needs its number of
  // days there, or it would fall due on the invoice date.
  static const QStringList terms{"Due on Receipt", "Net 15", "Net 30", "Net 60"};
  return terms;
}

// The due date is moved first, because the rule needs the old invoice date as well as the new one.
// An invalid date is ignored and nothing is emitted.
void CreateSaleScreenState::setInvoiceDate(const QDate& date) {
  if (!date.isValid()) return;
  draft_.dueDate = billing::movedDueDate(draft_.dueDate, draft_.date, date);
  draft_.date = date;
  emit changed();
}

void CreateSaleScreenState::setInvoiceTime(const QTime& time) {
  if (!time.isValid()) return;
  display_.invoiceTime = time;
  emit changed();
}

// "Net 15" on a bill dated the 5th gives the 20th. "Due on Receipt" and any unknown term give 0
// days, so the bill is due on its own date. setDueDate() does not change the term in return.
void CreateSaleScreenState::choosePaymentTerms(const QString& term) {
  int days = 0;
  if (term == QLatin1String("Net 15")) days = 15;
  else if (term == QLatin1String("Net 30")) days = 30;
  else if (term == QLatin1String("Net 60")) days = 60;
  draft_.paymentTerms = term;
  draft_.dueDate = draft_.date.addDays(days);
  emit changed();
}

void CreateSaleScreenState::setDueDate(const QDate& date) {
  if (!date.isValid()) return;
  draft_.dueDate = date;
  emit changed();
}

// A state the GST list knows is stored in the list's spelling. Anything else is kept as typed,
// only trimmed, so the input is not lost.
void CreateSaleScreenState::setStateOfSupply(const QString& state) {
  const QString spelled = gst::canonicalStateName(state);
  draft_.stateOfSupply = spelled.isEmpty() ? state.trimmed() : spelled;
  emit changed();
}

// A state outside the standard list, perhaps from an older bill, is added at the end so that the
// field can still show it.
QStringList CreateSaleScreenState::stateOfSupplyChoices() const {
  QStringList choices = gst::stateChoiceNames();
  if (!draft_.stateOfSupply.isEmpty() && !choices.contains(draft_.stateOfSupply)) choices << draft_.stateOfSupply;
  return choices;
}

// Fills a throwaway invoice with just the type, GSTIN, state and stored notes and asks the report
// engine. The page thus uses the same rule for inter-state supply as the reports. Without a
// company, the seller's GSTIN and state are passed as empty.
SupplyPlace CreateSaleScreenState::supplyPlace() const {
  Invoice probe;
  probe.type = draft_.type;
  if (draft_.selectedParty) probe.partyGstin = draft_.selectedParty->gstin;
  probe.stateOfSupply = draft_.stateOfSupply;
  if (stored_) probe.notes = stored_->notes;
  const auto& home = app_.currentBusiness();
  return ReportEngine::placeOfSupply(home ? home->gstin.value_or(QString()) : QString(), home ? home->state : QString(), probe);
}

QString CreateSaleScreenState::supplyTaxText() const {
  const SupplyPlace place = supplyPlace();
  const QString where = place.label.isEmpty() ? QStringLiteral("a state not on record") : place.label;
  return (place.interState ? QStringLiteral("IGST · inter-state supply to ")
                           : QStringLiteral("CGST + SGST · intra-state supply in ")) + where;
}

void CreateSaleScreenState::setPoDate(const QDate& date) {
  if (!date.isValid()) return;
  draft_.poDate = date;
  emit changed();
}

void CreateSaleScreenState::setBillingAddress(const QString& address) {
  draft_.billingAddress = address;
  emit changed();
}

// ---- Totals panel ------------------------------------------------------------------------

bool CreateSaleScreenState::takesPayment() const { return posting::takesPayment(draft_.type); }

bool CreateSaleScreenState::offersLoyalty() const {
  const std::optional<Party>& party = draft_.selectedParty;
  return draft_.type == InvoiceType::sale && app_.getBoolSetting(QStringLiteral("loyalty_enabled"), true) && party &&
         party->loyaltyPoints > 0;
}

// The smaller of what the items can absorb and what the customer holds, in whole points. With
// 320.7 points held and 0.5 per point, items of 100 allow 200 points and items of 250 allow 320.
// Without a positive rate the division is skipped and only the holding counts.
double CreateSaleScreenState::redeemPointsLimit() const {
  const double held = draft_.selectedParty ? std::max(0.0, draft_.selectedParty->loyaltyPoints) : 0.0;
  const double rate = draft_.loyaltyRedeemRate;
  if (!(rate > 0)) return std::floor(held);
  return std::max(0.0, std::min(std::floor(totals_.itemsTotalAmount / rate), std::floor(held)));
}

// Returns the minimum itself, not the shortfall: with 60 points held and 100 needed the result is
// 100. No value means either that the customer has enough or that no customer is chosen.
std::optional<double> CreateSaleScreenState::loyaltyPointsNeeded() const {
  const double least = app_.loyaltyMinRedeemPoints();
  if (!draft_.selectedParty || draft_.selectedParty->loyaltyPoints >= least) return std::nullopt;
  return least;
}

QString CreateSaleScreenState::loyaltyOfferText() const {
  const QString held = fixedDecimals(draft_.selectedParty ? draft_.selectedParty->loyaltyPoints : 0.0, 0);
  if (const auto needed = loyaltyPointsNeeded())
    return QStringLiteral("★ Loyalty Pts: %1 avail, %2 needed to redeem").arg(held, fixedDecimals(*needed, 0));
  return QStringLiteral("★ Redeem Loyalty Pts (") + held + QStringLiteral(" avail)");
}

// Switching on is turned into off while the customer is below the minimum. Otherwise the field
// starts with the most that can be redeemed, which the user may then lower.
void CreateSaleScreenState::setRedeemLoyalty(bool on) {
  if (on && loyaltyPointsNeeded()) on = false;
  draft_.redeemLoyalty = on;
  draft_.redeemPoints = on ? fixedDecimals(redeemPointsLimit(), 0) : QString();
  recalculateAll();
}

// Returns the text that was really kept, so the field can show it. With a limit of 200, "500"
// becomes "200"; text that is no number is kept as typed and counts as 0 points.
QString CreateSaleScreenState::setRedeemPointsText(const QString& text) {
  const double limit = redeemPointsLimit();
  const std::optional<double> typed = readTypedNumber(text.trimmed());
  draft_.redeemPoints = typed && *typed > limit ? fixedDecimals(limit, 0) : text;
  recalculateAll();
  return draft_.redeemPoints;
}

// Ticking the box makes the amount follow the bill again, even after one was typed. Only the
// totals are recomputed, since the received amount does not alter the rows.
void CreateSaleScreenState::setReceivedTicked(bool ticked, int decimals) {
  receivedTyped_ = false;
  draft_.isReceived = ticked;
  draft_.received = ticked ? fixedDecimals(totals_.grandTotal, decimals) : QStringLiteral("0");
  totals_ = billing::computeTotals(draft_.rows, billInputs());
  emit changed();
}

void CreateSaleScreenState::setReceivedText(const QString& text) {
  draft_.received = text;
  // What the user typed is what was received: a positive amount ticks the box, and neither the
  // bill's total nor a payment type replaces it afterwards. An emptied field follows the bill again.
  receivedTyped_ = !text.trimmed().isEmpty();
  // A typed 0 or unreadable text leaves the tick as it was; it does not remove it. Such text still
  // counts as typed, so the total does not replace it.
  if (readTypedNumber(text.trimmed()).value_or(0.0) > 0) draft_.isReceived = true;
  totals_ = billing::computeTotals(draft_.rows, billInputs());
  emit changed();
}

void CreateSaleScreenState::setFreightSac(const QString& code) {
  draft_.freightSac = code.trimmed();
  emit changed();
}

// ---- Terms templates ---------------------------------------------------------------------

std::vector<std::pair<QString, QString>> CreateSaleScreenState::termsTemplates() const {
  const auto& business = app_.currentBusiness();
  return billing::termsTemplatesFor(draft_.type, business ? &*business : nullptr);
}

// The first template with that name replaces the whole notes text, including what the user wrote
// there. An unknown name changes nothing and emits nothing.
void CreateSaleScreenState::chooseTermsTemplate(const QString& name) {
  for (const auto& [label, text] : termsTemplates()) {
    if (label != name) continue;
    draft_.notes = text;
    emit changed();
    return;
  }
}

// ---- Invoice Settings ----------------------------------------------------------------------

QString CreateSaleScreenState::prefixSettingKey() const {
  // Types without a case of their own, a plain sale among them, share the sale prefix.
  switch (draft_.type) {
    case InvoiceType::estimate: return QStringLiteral("prefix_estimate");
    case InvoiceType::proforma: return QStringLiteral("prefix_proforma");
    case InvoiceType::saleOrder: return QStringLiteral("prefix_sale_order");
    case InvoiceType::deliveryChallan: return QStringLiteral("prefix_delivery_challan");
    case InvoiceType::saleReturn: return QStringLiteral("prefix_credit_note");
    case InvoiceType::jobWork: return QStringLiteral("prefix_job_work");
    default: break;
  }
  return QStringLiteral("prefix_sale");
}

// Returns no value on success and otherwise the message to show. The draft takes the new prefix
// and terms only after the writes have gone through. Without an open company only the prefix
// setting is stored. The number on the page is not fetched again; it just gets the new prefix in
// front.
std::optional<QString> CreateSaleScreenState::saveInvoiceSettings(const QString& prefix, const QString& terms) {
  if (!app_.canAccess(QStringLiteral("Settings"), QStringLiteral("edit")))
    return accessDeniedMessage(QStringLiteral("Save Settings"));
  const QString cleanPrefix = prefix.trimmed();
  const QString cleanTerms = terms.trimmed();
  if (const auto& business = app_.currentBusiness()) {
    Business updated = *business;
    // Only a sale's prefix is the company's: an estimate's "EST-" must not renumber invoices.
    if (draft_.type == InvoiceType::sale) updated.invoicePrefix = cleanPrefix;
    updated.terms = cleanTerms;
    try {
      app_.updateBusiness(updated);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Error updating invoice settings: "), e);
      return QStringLiteral("Could not save the settings: ") + QString::fromUtf8(e.what());
    }
  }
  if (!app_.updateSetting(prefixSettingKey(), cleanPrefix))
    return QStringLiteral("Could not save the prefix setting.");
  draft_.numberPrefix = cleanPrefix;
  draft_.notes = cleanTerms;
  emit changed();
  return std::nullopt;
}

}  // namespace zelk

#include "moc_create_sale_screen_state.cpp"
