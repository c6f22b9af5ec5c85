/*
 * Builds invoice records and a full set of sample books in memory for the report tests. A Line
 * becomes an invoice item through line(), a Doc becomes an invoice through doc(), and
 * docWithLines() first works out the header figures from the lines. Company's constructor sends
 * its documents down the same path: its private document() keeps the invoice in a deque and files
 * a pointer to it in two views, one of all documents and one for its type. inputs() then hands out
 * pointers to these containers, so the Company must outlive what inputs() returns.
 */
#pragma once

// Small builders for the documents the report tests feed the engine.

#include "models/bank_account.h"
#include "models/bank_transaction.h"
#include "models/business.h"
#include "models/invoice.h"
#include "models/item.h"
#include "models/loan_account.h"
#include "models/party.h"
#include "models/document_view.h"
#include "services/report_data.h"

#include <QHash>
#include <QString>

#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace fixture {

// The defaults describe one piece taxed at 18 percent with no price. Tax and total are not worked
// out from price and rate, so code that sets unitPrice must set them too or they stay 0. Callers
// name the fields in their initialisers, which C++ accepts in declaration order alone, so moving a
// field can stop them compiling.
struct Line {
  QString name = {};
  std::optional<QString> hsn = std::nullopt;
  double quantity = 1;
  QString unit = "Pcs";
  double unitPrice = 0;
  double rate = 18;
  double tax = 0;
  double total = 0;
  double discount = 0;
};

inline InvoiceItem line(const Line& l) {
  InvoiceItem item;
  item.itemName = l.name;
  item.hsnCode = l.hsn;
  item.quantity = l.quantity;
  item.unit = l.unit;
  item.unitPrice = l.unitPrice;
  item.discount = l.discount;
  item.taxRate = l.rate;
  item.taxAmount = l.tax;
  item.totalAmount = l.total;
  return item;
}

// A line of one unit whose price is the taxable value, taxed at `rate` percent.
inline Line taxed(double taxable, double rate) {
  // Nothing is rounded: 1000 at 5 percent gives tax 50 and total 1050, but 99.99 at 18 percent
  // gives tax 17.9982.
  return {.name = "Widget",
          .hsn = "8471",
          .unitPrice = taxable,
          .rate = rate,
          .tax = taxable * rate / 100,
          .total = taxable * (1 + rate / 100)};
}

// The gstin is not looked up from the party: order SO-1 below leaves it unset although Asha Stores
// has one. Without a type the document is a sale.
struct Doc {
  QString number = {};
  QString date = {};
  QString party = "Cash Customer";
  std::optional<QString> gstin = std::nullopt;
  std::optional<QString> notes = std::nullopt;
  double subtotal = 0;
  double tax = 0;
  double grandTotal = 0;
  QList<Line> lines = {};
  bool cancelled = false;
  InvoiceType type = InvoiceType::sale;
};

// Copies the figures as given, without checking them against the lines. Id, party id, paid amount,
// balance due and payment mode are left to the caller; Company::document fills them in.
inline Invoice doc(const Doc& d) {
  Invoice inv;
  inv.invoiceNumber = d.number;
  inv.type = d.type;
  inv.date = d.date;
  inv.partyName = d.party;
  inv.partyGstin = d.gstin;
  inv.notes = d.notes;
  inv.subtotal = d.subtotal;
  inv.taxAmount = d.tax;
  inv.grandTotal = d.grandTotal;
  inv.isCancelled = d.cancelled;
  for (const Line& l : d.lines) inv.items.push_back(line(l));
  return inv;
}

// A document whose figures follow from its lines.
inline Invoice docWithLines(Doc d) {
  // Figures the caller set are discarded, so a document without lines would come out at zero. The
  // Doc is taken by value, so the caller's own copy keeps its figures.
  d.subtotal = d.tax = d.grandTotal = 0;
  for (const Line& l : d.lines) {
    d.tax += l.tax;
    d.grandTotal += l.total;
  }
  // Taken as total less tax, not as quantity times price, so the header always adds up. For INV-0
  // below this gives 500 - 76.27 = 423.73, while 2 x 211.86 would give 423.72.
  d.subtotal = d.grandTotal - d.tax;
  return doc(d);
}

