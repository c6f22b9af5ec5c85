/*
 * Writes sale and purchase documents, payments and expenses to the books, and picks out the
 * document lists that registers and payment forms show. Most writes take the same path: collect in
 * a Touched set the parties, items and documents the change reaches, then make the store call
 * inside followWrite, adding ids that exist only once the row is stored. Money paid on a document
 * that takes no payment is split off as an advance payment, and loyalty points are settled
 * together with the bill that earned them. Resetting all transactions goes another way, through a
 * worker's own connection when there is one, followed by a full load and only then a cloud push.
 */
#include "providers/app_provider.h"

#include <QPointer>

#include "core/billing/notes_tags.h"
#include "core/billing/sale_document_rules.h"
#include "core/database/posting_rules.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace {

// The modes whose money moves through a bank account. Any other mode makes paymentBankEntry return
// nothing, even when an account was chosen.
bool paysIntoBank(PaymentMode mode) {
  return mode == PaymentMode::bankTransfer || mode == PaymentMode::upi || mode == PaymentMode::cheque;
}

// Builds the bank row that goes with a payment, or nothing when no account is given or the mode
// does not use one. A payment out numbered PAY-12 to Ravi gets the notes "Payment-Out PAY-12
// (Ravi)".
std::optional<BankTransaction> paymentBankEntry(bool moneyIn, std::optional<qint64> bankAccountId,
                                                const Invoice& payment) {
  if (!bankAccountId || !paysIntoBank(payment.paymentMode)) return std::nullopt;
  BankTransaction entry;
  entry.bankAccountId = *bankAccountId;
  entry.type = moneyIn ? BankTxType::paymentIn : BankTxType::paymentOut;
  entry.partyName = payment.partyName;
  entry.date = payment.date;
  entry.amount = payment.paidAmount;
  entry.balanceAfter = 0;
  entry.referenceNumber = payment.invoiceNumber;
  entry.notes = (moneyIn ? QStringLiteral("Payment-In ") : QStringLiteral("Payment-Out ")) + payment.invoiceNumber +
                QStringLiteral(" (") + payment.partyName + QStringLiteral(")");
  // Empty for a new payment, whose id does not exist until the store writes it. For an edit,
  // updatePayment passes a copy that carries the old version's id.
  entry.linkedInvoiceId = payment.id;
  return entry;
}

}  // namespace

// Reads the books back in before scheduling the push. The scheduling also marks the changes as
// pending and restarts the delay timer, so several writes close together end in one push.
void AppProvider::reloadAfterDocumentWrite() {
  loadAllData(true);
  scheduleAutoCloudSync();
}

namespace {

// Lines typed without a stock item have no itemId and are passed over. An item on several lines is
// noted once, as the target is a set.
void noteLines(QSet<qint64>& items, const Invoice& document) {
  for (const InvoiceItem& line : document.items) {
    if (line.itemId) items.insert(*line.itemId);
  }
}

}  // namespace

// Payments out have a fixed prefix, while the prefix for payments in is worked out from the
// settings, read through the lookup passed here.
QString AppProvider::paymentNumberPrefix(bool moneyIn) const {
  if (!moneyIn) return QStringLiteral("PAY-");
  return billing::paymentInPrefix([this](const QString& key) { return getSetting(key); });
}

