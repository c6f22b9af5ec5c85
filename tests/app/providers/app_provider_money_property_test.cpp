/*
 * Drives random operations through an AppProvider over a real database and recomputes money,
 * points and stock from the stored rows after each one. step() draws one operation and returns its
 * name; faults() rebuilds what each balance should be and returns a line for each mismatch, and
 * the long test stops at the first. The two share state: stepFaults carries what a step saw
 * itself, and bookedBefore remembers which account each document's money was on, so faults() has
 * to follow each step. The shorter tests reuse the same parties, fill() and faults() to pin single
 * rules with worked numbers.
 */
#include "database_state_fixture.h"

#include "core/database/posting_rules.h"

#include <QTest>

#include <cmath>
#include <map>
#include <random>
#include <sstream>

namespace zelk::test {
namespace {

// Kinds a party can owe or be owed money on, and expenses: the only documents that take money.
bool takesMoney(InvoiceType type) {
  // Orders, estimates, challans and proformas fall to the default; faults() reports any of them
  // that is stored with a paid amount.
  switch (type) {
    case InvoiceType::sale:
    case InvoiceType::purchase:
    case InvoiceType::saleReturn:
    case InvoiceType::purchaseReturn:
    case InvoiceType::paymentIn:
    case InvoiceType::paymentOut:
    case InvoiceType::expense: return true;
    default: return false;
  }
}

// Cash, and the received part of a bill on credit: no one paid that into a bank.
bool inCash(PaymentMode mode) { return mode == PaymentMode::cash || mode == PaymentMode::credit; }

// The account the notes name as this test writes them: "[Bank: X]" or a " | Bank: X" part.
QString namedBank(const QString& notes) {
  // The last tag counts if there are several. The 7 is the length of "[Bank: ": in "[Bank: SBI]"
  // the tag is at 0 and the bracket at 10, so 10 - 0 - 7 = 3 letters are taken.
  const qsizetype tag = notes.lastIndexOf(QLatin1String("[Bank: "));
  if (tag >= 0) return notes.mid(tag + 7, notes.indexOf(u']', tag) - tag - 7);
  // The form payments use: "Advance | Bank: HDFC | Ref: 7" splits into three parts and the second
  // gives "HDFC". With no such part the result is empty, which faults() reads as no account named.
  for (const QString& part : notes.split(QStringLiteral(" | ")))
    if (part.startsWith(QLatin1String("Bank: "))) return part.mid(6);
  return {};
}

// Random books driven through the state's operations, with the invariants of the money
// checked against the stored rows after every step: every rupee received or paid lands in one
// real place (the cash book or the passbook of the account named), every balance is the sum of
// what it is made of, and points and stock follow the live documents only.
class MoneyPropertyTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;
  // The seed is fixed so that a failing step can be run again. An added or reordered draw changes
  // everything drawn after it, and the distributions may give other values with another standard
  // library.
  std::mt19937 random{20261216};
  std::vector<qint64> customers, suppliers, items;
  // The stock each item started with, from which faults() counts on with the lines of the live
  // documents.
  std::map<qint64, double> openingStock;
  int counter = 0;

  // Gives 0 to n - 1. `n` must be at least 1, or the range is upside down; callers that pick from
  // a list make sure first that it has entries.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  bool chance(int percent) { return pick(100) < percent; }
  // Rounds to two decimals, as money is entered: 12.3456 becomes 1234.56, then 1235, then 12.35.
  double amount(double low, double high) {
    return std::round(std::uniform_real_distribution<double>(low, high)(random) * 100) / 100;
  }
  template <typename T>
  T oneOf(const std::vector<T>& list) {
    return list[static_cast<size_t>(pick(static_cast<int>(list.size())))];
  }

  // The rows are written through `helper` before the provider is built, and the load then brings
  // them into its lists. Opening and current balances are set alike, because faults() counts from
  // the opening balance and no document exists yet.
  void SetUp() override {
    DatabaseStateTest::SetUp();
    // At this rate 100 rupees earn one point, so a bill of 1000 earns 10; the point tests further
    // down rest on it.
    helper.setSetting("loyalty_earn_rate", "100.0");
    helper.setSetting("loyalty_min_redeem_points", "1.0");
    for (int i = 0; i < 3; ++i) {
      Party party;
      party.name = QStringLiteral("Customer %1").arg(i);
      party.type = PartyType::customer;
      party.openingBalance = party.currentBalance = 100.0 * i;
      customers.push_back(helper.insertParty(party));
      party.name = QStringLiteral("Supplier %1").arg(i);
      party.type = PartyType::supplier;
      party.openingBalance = party.currentBalance = -50.0 * i;
      suppliers.push_back(helper.insertParty(party));
    }
    for (int i = 0; i < 3; ++i) {
      Item item;
      item.name = QStringLiteral("Item %1").arg(i);
      item.salePrice = 118;
      item.purchasePrice = 59;
      item.stockQuantity = 100;
      const qint64 id = helper.insertItem(item);
      items.push_back(id);
      openingStock[id] = 100;
    }
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
  }

