/*
 * Writes go through an AppProvider that updates its lists from the changed records, and the result
 * is compared with a second provider that loads the same database from scratch. RandomBooks mixes
 * 2000 seeded writes. The remaining tests take single situations: a statement refused midway,
 * records changed behind the state, odd line values, name order, the contents of the change notice
 * and a load that fails. Records put in through helper before loadedState() are known to the
 * state; those put in afterwards are not, and several tests depend on that order.
 */
#include "database_state_fixture.h"
#include "state_comparison.h"

#include <QSignalSpy>

#include <random>

namespace zelk::test {
namespace {

// The state follows its writes from the records they changed; after each of them it must
// hold exactly what a fresh full load of the same file gives.
class FollowWritesTest : public DatabaseStateTest {
 protected:
  // Each call builds a new provider on the fixture's database and loads it fully, so a result
  // taken after a write can serve as the reference for the provider that made the write.
  std::unique_ptr<AppProvider> loadedState() {
    auto state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
    return state;
  }

  qint64 addParty(const char* name, PartyType type) {
    Party party;
    party.name = QString::fromLatin1(name);
    // The counter is padded to five digits, so the first party gets 9000000001 and the next
    // 9000000002. No two parties of a test share a number, also when a test numbers its own
    // parties from the same counter under another prefix.
    party.phone = QStringLiteral("90000%1").arg(++phones_, 5, 10, QLatin1Char('0'));
    party.type = type;
    return helper.insertParty(party);
  }

  // Inserts through helper and not through a provider, so a provider that is already loaded does
  // not learn of the item.
  qint64 addItem(const char* name, double stock, double threshold) {
    Item item;
    item.name = QString::fromLatin1(name);
    item.salePrice = 50;
    item.purchasePrice = 30;
    item.stockQuantity = stock;
    item.lowStockThreshold = threshold;
    return helper.insertItem(item);
  }

  int phones_ = 0;
};

// Random writes of every kind through the state, from a fixed seed.
class RandomBooks {
 public:
  // The id lists are copies that step() keeps up to date as it adds and deletes records. The state
  // is held by reference and must outlive this object.
  RandomBooks(AppProvider& state, std::vector<qint64> parties, std::vector<qint64> items, unsigned seed)
      : state_(state), parties_(std::move(parties)), items_(std::move(items)), random_(seed) {}

  // Gives 0 to n - 1. n must be at least 1, because the distribution needs its lower bound not to
  // exceed its upper one; callers check for an empty list first.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  // Rounds a draw to two decimals: 12.3456 becomes 1234.56, then 1235, then 12.35. The low bound
  // may be negative, as it is for opening balances and loyalty points.
  double amount(double low, double high) {
    // Whole paise, as the editors write them.
    return std::round(std::uniform_real_distribution<double>(low, high)(random_) * 100) / 100;
  }
  // chance(30) is true for the draws 0 to 29. Each call takes a number from the shared generator,
  // so adding or removing one changes all the steps that follow it.
  bool chance(int percent) { return pick(100) < percent; }

  // The offsets 0 to 74 run from 1 January to 16 March 2026. With so few days and so many steps,
  // many documents share a date, and their order within a day is compared too.
  QString date() {
    return QDate(2026, 1, 1).addDays(pick(75)).toString(QStringLiteral("yyyy-MM-dd"));
  }

  // Answers no party in about one draw of ten, and whenever the list is empty. The emptiness test
  // comes first so that pick() is not called with 0.
  std::optional<qint64> party() {
    if (parties_.empty() || chance(10)) return std::nullopt;
    return parties_[static_cast<size_t>(pick(static_cast<int>(parties_.size())))];
  }

  PaymentMode mode() {
    // Cash stands twice, so it comes up in two draws of five. The number passed to pick() below
    // must stay equal to the length of this array.
    const PaymentMode modes[] = {PaymentMode::cash, PaymentMode::cash, PaymentMode::upi, PaymentMode::bankTransfer,
                                 PaymentMode::cheque};
    return modes[pick(5)];
  }