// Takes the paid part off a document that cannot hold a payment and returns it as a payment of its
// own, or nothing when the type takes payments or the amount is not above the threshold. It
// changes the document it is given, so callers pass a copy and store that copy afterwards.
std::optional<Invoice> AppProvider::advanceOf(Invoice& document) {
  if (posting::takesPayment(document.type) || !(document.paidAmount > posting::kPaidThreshold)) return std::nullopt;
  const bool fromSupplier = document.type == InvoiceType::purchaseOrder;
  // An advance has to be credited to someone, so a paid order without a party is refused. Both
  // callers reach this before their first store call, so nothing has been written when it throws.
  if (!document.partyId) {
    throw std::runtime_error(fromSupplier
                                 ? "Money paid against an order is the supplier's advance: choose the supplier, or "
                                   "leave the order unpaid."
                                 : "Money received against this document is the customer's advance: choose the "
                                   "customer, or leave it unpaid.");
  }
  Invoice advance;
  advance.type = fromSupplier ? InvoiceType::paymentOut : InvoiceType::paymentIn;
  advance.invoiceNumber = getNextInvoiceNumber(paymentNumberPrefix(!fromSupplier));
  advance.partyId = document.partyId;
  advance.partyName = document.partyName;
  advance.partyPhone = document.partyPhone;
  advance.date = document.date;
  // Must run before the document's paidAmount is cleared below. For an order of 1000 with 300
  // paid, the advance is a payment of 300, and the order is left with 0 paid and 1000 due.
  advance.subtotal = advance.grandTotal = advance.paidAmount = document.paidAmount;
  // The received part of an order kept on credit is cash, as it is on a bill.
  advance.paymentMode = posting::paidInCash(document.paymentMode) ? PaymentMode::cash : document.paymentMode;
  QString notes = QStringLiteral("Advance against ") + document.invoiceNumber;
  // The bank's name lives as a tag in the document's notes, so it is copied into the advance's own
  // notes, beside the account id.
  const QString bank = billing::bankTagName(document.notes);
  if (!bank.isEmpty()) billing::appendTag(notes, QStringLiteral("[Bank: ") + bank + ']');
  advance.notes = notes;
  advance.bankAccountId = document.bankAccountId;
  document.paidAmount = 0;
  document.balanceDue = document.grandTotal;
  return advance;
}

// Stores a new document, with its advance and its loyalty points if it has them, and returns the
// new id. The id starts at 0 and is filled in by the write, which runs before this returns.
qint64 AppProvider::createInvoice(const Invoice& invoice, const std::optional<SalePoints>& points) {
  refuseWhileReading();
  qint64 id = 0;
  Touched touched;
  touched.money = true;
  touched.stockOnly = true;
  if (invoice.partyId) touched.parties.insert(*invoice.partyId);
  noteLines(touched.items, invoice);
  followWrite(touched, [&](Touched& t) {
    Invoice stored = invoice;
    // Clears the paid amount in the stored copy when there is an advance, so it has to come before
    // the copy is written. The caller's invoice stays as it was.
    const std::optional<Invoice> advance = advanceOf(stored);
    auto write = [&] {
      std::optional<std::vector<InvoiceItem>> lines;
      id = store_.createInvoiceKeepingLines(stored, lines);
      // Lines the store hands back are kept under the new id. When it hands none back, nothing is
      // noted for this document.
      if (lines) t.storedLines.insert(id, std::move(*lines));
      if (advance) t.documents.insert(store_.createInvoice(*advance));
      // A bill that took a points discount never stands while the customer keeps the points.
      if (points) writeSalePoints(t, stored, id, *points, std::nullopt);
    };
    // A lone document is its own transaction. Inside another, it would be a savepoint, whose
    // journal of every page it changes costs a long bill a tenth of its save.
    if (advance || points) {
      // With an advance, the stored document already says nothing was paid. Were the advance to
      // fail on its own, the money would be recorded nowhere, so both rows stand or fall together.
      store_.inOneTransaction(write);
    } else {
      write();
    }
    // Reached only when the store calls have returned, so a write that throws leaves it unset.
    t.wrote = true;
    t.documents.insert(id);
  });
  return id;
}