  QString nameOf(qint64 party) const {
    for (const Party& p : state->parties())
      if (p.id == party) return p.name;
    return QStringLiteral("Gone");
  }

  // Null while there is no account. The pointer leads into the provider's own list, so it is to be
  // used before an operation can change that list.
  const BankAccount* randomAccount() {
    const auto& accounts = state->bankAccounts();
    if (accounts.empty()) return nullptr;
    return &accounts[static_cast<size_t>(pick(static_cast<int>(accounts.size())))];
  }

  PaymentMode mode() {
    const PaymentMode modes[] = {PaymentMode::cash, PaymentMode::credit, PaymentMode::upi, PaymentMode::bankTransfer,
                                 PaymentMode::cheque};
    return modes[pick(5)];
  }

  // A bill's notes name an account as the editors write it, or none.
  std::optional<QString> bankTag() {
    // Four in ten bills name no account even when there are some, which exercises the rule for
    // untagged bank money in faults(). Otherwise either name of the account may be written, and
    // faults() accepts both.
    if (chance(40)) return std::nullopt;
    const BankAccount* account = randomAccount();
    if (!account) return std::nullopt;
    return QStringLiteral("[Bank: ") + (chance(50) ? account->accountDisplayName : account->bankName) + ']';
  }

  // Gives a document random contents of the kind asked for. The id and the number are left alone,
  // so the same function serves a new document, numbered by its caller, and an edit of a stored
  // one. The lines, notes and amounts are replaced, not added to.
  void fill(Invoice& d, InvoiceType type) {
    const bool supplierSide = type == InvoiceType::purchase || type == InvoiceType::purchaseReturn ||
                              type == InvoiceType::purchaseOrder;
    d.type = type;
    d.partyId = chance(85) ? std::optional<qint64>(oneOf(supplierSide ? suppliers : customers)) : std::nullopt;
    d.partyName = d.partyId ? nameOf(*d.partyId) : QStringLiteral("Cash Customer");
    // Both stored date forms are mixed on purpose; the passbook rebuild has to put them in one
    // calendar order.
    d.date = chance(50) ? QDate(2026, 4, 1).addDays(pick(60)).toString(QStringLiteral("yyyy-MM-dd"))
                        : QDate(2026, 4, 1).addDays(pick(60)).toString(QStringLiteral("dd/MM/yyyy"));
    d.items.clear();
    double total = 0;
    for (int n = 1 + pick(3); n > 0; --n) {
      InvoiceItem line;
      line.itemId = oneOf(items);
      line.itemName = QStringLiteral("Item");
      line.quantity = 1 + pick(4);
      line.unitPrice = amount(10, 500);
      line.taxRate = 18;
      // Tax comes on top of the price: 2 pieces at 100 give 36 of tax and a line total of 236.
      line.taxAmount = line.quantity * line.unitPrice * 0.18;
      line.totalAmount = line.quantity * line.unitPrice + line.taxAmount;
      total += line.totalAmount;
      d.items.push_back(line);
    }
    d.subtotal = d.grandTotal = total;
    d.paymentMode = mode();
    // About 40% of the documents are paid in full, 30% not at all and 30% in part. The total may
    // have more than two decimals, so a rounded part can come out a little above it; the next line
    // then holds the balance at 0.
    d.paidAmount = chance(40) ? total : chance(50) ? 0 : amount(0, total);
    d.balanceDue = std::max(0.0, total - d.paidAmount);
    d.notes = bankTag();
  }

  // Picks evenly among the documents that are not cancelled and fit, or answers null if there are
  // none. The pointer is into the provider's list, which is why the edits copy the document before
  // they write.
  const Invoice* live(const std::function<bool(const Invoice&)>& fits) {
    std::vector<const Invoice*> found;
    for (const Invoice& d : state->invoices())
      if (!d.isCancelled && fits(d)) found.push_back(&d);
    return found.empty() ? nullptr : oneOf(found);
  }

  // Spreads a payment over the party's open bills, skipping some at random. 500 against bills with
  // 300 and 400 due gives 300 and 200, and nothing after that as no money is left. What is not
  // spread stays with the payment, so the parts never add up to more than `money`. Without a party
  // there are no bills to settle and the list is empty.
  RowList allocationsFor(std::optional<qint64> party, bool in, double money) {
    RowList allocations;
    if (!party) return allocations;
    for (const Invoice& d : in ? state->getUnpaidInvoicesForParty(party, {}) : state->getUnpaidPurchasesForParty(party, {})) {
      if (!(money > 0) || chance(40)) continue;
      const double part = std::min(money, d.balanceDue);
      RowMap allocation = RowMap::object();
      allocation["invoiceId"] = *d.id;
      allocation["amount"] = part;
      allocations.push_back(allocation);
      money -= part;
    }
    return allocations;
  }

