/*
 * Turns a backup, given as a path or as bytes, into the app's own business, party, item, bank
 * account and invoice records. The bytes are a SQLite database or a zip archive holding one: the
 * database is picked out, written to a temporary folder, opened there and read by VypReader. The
 * reader works table by table in a fixed order, because the early steps fill lookups keyed by
 * foreign ids and the later steps resolve names, rates, prefixes and payments from them. A failing
 * table costs only its own remaining rows, an unusable archive gives nullopt, and a failed copy or
 * a file that is no database throws.
 */
#include "services/backup_restore_service.h"

#include "core/database/sqlite.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "utils/gst_states.h"
#include "utils/money_format.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Not owned. While it is null, instance() falls back to its built-in reader.
BackupRestoreService* installedBackupRestoreService = nullptr;

// ---- Reading one foreign row --------------------------------------------------------------
// NULL takes the column's default; a value of the wrong kind throws and so ends the step.

const RowMap* cellOf(const RowMap& row, const char* column) {
  // The result points into the row, so it must not outlive it. A column absent from the row reads
  // the same as NULL, so a misspelt column name silently yields the default.
  const auto it = row.find(column);
  if (it == row.end() || it->is_null()) return nullptr;
  return &*it;
}

// Text is not parsed here: a cell holding the string "12.5" throws like any other non-number.
std::optional<double> numberOf(const RowMap& row, const char* column) {
  const RowMap* cell = cellOf(row, column);
  if (!cell) return std::nullopt;
  if (!cell->is_number()) throw std::runtime_error(std::string("column ") + column + " is not a number");
  return cell->get<double>();
}

double realOr(const RowMap& row, const char* column, double fallback) { return numberOf(row, column).value_or(fallback); }

// A real is cut toward zero, so an id stored as 7.0 still matches the integer key 7 in the
// lookups.
std::optional<qint64> idOf(const RowMap& row, const char* column) {
  const RowMap* cell = cellOf(row, column);
  if (!cell) return std::nullopt;
  if (cell->is_number_integer()) return cell->get<qint64>();
  if (cell->is_number()) return static_cast<qint64>(cell->get<double>());
  throw std::runtime_error(std::string("column ") + column + " is not a number");
}

// Accepts every kind of cell, unlike the number readers. Reals are printed with up to 15
// significant digits and no trailing zeros, so a code stored as 1234567.0 comes out as "1234567".
std::optional<QString> textOf(const RowMap& row, const char* column) {
  const RowMap* cell = cellOf(row, column);
  if (!cell) return std::nullopt;
  if (cell->is_string()) return QString::fromStdString(cell->get<std::string>());
  if (cell->is_number_integer()) return QString::number(cell->get<qint64>());
  if (cell->is_number()) return QString::number(cell->get<double>(), 'g', 15);
  return QString::fromStdString(cell->dump());
}

// Blank text stays present as an empty string; only NULL gives none. Callers that treat blank as
// missing wrap the result in nonEmpty().
std::optional<QString> trimmedOf(const RowMap& row, const char* column) {
  auto text = textOf(row, column);
  if (text) *text = text->trimmed();
  return text;
}