// The books of a small company with something for every report: returns, a payment
// allocated to a sale and one left open, tagged expenses, orders, a cancelled sale, a sale
// whose date names no day, an overdrawn account and both kinds of loan. Every party's stored
// balance is what its documents give it.
class Company {
 public:
  // The views hold pointers into this object's own documents, so a copy's views would still point
  // at the original's invoices.
  Company(const Company&) = delete;
  Company& operator=(const Company&) = delete;
  Company() {
    business.name = "Zelk Traders";
    business.gstin = "27AAAAA1234A1Z5";
    business.state = "Maharashtra";

    // The last two numbers are the opening and current balance, positive when the party owes the
    // business. Here 1000 + 500 for unpaid INV-0 - 300 for REC-2 - 118 for CN-1 = 1082; INV-1 is
    // fully paid, and the cancelled INV-3 and order SO-1 add nothing.
    party(1, "Asha Stores", PartyType::customer, "9800000001", "27BBBBB1234B1Z5", 1000, 1082);
    // Negative because the business owes the supplier: -500 - 544 left on PUR-1 + 94.4 for DN-1 +
    // 300 for PAY-OUT-1 = -649.6.
    party(2, "Bharat Supplies", PartyType::supplier, "9800000002", "29CCCCC1234C1Z5", -500, -649.6);
    // 6.8 left on INV-2 plus 100 for INV-X, which counts here even though its date cannot be read.
    party(3, "Chetan Kumar", PartyType::customer, "9800000003", std::nullopt, 0, 106.8);
    // A party without documents, so both balances are zero.
    party(4, "Dev Traders", PartyType::customer, "9800000004", std::nullopt, 0, 0);

    item("Widget", "W-1", "Hardware", 80, 100, 50, 10);
    // These items sit at the edges: Gadget's stock of 3 equals its threshold and its category is
    // empty, Cable has a category of one space, no purchase price and no stock, and Packing Box is
    // one above its threshold.
    item("Gadget", std::nullopt, "", 200, 260, 3, 3);
    item("Cable", std::nullopt, " ", 0, 40, 0, 0);
    item("Packing Box", "PB", "Hardware", 10, 15, 4, 3);

    // The rate is not named, so it is the default 18 percent: 2 x 100 = 200, tax 36, total 236.
    // The lines below follow the same sum and are shared by several documents, so changing one
    // also changes those documents' totals and calls for new balances.
    const Line widget2{.name = "Widget", .hsn = "8471", .quantity = 2, .unitPrice = 100, .tax = 36, .total = 236};
    const Line gadget{.name = "Gadget", .hsn = "8517", .quantity = 1, .unitPrice = 260, .tax = 46.8, .total = 306.8};
    const Line widget{.name = "Widget", .hsn = "8471", .quantity = 1, .unitPrice = 100, .tax = 18, .total = 118};
    const Line buyWidgets{.name = "Widget", .hsn = "8471", .quantity = 10, .unitPrice = 80, .tax = 144, .total = 944};
    const Line returnWidget{.name = "Widget", .hsn = "8471", .quantity = 1, .unitPrice = 80, .tax = 14.4,
                            .total = 94.4};

    // Newest first, as the state keeps them; the unreadable date last.
    document(15, {.number = "PO-1", .date = "2026-03-15", .party = "Bharat Supplies",
                  .lines = {{.name = "Widget", .quantity = 5, .unitPrice = 80, .tax = 72, .total = 472}},
                  .type = InvoiceType::purchaseOrder},
             2, 0, 472);
    document(14, {.number = "SO-1", .date = "2026-03-14", .party = "Asha Stores",
                  .lines = {widget, gadget, {.name = "Cable", .quantity = 2.5, .unitPrice = 40, .tax = 18, .total = 118}},
                  .type = InvoiceType::saleOrder},
             1, 0, 542.8);
    document(13, {.number = "PAY-OUT-1", .date = "2026-03-13", .party = "Bharat Supplies", .grandTotal = 300,
                  .type = InvoiceType::paymentOut},
             2, 300, 0, PaymentMode::bankTransfer);
    document(12, {.number = "CN-1", .date = "2026-03-12", .party = "Asha Stores", .gstin = "27BBBBB1234B1Z5",
                  .lines = {widget}, .type = InvoiceType::saleReturn},
             1, 0, 118);
    document(11, {.number = "DN-1", .date = "2026-03-11", .party = "Bharat Supplies", .gstin = "29CCCCC1234C1Z5",
                  .lines = {returnWidget}, .type = InvoiceType::purchaseReturn},
             2, 0, 94.4);
    // Keeps its full figures and a balance due of 1180, so the cancelled flag is what tells it
    // from a live credit sale.
    document(10, {.number = "INV-3", .date = "2026-03-10", .party = "Asha Stores", .gstin = "27BBBBB1234B1Z5",
                  .lines = {{.name = "Widget", .hsn = "8471", .quantity = 10, .unitPrice = 100, .tax = 180,
                             .total = 1180}},
                  .cancelled = true},
             1, 0, 1180, PaymentMode::credit);
    // Has no entry in the allocation maps below, which makes it the receipt left open.
    document(9, {.number = "REC-2", .date = "2026-03-09", .party = "Asha Stores", .grandTotal = 300,
                 .type = InvoiceType::paymentIn},
             1, 300, 0, PaymentMode::upi);
    // Written day first, unlike most of the dates here, so a report has to read both forms to
    // place it between 9 and 6 March.
    document(8, {.number = "REC-1", .date = "08/03/2026", .party = "Chetan Kumar", .grandTotal = 200,
                 .type = InvoiceType::paymentIn},
             3, 200, 0);
    // Expenses carry no party id; the party name holds what the money was spent on.
    document(7, {.number = "EXP-2", .date = "2026-03-06", .party = "Office Rent", .grandTotal = 2000,
                 .type = InvoiceType::expense},
             std::nullopt, 2000, 0, PaymentMode::bankTransfer);
    // Sold with 100 paid at the counter; the 200 receipt REC-1 settled most of the rest.
    document(6, {.number = "INV-2", .date = "05/03/2026", .party = "Chetan Kumar", .lines = {gadget}},
             3, 300, 6.8, PaymentMode::cash, 10);
    document(5, {.number = "EXP-1", .date = "2026-03-04", .party = "Freight Charges", .notes = "Type: DIRECT",
                 .grandTotal = 500, .type = InvoiceType::expense},
             std::nullopt, 500, 0);
    document(4, {.number = "PUR-1", .date = "2026-03-03", .party = "Bharat Supplies", .gstin = "29CCCCC1234C1Z5",
                 .lines = {buyWidgets}, .type = InvoiceType::purchase},
             2, 400, 544, PaymentMode::bankTransfer);
    document(3, {.number = "INV-1", .date = "2026-03-02", .party = "Asha Stores", .gstin = "27BBBBB1234B1Z5",
                 .lines = {widget2}},
             1, 236, 0);
    document(2, {.number = "INV-0", .date = "2026-02-15", .party = "Asha Stores", .gstin = "27BBBBB1234B1Z5",
                 .lines = {{.name = "Gadget", .hsn = "8517", .quantity = 2, .unitPrice = 211.86, .tax = 76.27,
                            .total = 500}}},
             1, 0, 500, PaymentMode::credit);
    document(1, {.number = "INV-X", .date = "32/03/2026", .party = "Chetan Kumar",
                 .lines = {{.name = "Cable", .quantity = 2, .unitPrice = 42.37, .tax = 15.25, .total = 100}}},
             3, 0, 100, PaymentMode::credit);
    // The keys are document ids: 8 is receipt REC-1 and 6 is sale INV-2. The three maps tell of
    // the same 200 from the payment's side, the sale's side and as a link, so they have to change
    // together, along with the paid 300 and due 6.8 on INV-2.
    paymentAllocations[8] = 200;
    documentAllocations[6] = 200;
    paymentLinks[8] = {{6, 200}};

    bankAccount(1, "HDFC Current", "HDFC Bank", "50100012345678", "HDFC0000123", 5000);
    // The overdrawn account, also without an account number or IFSC code.
    bankAccount(2, "SBI Overdraft", "State Bank of India", std::nullopt, std::nullopt, -1200);
    passbook(BankTxType::deposit, "2026-03-01", std::nullopt, std::nullopt, 5000);
    passbook(BankTxType::purchase, "2026-03-03", "Bharat Supplies", "PUR-1", 400);
    passbook(BankTxType::expense, "2026-03-06", "Office Rent", std::nullopt, 2000);
    passbook(BankTxType::paymentIn, "2026-03-09", "Asha Stores", "REC-2", 300);
    // Dated in February and added last, so the passbook is not in date order and a March period
    // leaves this row out.
    passbook(BankTxType::transferOut, "2026-02-20", std::nullopt, "TRF-9", 150);

    loan("Business Loan", LoanType::taken, "Canara Bank", 100000, 80000, 10.5, "2025-04-01");
    loan("Staff Advance", LoanType::given, "Ravi", 20000, 15000, 12, "2026-01-10");
    // Set by hand; it is not summed from the cash documents above.
    cashBalance = 3500;
  }

