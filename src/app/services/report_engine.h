#pragma once

#include "core/utils/clock.h"
#include "models/bank_account.h"
#include "models/invoice.h"
#include "models/item.h"
#include "models/loan_account.h"
#include "models/party.h"
#include "models/document_view.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <vector>

// Results of the report engine. Every call builds them anew and hands them to the caller;
// amounts are rupees as doubles.

// A document left out of the figures because its date text cannot be read, so the user
// can find and mend it instead of having it counted on some arbitrary day.
struct UnreadableDateEntry {
  QString invoiceNumber;
  QString partyName;
  QString date;
};

struct GSTRReportData {
  double totalSales = 0;
  double taxableValue = 0;
  double totalTax = 0;
  // Keys "rate" (the rate as stored, such as "0.25%" or "18%"), "taxable", "cgst", "sgst",
  // "igst"; ascending rate.
  QList<QVariantMap> rateRows;
};

// Tax amounts per head.
struct TaxHeads {
  double igst = 0;
  double cgst = 0;
  double sgst = 0;
};

struct HsnSummaryEntry : TaxHeads {
  QString hsnCode;
  QString description;
  QString unit;
  double quantity = 0;
  double taxableValue = 0;
  double totalTax = 0;
};

// The heads as the return tables show them. The books record no cess, so it stays 0.
struct ReturnTaxHeads : TaxHeads {
  double cess = 0;
};

// A document's row in a return's list of documents, one per document and rate.
struct ReturnListEntry : ReturnTaxHeads {
  QString gstin;
  QString transactionType;
  QString invoiceNumber;
  QString invoiceDate;
  double invoiceValue = 0;
  double rate = 0;
  double cessRate = 0;
  double taxableValue = 0;
  QString placeOfSupply;
};

struct Gstr1InvoiceEntry : ReturnListEntry {
  QString partyName;
  QString reverseCharge;
};

// The figures of one rate of a document in the GSTR-1 tables.
struct Gstr1RateValues {
  QString applicablePercent;
  double rate = 0;
  double taxableValue = 0;
  double cess = 0;
};

struct Gstr1B2bEntry : Gstr1RateValues {
  QString recipientGstin;
  QString receiverName;
  QString invoiceNumber;
  QString invoiceDate;
  double invoiceValue = 0;
  QString placeOfSupply;
  QString reverseCharge;
  QString invoiceType;
  QString ecommerceGstin;
};

struct Gstr1B2clEntry : Gstr1RateValues {
  QString invoiceNumber;
  QString invoiceDate;
  double invoiceValue = 0;
  // Empty when the buyer's state is not on record; placeOfSupplyUnknown is then set so
  // the screen can ask for it (the seller's own state would be a wrong declaration).
  QString placeOfSupply;
  QString ecommerceGstin;
  bool placeOfSupplyUnknown = false;
};

struct Gstr1B2csEntry : Gstr1RateValues {
  QString type;
  QString placeOfSupply;
  QString ecommerceGstin;
  bool placeOfSupplyUnknown = false;
};

// A credit note (sale return) to a registered buyer, one row per note and rate.
struct Gstr1CdnrEntry : Gstr1RateValues {
  QString recipientGstin;
  QString receiverName;
  QString noteNumber;
  QString noteDate;  // dd-MMM-yyyy
  QString noteType;  // "C"
  QString placeOfSupply;
  QString reverseCharge;  // "N"
  QString supplyType;     // "Regular B2B"
  double noteValue = 0;
};
// A credit note to an unregistered buyer of a large inter-state supply, per note and rate.
struct Gstr1CdnurEntry : Gstr1RateValues {
  QString urType;  // "B2CL"
  QString noteNumber;
  QString noteDate;
  QString noteType;       // "C"
  QString placeOfSupply;  // empty, with placeOfSupplyUnknown, when the buyer's state is not on record
  double noteValue = 0;
  bool placeOfSupplyUnknown = false;
};
// Exports and advances are not computed; their tables stay empty.
struct Gstr1ExpEntry {
  QString invoiceNumber;
  QString invoiceDate;
  double invoiceValue = 0;
  double rate = 0;
  double taxableValue = 0;
};
struct Gstr1AtEntry {
  QString placeOfSupply;
  double rate = 0;
  double grossAdvance = 0;
};
struct Gstr1AtadjEntry {
  QString placeOfSupply;
  double rate = 0;
  double grossAdvanceAdjusted = 0;
};

struct Gstr1ExempEntry {
  QString description;
  double nilRated = 0;
  double exempted = 0;
  double nonGst = 0;
};