// Trimmed, with empty text and the word "null" read as none.
std::optional<QString> presentOf(const RowMap& row, const char* column) {
  auto text = trimmedOf(row, column);
  if (!text || text->isEmpty() || text->compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return std::nullopt;
  return text;
}

// Does not trim, so text of spaces alone counts as present unless it went through trimmedOf()
// first.
std::optional<QString> nonEmpty(std::optional<QString> text) {
  if (text && text->isEmpty()) return std::nullopt;
  return text;
}

// No id gives empty text, so a fallback name such as "Item #" then stands without a number.
QString idText(const std::optional<qint64>& id) { return id ? QString::number(*id) : QString(); }

// The amount includes the tax: 18 out of 118 gives 18 / 100 * 100 = 18.0. The amount must be
// greater than the tax, or the division has a zero or negative base; both callers check this
// first.
double oneDecimalRate(double tax, double amount) { return roundTo1(tax / (amount - tax) * 100.0); }

// One reading step: its rows stay when a later row fails, and the failure ends only the step.
void step(const QString& label, const std::function<void()>& run) {
  // The label serves only the log. Only std::exception is held back here; anything else thrown
  // leaves read() as well.
  try {
    run();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error parsing ") + label + QStringLiteral(": "), error);
  }
}

// The bank details that readFirm() copies onto the business. The bank name may be empty, while the
// optional fields are none when the source had blank text or the word "null".
struct BankLender {
  std::optional<QString> accountNumber;
  std::optional<QString> ifsc;
  std::optional<QString> upi;
  QString bankName;
};

// The lookups that later steps read, all by the foreign integer ids.
struct Lookups {
  QHash<qint64, QString> prefixes;
  // Ids in the order first seen, kept because QHash has no order and the last one can become the
  // default prefix.
  std::vector<qint64> prefixOrder;
  // Used only as the fallback for the firm's invoice prefix; documents do not fall back to it.
  std::optional<QString> defaultPrefix;
  // Payment type id to its kind in upper case, which is what transaction() compares against.
  QHash<qint64, QString> paymentKinds;
  std::optional<BankLender> lender;
  QHash<qint64, QString> categories;
  // Item id straight to the category name, already resolved through the categories table.
  QHash<qint64, QString> itemCategory;
  QHash<qint64, QString> units;
  QHash<qint64, double> taxRates;
  // Holds only items that had a name of their own. A missing entry tells readLines() to use the
  // line's description instead.
  QHash<qint64, QString> itemNames;
  QHash<qint64, QString> itemHsn;
  QHash<qint64, double> itemTaxRates;
  QHash<qint64, double> openingBalances;
  // Ids of parties seen on purchase-side transactions, despite the name; no text is held.
  QSet<qint64> supplierNames;
  QHash<qint64, QString> names;
  QHash<qint64, QString> phones;
  // Can also hold the marker "10REG_BUSINESS" in place of a GSTIN; see readNames().
  QHash<qint64, QString> gstins;
  // Lines by the id of the transaction they belong to, in the order they were read.
  QHash<qint64, std::vector<InvoiceItem>> lines;
  // Transaction id to payment type id, a key of paymentKinds.
  QHash<qint64, qint64> payments;
  // Sum of the link amounts for each transaction id; transaction() counts it as paid.
  QHash<qint64, double> linked;
};

// Reads one database once. The connection is borrowed and must outlive the reader, and read()
// moves the result out, so a second call would start from spent state.
class VypReader {
 public:
  explicit VypReader(sql::Connection& db) : db_(db) {}

  BackupMigratedData read() {
    // The order matters. The firm needs the prefixes and bank accounts; items need categories,
    // their mapping, units and tax codes; names need opening balances and supplier ids; lines need
    // items and tax codes. Transactions come last, because they draw on names, lines, payments,
    // links and prefixes.
    step(QStringLiteral("kb_prefix"), [&] { readPrefixes(); });
    step(QStringLiteral("kb_paymentTypes"), [&] { readPaymentTypes(); });
    step(QStringLiteral("kb_firms"), [&] { readFirm(); });
    step(QStringLiteral("kb_item_categories"), [&] { readCategories(); });
    step(QStringLiteral("kb_item_categories_mapping"), [&] { readCategoryMapping(); });
    step(QStringLiteral("kb_item_units"), [&] { readUnits(); });
    step(QStringLiteral("kb_tax_code"), [&] { readTaxCodes(); });
    step(QStringLiteral("kb_items"), [&] { readItems(); });
    // These two passes over kb_transactions must precede the names. If one fails, the parties are
    // still read, but with opening balances of 0 or with the supplier type decided by the sign of
    // the amount alone.
    try {
      readOpeningBalances();
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Error parsing opening balances: "), error);
    }
    try {
      readSupplierNames();
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Error finding supplier transactions: "), error);
    }
    step(QStringLiteral("kb_names"), [&] { readNames(); });
    step(QStringLiteral("kb_lineitems"), [&] { readLines(); });
    step(QStringLiteral("txn_payment_mapping"), [&] { readPaymentMapping(); });
    step(QStringLiteral("kb_txn_links"), [&] { readLinks(); });
    step(QStringLiteral("kb_transactions"), [&] { readTransactions(); });
    // The move is needed because a member is not moved implicitly on return; without it the whole
    // result would be copied.
    return std::move(out_);
  }

 private:
  RowList rows(const char* sql) { return db_.query(sql); }

  void readPrefixes() {
    std::optional<QString> markedDefault;
    for (const RowMap& row : rows("SELECT prefix_id, prefix_value, prefix_is_default FROM kb_prefix")) {
      const auto id = idOf(row, "prefix_id");
      const auto value = nonEmpty(trimmedOf(row, "prefix_value"));
      // A prefix without an id could not be looked up, and a blank one would add nothing to a
      // number.
      if (!id || !value) continue;
      // A repeated id keeps its first place in the order, while the insert below replaces its
      // value.
      if (!look_.prefixes.contains(*id)) look_.prefixOrder.push_back(*id);
      look_.prefixes.insert(*id, *value);
      // With several marked rows the last one wins. A NULL flag gives an empty optional, which
      // does not equal 1.
      if (idOf(row, "prefix_is_default") == 1) markedDefault = *value;
    }
    // Decided after the loop, so that a marked row wins wherever it stands. With no mark, the id
    // last added to the order supplies the default: ids 1, 2, 3 give the value of 3.
    if (markedDefault) {
      look_.defaultPrefix = markedDefault;
    } else if (!look_.prefixOrder.empty()) {
      look_.defaultPrefix = look_.prefixes.value(look_.prefixOrder.back());
    }
  }

  void readPaymentTypes() {
    std::vector<BankLender> banks;
    for (const RowMap& row :
         rows("SELECT paymentType_id, paymentType_type, paymentType_name, paymentType_bankName, "
              "paymentType_accountNumber, pt_bank_ifsc_code, pt_bank_upi_id, paymentType_opening_balance "
              "FROM kb_paymentTypes")) {
      const auto id = idOf(row, "paymentType_id");
      const QString kind = textOf(row, "paymentType_type").value_or(QString()).toUpper();
      const QString name = trimmedOf(row, "paymentType_name").value_or(QString());
      QString bankName = trimmedOf(row, "paymentType_bankName").value_or(QString());
      const auto accountNumber = presentOf(row, "paymentType_accountNumber");
      const auto ifsc = presentOf(row, "pt_bank_ifsc_code");
      const auto upi = presentOf(row, "pt_bank_upi_id");
      const double opening = realOr(row, "paymentType_opening_balance", 0);
      // A bank name that is blank, "null" or just the word "BANK" says nothing, so the account's
      // own name takes its place.
      if (bankName.isEmpty() || bankName.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ||
          bankName.compare(QLatin1String("BANK"), Qt::CaseInsensitive) == 0) {
        bankName = name;
      }
      // Stored before the filter below, because transaction() needs the kinds that are not bank
      // accounts too, such as "CHEQUE".
      if (id) look_.paymentKinds.insert(*id, kind);
      if (kind != QLatin1String("BANK")) continue;
      // An IFSC or UPI id alone does not keep a row; it needs a name, a bank name or an account
      // number.
      if (name.isEmpty() && bankName.isEmpty() && !accountNumber) continue;
      BankAccount account;
      account.id = id;
      account.accountDisplayName =
          !name.isEmpty() ? name : (!bankName.isEmpty() ? bankName : QStringLiteral("Bank Account"));
      account.bankName = bankName;
      account.accountNumber = accountNumber;
      account.ifscCode = ifsc;
      account.upiId = upi;
      // Both balances start from the opening figure; the transactions read later do not change
      // them.
      account.openingBalance = opening;
      account.currentBalance = opening;
      account.printDetailsInInvoice = true;
      account.createdAt = nowIsoText();
      out_.bankAccounts.push_back(account);
      banks.push_back({accountNumber, ifsc, upi, bankName});
    }
    // The predicate returns the optional itself, which counts as true when a number is present.
    // The first account with a number wins; if none has one, the first bank account is used.
    const auto withNumber = std::find_if(banks.begin(), banks.end(), [](const BankLender& b) { return b.accountNumber; });
    if (withNumber != banks.end()) {
      look_.lender = *withNumber;
    } else if (!banks.empty()) {
      look_.lender = banks.front();
    }
  }

  void readFirm() {
    const RowList firms = rows(
        "SELECT firm_name, firm_phone, firm_email, firm_address, firm_gstin_number, firm_state, firm_invoice_prefix "
        "FROM kb_firms LIMIT 1");
    // No firm row leaves the business in the result unset, and the other tables are still read.
    if (firms.empty()) return;
    const RowMap& row = firms.front();
    Business b;
    // Fixed at 1, whatever id the firm had in the source; the query takes only one firm.
    b.id = 1;
    // The default replaces only NULL; a blank name stays blank.
    b.name = trimmedOf(row, "firm_name").value_or(QStringLiteral("My Business"));
    b.phone = trimmedOf(row, "firm_phone").value_or(QString());
    b.email = textOf(row, "firm_email");
    b.address = textOf(row, "firm_address");
    b.gstin = textOf(row, "firm_gstin_number");
    b.state = textOf(row, "firm_state").value_or(QStringLiteral("Bihar"));
    // Three sources in turn: the firm's own prefix, the default from kb_prefix, then "INV-". A
    // blank firm prefix counts as missing, so it does not hide the other two.
    b.invoicePrefix = nonEmpty(trimmedOf(row, "firm_invoice_prefix")).value_or(look_.defaultPrefix.value_or(QStringLiteral("INV-")));
    const BankLender lender = look_.lender.value_or(BankLender{});
    b.bankAccountNo = lender.accountNumber.value_or(QString());
    b.bankIfsc = lender.ifsc.value_or(QString());
    b.upiId = lender.upi.value_or(QString());
    // readPaymentTypes() can still deliver the bare word here: an account named "Bank" with no
    // bank name passes its own name on as the bank name. It is blanked instead of being shown as a
    // bank.
    b.bankName = lender.bankName.compare(QLatin1String("BANK"), Qt::CaseInsensitive) == 0 ? QString() : lender.bankName;
    b.terms = QStringLiteral("Thanks for doing business with us!");
    out_.business = b;
  }

  void readCategories() {
    for (const RowMap& row : rows("SELECT item_category_id, item_category_name FROM kb_item_categories")) {
      const auto id = idOf(row, "item_category_id");
      const QString name = trimmedOf(row, "item_category_name").value_or(QString());
      // A named category without an id is still listed, though no item can be mapped to it.
      if (name.isEmpty()) continue;
      out_.categories << name;
      if (id) look_.categories.insert(*id, name);
    }
  }

  void readCategoryMapping() {
    for (const RowMap& row : rows("SELECT item_id, category_id FROM kb_item_categories_mapping")) {
      const auto item = idOf(row, "item_id");
      const auto category = idOf(row, "category_id");
      // A mapping to an unknown category is ignored, so the item gets the fallback in readItems().
      // An item mapped twice keeps the category of the last row.
      if (item && category && look_.categories.contains(*category))
        look_.itemCategory.insert(*item, look_.categories.value(*category));
    }
  }

  void readUnits() {
    for (const RowMap& row : rows("SELECT unit_id, unit_short_name, unit_name FROM kb_item_units")) {
      const auto id = idOf(row, "unit_id");
      if (!id) continue;
      // The short name comes first, then the long name, then "Pcs". Only NULL moves on to the next
      // one; an empty short name is kept.
      look_.units.insert(*id, textOf(row, "unit_short_name").value_or(textOf(row, "unit_name").value_or(QStringLiteral("Pcs"))));
    }
  }

  void readTaxCodes() {
    for (const RowMap& row : rows("SELECT tax_code_id, tax_rate FROM kb_tax_code")) {
      const auto id = idOf(row, "tax_code_id");
      // A known code with a NULL rate counts as 0 percent, unlike an unknown code, for which
      // readItems() assumes 18.
      if (id) look_.taxRates.insert(*id, realOr(row, "tax_rate", 0));
    }
  }

  void readItems() {
    for (const RowMap& row :
         rows("SELECT item_id, item_name, item_code, item_hsn_sac_code, base_unit_id, item_sale_unit_price, "
              "item_purchase_unit_price, item_tax_id, item_stock_quantity, item_min_stock_quantity, "
              "item_description, item_mrp, item_wholesale_price FROM kb_items")) {
      Item item;
      item.id = idOf(row, "item_id");
      const QString name = trimmedOf(row, "item_name").value_or(QString());
      item.name = name.isEmpty() ? QStringLiteral("Item #") + idText(item.id) : name;
      item.itemCode = textOf(row, "item_code");
      item.hsnCode = textOf(row, "item_hsn_sac_code");
      const auto unit = idOf(row, "base_unit_id");
      // An unknown unit id is treated like a missing one.
      item.unit = unit && look_.units.contains(*unit) ? look_.units.value(*unit) : QStringLiteral("Pcs");
      item.conversionRate = 1;
      item.salePrice = realOr(row, "item_sale_unit_price", 0);
      item.purchasePrice = realOr(row, "item_purchase_unit_price", 0);
      const auto tax = idOf(row, "item_tax_id");
      // The 18 percent applies only when the code is missing or unknown; a code known at 0 keeps
      // the item at 0.
      item.taxRate = tax && look_.taxRates.contains(*tax) ? look_.taxRates.value(*tax) : 18.0;
      item.stockQuantity = realOr(row, "item_stock_quantity", 0);
      // The default of 5 replaces only NULL; a stored 0 stays 0.
      item.lowStockThreshold = realOr(row, "item_min_stock_quantity", 5);
      if (item.id && look_.itemCategory.contains(*item.id)) {
        item.category = look_.itemCategory.value(*item.id);
      } else {
        // An unmapped item goes to the first category read, or to "General" when there are none.
        item.category = out_.categories.isEmpty() ? QStringLiteral("General") : out_.categories.first();
      }
      item.description = textOf(row, "item_description");
      item.mrp = realOr(row, "item_mrp", 0);
      item.wholesalePrice = realOr(row, "item_wholesale_price", 0);
      // Without an id no line could refer to the item, so only the item itself is kept. The
      // placeholder name is left out of the lookup on purpose: the line's description is then
      // tried first.
      if (item.id) {
        if (!name.isEmpty()) look_.itemNames.insert(*item.id, name);
        if (item.hsnCode && !item.hsnCode->isEmpty()) look_.itemHsn.insert(*item.id, *item.hsnCode);
        // Stores the rate after the fallback, so lines of this item can inherit the assumed 18 as
        // well.
        look_.itemTaxRates.insert(*item.id, item.taxRate);
      }
      // Must stay last, since the lookups above still read the fields that the move empties.
      out_.items.push_back(std::move(item));
    }
  }

  void readOpeningBalances() {
    for (const RowMap& row :
         rows("SELECT txn_name_id, txn_balance_amount, txn_cash_amount FROM kb_transactions WHERE txn_type = 5")) {
      // The balance column wins and the cash column counts only when it is 0: balance 0 with cash
      // 500 gives 500. With several rows for one party the last non-zero one stays.
      double amount = realOr(row, "txn_balance_amount", 0);
      if (amount == 0) amount = realOr(row, "txn_cash_amount", 0);
      const auto name = idOf(row, "txn_name_id");
      if (name && amount != 0) look_.openingBalances.insert(*name, amount);
    }
  }

  // Purchase-side kinds only: bills, payments out and debit notes. Proformas and delivery
  // challans go to customers, so they must not make their party a supplier.
  void readSupplierNames() {
    for (const RowMap& row : rows("SELECT txn_name_id FROM kb_transactions WHERE txn_type IN (2, 4, 7) AND "
                                  "txn_name_id IS NOT NULL")) {
      if (const auto name = idOf(row, "txn_name_id")) look_.supplierNames.insert(*name);
    }
  }

  void readNames() {
    for (const RowMap& row : rows("SELECT name_id, full_name, phone_number, email, address, name_gstin_number, "
                                  "name_type, name_customer_type, amount FROM kb_names")) {
      const auto id = idOf(row, "name_id");
      // Only a NULL name gets the numbered placeholder; a blank one stays blank.
      const QString name = trimmedOf(row, "full_name").value_or(QStringLiteral("Party #") + idText(id));
      const QString phone = trimmedOf(row, "phone_number").value_or(QString());
      const auto email = nonEmpty(trimmedOf(row, "email"));
      const auto address = nonEmpty(trimmedOf(row, "address"));
      // Kept in the form every GSTIN is kept in, whether or not it passes the check: one that
      // fails is marked on the parties page and listed by the returns until it is mended.
      std::optional<QString> gstin = nonEmpty(trimmedOf(row, "name_gstin_number"));
      if (gstin) gstin = gst::normalisedGstin(*gstin);
      // A NULL type counts as 1, so the row is kept as a party.
      const qint64 nameType = idOf(row, "name_type").value_or(1);
      const qint64 customerType = idOf(row, "name_customer_type").value_or(0);
      const double amount = realOr(row, "amount", 0);
      // The lookups are filled before the skip below, so a document that refers to a name of type
      // 2 still shows its name, phone and GSTIN although no party is created for it.
      if (id) {
        look_.names.insert(*id, name);
        if (!phone.isEmpty()) look_.phones.insert(*id, phone);
        if (gstin) {
          look_.gstins.insert(*id, *gstin);
        } else if (customerType == 1) {
          look_.gstins.insert(*id, QStringLiteral("10REG_BUSINESS"));
        }
      }
      if (nameType == 2) continue;
      Party party;
      party.id = id;
      party.name = name;
      party.phone = phone;
      party.email = email;
      party.address = address;
      party.gstin = gstin;
      party.currentBalance = amount;
      party.openingBalance = id ? look_.openingBalances.value(*id, 0.0) : 0.0;
      // The whole "or" is the condition of the choice. A party with an amount of -250 is a
      // supplier even with no purchases, and one with +250 is a supplier only if
      // readSupplierNames() found it.
      party.type = (id && look_.supplierNames.contains(*id)) || amount < 0 ? PartyType::supplier : PartyType::customer;
      out_.parties.push_back(std::move(party));
    }
  }

  void readLines() {
    for (const RowMap& row :
         rows("SELECT lineitem_id, lineitem_txn_id, item_id, lineitem_description, quantity, priceperunit, "
              "total_amount, lineitem_tax_amount, lineitem_discount_amount, lineitem_tax_id FROM kb_lineitems")) {
      const auto txn = idOf(row, "lineitem_txn_id");
      // A line without a transaction id has no document to go into.
      if (!txn) continue;
      InvoiceItem line;
      line.id = idOf(row, "lineitem_id");
      line.itemId = idOf(row, "item_id");
      const QString description = trimmedOf(row, "lineitem_description").value_or(QString());
      const double quantity = realOr(row, "quantity", 1);
      const double price = realOr(row, "priceperunit", 0);
      // Without a stored total, quantity times price stands in: 3 at 40 gives 120.
      const double total = realOr(row, "total_amount", quantity * price);
      const double tax = realOr(row, "lineitem_tax_amount", 0);
      line.quantity = quantity;
      line.unit = QStringLiteral("Pcs");
      line.discount = realOr(row, "lineitem_discount_amount", 0);
      line.taxAmount = tax;
      line.totalAmount = total;
      const bool named = line.itemId && look_.itemNames.contains(*line.itemId);
      // With the item's name known, the description is free to serve as serial numbers. For an
      // item "Pump", the description "pump" only repeats the name and is dropped, while "SN 4471"
      // is kept.
      if (named) {
        line.itemName = look_.itemNames.value(*line.itemId);
        const bool repeatsName = description.toLower() == line.itemName.trimmed().toLower();
        if (!description.isEmpty() && !repeatsName) line.serialNumbers = description;
      } else if (!description.isEmpty() && !description.startsWith(QLatin1String("Item #"))) {
        line.itemName = description;
      } else {
        line.itemName = line.itemId ? QStringLiteral("Item #") + QString::number(*line.itemId) : QStringLiteral("Item");
      }
      if (line.itemId && look_.itemHsn.contains(*line.itemId)) line.hsnCode = look_.itemHsn.value(*line.itemId);
      const auto taxCode = idOf(row, "lineitem_tax_id");
      // The line's own tax code decides, even at 0 percent. Otherwise a line with tax takes its
      // item's rate, and failing that a rate worked out from the figures: tax 18 in a total of 118
      // gives 18.0. No tax, or tax not below the total, gives 0.
      if (taxCode && look_.taxRates.contains(*taxCode)) {
        line.taxRate = look_.taxRates.value(*taxCode);
      } else if (tax > 0 && line.itemId && look_.itemTaxRates.contains(*line.itemId)) {
        line.taxRate = look_.itemTaxRates.value(*line.itemId);
      } else if (tax > 0 && total > tax) {
        line.taxRate = oneDecimalRate(tax, total);
      } else {
        line.taxRate = 0;
      }
      // Without a positive price, the net amount is spread over the quantity: total 236 with tax
      // 36 for 2 pieces gives 100. The quantity check keeps the division from having a zero
      // divisor.
      line.unitPrice = price > 0 ? price : (quantity > 0 ? (total - tax) / quantity : 0);
      look_.lines[*txn].push_back(std::move(line));
    }
  }

  void readPaymentMapping() {
    for (const RowMap& row : rows("SELECT txn_id, payment_id FROM txn_payment_mapping")) {
      const auto txn = idOf(row, "txn_id");
      const auto payment = idOf(row, "payment_id");
      // One payment type per transaction: a later row for the same transaction replaces the
      // earlier one.
      if (txn && payment) look_.payments.insert(*txn, *payment);
    }
  }

  void readLinks() {
    for (const RowMap& row : rows("SELECT txn_links_txn_1_id, txn_links_txn_2_id, txn_links_amount FROM kb_txn_links")) {
      const double amount = realOr(row, "txn_links_amount", 0);
      if (amount <= 0) continue;
      // A link settles both of its ends, so the amount is added to each. A link of 300 between
      // transactions 4 and 9 raises the linked sum of 4 and of 9 by 300.
      if (const auto first = idOf(row, "txn_links_txn_1_id")) look_.linked[*first] += amount;
      if (const auto second = idOf(row, "txn_links_txn_2_id")) look_.linked[*second] += amount;
    }
  }

  void readTransactions() {
    for (const RowMap& row :
         rows("SELECT txn_id, txn_type, txn_ref_number_char, txn_name_id, txn_date, txn_cash_amount, "
              "txn_balance_amount, txn_tax_amount, txn_discount_amount, txn_round_off_amount, txn_payment_status, "
              "txn_description, txn_return_ref_number, txn_sub_type, txn_prefix_id, txn_invoice_prefix, mobile_no, "
              "txn_ac1_amount, ac1_name, ac1_tax_amount, ac1_tax_id, txn_ac2_amount, ac2_name, ac2_tax_amount, "
              "ac2_tax_id, txn_ac3_amount, ac3_name, ac3_tax_amount, ac3_tax_id FROM kb_transactions "
              "WHERE txn_type IN (1, 2, 3, 4, 6, 7, 21, 23, 24, 27) ORDER BY txn_id ASC")) {
      // Type 5 is not in the list above, because readOpeningBalances() has already taken those
      // rows. The id is required, as lines, payments and links are looked up by it.
      const auto id = idOf(row, "txn_id");
      if (!id) continue;
      out_.invoices.push_back(transaction(*id, row));
    }
  }

  InvoiceItem chargeLine(const RowMap& row, int number) {
    // The number builds the column names: 2 reads txn_ac2_amount, ac2_name, ac2_tax_amount and
    // ac2_tax_id. It must be 1 to 3, since only those columns are selected; another number would
    // not fail but read as a charge of 0.
    const QByteArray n = QByteArray::number(number);
    const double amount = realOr(row, ("txn_ac" + n + "_amount").constData(), 0);
    const double tax = realOr(row, ("ac" + n + "_tax_amount").constData(), 0);
    const auto code = idOf(row, ("ac" + n + "_tax_id").constData());
    InvoiceItem line;
    line.itemName = nonEmpty(trimmedOf(row, ("ac" + n + "_name").constData()))
                        .value_or(QStringLiteral("Additional Charge ") + QString::number(number));
    line.quantity = 1;
    line.unit = QStringLiteral("NA");
    line.taxAmount = tax;
    line.totalAmount = amount;
    // The charge includes its tax, so 118 with tax 18 becomes one unit at 100.
    line.unitPrice = amount - tax;
    line.discount = 0;
    // The same order as in readLines(), but without the item step, as a charge belongs to no item.
    if (code && look_.taxRates.contains(*code)) {
      line.taxRate = look_.taxRates.value(*code);
    } else if (tax > 0 && amount > tax) {
      line.taxRate = oneDecimalRate(tax, amount);
    } else {
      line.taxRate = 0;
    }
    return line;
  }

  static InvoiceType kindOf(qint64 type, const QString& returnRef, std::optional<qint64> subType) {
    switch (type) {
      case 2: return InvoiceType::purchase;
      case 3: return InvoiceType::paymentIn;
      case 4: return InvoiceType::paymentOut;
      case 6: return InvoiceType::saleReturn;
      case 7: return InvoiceType::purchaseReturn;
      // Type 21 covers two kinds: a return reference or sub type 1 makes it a sale return, and
      // otherwise it is an estimate.
      case 21: return !returnRef.isEmpty() || subType == 1 ? InvoiceType::saleReturn : InvoiceType::estimate;
      case 23: return InvoiceType::proforma;
      case 24: return InvoiceType::saleOrder;
      case 27: return InvoiceType::deliveryChallan;
      // Type 1 arrives here. A type added to the query without a case of its own would also turn
      // into a sale.
      default: return InvoiceType::sale;
    }
  }

  QString documentNumber(InvoiceType type, qint64 id, const QString& ref, const QString& prefix) const {
    // A reference of "0" counts as none, and the transaction id takes its place: a payment in with
    // id 57 becomes "REC-57", but with reference 12 it becomes "REC-12".
    const bool usable = !ref.isEmpty() && ref != QLatin1String("0");
    auto tagged = [&](const char* tag) { return QLatin1String(tag) + (usable ? ref : QString::number(id)); };
    switch (type) {
      case InvoiceType::paymentIn: return tagged("REC-");
      case InvoiceType::paymentOut: return tagged("PAY-");
      case InvoiceType::deliveryChallan: return tagged("DC-");
      case InvoiceType::saleReturn: return tagged("SR-");
      case InvoiceType::purchaseReturn: return tagged("PR-");
      case InvoiceType::proforma: return tagged("PI-");
      case InvoiceType::saleOrder: return tagged("SO-");
      case InvoiceType::estimate: return tagged("EST-");
      // A purchase keeps its reference bare, and the tag appears only with the id.
      case InvoiceType::purchase: return usable ? ref : QStringLiteral("PUR-") + QString::number(id);
      // The prefix may be empty, leaving the bare reference. Prefix "A/" with reference 12 gives
      // "A/12"; with no reference the prefix is ignored and id 57 gives "INV-57".
      default: return usable ? prefix + ref : QStringLiteral("INV-") + QString::number(id);
    }
  }

  Invoice transaction(qint64 id, const RowMap& row) {
    const qint64 type = idOf(row, "txn_type").value_or(0);
    const QString ref = trimmedOf(row, "txn_ref_number_char").value_or(QString());
    const auto nameId = idOf(row, "txn_name_id");
    const double cash = realOr(row, "txn_cash_amount", 0);
    const double balance = realOr(row, "txn_balance_amount", 0);
    const double rowTax = realOr(row, "txn_tax_amount", 0);
    const double discount = realOr(row, "txn_discount_amount", 0);
    const double roundOff = realOr(row, "txn_round_off_amount", 0);
    const auto paymentStatus = idOf(row, "txn_payment_status");
    const QString returnRef = trimmedOf(row, "txn_return_ref_number").value_or(QString());
    const auto subType = idOf(row, "txn_sub_type");
    const auto prefixId = idOf(row, "txn_prefix_id");
    const QString rowPrefix = trimmedOf(row, "txn_invoice_prefix").value_or(QString());
    const QString mobile = trimmedOf(row, "mobile_no").value_or(QString());

    Invoice doc;
    doc.id = id;
    doc.partyId = nameId;
    // An id without a name in the lookup still stays on the document as partyId; only the shown
    // name falls back.
    const bool known = nameId && look_.names.contains(*nameId);
    doc.partyName = known ? look_.names.value(*nameId) : QStringLiteral("Cash Customer");
    // The number on the document itself wins over the party's.
    if (!mobile.isEmpty()) {
      doc.partyPhone = mobile;
    } else if (nameId && look_.phones.contains(*nameId)) {
      doc.partyPhone = look_.phones.value(*nameId);
    }
    if (nameId && look_.gstins.contains(*nameId)) doc.partyGstin = look_.gstins.value(*nameId);
    doc.date = textOf(row, "txn_date").value_or(nowIsoText());
    // Keeps the date part of text in the form "yyyy-MM-dd hh:mm:ss", which is ten characters long.
    if (doc.date.size() >= 10) doc.date.truncate(10);

    // A transaction without lines gets an empty list. The charges are added before the sums below,
    // so they count in the tax and the subtotal.
    doc.items = look_.lines.value(id);
    for (int charge = 1; charge <= 3; ++charge) {
      const QByteArray column = "txn_ac" + QByteArray::number(charge) + "_amount";
      if (realOr(row, column.constData(), 0) > 0) doc.items.push_back(chargeLine(row, charge));
    }

    double lineTax = 0;
    double lineNet = 0;
    for (const InvoiceItem& line : doc.items) {
      lineTax += line.taxAmount;
      // Line totals include tax, so it is taken off to get the net.
      lineNet += line.totalAmount - line.taxAmount;
    }
    // The lines come first and the row's own figures fill in. With no lines, cash 50, balance 68
    // and row tax 18, the subtotal is 118 - 18 = 100.
    doc.taxAmount = lineTax > 0 ? lineTax : rowTax;
    doc.subtotal = lineNet > 0 ? lineNet : (cash + balance) - doc.taxAmount;
    // Cash plus balance is the total whenever it is positive. Only otherwise is the total built
    // from the parts, and that sum can be negative.
    doc.grandTotal = cash + balance > 0 ? cash + balance : doc.subtotal + doc.taxAmount - discount + roundOff;
    doc.discountAmount = discount;
    doc.roundOff = roundOff;
    doc.type = kindOf(type, returnRef, subType);

    const double grand = doc.grandTotal;
    // Payments and documents with status 3 are settled in full, whatever the cash and links say.
    if (doc.type == InvoiceType::paymentIn || doc.type == InvoiceType::paymentOut || paymentStatus == 3) {
      doc.paidAmount = grand;
      doc.balanceDue = 0;
    } else {
      // A negative total has no range between zero and itself; bounding by both ends keeps
      // such a document settled instead of owing a negative amount.
      const double low = std::min(0.0, grand);
      const double high = std::max(0.0, grand);
      // With a total of 1000, cash 200 and links 300, 500 is paid and 500 due. Links of 900 would
      // make 1100, which is cut to 1000. The bounds must be in order, as std::clamp is undefined
      // when low is above high.
      double paid = std::clamp(cash + look_.linked.value(id, 0.0), low, high);
      double due = std::clamp(grand - paid, low, high);
      // Remainders below 0.01 count as settled, which absorbs rounding noise. A total of -50 with
      // nothing paid also ends here: its due of -50 becomes 0 and paid becomes -50.
      if (due < 0.01) {
        due = 0;
        paid = grand;
      }
      doc.paidAmount = paid;
      doc.balanceDue = due;
    }

    QString prefix = rowPrefix;
    // The prefix text on the row wins over its prefix id. An unknown id gives empty text.
    if (prefix.isEmpty() && prefixId) prefix = look_.prefixes.value(*prefixId);
    doc.invoiceNumber = documentNumber(doc.type, id, ref, prefix);

    // A mapped bank or cheque payment decides the mode. Otherwise any paid amount means cash, and
    // credit is left for documents that owe something, have nothing paid and have no payment
    // mapped at all.
    const bool hasPayment = look_.payments.contains(id);
    const QString kind = hasPayment ? look_.paymentKinds.value(look_.payments.value(id)) : QString();
    if (kind == QLatin1String("BANK")) {
      doc.paymentMode = PaymentMode::bankTransfer;
    } else if (kind == QLatin1String("CHEQUE")) {
      doc.paymentMode = PaymentMode::cheque;
    } else if (doc.paidAmount > 0) {
      doc.paymentMode = PaymentMode::cash;
    } else if (doc.balanceDue > 0 && !hasPayment) {
      doc.paymentMode = PaymentMode::credit;
    } else {
      doc.paymentMode = PaymentMode::cash;
    }
    doc.notes = textOf(row, "txn_description");
    doc.isCancelled = false;
    return doc;
  }

  // Borrowed from parseVypDatabase(), which closes it after the read.
  sql::Connection& db_;
  Lookups look_;
  BackupMigratedData out_;
};

// Discarding closes the archive without writing anything back, which is enough for one opened
// read-only.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Only the ending counts, in any case, so an entry inside a folder such as "books/Shop.VYP"
// matches too.
bool looksLikeDatabaseName(const QString& name) {
  const QString lower = name.toLower();
  return lower.endsWith(QLatin1String(".vyp")) || lower.endsWith(QLatin1String(".db")) ||
         lower.endsWith(QLatin1String(".sqlite"));
}

}  // namespace