  // Records a random payment from a customer or to a supplier. A refusal leaves here as an
  // exception, which the long test catches and counts.
  std::string payment(bool in) {
    AppProvider::PaymentArgs args;
    args.partyId = oneOf(in ? customers : suppliers);
    args.partyName = nameOf(*args.partyId);
    args.date = QDate(2026, 4, 1).addDays(pick(60)).toString(QStringLiteral("dd/MM/yyyy"));
    args.amount = amount(10, 2000);
    args.paymentMode = mode() == PaymentMode::credit ? PaymentMode::cash : mode();
    const BankAccount* account = args.paymentMode == PaymentMode::cash ? nullptr : randomAccount();
    // While no account exists, a bank payment is sent without an id; this is one way the run comes
    // to the refusals it must meet.
    if (account) args.bankAccountId = account->id;
    args.notes = QStringLiteral("Advance") +
                 (account ? QStringLiteral(" | Bank: ") + account->accountDisplayName : QString()) +
                 QStringLiteral(" | Ref: 7");
    args.allocations = allocationsFor(args.partyId, in, args.amount);
    in ? state->recordPaymentIn(args) : state->recordPaymentOut(args);
    return in ? "payment in" : "payment out";
  }

  // One draw out of 100 chooses the operation: 30 create a document, 12 edit one, 8 edit a
  // payment, 12 record a payment, 7 cancel, 6 delete, 10 rebuild a passbook, 5 adjust points and 5
  // add an account. The last 5 do nothing, as does an operation that finds nothing to work on. The
  // returned name goes into the failure message.
  std::string step() {
    const int kind = pick(100);
    if (kind < 30) {
      // Sale stands twice among the ten, so it comes up twice as often as the others.
      const InvoiceType kinds[] = {InvoiceType::sale,           InvoiceType::sale,     InvoiceType::purchase,
                                   InvoiceType::saleReturn,     InvoiceType::purchaseReturn,
                                   InvoiceType::purchaseOrder,  InvoiceType::saleOrder, InvoiceType::estimate,
                                   InvoiceType::deliveryChallan, InvoiceType::proforma};
      Invoice d;
      fill(d, kinds[pick(static_cast<int>(std::size(kinds)))]);
      d.invoiceNumber = QStringLiteral("D-%1").arg(++counter);
      if (d.type == InvoiceType::sale && d.partyId && chance(70)) {
        // Stays 0 unless points are redeemed. Otherwise it is the whole part of all the points
        // held or of a random share: 7 points and a share of 0.5 give 3.
        double redeem = 0;
        const Party* party = nullptr;
        for (const Party& p : state->parties())
          if (p.id == d.partyId) party = &p;
        // Any of the points held, those that bills still standing earned included.
        if (party && chance(60)) redeem = std::floor(party->loyaltyPoints * (chance(50) ? 1.0 : amount(0, 1)));
        // The editor's way (the points in the bill's own write), or the points written after it.
        if (chance(50)) {
          state->createInvoice(d, AppProvider::SalePoints{redeem});
        } else {
          const qint64 id = state->createInvoice(d);
          state->processInvoiceLoyalty(d.date, id, d.invoiceNumber, *d.partyId, d.partyName, d.grandTotal, redeem);
        }
        return "create sale with points";
      }
      state->createInvoice(d);
      return "create " + invoiceTypeName(d.type).toStdString();
    }
    if (kind < 42) {
      // Payments are left out because they are edited by their own operations, in the next branch.
      const Invoice* old = live([](const Invoice& d) {
        return d.type != InvoiceType::paymentIn && d.type != InvoiceType::paymentOut;
      });
      if (!old) return "none";
      // A copy, since the update may change the list that `old` points into, while it still needs
      // the state before the edit.
      const Invoice before = *old;
      Invoice edited = before;
      fill(edited, before.type);
      edited.invoiceNumber = before.invoiceNumber;
      // What payments settled on it stays settled: the edit moves only the money paid with it.
      const double settled = db().queryOne("SELECT COALESCE(SUM(amount), 0) AS s FROM payment_links WHERE "
                                           "salesInvoiceId = ?",
                                           {*before.id})["s"]
                                 .get<double>();
      // A bill that payments have settled keeps its party, lines and total, and its paid amount
      // may not fall below the settled part. With a total of 500, 300 paid and 200 of that settled
      // by payments, it stays at 300 paid and 200 due, and 100 is the bill's own money. Date, mode
      // and notes still vary.
      if (settled > 0) {
        edited.partyId = before.partyId;
        edited.partyName = before.partyName;
        edited.items = before.items;
        edited.subtotal = edited.grandTotal = before.grandTotal;
        edited.paidAmount = std::max(before.paidAmount, settled);
        edited.balanceDue = std::max(0.0, edited.grandTotal - edited.paidAmount);
      }
      state->updateInvoice(edited, before);
      return "edit " + invoiceTypeName(before.type).toStdString();
    }
    if (kind < 50) {
      const Invoice* old = live([](const Invoice& d) {
        return d.type == InvoiceType::paymentIn || d.type == InvoiceType::paymentOut;
      });
      if (!old) return "none";
      const Invoice before = *old;
      const bool in = before.type == InvoiceType::paymentIn;
      Invoice edited = before;
      // A payment is one sum, so its three amounts move together.
      edited.paidAmount = edited.grandTotal = edited.subtotal = amount(10, 2000);
      edited.paymentMode = mode() == PaymentMode::credit ? PaymentMode::cash : mode();
      const BankAccount* account = edited.paymentMode == PaymentMode::cash ? nullptr : randomAccount();
      edited.notes = QStringLiteral("Moved") +
                     (account ? QStringLiteral(" | Bank: ") + account->accountDisplayName : QString());
      // The open bills are read before the update, while the payment's old allocations still
      // stand, so the new ones go to what is unpaid at this moment.
      const RowList allocations = allocationsFor(before.partyId, in, edited.paidAmount);
      const std::optional<qint64> id = account ? account->id : std::nullopt;
      in ? state->updatePaymentIn(id, edited, before, allocations) : state->updatePaymentOut(id, edited, before, allocations);
      return "edit payment";
    }
    if (kind < 62) return payment(chance(50));
    if (kind < 69) {
      // Any live document will do, payments included, so that cancelling a payment has to release
      // the bills it settled.
      const Invoice* d = live([](const Invoice&) { return true; });
      if (!d) return "none";
      state->cancelInvoice(*d->id);
      return "cancel";
    }
    if (kind < 75) {
      if (state->invoices().empty()) return "none";
      // Unlike the cancel above, this also picks cancelled documents: deleting one must not
      // reverse its effects a second time.
      const auto& all = state->invoices();
      state->deleteInvoice(*all[static_cast<size_t>(pick(static_cast<int>(all.size())))].id);
      return "delete";
    }
    if (kind < 85) {
      const BankAccount* account = randomAccount();
      if (!account) return "none";
      const qint64 id = *account->id;
      // The rebuild runs beside the window and answers once the state holds its rows.
      std::optional<std::optional<double>> answer;
      state->syncBankTransactionsFromInvoices(id, [&answer](std::optional<double> b, const QString&) { answer = b; });
      (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, 30000);
      if (!answer || !*answer) {
        // Kept for faults() to report, so that it fails the run with the step number and name like
        // any other fault.
        stepFaults.push_back("account " + std::to_string(id) + " was rebuilt without a balance to show");
        return "rebuild passbook";
      }
      const double balance = **answer;
      // The rebuilt rows stand in calendar order, whichever form each date is stored in, and
      // the last one ends on the balance the rebuild gives.
      QDate previous;
      // Starts at the balance answered, so an account without rows from documents passes the
      // comparison after the loop.
      double last = balance;
      // Read by id, the order in which the rows were inserted, because the check is whether that
      // order follows the dates. Rows tied to no document are left out.
      for (const RowMap& row : db().query("SELECT date, balanceAfter FROM bank_transactions WHERE bankAccountId = ? "
                                          "AND linkedInvoiceId IS NOT NULL ORDER BY id",
                                          {id})) {
        const QString text = QString::fromStdString(row["date"].get<std::string>());
        QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid()) day = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        // Two rows of the same day may stand in either order. On the first row `previous` is still
        // an invalid date, which sorts before every valid one, so nothing is reported there.
        if (day < previous) stepFaults.push_back("account " + std::to_string(id) + " was rebuilt out of date order");
        previous = day;
        last = row["balanceAfter"].get<double>();
      }
      if (std::abs(last - balance) > 0.005)
        stepFaults.push_back("account " + std::to_string(id) + " was rebuilt to a balance its rows do not end on");
      return "rebuild passbook";
    }
    if (kind < 90) {
      // A hand adjustment, up or down (more than the customer holds is held to 0).
      const qint64 customer = oneOf(customers);
      state->adjustPartyLoyaltyPoints(customer, QString(), chance(50) ? amount(1, 20) : -amount(1, 30));
      return "adjust points";
    }
    if (kind < 95 && state->bankAccounts().size() < 4) {
      // Names that contain each other, as real banks' do.
      const char* names[] = {"HDFC", "HDFC Bank", "SBI"};
      BankAccount account;
      // With three accounts the index wraps, 3 % 3 = 0, so the fourth is named HDFC like the first
      // and a tag can fit two accounts.
      account.accountDisplayName = QString::fromLatin1(names[state->bankAccounts().size() % 3]);
      account.bankName = account.accountDisplayName;
      account.openingBalance = account.currentBalance = 1000;
      state->addBankAccount(account);
      return "add account";
    }
    return "none";
  }