  // Refills a document for both a new one and an edit. The id and the invoice number are left
  // alone, so an edited copy stays the same document; the old lines are cleared first because an
  // edit starts from a full copy.
  void fillDocument(Invoice& d, InvoiceType type) {
    d.type = type;
    d.partyId = party();
    d.partyName = d.partyId ? nameOf(*d.partyId) : QStringLiteral("Cash Customer");
    d.date = date();
    d.items.clear();
    double total = 0;
    // An expense has no lines. Other types get 0 to 3, plus one more in four cases of five, so a
    // document of those types may also end up without lines.
    const int lines = type == InvoiceType::expense ? 0 : pick(4) + (chance(80) ? 1 : 0);
    for (int i = 0; i < lines; ++i) {
      InvoiceItem line;
      if (!items_.empty() && chance(90)) {
        line.itemId = items_[static_cast<size_t>(pick(static_cast<int>(items_.size())))];
        line.itemName = itemNameOf(*line.itemId);
      } else {
        line.itemName = QStringLiteral("Loose goods");
      }
      line.quantity = pick(5) + 1;
      line.unitPrice = amount(5, 400);
      line.taxRate = 18;
      // Multiplying by 18 before rounding and dividing by 100 afterwards gives 18% to the paisa.
      // For 3 at 33.33 the base is 99.99, times 18 is 1799.82, rounded 1800, so the tax is 18.00
      // and the line total 117.99.
      line.taxAmount = std::round(line.quantity * line.unitPrice * 18) / 100;
      line.totalAmount = line.quantity * line.unitPrice + line.taxAmount;
      total += line.totalAmount;
      d.items.push_back(line);
    }
    // Without lines there is nothing to add up, so the total is drawn directly and the document
    // still carries an amount.
    if (lines == 0) total = amount(10, 5000);
    d.subtotal = d.grandTotal = total;
    d.paymentMode = mode();
    // About 40% of the documents are paid in full, 30% not at all and 30% in part.
    d.paidAmount = chance(40) ? total : chance(50) ? 0 : amount(0, total);
    // The part payment is rounded to paise while the total is a floating sum, so the difference
    // could fall a hair below zero; max() keeps the balance at zero then.
    d.balanceDue = std::max(0.0, total - d.paidAmount);
    // The name in the note is the display name that the random test gives to its second bank
    // account.
    d.notes = chance(20) ? std::optional<QString>(QStringLiteral("Bank: Second")) : std::nullopt;
  }

  // Picks one document that is not cancelled and satisfies the condition, or answers null when
  // there is none. The pointer leads into the state's own list, so callers copy the document or
  // its id before they write.
  const Invoice* liveDocument(std::function<bool(const Invoice&)> fits) {
    std::vector<const Invoice*> candidates;
    for (const Invoice& d : state_.invoices()) {
      if (!d.isCancelled && fits(d)) candidates.push_back(&d);
    }
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<size_t>(pick(static_cast<int>(candidates.size())))];
  }

  // Spreads an amount over the party's open documents in the order the state lists them. With 100
  // to spend and 60 and 70 due, and no document skipped by chance, the parts are 60 and 40. Money
  // received settles sales, money paid out settles purchases.
  RowList allocationsFor(std::optional<qint64> party, InvoiceType settles, double amount) {
    RowList allocations;
    if (!party) return allocations;
    const auto open = settles == InvoiceType::sale ? state_.getUnpaidInvoicesForParty(party, {})
                                                   : state_.getUnpaidPurchasesForParty(party, {});
    for (const Invoice& d : open) {
      // The amount can drop below zero and not just reach it: with 50 left and 45 due, the surplus
      // branch allocates 55 and leaves -5. Testing for more than zero skips the remaining
      // documents in both cases.
      if (!(amount > 0) || chance(30)) continue;
      // Sometimes more than is due: the surplus stays unallocated.
      const double part = chance(20) ? d.balanceDue + 10 : std::min(amount, d.balanceDue);
      RowMap allocation = RowMap::object();
      allocation["invoiceId"] = *d.id;
      allocation["amount"] = part;
      allocations.push_back(allocation);
      amount -= part;
    }
    return allocations;
  }