// Replaces a document, moving its advance and loyalty points along with it, and returns the id the
// store gives back. An id of 0 means the steps after the replacement are skipped: no advance, no
// settling and no points row.
qint64 AppProvider::updateInvoice(const Invoice& newVersion, const Invoice& oldVersion,
                                  const std::optional<SalePoints>& points) {
  refuseWhileReading();
  qint64 id = 0;
  Touched touched;
  touched.money = true;
  touched.stockOnly = true;
  if (oldVersion.id) touched.documents.insert(*oldVersion.id);
  // Both parties are noted, since moving a bill from one to the other changes what each of them
  // owes.
  for (const auto& party : {newVersion.partyId, oldVersion.partyId}) {
    if (party) touched.parties.insert(*party);
  }
  noteLines(touched.items, newVersion);
  // The old lines count as well: when item 4 is swapped for item 9, the stock of both changes.
  noteLines(touched.items, oldVersion);
  followWrite(touched, [&](Touched& t) {
    Invoice replacement = newVersion;
    const std::optional<Invoice> advance = advanceOf(replacement);
    // Only a sale that had a party can have points to settle, whatever the new version has become.
    const bool settlesPoints = oldVersion.type == InvoiceType::sale && oldVersion.partyId;
    auto write = [&] {
      id = store_.updateInvoiceWithReversal(replacement, oldVersion);
      if (advance && id != 0) t.documents.insert(store_.createInvoice(*advance));
      // True while the bill is still a live sale to the same party. Cancelling it, changing its
      // type or its party, or removing the party makes this false, and the old party's points are
      // then settled to zero.
      const bool sameSale = newVersion.type == InvoiceType::sale && newVersion.partyId == oldVersion.partyId &&
                            !newVersion.isCancelled;
      std::optional<double> balance;
      if (id != 0 && settlesPoints) {
        // Points stay with what the bill now says: a smaller bill earns fewer, a bill moved to
        // another party or made something else earns its old party nothing and gives it back
        // what it redeemed.
        Invoice stored = oldVersion;
        // The settling works on the old version, which names the old party, but under the id the
        // bill now has in the store.
        stored.id = id;
        const double left = settleLoyaltyOfBill(stored, sameSale ? pointsEarnedFor(newVersion.grandTotal) : 0.0,
                                                !sameSale);
        // The balance left after settling is handed on to writeSalePoints only when the bill stays
        // with its party. Otherwise it belongs to the old party and must not be used for the new
        // one.
        if (sameSale) balance = left;
      }
      if (points && id != 0) writeSalePoints(t, replacement, id, *points, balance);
    };
    // As a new document: an edit alone is its own transaction.
    if (advance || points || settlesPoints) {
      store_.inOneTransaction(write);
    } else {
      write();
    }
    t.wrote = true;
  });
  return id;
}

// Deletes the document in the store even when it is not among the loaded ones. In that case no
// party is noted and no points are settled, because its type and party are unknown here.
void AppProvider::deleteInvoice(qint64 id) {
  refuseWhileReading();
  const Invoice* found = documentWithId(id);
  // A copy, so that the party and points steps do not depend on the pointer staying valid through
  // the write.
  const std::optional<Invoice> bill = found ? std::optional<Invoice>(*found) : std::nullopt;
  Touched touched;
  touched.money = true;
  touched.stockOnly = true;
  touched.documents.insert(id);
  touched.linksOf.insert(id);
  if (bill && bill->partyId) touched.parties.insert(*bill->partyId);
  followWrite(touched, [&](Touched& t) {
    // The bill and its points go together: a failed ledger row keeps the bill.
    store_.inOneTransaction([&] {
      store_.deleteInvoice(id);
      // A cancelled bill had its points settled when it was cancelled, so settling again here
      // would take them back twice.
      if (bill && bill->type == InvoiceType::sale && !bill->isCancelled) settleLoyaltyOfBill(*bill, 0.0, true);
    });
    t.wrote = true;
  });
}

// Follows the same steps as deleteInvoice, but the document stays in the books marked as
// cancelled.
void AppProvider::cancelInvoice(qint64 id) {
  refuseWhileReading();
  const Invoice* found = documentWithId(id);
  const std::optional<Invoice> bill = found ? std::optional<Invoice>(*found) : std::nullopt;
  Touched touched;
  touched.money = true;
  touched.stockOnly = true;
  touched.documents.insert(id);
  touched.linksOf.insert(id);
  if (bill && bill->partyId) touched.parties.insert(*bill->partyId);
  followWrite(touched, [&](Touched& t) {
    store_.inOneTransaction([&] {
      store_.cancelInvoice(id);
      // The check on the loaded copy keeps a second cancel of the same bill from settling its
      // points again.
      if (bill && bill->type == InvoiceType::sale && !bill->isCancelled) settleLoyaltyOfBill(*bill, 0.0, true);
    });
    t.wrote = true;
  });
}