  // Every fault of the books as a readable line; empty when the books add up.
  // What a step itself found wrong, reported with the books' faults after it.
  std::vector<std::string> stepFaults;

  // Works out each balance a second time from the stored rows and compares it with the stored or
  // shown one. Accounts and cash come first, then one pass over the documents gathers party
  // balances and stock, and these are compared at the end. The function changes state as it goes:
  // it empties stepFaults and replaces bookedBefore.
  std::vector<std::string> faults() {
    std::vector<std::string> out = std::move(stepFaults);
    // A moved-from vector may hold anything, so it is emptied explicitly before the next step adds
    // to it.
    stepFaults.clear();
    std::vector<qint64> accounts, printed;
    for (const RowMap& a : db().query("SELECT id, printDetailsInInvoice FROM bank_accounts")) {
      accounts.push_back(a["id"].get<qint64>());
      if (a["printDetailsInInvoice"].is_number() && a["printDetailsInInvoice"].get<double>() != 0)
        printed.push_back(a["id"].get<qint64>());
    }
    std::map<qint64, qint64> bookedNow;
    auto say = [&out](const std::string& text) { out.push_back(text); };
    // A null or a text counts as 0, so an empty column does not stop the check.
    auto number = [](const RowMap& v) { return v.is_number() ? v.get<double>() : 0.0; };
    // Sums of doubles differ in their last digits; less than half a paisa is taken as equal.
    auto near = [](double a, double b) { return std::abs(a - b) < 0.005; };

    for (const RowMap& a : db().query("SELECT id, openingBalance, currentBalance FROM bank_accounts")) {
      // An account opened with 1000 that took in 250 and paid out 100 must show 1150. The
      // direction comes from the row's type, as the amounts are stored without a sign.
      double sum = number(a["openingBalance"]);
      for (const RowMap& r : db().query("SELECT type, amount FROM bank_transactions WHERE bankAccountId = ?", {a["id"]}))
        sum += (posting::bankRowAddsMoney(r["type"].get<std::string>()) ? 1 : -1) * number(r["amount"]);
      if (!near(sum, number(a["currentBalance"]))) say("account " + a["id"].dump() + " does not add up");
    }
    // The kinds named here add to the cash and every other kind takes from it, so a new kind of
    // incoming cash has to be added to this list.
    if (!near(state->cashBalance(), number(db().queryOne("SELECT COALESCE(SUM(CASE WHEN type IN ('cash_in', 'sale', "
                                                          "'payment_in', 'bank_withdrawal') THEN amount ELSE -amount "
                                                          "END), 0) AS s FROM cash_transactions")["s"])))
      say("cash in hand is not the sum of its rows");

    // Both start from the opening figures; the loop over the documents then adds what each one
    // changed.
    std::map<qint64, double> partyBalance, stock = openingStock;
    for (const RowMap& p : db().query("SELECT id, openingBalance FROM parties")) partyBalance[p["id"].get<qint64>()] = number(p["openingBalance"]);
    for (const RowMap& d : db().query("SELECT * FROM invoices")) {
      const qint64 id = d["id"].get<qint64>();
      const InvoiceType type = invoiceTypeFromName(QString::fromStdString(d["type"].get<std::string>()));
      const PaymentMode paidBy = paymentModeFromName(QString::fromStdString(d["paymentMode"].get<std::string>()));
      const bool cancelled = number(d["isCancelled"]) != 0;
      const double paid = number(d["paidAmount"]);
      const std::string name = d["invoiceNumber"].get<std::string>() + " (" + invoiceTypeName(type).toStdString() + ")";
      // What payments have settled on this document. The next sum is the reverse, what this
      // document settled on others if it is a payment.
      const double allocatedTo = number(db().queryOne(
          "SELECT COALESCE(SUM(amount), 0) AS s FROM payment_links WHERE salesInvoiceId = ?", {id})["s"]);
      const double allocatedBy = number(db().queryOne(
          "SELECT COALESCE(SUM(amount), 0) AS s FROM payment_links WHERE paymentInvoiceId = ?", {id})["s"]);
      const double cash = number(db().queryOne(
          "SELECT COALESCE(SUM(amount), 0) AS s FROM cash_transactions WHERE linkedInvoiceId = ?", {id})["s"]);
      const RowList bank = db().query("SELECT bankAccountId, amount FROM bank_transactions WHERE linkedInvoiceId = ?", {id});
      double banked = 0;
      for (const RowMap& r : bank) banked += number(r["amount"]);
      if (cancelled) {
        if (cash != 0 || banked != 0) say(name + " is cancelled but keeps money rows");
      } else {
        const bool isPayment = type == InvoiceType::paymentIn || type == InvoiceType::paymentOut;
        // Money settled by a payment lies in that payment's rows, not in the bill's. A bill with
        // 300 paid, of which 200 came through payments, must have rows for 100; a payment must
        // have rows for its full amount.
        const double own = isPayment ? paid : paid - allocatedTo;
        if (!takesMoney(type) && paid > 0.001) say(name + " holds money though it owes nothing");
        // Cash and bank are added here, so money booked twice or not at all shows; the two checks
        // below then tell whether it is in the right place.
        if (!near(cash + banked, own)) {
          std::ostringstream s;
          s << name << " was paid " << own << " but its rows hold " << cash + banked;
          say(s.str());
        }
        if (inCash(paidBy) && banked != 0) say(name + " was paid in cash but has a bank row");
        if (!inCash(paidBy) && cash != 0) say(name + " was paid by bank but has a cash row");
        const QString tag = namedBank(d["notes"].is_string() ? QString::fromStdString(d["notes"].get<std::string>())
                                                             : QString());
        for (const RowMap& r : bank) {
          const qint64 on = r["bankAccountId"].get<qint64>();
          const RowMap account = db().queryOne("SELECT accountDisplayName, bankName FROM bank_accounts WHERE id = ?",
                                               {on});
          // An account that is no longer stored has no names to compare with, so the row is passed
          // over.
          if (!tag.isEmpty() && !account.is_null() &&
              QString::fromStdString(account["accountDisplayName"].get<std::string>()) != tag &&
              QString::fromStdString(account["bankName"].get<std::string>()) != tag)
            say(name + " names " + tag.toStdString() + " but its row is on another account");
          // Naming none, it went where it could only have gone: the one account, the one printed
          // on invoices, or where it was before.
          const auto before = bookedBefore.find(id);
          if (tag.isEmpty() && accounts.size() != 1 && !(printed.size() == 1 && printed.front() == on) &&
              (before == bookedBefore.end() || before->second != on))
            say(name + " names no account but its row is on a guessed one");
          // Noted for the next call, in which an untagged document may stay on the account it was
          // on.
          bookedNow[id] = on;
        }
        // Inside the branch for live documents, so a cancelled one counts for no stock. Lines that
        // belong to no stored item are skipped.
        for (const RowMap& line : db().query("SELECT itemId, quantity FROM invoice_items WHERE invoiceId = ?", {id}))
          if (line["itemId"].is_number_integer())
            stock[line["itemId"].get<qint64>()] += posting::stockDirection(type) * number(line["quantity"]);
      }
      // Outside that branch, unlike the stock: cancelled documents go through the same posting
      // rule, which is given the flag and decides what they still count for.
      if (d["partyId"].is_number_integer())
        partyBalance[d["partyId"].get<qint64>()] +=
            posting::partyBalanceChange(type, cancelled, number(d["balanceDue"]), paid, allocatedBy);
    }
    for (const RowMap& p : db().query("SELECT id, currentBalance, loyaltyPoints FROM parties")) {
      const qint64 id = p["id"].get<qint64>();
      if (!near(number(p["currentBalance"]), partyBalance[id])) say("party " + std::to_string(id) + " balance is off");
      // This sum takes in every row of the party, the one below leaves out rows of cancelled or
      // deleted bills. The balance can match both only if the rows of those bills cancel out.
      const double ledger = number(
          db().queryOne("SELECT COALESCE(SUM(points), 0) AS s FROM loyalty_transactions WHERE partyId = ?", {id})["s"]);
      if (!near(number(p["loyaltyPoints"]), ledger)) say("party " + std::to_string(id) + " points are not its ledger");
      // Earned less redeemed on the bills that stand, with the adjustments of no bill.
      const double standing = number(db().queryOne(
          "SELECT COALESCE(SUM(points), 0) AS s FROM loyalty_transactions WHERE partyId = ? AND (invoiceId IS NULL OR "
          "invoiceId IN (SELECT id FROM invoices WHERE isCancelled = 0))",
          {id})["s"]);
      if (!near(number(p["loyaltyPoints"]), standing))
        say("party " + std::to_string(id) + " points are not what its standing bills and adjustments give");
    }
    // A cancelled or deleted bill leaves no points behind, earned or redeemed.
    for (const RowMap& r : db().query(
             "SELECT invoiceId, SUM(points) AS s FROM loyalty_transactions WHERE invoiceId IS NOT NULL AND invoiceId NOT "
             "IN (SELECT id FROM invoices WHERE isCancelled = 0) GROUP BY invoiceId")) {
      if (!near(number(r["s"]), 0)) say("bill " + r["invoiceId"].dump() + " is gone but its points stay");
    }
    for (const RowMap& i : db().query("SELECT id, stockQuantity FROM items")) {
      const qint64 id = i["id"].get<qint64>();
      // Only the items SetUp stored have a known starting stock, so others are not compared.
      if (openingStock.count(id) && !near(number(i["stockQuantity"]), stock[id])) say("item " + std::to_string(id) + " stock is off");
    }
    // Replaced only now, after the loop has read the old map. Documents without a bank row drop
    // out of it.
    bookedBefore = std::move(bookedNow);
    return out;
  }
  // The account each document's money was on after the last step.
  std::map<qint64, qint64> bookedBefore;
};