BackupRestoreService::BackupRestoreService() : BackupRestoreService(Limits{}) {}

// An empty tempRoot stands for the system's temporary folder, looked up at each parse.
BackupRestoreService::BackupRestoreService(Limits limits, QString tempRoot)
    : limits_(limits), tempRoot_(std::move(tempRoot)) {}

BackupRestoreService& BackupRestoreService::instance() {
  // Built once, on the first call, and kept for the life of the program even while another service
  // is installed.
  static BackupRestoreService reader;
  return installedBackupRestoreService ? *installedBackupRestoreService : reader;
}

// Takes no ownership: the caller keeps the service alive while it is installed and passes null
// before destroying it.
void BackupRestoreService::setInstance(BackupRestoreService* service) { installedBackupRestoreService = service; }

std::optional<BackupMigratedData> BackupRestoreService::parseBackupFile(const QString& path) {
  // Also turns away a folder, which exists but has no bytes to read.
  if (!QFileInfo(path).isFile()) {
    debugLog(QStringLiteral("BackupRestoreService: File not found at ") + path);
    return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    debugLog(QStringLiteral("BackupRestoreService: Could not read ") + path + QStringLiteral(": ") + file.errorString());
    return std::nullopt;
  }
  // Exceptions from the parse pass through, so callers must expect both nullopt and a throw.
  return parseBackupBytes(file.readAll());
}