// Without a worker connection the reset runs here and now, and a failure reaches the caller as an
// exception. With one, a failed write is handed to done as text.
void AppProvider::resetAllTransactions(std::function<void(const std::optional<QString>& failure)> done) {
  refuseWhileReading();
  std::unique_ptr<BooksStore> reader = workerReader();
  if (!reader) {
    store_.resetAllTransactions();
    reloadAfterDocumentWrite();
    if (done) done(std::nullopt);
    return;
  }
  // A company's transactions are many rows: they are deleted on the worker too, through its
  // own connection, before it reads what is left.
  writeThenReadBeside(std::move(reader), [](BooksStore& store) { store.resetAllTransactions(); }, std::move(done));
}

// Runs a write on the given connection and then a full load through it, taking ownership of the
// connection. Further resets of this size can use it by passing their own write.
void AppProvider::writeThenReadBeside(std::unique_ptr<BooksStore> reader, std::function<void(BooksStore&)> write,
                                      std::function<void(const std::optional<QString>& failure)> done) {
  // Shared by the two callbacks below: the writing one fills it in and the finishing one reads it,
  // both after this method may have returned.
  auto failure = std::make_shared<std::optional<QString>>();
  QPointer<AppProvider> self(this);
  startFullLoad(
      true,
      [self, failure, done] {
        // Pushed only once the new books are in: a push before would carry the old ones.
        if (self && !*failure) self->scheduleAutoCloudSync();
        // Called even when the provider is gone by then, so done must not count on it being alive.
        if (done) done(*failure);
      },
      std::move(reader),
      [failure, write = std::move(write)](BooksStore& store) {
        try {
          write(store);
        } catch (const std::exception& error) {
          *failure = QString::fromUtf8(error.what());
          // Thrown on so that the load learns of the failure too and does not take the write for
          // done.
          throw;
        }
      });
}

// ---- Payments and expenses ---------------------------------------------------------------

namespace {

// Notes the documents a payment is set against. An allocation whose invoiceId is absent or not an
// integer is passed over here, though the store still receives the whole list.
void noteAllocations(QSet<qint64>& documents, const RowList& allocations) {
  for (const RowMap& allocation : allocations) {
    const auto id = allocation.find("invoiceId");
    if (id != allocation.end() && id->is_number_integer()) documents.insert(id->get<qint64>());
  }
}

}  // namespace

// Stores a payment with its links to invoices and its bank row in one store call. A mode not
// counted as cash needs a bank account, and that is checked before a number is looked up.
qint64 AppProvider::recordPayment(bool moneyIn, const PaymentArgs& args) {
  refuseWhileReading();
  if (!posting::paidInCash(args.paymentMode) && !args.bankAccountId)
    throw std::runtime_error(posting::noBankAccountMessage(args.paymentMode).toStdString());
  Invoice payment;
  // An empty number counts as none given, so the next free one is used.
  payment.invoiceNumber = args.invoiceNumber && !args.invoiceNumber->isEmpty()
                              ? *args.invoiceNumber
                              : getNextInvoiceNumber(paymentNumberPrefix(moneyIn));
  payment.type = moneyIn ? InvoiceType::paymentIn : InvoiceType::paymentOut;
  payment.partyId = args.partyId;
  payment.partyName = args.partyName;
  payment.partyPhone = args.partyPhone;
  payment.date = args.date;
  payment.subtotal = payment.grandTotal = payment.paidAmount = args.amount;
  payment.paymentMode = args.paymentMode;
  payment.notes = args.notes;
  payment.time = args.time;
  payment.attachments = args.attachments;
  qint64 id = 0;
  Touched touched;
  touched.money = true;
  touched.stockOnly = true;
  if (args.partyId) touched.parties.insert(*args.partyId);
  noteAllocations(touched.documents, args.allocations);
  followWrite(touched, [&](Touched& t) {
    id = store_.createPaymentWithLinks(moneyIn, payment, args.allocations,
                                       paymentBankEntry(moneyIn, args.bankAccountId, payment));
    t.wrote = true;
    t.documents.insert(id);
    // The new id can be noted only here, after the store has given it out.
    t.payments.insert(id);
  });
  return id;
}