// Checks the books after each of the 400 steps, refused ones included, because a refusal must
// leave them as they were. It stops at the first fault, since the steps after it would report the
// same one again. At least one refusal is demanded, or that path would not have been tried.
TEST_F(MoneyPropertyTest, EveryRupeeLandsInOnePlaceAndEveryBalanceAddsUp) {
  int refused = 0;
  for (int n = 0; n < 400; ++n) {
    std::string what;
    try {
      what = step();
    } catch (const std::runtime_error& refusal) {
      // A refusal (a bank payment without an account to take it) writes nothing.
      what = std::string("refused: ") + refusal.what();
      ++refused;
    }
    const std::vector<std::string> found = faults();
    ASSERT_TRUE(found.empty()) << "after step " << n << " (" << what << "): " << found.front();
  }
  EXPECT_GT(refused, 0);
}

// Reads the stored balance of points, not the provider's list.
double pointsOf(sql::Connection& db, qint64 party) {
  return db.queryOne("SELECT loyaltyPoints FROM parties WHERE id = ?", {party})["loyaltyPoints"].get<double>();
}

// An order owes nothing, so the 500 paid with it may not stay on it. The order is stored with 0
// paid and no cash row, and a separate paymentOut holds the money. The supplier's balance goes
// from -50 to 450.
TEST_F(MoneyPropertyTest, MoneyPaidAgainstAnOrderIsThePartysAdvance) {
  const qint64 supplier = suppliers[1];
  Invoice order;
  fill(order, InvoiceType::purchaseOrder);
  order.invoiceNumber = QStringLiteral("PO-1");
  order.partyId = supplier;
  order.partyName = nameOf(supplier);
  order.paymentMode = PaymentMode::cash;
  order.paidAmount = 500;
  order.notes.reset();
  const qint64 id = state->createInvoice(order);
  EXPECT_EQ(db().queryOne("SELECT paidAmount FROM invoices WHERE id = ?", {id})["paidAmount"], 0.0);
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM cash_transactions WHERE linkedInvoiceId = ?", {id})["n"], 0);
  const RowMap advance = db().queryOne("SELECT * FROM invoices WHERE type = 'paymentOut'");
  ASSERT_FALSE(advance.is_null());
  EXPECT_EQ(advance["partyId"], supplier);
  EXPECT_EQ(advance["paidAmount"], 500.0);
  EXPECT_EQ(advance["notes"], "Advance against PO-1");
  // The supplier owed 50; the advance is now theirs to work off.
  EXPECT_EQ(db().queryOne("SELECT currentBalance FROM parties WHERE id = ?", {supplier})["currentBalance"], 450.0);

  // Without a supplier there is nobody to hold the advance: nothing is stored.
  order.partyId.reset();
  order.invoiceNumber = QStringLiteral("PO-2");
  // Counted before the attempt, to show that neither the order nor a payment for it is left
  // behind.
  const long long documents = db().queryOne("SELECT COUNT(*) AS n FROM invoices")["n"].get<long long>();
  EXPECT_THROW(state->createInvoice(order), std::runtime_error);
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM invoices")["n"], documents);
  EXPECT_TRUE(faults().empty());
}