struct Gstr1HsnEntry : ReturnTaxHeads {
  std::optional<QString> hsnCode;
  std::optional<QString> description;
  QString uqc;
  double totalQuantity = 0;
  double totalValue = 0;
  double rate = 0;
  double taxableValue = 0;
};

struct Gstr1DocsSummary {
  QString nature;
  QString fromNumber;
  QString toNumber;
  int totalNumber = 0;
  int cancelled = 0;
};

// A document whose buyer's GSTIN on record fails the check. The offline tool refuses its row,
// so the return lists it for the GSTIN to be mended before filing; its figures stay where the
// registration rule puts them (a GSTIN of 10 or more characters keeps the row in B2B).
struct GstinToCheckEntry {
  QString documentNumber;
  QString documentDate;  // dd/MM/yyyy
  QString documentType;  // "Invoice" or "Credit Note"
  QString partyName;
  QString gstin;  // as on record, trimmed and upper-cased
  QString problem;
};

// What the GSTR-1 and GSTR-2 reports share: the period and the company, the sums over the
// list of documents, and the documents left out for their dates.
struct DetailedReturn {
  QString period;
  QString gstin;
  QString legalName;
  double totalInvoiceValue = 0;
  double totalTaxableValue = 0;
  double totalIgst = 0;
  double totalCgst = 0;
  double totalSgst = 0;
  double totalCess = 0;
  QList<UnreadableDateEntry> unreadableDates;
};

struct Gstr1DetailedReport : DetailedReturn {
  QString tradeName;
  QList<Gstr1InvoiceEntry> invoices;
  QList<Gstr1B2bEntry> b2b;
  QList<Gstr1B2clEntry> b2cl;
  QList<Gstr1B2csEntry> b2cs;
  QList<Gstr1CdnrEntry> cdnr;
  QList<Gstr1CdnurEntry> cdnur;
  QList<Gstr1ExpEntry> exp;
  QList<Gstr1AtEntry> at;
  QList<Gstr1AtadjEntry> atadj;
  QList<Gstr1ExempEntry> exemp;
  QList<Gstr1HsnEntry> hsnB2b;
  QList<Gstr1HsnEntry> hsnB2c;
  QList<Gstr1HsnEntry> itemSummary;
  // One row per series of numbers.
  QList<Gstr1DocsSummary> docs;
  // In return order, invoices first, then credit notes.
  QList<GstinToCheckEntry> gstinsToCheck;
};

struct Gstr2InvoiceEntry : ReturnListEntry {
  QString supplierName;
  QString eligibility;
};

// A purchase row's tax paid under each head and the credit taken of it.
struct Gstr2CreditValues {
  double rate = 0;
  double taxableValue = 0;
  double igstPaid = 0;
  double cgstPaid = 0;
  double sgstPaid = 0;
  double cessPaid = 0;
  QString eligibility;
  double availedIgst = 0;
  double availedCgst = 0;
  double availedSgst = 0;
  double availedCess = 0;
};

struct Gstr2B2bEntry : Gstr2CreditValues {
  QString supplierGstin;
  QString invoiceNumber;
  QString invoiceDate;
  double invoiceValue = 0;
  QString placeOfSupply;
  QString reverseCharge;
  QString invoiceType;
};

struct Gstr2B2burEntry : Gstr2CreditValues {
  QString supplierName;
  QString invoiceNumber;
  QString invoiceDate;
  double invoiceValue = 0;
  QString placeOfSupply;
  QString supplyType;
};

// A debit note (purchase return), one row per note and rate; an unregistered supplier's has no
// GSTIN.
struct Gstr2CdnrEntry : ReturnTaxHeads {
  QString supplierGstin;
  QString supplierName;
  QString noteNumber;
  QString noteDate;  // dd-MMM-yyyy
  QString noteType;  // "D"
  QString placeOfSupply;
  QString supplyType;  // "Inter State" or "Intra State"
  double noteValue = 0;
  double rate = 0;
  double taxableValue = 0;
  QString eligibility;  // "Inputs"
};

struct Gstr2ExempEntry {
  QString description;
  double composition = 0;
  double nilRated = 0;
  double exempted = 0;
  double nonGst = 0;
};

struct Gstr2DetailedReport : DetailedReturn {
  QList<Gstr2InvoiceEntry> invoices;
  double totalTax = 0;
  QList<Gstr2B2bEntry> b2b;
  QList<Gstr2B2burEntry> b2bur;
  QList<Gstr2CdnrEntry> cdnr;   // registered suppliers
  QList<Gstr2CdnrEntry> cdnur;  // unregistered suppliers
  QList<Gstr2ExempEntry> exemp;
  QList<Gstr1HsnEntry> hsnSummary;
  QList<Gstr1HsnEntry> itemSummary;
};