  // One random write; answers its name for the failure message.
  std::string step() {
    // One draw selects the kind of write by bands: 30% new documents, 12% edits, 6% cancellations,
    // 6% deletions, 12% payments, 6% payment edits, 8% cash and bank, 8% parties, 7% items and 5%
    // loyalty. The answer "none" means that no record fitted and nothing was written.
    const int kind = pick(100);
    if (kind < 30) {
      Invoice d;
      const InvoiceType type = InvoiceType(pick(13));
      // Payments are not created as plain documents here. They go through the record calls, which
      // take a bank account and allocations, so these two types are passed on to payment().
      if (type == InvoiceType::paymentIn || type == InvoiceType::paymentOut) return payment(type == InvoiceType::paymentIn);
      fillDocument(d, type);
      // The number series depends on the type: type 3 asks for the next number that starts with
      // "D3-".
      d.invoiceNumber = state_.getNextInvoiceNumber(QStringLiteral("D%1-").arg(int(type)));
      const qint64 id = state_.createInvoice(d);
      // Only a sale to a known party can earn or redeem points. This makes a second write within
      // the same step, so the comparison after the step covers both together.
      if (type == InvoiceType::sale && d.partyId && chance(50)) {
        state_.processInvoiceLoyalty(d.date, id, d.invoiceNumber, *d.partyId, d.partyName, d.grandTotal,
                                     chance(30) ? 15 : 0);
      }
      return "create " + std::to_string(int(type));
    }
    if (kind < 42) {
      // Payments are left out because they are edited through updatePaymentIn and updatePaymentOut
      // in a later band.
      const Invoice* old = liveDocument([](const Invoice& d) {
        return d.type != InvoiceType::paymentIn && d.type != InvoiceType::paymentOut;
      });
      if (!old) return "none";
      // Copied before the write, since old points into the list that the write changes, and the id
      // is still needed for the answer afterwards.
      const Invoice before = *old;
      Invoice edited = before;
      // One edit in five turns the document into a sale, whatever it was, so an edit can also move
      // a document from one type to another.
      fillDocument(edited, chance(80) ? before.type : InvoiceType::sale);
      state_.updateInvoice(edited, before);
      return "edit " + std::to_string(*before.id);
    }
    if (kind < 48) {
      const Invoice* d = liveDocument([](const Invoice&) { return true; });
      if (!d) return "none";
      const qint64 id = *d->id;
      state_.cancelInvoice(id);
      return "cancel " + std::to_string(id);
    }
    if (kind < 54) {
      if (state_.invoices().empty()) return "none";
      // Draws from the whole list, cancelled documents included, unlike the edits and
      // cancellations above.
      const qint64 id = *state_.invoices()[static_cast<size_t>(pick(static_cast<int>(state_.invoices().size())))].id;
      state_.deleteInvoice(id);
      return "delete " + std::to_string(id);
    }
    if (kind < 66) return payment(chance(60));
    if (kind < 72) {
      const Invoice* old = liveDocument([](const Invoice& d) {
        return d.type == InvoiceType::paymentIn || d.type == InvoiceType::paymentOut;
      });
      if (!old) return "none";
      const Invoice before = *old;
      const bool in = before.type == InvoiceType::paymentIn;
      Invoice edited = before;
      // A payment has no lines, so its three amounts are set to the same new value. The party and
      // the date stay as they were.
      edited.paidAmount = edited.grandTotal = edited.subtotal = amount(10, 3000);
      edited.paymentMode = mode();
      const auto account = bankAccountId();
      // Computed before the update, from what is open while the old payment still counts.
      const RowList allocations =
          allocationsFor(before.partyId, in ? InvoiceType::sale : InvoiceType::purchase, edited.paidAmount);
      in ? state_.updatePaymentIn(account, edited, before, allocations)
         : state_.updatePaymentOut(account, edited, before, allocations);
      return "edit payment " + std::to_string(*before.id);
    }
    if (kind < 80) {
      const auto& accounts = state_.bankAccounts();
      // front() and back() need at least one account. The random test inserts a second one before
      // it loads, which makes these two different accounts, and no step adds or removes any.
      const qint64 first = *accounts.front().id, last = *accounts.back().id;
      switch (pick(5)) {
        case 0: state_.transferBetweenBanks(date(), first, QStringLiteral("move"), last, amount(1, 900)); return "transfer";
        case 1: state_.depositCashToBank(last, date(), QString(), amount(1, 900)); return "deposit";
        case 2: state_.withdrawCashFromBank(first, date(), QString(), amount(1, 900)); return "withdraw";
        case 3: state_.adjustCash(chance(50), QStringLiteral("count"), amount(1, 500)); return "adjust cash";
        default: state_.selectBankAccount(accounts[static_cast<size_t>(pick(int(accounts.size())))]); return "select";
      }
    }
    if (kind < 88) {
      if (chance(30)) {
        Party p;
        p.name = QStringLiteral("Party %1").arg(pick(40));  // names repeat on purpose
        p.type = chance(50) ? PartyType::customer : PartyType::supplier;
        p.openingBalance = chance(50) ? amount(-500, 500) : 0;
        // A new party has no documents yet, so its current balance starts equal to its opening
        // balance.
        p.currentBalance = p.openingBalance;
        // The id joins the list so that later steps can use the new party in documents and
        // payments.
        parties_.push_back(*state_.addParty(p).id);
        return "add party";
      }
      const auto id = party();
      if (!id) return "none";
      const auto found = std::find_if(state_.parties().begin(), state_.parties().end(),
                                      [&](const Party& p) { return p.id == id; });
      if (found == state_.parties().end()) return "none";
      if (chance(10)) {
        state_.deleteParty(*id);
        // Dropped only after the deletion has returned. When deleteParty throws, this line is
        // skipped and the id stays in use, just as the party stays in the books. The items below
        // follow the same order.
        parties_.erase(std::find(parties_.begin(), parties_.end(), *id));
        return "delete party";
      }
      // The found entry belongs to the state's list, so the change is made on a copy and reaches
      // the state through updateParty.
      Party p = *found;
      p.name = QStringLiteral("Party %1").arg(pick(40));
      state_.updateParty(p);
      return "edit party";
    }
    if (kind < 95) {
      if (chance(30) || items_.empty()) {
        Item item;
        item.name = QStringLiteral("Item %1").arg(pick(30));
        item.stockQuantity = pick(20);
        item.lowStockThreshold = pick(8);
        item.purchasePrice = amount(1, 200);
        // One item in five expires, on a day between 1 January and 19 July 2026; the others carry
        // no expiry date.
        if (chance(20)) item.expiryDate = QDate(2026, 1, 1).addDays(pick(200)).toString(QStringLiteral("yyyy-MM-dd"));
        items_.push_back(state_.addItem(item));
        return "add item";
      }
      const qint64 id = items_[static_cast<size_t>(pick(static_cast<int>(items_.size())))];
      const auto found =
          std::find_if(state_.items().begin(), state_.items().end(), [&](const Item& i) { return i.id == id; });
      if (found == state_.items().end()) return "none";
      if (chance(10)) {
        state_.deleteItem(id);
        items_.erase(std::find(items_.begin(), items_.end(), id));
        return "delete item";
      }
      Item item = *found;
      item.lowStockThreshold = pick(10);
      // Most edits keep the name and so leave the item's place in the list; about 30% draw a new
      // one, which may already belong to another item.
      item.name = chance(30) ? QStringLiteral("Item %1").arg(pick(30)) : item.name;
      state_.updateItem(item);
      return "edit item";
    }
    const auto id = party();
    if (!id) return "none";
    // The range includes negative values, so some adjustments take points away.
    state_.adjustPartyLoyaltyPoints(*id, QString(), amount(-30, 60));
    return "loyalty";
  }