// SetUp adds no bank account, so a UPI payment has nowhere to go. It must fail before a document
// is stored, not leave one without a bank row.
TEST_F(MoneyPropertyTest, ABankPaymentWithNoAccountToTakeItIsRefused) {
  AppProvider::PaymentArgs args;
  args.partyId = customers[0];
  args.partyName = nameOf(customers[0]);
  args.date = QStringLiteral("01/04/2026");
  args.amount = 300;
  args.paymentMode = PaymentMode::upi;
  EXPECT_THROW(state->recordPaymentIn(args), std::runtime_error);
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM invoices")["n"], 0);
}

TEST_F(MoneyPropertyTest, ACancelledOrDeletedBillGivesBackItsRedeemedPointsAndTakesItsEarnedOnes) {
  const qint64 customer = customers[0];
  // Stores an unpaid sale with a fixed total and posts its points in a second call. fill()
  // supplies the rest, and its random party, notes and amounts are overwritten so that the points
  // depend on `total` and `redeem` alone.
  auto sale = [&](const char* number, double total, double redeem) {
    Invoice d;
    fill(d, InvoiceType::sale);
    d.invoiceNumber = QString::fromLatin1(number);
    d.partyId = customer;
    d.partyName = nameOf(customer);
    d.paymentMode = PaymentMode::cash;
    d.paidAmount = 0;
    d.balanceDue = d.grandTotal = total;
    d.notes.reset();
    const qint64 id = state->createInvoice(d);
    state->processInvoiceLoyalty(d.date, id, d.invoiceNumber, customer, d.partyName, total, redeem);
    return id;
  };
  const qint64 first = sale("S-1", 1000, 0);
  EXPECT_EQ(pointsOf(db(), customer), 10);
  const qint64 second = sale("S-2", 500, 10);
  EXPECT_EQ(pointsOf(db(), customer), 5);  // 10 spent, 5 earned
  // Cancelling the second sale returns the 10 it spent and takes back the 5 it earned: 5 + 10 - 5
  // = 10. Deleting the first then takes its 10 and leaves 0.
  state->cancelInvoice(second);
  EXPECT_EQ(pointsOf(db(), customer), 10);
  state->deleteInvoice(first);
  EXPECT_EQ(pointsOf(db(), customer), 0);
  EXPECT_TRUE(faults().empty());
}