qint64 AppProvider::recordPaymentIn(const PaymentArgs& payment) { return recordPayment(true, payment); }
qint64 AppProvider::recordPaymentOut(const PaymentArgs& payment) { return recordPayment(false, payment); }

// Replaces a payment together with its links and bank row, under the same rule on bank accounts as
// recordPayment.
qint64 AppProvider::updatePayment(bool moneyIn, std::optional<qint64> bankAccountId, const Invoice& newVersion,
                                  const Invoice& oldVersion, const RowList& allocations) {
  refuseWhileReading();
  if (!posting::paidInCash(newVersion.paymentMode) && !bankAccountId)
    throw std::runtime_error(posting::noBankAccountMessage(newVersion.paymentMode).toStdString());
  // The new version may not carry an id, so the bank row is built from a copy that has the old
  // one.
  Invoice linked = newVersion;
  linked.id = oldVersion.id;
  qint64 id = 0;
  Touched touched;
  touched.money = true;
  touched.stockOnly = true;
  if (oldVersion.id) {
    touched.documents.insert(*oldVersion.id);
    touched.payments.insert(*oldVersion.id);
    // The new allocations do not name invoices that only the old version paid, so the old
    // payment's links are noted as well.
    touched.linksOf.insert(*oldVersion.id);
  }
  for (const auto& party : {newVersion.partyId, oldVersion.partyId}) {
    if (party) touched.parties.insert(*party);
  }
  noteAllocations(touched.documents, allocations);
  followWrite(touched, [&](Touched& t) {
    id = store_.updatePaymentWithLinks(moneyIn, newVersion, oldVersion, allocations,
                                       paymentBankEntry(moneyIn, bankAccountId, linked));
    t.wrote = true;
  });
  return id;
}

qint64 AppProvider::updatePaymentIn(std::optional<qint64> bankAccountId, const Invoice& newVersion,
                                    const Invoice& oldVersion, const RowList& allocations) {
  return updatePayment(true, bankAccountId, newVersion, oldVersion, allocations);
}

qint64 AppProvider::updatePaymentOut(std::optional<qint64> bankAccountId, const Invoice& newVersion,
                                     const Invoice& oldVersion, const RowList& allocations) {
  return updatePayment(false, bankAccountId, newVersion, oldVersion, allocations);
}

// Stores an expense as a fully paid document through createInvoice, with the details joined into
// its notes. Category Fuel with reference 17 and no notes gives "Category: Fuel | Ref: 17".
// Without a payee, the category stands as the party name.
qint64 AppProvider::recordExpense(const QString& category, const QString& date, const QString& notes,
                                  const QString& payee, PaymentMode paymentMode, double amount,
                                  const QString& reference) {
  QStringList parts{QStringLiteral("Category: ") + category};
  if (!reference.isEmpty()) parts << QStringLiteral("Ref: ") + reference;
  if (!notes.isEmpty()) parts << notes;

  Invoice expense;
  expense.invoiceNumber = getNextInvoiceNumber(QStringLiteral("EXP-"));
  expense.type = InvoiceType::expense;
  expense.partyName = payee.isEmpty() ? category : payee;
  expense.date = date;
  expense.subtotal = expense.grandTotal = expense.paidAmount = amount;
  expense.paymentMode = paymentMode;
  expense.notes = parts.join(QStringLiteral(" | "));
  return createInvoice(expense);
}

QString AppProvider::getNextInvoiceNumber(const QString& prefix) { return store_.generateNextInvoiceNumber(prefix); }