 private:
  std::string payment(bool in) {
    AppProvider::PaymentArgs args;
    args.partyId = party();
    args.partyName = args.partyId ? nameOf(*args.partyId) : QStringLiteral("Walk-in");
    args.date = date();
    args.amount = amount(10, 4000);
    args.paymentMode = mode();
    // Drawn independently of the payment mode, so a cash payment may name an account and a UPI
    // payment may name none. The state has to follow both combinations.
    args.bankAccountId = bankAccountId();
    args.allocations = allocationsFor(args.partyId, in ? InvoiceType::sale : InvoiceType::purchase, args.amount);
    in ? state_.recordPaymentIn(args) : state_.recordPaymentOut(args);
    return in ? "payment in" : "payment out";
  }

  std::optional<qint64> bankAccountId() {
    if (chance(30)) return std::nullopt;
    const auto& accounts = state_.bankAccounts();
    return accounts[static_cast<size_t>(pick(static_cast<int>(accounts.size())))].id;
  }

  QString nameOf(qint64 party) const {
    for (const Party& p : state_.parties()) {
      if (p.id == party) return p.name;
    }
    // Used when the state no longer holds the id, so a document can still be filled with some
    // name.
    return QStringLiteral("Gone");
  }

  QString itemNameOf(qint64 item) const {
    for (const Item& i : state_.items()) {
      if (i.id == item) return i.name;
    }
    return QStringLiteral("Gone");
  }