// Points a bill earned and the customer has since spent cannot be taken back from a balance
// that never goes below 0: the bill takes back all it earned, the rest is written off in a row
// of no bill, and the balance stays the sum of the ledger.
TEST_F(MoneyPropertyTest, ABillWhosePointsWereSpentWritesOffWhatTheCustomerNoLongerHolds) {
  const qint64 customer = customers[0];
  Invoice d;
  fill(d, InvoiceType::sale);
  d.partyId = customer;
  d.partyName = nameOf(customer);
  d.paymentMode = PaymentMode::cash;
  d.paidAmount = 0;
  // 1500 earns 15 points. The second bill, of 50, is too small to earn one, so after it spends 12
  // there are 3 left.
  d.subtotal = d.grandTotal = d.balanceDue = 1500;
  d.notes.reset();
  d.invoiceNumber = QStringLiteral("S-1");
  const qint64 earning = state->createInvoice(d, AppProvider::SalePoints{0});
  d.invoiceNumber = QStringLiteral("S-2");
  d.subtotal = d.grandTotal = d.balanceDue = 50;
  state->createInvoice(d, AppProvider::SalePoints{12});  // 15 held, 12 spent
  ASSERT_EQ(pointsOf(db(), customer), 3);

  // The cancelled bill takes back its 15 while 3 are held, and a row of +12 makes up the
  // difference: 3 - 15 + 12 = 0. That row has no invoice id, so it counts as an adjustment in
  // faults(), and the cancelled bill's own rows still sum to 0.
  state->cancelInvoice(earning);
  EXPECT_EQ(pointsOf(db(), customer), 0);
  const RowMap off = db().queryOne(
      "SELECT points, invoiceId, invoiceNumber FROM loyalty_transactions WHERE notes = "
      "'Spent points written off for bill S-1'");
  ASSERT_FALSE(off.is_null());
  EXPECT_EQ(off["points"], 12.0);
  EXPECT_TRUE(off["invoiceId"].is_null());
  EXPECT_EQ(off["invoiceNumber"], "S-1");
  EXPECT_TRUE(faults().empty()) << faults().front();
}