RowList AppProvider::getPaymentLinksForInvoice(qint64 invoiceId) { return store_.getPaymentLinksForInvoice(invoiceId); }

std::optional<qint64> AppProvider::bankAccountOfDocument(qint64 documentId) {
  return store_.bankAccountOfDocument(documentId);
}

std::vector<DocumentAttachment> AppProvider::documentAttachments(qint64 documentId, bool withContent) {
  return store_.documentAttachments(documentId, withContent);
}

std::optional<QByteArray> AppProvider::attachmentContent(qint64 attachmentId) {
  return store_.attachmentContent(attachmentId);
}

// ---- Register lists ----------------------------------------------------------------------

const DocumentView& AppProvider::getInvoicesByFeature(const QString& label) const {
  // Labels must match to the letter, spaces included. One that is not listed gives the sale list,
  // not an empty one, so a renamed label shows sales without any error.
  static const QHash<QString, InvoiceType> kinds{
      {QStringLiteral("Sale Invoices"), InvoiceType::sale},
      {QStringLiteral("Estimate / Quotation"), InvoiceType::estimate},
      {QStringLiteral("Proforma Invoice"), InvoiceType::proforma},
      {QStringLiteral("Payment-In"), InvoiceType::paymentIn},
      {QStringLiteral("Sale Order"), InvoiceType::saleOrder},
      {QStringLiteral("Delivery Challan"), InvoiceType::deliveryChallan},
      {QStringLiteral("Sale Return / Credit Note"), InvoiceType::saleReturn},
      {QStringLiteral("ZelkBooks POS"), InvoiceType::sale},
      {QStringLiteral("Job Work Out (Challan)"), InvoiceType::jobWork},
  };
  return byKind(kinds.value(label, InvoiceType::sale));
}

// The same lookup for the purchase side, with purchase bills as the fallback. The return label has
// a space only after its slash, and has to be passed that way.
const DocumentView& AppProvider::getInvoicesByPurchaseFeature(const QString& label) const {
  static const QHash<QString, InvoiceType> kinds{
      {QStringLiteral("Purchase Bills"), InvoiceType::purchase},
      {QStringLiteral("Payment-Out"), InvoiceType::paymentOut},
      {QStringLiteral("Expenses"), InvoiceType::expense},
      {QStringLiteral("Purchase Order"), InvoiceType::purchaseOrder},
      {QStringLiteral("Purchase Return/ Dr. Note"), InvoiceType::purchaseReturn},
  };
  return byKind(kinds.value(label, InvoiceType::purchase));
}

namespace {

// Collects copies of a party's documents of one type that still have money due, in the order of
// the list given. Being copies, they do not follow later writes.
std::vector<Invoice> openDocuments(const DocumentView& all, InvoiceType type, std::optional<qint64> partyId,
                                   const QSet<qint64>& keep) {
  std::vector<Invoice> open;
  // Without this, an empty party would equal the empty party of documents that have none, and all
  // of those would be listed.
  if (!partyId) return open;
  for (const Invoice& document : all) {
    if (document.partyId != partyId || document.type != type || document.isCancelled) continue;
    // A balance of 0.01 or less counts as settled, which absorbs rounding: 0.02 due is listed,
    // 0.01 is not. Ids in keep are listed even when settled, but not when cancelled, as those were
    // skipped above.
    if (document.balanceDue > 0.01 || (document.id && keep.contains(*document.id))) open.push_back(document);
  }
  return open;
}

}  // namespace

std::vector<Invoice> AppProvider::getUnpaidInvoicesForParty(std::optional<qint64> partyId,
                                                            const QSet<qint64>& keep) const {
  return openDocuments(byKind(InvoiceType::sale), InvoiceType::sale, partyId, keep);
}

std::vector<Invoice> AppProvider::getUnpaidPurchasesForParty(std::optional<qint64> partyId,
                                                             const QSet<qint64>& keep) const {
  return openDocuments(byKind(InvoiceType::purchase), InvoiceType::purchase, partyId, keep);
}