// Tax left to pay in cash after input tax credit, and the credit carried forward.
struct Gstr3BSetOff {
  TaxHeads payable;
  TaxHeads carriedForward;
};

struct Gstr3BInterStateEntry {
  // Empty, with placeOfSupplyUnknown set, when the buyer's state is not on record.
  QString placeOfSupply;
  double taxableValue = 0;
  double igst = 0;
  double compositionTaxableValue = 0;
  double compositionIgst = 0;
  double uinTaxableValue = 0;
  double uinIgst = 0;
  bool placeOfSupplyUnknown = false;
};

struct Gstr3BReportData {
  QString fromPeriod;
  QString toPeriod;
  double outwardTaxableValue = 0;
  double outwardIgst = 0;
  double outwardCgst = 0;
  double outwardSgst = 0;
  double outwardCess = 0;
  double zeroRatedTaxableValue = 0;
  double zeroRatedIgst = 0;
  double zeroRatedCess = 0;
  double nilExemptValue = 0;
  double reverseChargeTaxableValue = 0;
  double reverseChargeIgst = 0;
  double reverseChargeCgst = 0;
  double reverseChargeSgst = 0;
  double reverseChargeCess = 0;
  double nonGstValue = 0;
  QList<Gstr3BInterStateEntry> interStateUnregistered;
  double importGoodsIgst = 0;
  double importGoodsCess = 0;
  double importServicesIgst = 0;
  double importServicesCess = 0;
  double inwardReverseChargeIgst = 0;
  double inwardReverseChargeCgst = 0;
  double inwardReverseChargeSgst = 0;
  double inwardReverseChargeCess = 0;
  double isdIgst = 0;
  double isdCgst = 0;
  double isdSgst = 0;
  double isdCess = 0;
  double itcTaxableValue = 0;
  double itcIgst = 0;
  double itcCgst = 0;
  double itcSgst = 0;
  double itcCess = 0;
  // Cells of the return that are not computed here and stay 0.
  std::array<double, 12> uncomputedAmounts{};
  // After the statutory set-off of credit across heads.
  double netIgstPayable = 0;
  double netCgstPayable = 0;
  double netSgstPayable = 0;
  double netTaxPayable = 0;
  // Credit left after the set-off, carried to the next period.
  double itcCarriedForwardIgst = 0;
  double itcCarriedForwardCgst = 0;
  double itcCarriedForwardSgst = 0;
};

struct ProfitLossReport {
  // At the taxable value the returns declare.
  double totalSales = 0;
  double saleReturns = 0;
  // The untaxed charges and round-off of the sales, less the credit notes'.
  double salesCharges = 0;
  double netSales = 0;
  double openingStock = 0;
  double netPurchases = 0;
  double directExpenses = 0;
  double closingStock = 0;
  double costOfGoodsSold = 0;
  // The cost is the items sold at their purchase prices (the opening stock is what that
  // leaves), else opening + purchases + direct expenses - closing stock.
  bool costFromItemsSold = false;
  double grossProfit = 0;
  double indirectExpenses = 0;
  double netProfit = 0;
  double netMarginPercent = 0;
};

struct BalanceSheetReport {
  double cashInHand = 0;
  double bankBalance = 0;
  double receivables = 0;
  double stockValue = 0;
  double loansGiven = 0;
  double totalAssets = 0;
  double payables = 0;
  double overdrafts = 0;
  double loansTaken = 0;
  double totalLiabilities = 0;
  double capital = 0;
};

// What an item or a bill earned: revenue and cost at taxable values.
struct ProfitFigures {
  double revenue = 0;
  double cost = 0;
  double profit = 0;
  double marginPercent = 0;
};

struct ItemWiseProfitEntry : ProfitFigures {
  QString itemName;
  std::optional<QString> itemCode;
  double quantitySold = 0;
};

struct BillWiseProfitEntry : ProfitFigures {
  QString invoiceNumber;
  QString date;
  QString partyName;
};

// What is due, in all and by the age of the bills in days.
struct AgingBuckets {
  double totalDue = 0;
  double due0To30 = 0;
  double due31To60 = 0;
  double due61To90 = 0;
  double dueOver90 = 0;
};

struct PartyAgingEntry : AgingBuckets {
  QString partyName;
  QString phone;
};

struct SaleAgingReport : AgingBuckets {
  QList<PartyAgingEntry> parties;
  // Bills with something due whose date names no day: in no bucket and no total.
  QList<UnreadableDateEntry> unreadableDates;
};