std::optional<BackupMigratedData> BackupRestoreService::parseBackupBytes(const QByteArray& bytes) {
  // An input with no database in it is an ordinary outcome and gives nullopt; the failures further
  // down, in writing or opening the copy, throw.
  std::optional<QByteArray> database = extractVypBytes(bytes);
  if (!database) {
    debugLog(QStringLiteral("BackupRestoreService: Could not extract database from backup bytes"));
    return std::nullopt;
  }
  // A folder of this read alone (mode 0700, random name) holds the copy, created exclusively,
  // so no other user can read the books or slip a file in under a guessable name.
  const QString root = tempRoot_.isEmpty() ? QDir::tempPath() : tempRoot_;
  // QTemporaryDir fills in the X characters and removes the folder in its destructor. It must stay
  // in scope until the parse has returned.
  QTemporaryDir folder(QDir(root).filePath(QStringLiteral("zelkbooks_import_XXXXXX")));
  if (!folder.isValid()) throw std::runtime_error("cannot create a private folder for the backup copy");
  const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
  QString copyPath;
  {
    QTemporaryFile copy(folder.filePath(QStringLiteral("zelkbooks_temp_") + stamp + QStringLiteral("_XXXXXX.vyp")));
    // The copy has to survive the end of this block, where the file object is destroyed, because
    // the database is opened by path afterwards. Removing it is left to the folder.
    copy.setAutoRemove(false);
    if (!copy.open()) throw std::runtime_error("cannot write the backup copy: " + copy.errorString().toStdString());
    // A database kept with a write-ahead journal names it in its header; the copy has no
    // journal, and read-only it could not make one, so it is read as a plain file.
    if (database->size() >= 20 && database->at(18) == 2 && database->at(19) == 2) {
      (*database)[18] = 1;
      (*database)[19] = 1;
    }
    // The flush matters because writes are buffered: a full disk might otherwise show up only
    // later, as a damaged database.
    if (copy.write(*database) != database->size() || !copy.flush()) {
      throw std::runtime_error("cannot write the backup copy: " + copy.errorString().toStdString());
    }
    copyPath = QFileInfo(copy.fileName()).absoluteFilePath();
  }
  // Releases the bytes before the mapping, so that the database is not held in memory beside the
  // records built from it.
  database.reset();
  // The folder and everything in it go when `folder` does, whether the mapping succeeded or threw.
  return parseVypDatabase(copyPath);
}