  AppProvider& state_;
  std::vector<qint64> parties_;
  std::vector<qint64> items_;
  // The single source of all draws. The same seed repeats a run only as long as the calls that
  // draw from it keep their order.
  std::mt19937 random_;
};

// The followed state lives through the whole run and is never reloaded, so an error made in one
// step would remain visible in later comparisons. The reference is loaded anew after each step.
TEST_F(FollowWritesTest, AfterEveryRandomWriteTheStateIsWhatAFullLoadReads) {
  std::vector<qint64> parties, items;
  for (const char* name : {"Ramesh", "Suresh", "Anita"}) parties.push_back(addParty(name, PartyType::customer));
  for (const char* name : {"Gupta Wholesale", "Mehta Mills"}) parties.push_back(addParty(name, PartyType::supplier));
  items.push_back(addItem("Soap", 40, 5));
  items.push_back(addItem("Rice", 8, 10));
  items.push_back(addItem("Oil", 0, 2));
  items.push_back(addItem("Sugar", 100, 5));
  BankAccount second;
  second.accountDisplayName = QStringLiteral("Second");
  second.bankName = QStringLiteral("Second Bank");
  helper.getAllBankAccounts();  // the primary account comes first
  helper.insertBankAccount(second);

  auto state = loadedState();
  // The id lists are passed by value, so the deletions in RandomBooks do not touch the vectors
  // here.
  RandomBooks books(*state, parties, items, 20261215u);
  constexpr int kSteps = 2000;
  for (int step = 0; step < kSteps; ++step) {
    std::string done;
    // A refused write is not the end of the run: the state must equal a full load after a refusal
    // as well, so the comparison below runs in both cases.
    try {
      done = books.step();
    } catch (const std::exception& error) {
      // Refusals of the books (a cancelled document edited, ...) are writes that did nothing.
      done = std::string("refused: ") + error.what();
    }
    SCOPED_TRACE("step " + std::to_string(step) + ": " + done);
    auto fresh = loadedState();
    // The reference is given the same selected account before comparing, so that a "select" step
    // does not show up as a difference.
    if (state->selectedBankAccount()) fresh->selectBankAccount(*state->selectedBankAccount());
    expectSameState(*state, *fresh);
    // Stops at the first difference, since the following steps would build on a state that is
    // already off and bury the cause in more failures.
    if (HasFailure()) break;
  }
  // Guards against an empty success: if nearly all steps were refused or found no record, the
  // comparisons would pass without having tested much.
  EXPECT_GT(state->invoices().size(), 100u);
}

// A write refused by the database half way leaves the state as it was, says so, and tells no
// listener of a change.
TEST_F(FollowWritesTest, AWriteThatFailsInTheStoreLeavesTheStateAsItWas) {
  const qint64 ramesh = addParty("Ramesh", PartyType::customer);
  const qint64 soap = addItem("Soap", 40, 5);
  auto state = loadedState();
  Invoice sale;
  sale.invoiceNumber = QStringLiteral("INV-001");
  sale.partyId = ramesh;
  sale.partyName = QStringLiteral("Ramesh");
  sale.date = QStringLiteral("2026-02-01");
  InvoiceItem line;
  line.itemId = soap;
  line.itemName = QStringLiteral("Soap");
  line.quantity = 2;
  line.totalAmount = 100;
  sale.items = {line};
  sale.grandTotal = sale.subtotal = sale.paidAmount = 100;
  // Created before any trigger exists, so this sale goes through. It is the one document that the
  // cases below edit, cancel or must leave alone.
  const qint64 saleId = state->createInvoice(sale);

  struct Case {
    const char* name;
    const char* trigger;  // makes the write's later statement fail
    // Takes the state as an argument, while the sale, its id and the party are captured by
    // reference from the test, which outlives the loop.
    std::function<void(AppProvider&)> write;
  };
  const std::vector<Case> cases = {
      {"new sale: its lines are refused",
       "CREATE TRIGGER refuse BEFORE INSERT ON invoice_items BEGIN SELECT RAISE(ABORT, 'disk full'); END",
       [&](AppProvider& s) {
         Invoice next = sale;
         next.invoiceNumber = QStringLiteral("INV-002");
         s.createInvoice(next);
       }},
      {"edited sale: the cash row is refused",
       "CREATE TRIGGER refuse BEFORE INSERT ON cash_transactions BEGIN SELECT RAISE(ABORT, 'disk full'); END",
       [&](AppProvider& s) {
         Invoice edited = s.sales().front();
         // Lowering the paid amount from 100 to 60 changes the cash that belongs to the sale,
         // which leads the update to the cash row that the trigger refuses.
         edited.paidAmount = 60;
         s.updateInvoice(edited, s.sales().front());
       }},
      {"cancel: the party balance is refused",
       "CREATE TRIGGER refuse BEFORE UPDATE OF currentBalance ON parties BEGIN SELECT RAISE(ABORT, 'disk full'); END",
       [&](AppProvider& s) { s.cancelInvoice(saleId); }},
      {"payment: the bank row is refused",
       "CREATE TRIGGER refuse BEFORE INSERT ON bank_transactions BEGIN SELECT RAISE(ABORT, 'disk full'); END",
       [&](AppProvider& s) {
         AppProvider::PaymentArgs args;
         args.partyId = ramesh;
         args.partyName = QStringLiteral("Ramesh");
         args.amount = 50;
         args.date = QStringLiteral("2026-02-02");
         // A UPI payment with an account needs a row in bank_transactions, and that row is the one
         // refused.
         args.paymentMode = PaymentMode::upi;
         args.bankAccountId = s.bankAccounts().front().id;
         s.recordPaymentIn(args);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec(c.trigger);
    QSignalSpy changes(state.get(), &AppProvider::changed);
    // The checks here are EXPECT and not ASSERT, so a failing one does not leave the test before
    // the trigger is dropped.
    EXPECT_THROW(c.write(*state), std::exception);
    EXPECT_EQ(changes.count(), 0);
    // All cases name their trigger "refuse", so it must be gone before the next case creates its
    // own.
    db().exec("DROP TRIGGER refuse");
    expectSameState(*state, *loadedState());
    // Equal states alone would not show a half-written sale that both of them hold, so the count
    // is checked as well. It is an ASSERT because the edit case takes the front of this list.
    ASSERT_EQ(state->sales().size(), 1u);
  }
}

// A document's write reads back only the stock of the items its lines name; items changed
// behind the state's back still end as a full load reads them.
TEST_F(FollowWritesTest, ASaleNamingItemsAddedOrRemovedBehindTheStateLeavesItsItemsAsAFullLoad) {
  const qint64 soap = addItem("Soap", 40, 5);
  const qint64 oil = addItem("Oil", 3, 2);
  auto state = loadedState();
  const qint64 rice = addItem("Rice", 8, 10);  // the state has not read it
  helper.deleteItem(oil);                      // the state still holds it
  Invoice sale;
  sale.invoiceNumber = QStringLiteral("INV-001");
  sale.date = QStringLiteral("2026-02-01");
  // One item that the state knows, one that only the database has and one that only the state has,
  // all in the same document.
  for (const auto& [id, name] : {std::pair{soap, "Soap"}, std::pair{rice, "Rice"}, std::pair{oil, "Oil"}}) {
    InvoiceItem line;
    line.itemId = id;
    line.itemName = QString::fromLatin1(name);
    line.quantity = 2;
    line.unitPrice = line.totalAmount = 50;
    sale.items.push_back(line);
  }
  sale.grandTotal = sale.subtotal = sale.paidAmount = 150;
  state->createInvoice(sale);
  expectSameState(*state, *loadedState());
  std::vector<QString> names;
  for (const Item& item : state->items()) names.push_back(item.name + QLatin1Char(' ') + QString::number(item.stockQuantity));
  // The expected values are written out because two states that agree could still both be wrong.
  // Two units are sold of each item: Soap goes from 40 to 38 and Rice from 8 to 6, while Oil,
  // deleted from the database, must be gone from the list.
  EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Rice 6"), QStringLiteral("Soap 38")}));
}

// The lines of a new document are taken as the store wrote them, not read again: every kind
// of value a line can hold must come out as a read of the books gives it.
TEST_F(FollowWritesTest, ANewDocumentsLinesAreWhatAFullLoadReadsOfThem) {
  const qint64 soap = addItem("Soap", 40, 5);
  struct Case {
    const char* name;
    std::optional<qint64> itemId;
    QString itemName;
    OptionalText hsn;
    QString unit;
    double quantity;
    double discount;
    OptionalText serials;
  };
  // The rows separate a missing value from an empty text, and text from number, where "0042" must
  // not return as 42. A lone surrogate has no valid UTF-8 form, so such a text cannot pass through
  // UTF-8 unchanged; the held line must then show what a read returns and not what was typed.
  const std::vector<Case> cases = {
      {"an item's line", soap, QStringLiteral("Soap"), QStringLiteral("0401"), QStringLiteral("Pcs"), 2, 0,
       std::nullopt},
      {"no item, no code", std::nullopt, QStringLiteral("Labour charge"), std::nullopt, QString(), 1, 0,
       QString()},
      {"an empty code, a fraction", std::nullopt, QStringLiteral("Loose rice"), QString(), QStringLiteral("Kg"),
       0.333, -5.5, std::nullopt},
      {"other scripts, serials", soap, QStringLiteral("साबुन ₹ 5 – « neu »"), QStringLiteral("3401 11"),
       QStringLiteral("डिब्बा"), 1e9, 12.345678901234, QStringLiteral("SN-1, SN-2")},
      {"a name that reads as a number", std::nullopt, QStringLiteral("0042"), QStringLiteral("1e3"),
       QStringLiteral("12"), 1, 0, QStringLiteral("007")},
      {"a lone surrogate, a negative zero", std::nullopt, QStringLiteral("Oil ") + QChar(0xD800),
       QString(QChar(0xDC00)), QStringLiteral("L"), -0.0, -0.0, QStringLiteral("x") + QChar(0xD83D)},
  };
  auto state = loadedState();
  Invoice sale;
  sale.invoiceNumber = QStringLiteral("INV-LINES");
  sale.date = QStringLiteral("2026-02-01");
  for (const Case& c : cases) {
    InvoiceItem line;
    line.itemId = c.itemId;
    line.itemName = c.itemName;
    line.hsnCode = c.hsn;
    line.unit = c.unit;
    line.quantity = c.quantity;
    line.unitPrice = 10.1;
    line.discount = c.discount;
    line.taxRate = 12;
    line.taxAmount = 1.21;
    line.totalAmount = 11.31;
    line.serialNumbers = c.serials;
    sale.items.push_back(line);
  }
  sale.grandTotal = sale.subtotal = 56.55;
  const qint64 id = state->createInvoice(sale);
  // Kept in a variable because the document found in it is used until the end of the test.
  auto fresh = loadedState();
  expectSameState(*state, *fresh);
  const auto find = [id](const AppProvider& s) -> const Invoice* {
    for (const Invoice& d : s.invoices()) {
      if (d.id == id) return &d;
    }
    return nullptr;
  };
  const Invoice* held = find(*state);
  const Invoice* read = find(*fresh);
  ASSERT_TRUE(held && read);
  ASSERT_EQ(held->items.size(), cases.size());
  ASSERT_EQ(read->items.size(), cases.size());
  // Line i belongs to case i, so this also requires that both states keep the lines in the order
  // in which they were added.
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Comparing the whole map as text covers its entries at once and prints both versions when
    // they differ.
    EXPECT_EQ(held->items[i].toMap().dump(), read->items[i].toMap().dump());
    // The held line was not read back, so its row id and document id have to be filled in from the
    // write itself.
    EXPECT_TRUE(held->items[i].id.has_value());
    EXPECT_EQ(held->items[i].invoiceId, id);
  }
}

// The lists keep the names in the order the database sorts them (bytewise UTF-8), whether a
// write brings one name or an import brings many: letters beyond U+FFFF sort after U+E000–
// U+FFFF there, though their UTF-16 comes before.
TEST_F(FollowWritesTest, NamesTakeTheDatabasesOrderInEveryScriptOneByOneAndInBulk) {
  // The emoji U+1F600 starts with the byte F0 in UTF-8 and sorts after the fullwidth A, U+FF21,
  // which starts with EF. In UTF-16 it starts with D83D, which is less than FF21, so comparing
  // QStrings directly would put them the other way round.
  const std::vector<QString> names = {
      QStringLiteral("Zaveri"), QStringLiteral("zaveri"), QStringLiteral("Émile"), QStringLiteral("Ａlpha"),
      QStringLiteral("😀 Sweets"), QStringLiteral("ऋषि"), QStringLiteral("Ｚeta"), QStringLiteral("\u00A0Space"),
      QStringLiteral("Ab"), QStringLiteral("abc"), QStringLiteral("Abc"), QStringLiteral("𝔄 Fraktur"),
      QStringLiteral("\uFFFD mark"), QStringLiteral("\uE000 private")};
  auto state = loadedState();
  for (const QString& name : names) {
    Party party;
    party.name = name;
    party.phone = QStringLiteral("91000%1").arg(++phones_, 5, 10, QLatin1Char('0'));
    state->addParty(party);
    Item item;
    item.name = name;
    state->addItem(item);
  }
  expectSameState(*state, *loadedState());

  // More than a handful at once take their places in one merge.
  state->followStoredRecords([&] {
    // The callback writes to the database itself and returns the new ids, which is how the state
    // learns of records it did not write. An id left out here would be missing from its lists.
    AppProvider::StoredRecords stored;
    // Two rounds over 14 names bring 28 parties and 28 items. The party names have the number at
    // the end, so they fall between the existing ones, as "Abc 0" after "Abc"; the item names have
    // it in front and come before those already there.
    for (int round = 0; round < 2; ++round) {
      for (const QString& name : names) {
        Party party;
        party.name = name + QStringLiteral(" %1").arg(round);
        party.phone = QStringLiteral("92000%1").arg(++phones_, 5, 10, QLatin1Char('0'));
        stored.parties.push_back(helper.insertParty(party));
        Item item;
        item.name = QStringLiteral("%1 ").arg(round) + name;
        stored.items.push_back(helper.insertItem(item));
      }
    }
    return stored;
  });
  expectSameState(*state, *loadedState());
}

// Listeners use lastChange() to decide what to read again, so it must name the records a write
// touched and must not name areas it left alone.
TEST_F(FollowWritesTest, TheChangeNoticeNamesTheChangedRecords) {
  const qint64 ramesh = addParty("Ramesh", PartyType::customer);
  const qint64 soap = addItem("Soap", 40, 5);
  addItem("Rice", 40, 5);
  auto state = std::make_unique<AppProvider>(databaseServices());
  bool loadNamedEverything = false;
  QObject::connect(state.get(), &AppProvider::changed,
                   [&] { loadNamedEverything |= state->lastChange().everything(); });
  state->loadAllData(true);
  EXPECT_TRUE(loadNamedEverything);

  Invoice sale;
  sale.invoiceNumber = QStringLiteral("INV-001");
  sale.partyId = ramesh;
  sale.partyName = QStringLiteral("Ramesh");
  sale.date = QStringLiteral("2026-02-01");
  InvoiceItem line;
  line.itemId = soap;
  line.quantity = 1;
  sale.items = {line};
  sale.grandTotal = sale.balanceDue = 100;
  // Created after the load, so it counts only the notices of the writes that follow.
  QSignalSpy changes(state.get(), &AppProvider::changed);
  const qint64 id = state->createInvoice(sale);
  EXPECT_EQ(changes.count(), 1);
  // Taken as a copy, so the checks below stay tied to the sale and not to a later change.
  StateChange change = state->lastChange();
  EXPECT_FALSE(change.everything());
  EXPECT_TRUE(change.touches(StateChange::documents | StateChange::parties | StateChange::items));
  EXPECT_FALSE(change.rebuilds(StateChange::documents));
  EXPECT_EQ(change.documentIds, QSet<qint64>{id});
  EXPECT_EQ(change.partyIds, QSet<qint64>{ramesh});
  // The sets are compared exactly: Rice is in the books as well but not on the sale, so naming it
  // would be a failure.
  EXPECT_EQ(change.itemIds, QSet<qint64>{soap});
  EXPECT_FALSE(change.touches(StateChange::cheques | StateChange::settings));

  Party renamed = state->parties().front();
  renamed.name = QStringLiteral("Ramesh Kumar");
  state->updateParty(renamed);
  change = state->lastChange();
  EXPECT_TRUE(change.touches(StateChange::parties));
  // The sale holds a copy of the party's name, yet renaming the party must not name the documents
  // as changed.
  EXPECT_FALSE(change.touches(StateChange::documents | StateChange::items | StateChange::cash));
  EXPECT_EQ(change.partyIds, QSet<qint64>{ramesh});

  state->deleteInvoice(id);
  // The id of a deleted document is still named, so that a listener can remove what it shows for
  // it.
  EXPECT_EQ(state->lastChange().documentIds, QSet<qint64>{id});
  EXPECT_TRUE(state->sales().empty());

  // A setting names the settings alone: the lists of records do not follow it (saving a sale
  // writes its send history as a setting, and 100,000 documents must not be read again for it).
  for (const char* key : {"loyalty_enabled", "whatsapp_send_history"}) {
    state->updateSetting(QString::fromLatin1(key), QStringLiteral("false"));
    EXPECT_TRUE(state->lastChange().touches(StateChange::settings)) << key;
    EXPECT_FALSE(state->lastChange().touches(StateChange::documents | StateChange::parties | StateChange::items)) << key;
  }
  // Nor does the notifications' refresh every 30 s, or reading or dismissing one of them.
  state->markAllNotificationsAsRead();
  // The areas are compared for equality, which is stricter than touches(): no other area may be
  // set along with the notices.
  EXPECT_EQ(state->lastChange().areas, unsigned(StateChange::notices));
  state->dismissBroadcastNotice();
  EXPECT_EQ(state->lastChange().areas, unsigned(StateChange::notices));
}

// The lists of the last good load stay when a later load cannot read the books, and the
// failure names what could not be read.
TEST_F(FollowWritesTest, AFailedLoadKeepsTheLastGoodListsAndSaysWhatFailed) {
  addParty("Ramesh", PartyType::customer);
  auto state = loadedState();
  ASSERT_EQ(state->parties().size(), 1u);
  EXPECT_FALSE(state->loadFailure());

  // Renaming the table makes reading the parties fail without losing a row, so renaming it back
  // restores the books for the last part of the test.
  db().exec("ALTER TABLE parties RENAME TO parties_away");
  QSignalSpy changes(state.get(), &AppProvider::changed);
  state->loadAllData(false);
  EXPECT_EQ(changes.count(), 2);  // the loading state, then the failure
  EXPECT_FALSE(state->isLoading());
  ASSERT_TRUE(state->loadFailure());
  EXPECT_TRUE(state->loadFailure()->startsWith(QStringLiteral("Could not read the parties: "))) << state->loadFailure()->toStdString();
  EXPECT_EQ(state->parties().size(), 1u);
  EXPECT_FALSE(state->bankAccounts().empty());

  db().exec("ALTER TABLE parties_away RENAME TO parties");
  state->loadAllData(true);
  // A load that succeeds clears the failure left by the one before it.
  EXPECT_FALSE(state->loadFailure());
  EXPECT_EQ(state->parties().size(), 1u);
}

}  // namespace
}  // namespace zelk::test