struct Gstr9HsnEntry : ReturnTaxHeads {
  QString hsnCode;
  QString uqc;
  double quantity = 0;
  double taxableValue = 0;
  double rate = 0;
};

struct Gstr9ReportData {
  QString financialYear;
  QString gstin;
  QString legalName;
  QString tradeName;
  double b2cTaxableValue = 0, b2cCgst = 0, b2cSgst = 0, b2cIgst = 0, b2cCess = 0;
  double b2bTaxableValue = 0, b2bCgst = 0, b2bSgst = 0, b2bIgst = 0, b2bCess = 0;
  double reverseChargeTaxableValue = 0, reverseChargeCgst = 0, reverseChargeSgst = 0, reverseChargeIgst = 0,
         reverseChargeCess = 0;
  double subtotalTaxableValue = 0, subtotalCgst = 0, subtotalSgst = 0, subtotalIgst = 0, subtotalCess = 0;
  double creditNoteTaxableValue = 0, creditNoteCgst = 0, creditNoteSgst = 0, creditNoteIgst = 0,
         creditNoteCess = 0;
  double adjustmentTaxableValue = 0, adjustmentCgst = 0, adjustmentSgst = 0, adjustmentIgst = 0,
         adjustmentCess = 0;
  double netTaxableValue = 0, netCgst = 0, netSgst = 0, netIgst = 0, netCess = 0;
  double exemptedValue = 0;
  double nilRatedValue = 0;
  double nonTaxedTurnover = 0;
  double totalTurnover = 0;
  double itcCgst = 0, itcSgst = 0, itcIgst = 0, itcCess = 0;
  double totalItcCgst = 0, totalItcSgst = 0, totalItcIgst = 0, totalItcCess = 0;
  double inwardTaxableValue = 0;
  QList<Gstr9HsnEntry> outwardHsn;
  QList<Gstr9HsnEntry> inwardHsn;

  double totalEligibleItc() const { return totalItcCgst + totalItcSgst + totalItcIgst + totalItcCess; }
};

// Where a document's supply takes place and whether it crosses a state border: the party's
// GSTIN state code when it has a GSTIN, else the document's recorded state of supply, else
// (documents stored before it was recorded) the "interstate" mark in the notes; against the
// company's own state.
struct SupplyPlace {
  bool registered = false;
  QString gstin;      // the party's, when registered; else empty
  QString stateName;  // the party's state; empty when an inter-state party's state is not on record
  QString label;      // "27-Maharashtra"; empty when stateName is
  bool interState = false;
};

// The documents a calculation reads, without copying them: a list of documents, the state's
// view of them, or some of them by pointer. It borrows; the documents must outlive it.
class InvoiceRange {
 public:
  // Both hold pointers to documents, so one iterator walks either.
  using const_iterator = DocumentView::const_iterator;

  InvoiceRange() = default;
  InvoiceRange(const std::vector<Invoice>& documents) {  // NOLINT: a list passes as it is
    at_.reserve(documents.size());
    for (const Invoice& d : documents) at_.push_back(&d);
  }
  InvoiceRange(const DocumentView& documents) {  // NOLINT
    at_.reserve(documents.size());
    for (const Invoice& d : documents) at_.push_back(&d);
  }
  InvoiceRange(std::vector<const Invoice*> documents) : at_(std::move(documents)) {}  // NOLINT
  // A braced list of documents, for the length of the call it is passed to.
  InvoiceRange(std::initializer_list<Invoice> documents) {  // NOLINT
    at_.reserve(documents.size());
    for (const Invoice& d : documents) at_.push_back(&d);
  }

  std::size_t size() const { return at_.size(); }
  bool empty() const { return at_.empty(); }
  const Invoice& operator[](std::size_t n) const { return *at_[n]; }
  const_iterator begin() const { return const_iterator(at_.data()); }
  const_iterator end() const { return const_iterator(at_.data() + at_.size()); }

 private:
  std::vector<const Invoice*> at_;
};

// Pure computations over the records the caller passes: nothing is read from the
// database and nothing is kept between calls. Cancelled documents count in no return
// figure.
class ReportEngine {
 public:
  ReportEngine() = delete;

  // The one place-of-supply rule of every return, summary and printed document. The
  // company's state is its GSTIN's code, else the state named `businessState` ("Local" or
  // empty: Bihar). Purchase-side documents take "URP (Supplier)" as unregistered, the others
  // "URP (Consumer)".
  static SupplyPlace placeOfSupply(const QString& businessGstin, const QString& businessState, const Invoice& doc);

  // The unit quantity code the return tables use for a bill line's unit.
  static QString getGstUqc(const QString& unit);