  // The inputs over these books; `clock` must outlive them.
  ReportInputs inputs(const ReportDateFilter& period, const zelk::Clock& clock,
                      std::optional<qint64> partyId = std::nullopt) const {
    ReportInputs in;
    in.business = business;
    // Key -1 is the view of all documents, orders and the cancelled sale included.
    in.invoices = &views_.at(-1);
    in.sales = &views_.at(int(InvoiceType::sale));
    in.purchases = &views_.at(int(InvoiceType::purchase));
    in.saleReturns = &views_.at(int(InvoiceType::saleReturn));
    in.purchaseReturns = &views_.at(int(InvoiceType::purchaseReturn));
    in.paymentIns = &views_.at(int(InvoiceType::paymentIn));
    in.paymentOuts = &views_.at(int(InvoiceType::paymentOut));
    in.expenses = &views_.at(int(InvoiceType::expense));
    in.saleOrders = &views_.at(int(InvoiceType::saleOrder));
    in.purchaseOrders = &views_.at(int(InvoiceType::purchaseOrder));
    in.parties = &parties;
    in.items = &items;
    in.bankAccounts = &bankAccounts;
    in.bankTransactions = &bankTransactions;
    in.loanAccounts = &loanAccounts;
    in.paymentAllocations = &paymentAllocations;
    in.documentAllocations = &documentAllocations;
    in.paymentLinks = &paymentLinks;
    in.cashBalance = cashBalance;
    in.period = period;
    in.selectedPartyId = partyId;
    in.clock = &clock;
    return in;
  }