// A bill that took a points discount and the points it spent are one write: when the point
// ledger refuses the row, the bill is not stored either, new or edited, nor cancelled or
// deleted.
TEST_F(MoneyPropertyTest, ASaleIsStoredWithItsPointsOrNotAtAll) {
  const qint64 customer = customers[0];
  Invoice d;
  fill(d, InvoiceType::sale);
  d.invoiceNumber = QStringLiteral("S-1");
  d.partyId = customer;
  d.partyName = nameOf(customer);
  d.paymentMode = PaymentMode::cash;
  d.paidAmount = 0;
  d.subtotal = d.grandTotal = d.balanceDue = 1000;
  d.notes.reset();
  // The id is kept on `d`, as the edit and the checks below refer to the stored bill by it.
  d.id = state->createInvoice(d, AppProvider::SalePoints{0});
  EXPECT_EQ(pointsOf(db(), customer), 10);

  // Spent on an edit in the bill's own write: 10 held, 4 redeemed, the bill still earns its 10.
  Invoice edited = d;
  edited.grandTotal = edited.balanceDue = 996;
  state->updateInvoice(edited, d, AppProvider::SalePoints{4});
  EXPECT_EQ(pointsOf(db(), customer), 5);  // 9 earned for 996, 4 spent
  EXPECT_TRUE(faults().empty());

  // Refuses each new row of the point ledger from here on, so every operation below that has to
  // post points fails at that write.
  db().exec("CREATE TRIGGER refuse_points BEFORE INSERT ON loyalty_transactions BEGIN SELECT RAISE(ABORT, 'the "
            "ledger is full'); END");
  const long long documents = db().queryOne("SELECT COUNT(*) AS n FROM invoices")["n"].get<long long>();
  Invoice next = d;
  next.id.reset();
  next.invoiceNumber = QStringLiteral("S-2");
  EXPECT_THROW(state->createInvoice(next, AppProvider::SalePoints{5}), std::exception);
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM invoices")["n"], documents);
  EXPECT_EQ(pointsOf(db(), customer), 5);

  // S-1 is the one document stored, so it is in front. It is read again because the edit above has
  // changed it since `d` was made.
  const Invoice before = state->invoices().front();
  Invoice smaller = before;
  smaller.grandTotal = smaller.balanceDue = 300;
  EXPECT_THROW(state->updateInvoice(smaller, before, AppProvider::SalePoints{5}), std::exception);
  // The total is still that of the edit that succeeded, not 300: the bill's own change went back
  // with the refused points.
  EXPECT_EQ(db().queryOne("SELECT grandTotal FROM invoices WHERE id = ?", {*d.id})["grandTotal"], 996.0);
  EXPECT_EQ(pointsOf(db(), customer), 5);

  // Cancelled or deleted, the bill gives its points back in the same write, or stays.
  EXPECT_THROW(state->cancelInvoice(*d.id), std::exception);
  EXPECT_EQ(db().queryOne("SELECT isCancelled FROM invoices WHERE id = ?", {*d.id})["isCancelled"], 0);
  EXPECT_THROW(state->deleteInvoice(*d.id), std::exception);
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM invoices WHERE id = ?", {*d.id})["n"], 1);
  EXPECT_EQ(pointsOf(db(), customer), 5);
  // Once the ledger takes rows again, the full check shows that the four refused operations left
  // nothing half written.
  db().exec("DROP TRIGGER refuse_points");
  EXPECT_TRUE(faults().empty());
}

}  // namespace
}  // namespace zelk::test