  // The inter-state value above which a supply to an unregistered buyer is reported
  // invoice by invoice (B2CL); the limit is the one in force on the invoice date.
  static double b2clLimit(const QDate& invoiceDate);

  // Taxable values are net of tax, tax-inclusive lines included, as the returns count them;
  // the company's GSTIN and state decide which head the tax goes to.
  static GSTRReportData calculateGSTR1(const InvoiceRange& sales, const QString& gstin = QString(),
                                       const QString& state = QStringLiteral("Local"));
  static QList<HsnSummaryEntry> calculateHsnSummary(const InvoiceRange& invoices,
                                                    const QString& gstin = QString(),
                                                    const QString& state = QStringLiteral("Local"));

  // saleReturns are the credit notes of the period.
  static Gstr1DetailedReport calculateDetailedGstr1(const QString& gstin, const QString& legalName,
                                                    const QString& period, const InvoiceRange& sales,
                                                    const QString& tradeName,
                                                    const QString& state = QStringLiteral("Local"),
                                                    const InvoiceRange& saleReturns = {});

  // startDate and endDate are accepted for the callers' convenience and change nothing.
  // purchaseReturns are the debit notes of the period.
  static Gstr2DetailedReport calculateDetailedGstr2(const QString& gstin, const QString& legalName,
                                                    const QString& period, const InvoiceRange& purchases,
                                                    const std::optional<QDateTime>& startDate = std::nullopt,
                                                    const std::optional<QDateTime>& endDate = std::nullopt,
                                                    const QString& state = QStringLiteral("Local"),
                                                    const InvoiceRange& purchaseReturns = {});

  static ProfitLossReport calculateProfitAndLoss(const InvoiceRange& expenses, const std::vector<Item>& items,
                                                 const InvoiceRange& purchaseReturns,
                                                 const InvoiceRange& purchases,
                                                 const InvoiceRange& saleReturns,
                                                 const InvoiceRange& sales, const QString& gstin = QString(),
                                                 const QString& state = QStringLiteral("Local"));
  static BalanceSheetReport calculateBalanceSheet(const std::vector<BankAccount>& bankAccounts,
                                                  const std::vector<Item>& items,
                                                  const std::vector<LoanAccount>& loans,
                                                  const std::vector<Party>& parties, double cashInHand);
  static QList<ItemWiseProfitEntry> calculateItemWiseProfit(const std::vector<Item>& items,
                                                            const InvoiceRange& sales,
                                                            const QString& gstin = QString(),
                                                            const QString& state = QStringLiteral("Local"));
  static QList<BillWiseProfitEntry> calculateBillWiseProfit(const std::vector<Item>& items,
                                                            const InvoiceRange& sales,
                                                            const QString& gstin = QString(),
                                                            const QString& state = QStringLiteral("Local"));
  // Ages are whole days from the invoice date to the clock's now.
  static SaleAgingReport calculateSaleAging(const InvoiceRange& sales,
                                            const zelk::Clock& clock = zelk::systemClock());

  // The annual return of the financial year (April to March) holding referenceDate, over
  // the documents passed; the credit is net of the debit notes (purchaseReturns).
  static Gstr9ReportData calculateGstr9(const QString& gstin, const QString& legalName,
                                        const InvoiceRange& purchases, const InvoiceRange& saleReturns,
                                        const InvoiceRange& sales, const QDateTime& referenceDate,
                                        const QString& tradeName, const QString& state = QStringLiteral("Local"),
                                        const InvoiceRange& purchaseReturns = {});

  // Uses input tax credit against output tax in the order the law sets: integrated credit
  // against integrated, then central, then state tax; central credit against central, then
  // integrated; state credit against state, then integrated. Central and state credit are
  // never set against each other. A head's negative credit (more taken back than taken) is
  // added to that head's payable.
  static Gstr3BSetOff setOffCredit(const TaxHeads& output, const TaxHeads& credit);

  // Without startDate the period months come from the first MM/yyyy in the period text,
  // else the current month. Outward supplies are net of the credit notes (saleReturns),
  // input tax credit net of the debit notes (purchaseReturns).
  static Gstr3BReportData calculateGstr3B(const QString& gstin, const QString& period,
                                          const InvoiceRange& purchases, const InvoiceRange& sales,
                                          const InvoiceRange& saleReturns = {},
                                          const InvoiceRange& purchaseReturns = {},
                                          const std::optional<QDateTime>& startDate = std::nullopt,
                                          const std::optional<QDateTime>& endDate = std::nullopt,
                                          const zelk::Clock& clock = zelk::systemClock(),
                                          const QString& state = QStringLiteral("Local"));

 private:
  static bool _isDirectExpense(const Invoice& expense);
};