  Business business;
  std::vector<Party> parties;
  std::vector<Item> items;
  // A deque because push_back leaves earlier elements where they are; in a vector, growth could
  // move the invoices and leave the views' pointers dangling. An invoice appended here directly
  // would appear in no view.
  std::deque<Invoice> documents;
  std::vector<BankAccount> bankAccounts;
  std::vector<BankTransaction> bankTransactions;
  std::vector<LoanAccount> loanAccounts;
  // Payment document id to the part of that payment matched to other documents.
  QHash<qint64, double> paymentAllocations;
  // Document id to the amount that payments have settled on it.
  QHash<qint64, double> documentAllocations;
  // Payment document id to pairs of settled document id and amount.
  QHash<qint64, std::vector<std::pair<qint64, double>>> paymentLinks;
  double cashBalance = 0;

 private:
  void party(qint64 id, const QString& name, PartyType type, const QString& phone, std::optional<QString> gstin,
             double opening, double current) {
    Party p;
    p.id = id;
    p.name = name;
    p.type = type;
    p.phone = phone;
    p.gstin = gstin;
    p.openingBalance = opening;
    p.currentBalance = current;
    parties.push_back(p);
  }
  void item(const QString& name, std::optional<QString> code, const QString& category, double purchase, double sale,
            double stock, double threshold) {
    // Ids count up from 1 in order of adding, so putting a new item in the middle renumbers those
    // after it.
    Item i;
    i.id = static_cast<qint64>(items.size()) + 1;
    i.name = name;
    i.itemCode = code;
    i.category = category;
    i.purchasePrice = purchase;
    i.salePrice = sale;
    i.stockQuantity = stock;
    i.lowStockThreshold = threshold;
    items.push_back(i);
  }
  // Figures from the lines unless the document has none.
  void document(qint64 id, Doc d, std::optional<qint64> partyId, double paid, double due,
                PaymentMode mode = PaymentMode::cash, double discount = 0) {
    // Receipts, payments and expenses have no lines and must go through doc(), as docWithLines()
    // would reset their grand total to 0.
    Invoice inv = d.lines.isEmpty() ? doc(d) : docWithLines(d);
    inv.id = id;
    inv.partyId = partyId;
    // Paid and due are stored as passed, with no check that they add up to the total.
    inv.paidAmount = paid;
    inv.balanceDue = due;
    inv.paymentMode = mode;
    inv.discountAmount = discount;
    documents.push_back(inv);
    // Taken after the push, since inv is a local that ends with this call. The views keep the
    // order of the calls, which is why the constructor adds the newest document first.
    const Invoice* at = &documents.back();
    views_[-1].entries().push_back(at);
    views_[int(inv.type)].entries().push_back(at);
  }
  void bankAccount(qint64 id, const QString& name, const QString& bank, std::optional<QString> number,
                   std::optional<QString> ifsc, double balance) {
    BankAccount a;
    a.id = id;
    a.accountDisplayName = name;
    a.bankName = bank;
    a.accountNumber = number;
    a.ifscCode = ifsc;
    a.currentBalance = balance;
    bankAccounts.push_back(a);
  }
  void passbook(BankTxType type, const QString& date, std::optional<QString> party, std::optional<QString> reference,
                double amount) {
    // Adds a row alone; no account balance moves with it.
    BankTransaction t;
    t.id = static_cast<qint64>(bankTransactions.size()) + 1;
    t.type = type;
    t.date = date;
    t.partyName = party;
    t.referenceNumber = reference;
    t.amount = amount;
    bankTransactions.push_back(t);
  }
  void loan(const QString& name, LoanType type, const QString& who, double principal, double balance, double rate,
            const QString& start) {
    LoanAccount l;
    l.id = static_cast<qint64>(loanAccounts.size()) + 1;
    l.accountName = name;
    l.type = type;
    l.lenderBorrowerName = who;
    l.principalAmount = principal;
    l.currentBalance = balance;
    l.interestRate = rate;
    l.startDate = start;
    loanAccounts.push_back(l);
  }

  // Mutable so that the const inputs() can still point to views that are not const.
  mutable std::map<int, DocumentView> views_ = [] {
    std::map<int, DocumentView> v;
    // Indexing creates an empty view for -1 and for each document type, so at() in inputs() does
    // not throw for a type without documents.
    for (int k = -1; k < kInvoiceTypeCount; ++k) v[k];
    return v;
  }();
};

}  // namespace fixture