std::optional<QByteArray> BackupRestoreService::extractVypBytes(const QByteArray& bytes) const {
  // A plain database is passed on as it is. QByteArray shares its data, so nothing is copied until
  // the header bytes are changed.
  if (bytes.size() > 16 && bytes.startsWith("SQLite")) return bytes;
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer. The bytes must therefore outlive the archive, which
  // they do, as it is closed before this method returns.
  zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
  if (!source) {
    debugLog(QStringLiteral("BackupRestoreService: Error decoding archive bytes: ") + QString::fromUtf8(zip_error_strerror(&error)));
    zip_error_fini(&error);
    return std::nullopt;
  }
  std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    // On success the archive takes over the source; only after a failed open is it still ours to
    // free.
    zip_source_free(source);
    debugLog(QStringLiteral("BackupRestoreService: Error decoding archive bytes: ") + QString::fromUtf8(zip_error_strerror(&error)));
    zip_error_fini(&error);
    return std::nullopt;
  }
  zip_error_fini(&error);
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count <= 0) {
    debugLog(QStringLiteral("BackupRestoreService: No valid database found inside archive"));
    return std::nullopt;
  }
  // Checked before the entries are walked; exactly maxEntries is still accepted.
  if (count > limits_.maxEntries) {
    debugLog(QStringLiteral("BackupRestoreService: Archive refused: more than %1 entries").arg(limits_.maxEntries));
    return std::nullopt;
  }
  std::optional<zip_uint64_t> chosen;
  zip_uint64_t inflated = 0;
  // Adds up the declared sizes of all entries, not just the chosen one, and takes the first
  // database name in archive order. An entry whose details cannot be read is passed over.
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    if (st.valid & ZIP_STAT_SIZE) inflated += st.size;
    if (!chosen && (st.valid & ZIP_STAT_NAME) && looksLikeDatabaseName(QString::fromUtf8(st.name))) {
      chosen = static_cast<zip_uint64_t>(i);
    }
  }
  if (inflated > static_cast<zip_uint64_t>(limits_.maxInflatedBytes)) {
    debugLog(QStringLiteral("BackupRestoreService: Archive refused: more than %1 bytes inflated").arg(limits_.maxInflatedBytes));
    return std::nullopt;
  }
  // With no matching name the first entry is tried. If that is not a database, parseVypDatabase()
  // throws when it reads the schema.
  const zip_uint64_t index = chosen.value_or(0);
  zip_stat_t st;
  zip_stat_init(&st);
  // The size is required here, although the loop above tolerates its absence, because it sets the
  // buffer's length.
  if (zip_stat_index(archive.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    debugLog(QStringLiteral("BackupRestoreService: Error decoding archive bytes: ") +
             QString::fromUtf8(zip_strerror(archive.get())));
    return std::nullopt;
  }
  zip_file_t* entry = zip_fopen_index(archive.get(), index, 0);
  if (!entry) {
    debugLog(QStringLiteral("BackupRestoreService: Error decoding archive bytes: ") +
             QString::fromUtf8(zip_strerror(archive.get())));
    return std::nullopt;
  }
  // The declared size bounds the read: an entry that inflates beyond it is cut there and fails
  // its checksum instead of filling the memory.
  QByteArray content(static_cast<qsizetype>(st.size), Qt::Uninitialized);
  qint64 filled = 0;
  // One read may deliver less than asked, so it goes on from where the last one ended. Zero means
  // the end of the entry and a negative value an error; both leave the buffer short.
  while (filled < content.size()) {
    const zip_int64_t n = zip_fread(entry, content.data() + filled, static_cast<zip_uint64_t>(content.size() - filled));
    if (n <= 0) break;
    filled += n;
  }
  // Closed before the check, so the entry is released on the failing path too. The buffer started
  // uninitialised, so a short read must never be returned.
  const int closed = zip_fclose(entry);
  const bool whole = filled == content.size() && closed == 0;
  if (!whole) {
    debugLog(QStringLiteral("BackupRestoreService: Error decoding archive bytes: ") +
             QString::fromUtf8(zip_strerror(archive.get())));
    return std::nullopt;
  }
  return content;
}

BackupMigratedData BackupRestoreService::parseVypDatabase(const QString& path) {
  // encodeName() gives the path in the encoding the system uses for file names, so folders with
  // non-ASCII names still open.
  sql::Connection db(QFile::encodeName(path).toStdString());
  // The connection only reads: the file is this read's own copy, and no step may change it.
  // The engine opens lazily; reading the schema makes a file that is not a database fail here.
  db.exec("PRAGMA query_only = ON");
  db.query("SELECT name FROM sqlite_master LIMIT 1");
  VypReader reader(db);
  BackupMigratedData data = reader.read();
  // Closed before the caller removes the folder, since some systems, Windows among them, refuse to
  // delete an open file.
  db.close();
  return data;
}
