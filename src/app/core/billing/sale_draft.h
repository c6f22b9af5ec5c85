#pragma once

#include "core/billing/bill_row.h"
#include "core/billing/bill_totals.h"
#include "models/bank_account.h"
#include "models/invoice.h"
#include "models/item.h"
#include "models/party.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace billing {

// The values of the sale editor that reach the stored document, as the user left them.
struct SaleDraft {
  std::optional<qint64> id{};  // the edited document's id; none for a new document
  InvoiceType type = InvoiceType::sale;
  QString numberPrefix = QStringLiteral("INV-");
  QString number;  // the number field, without the prefix; empty until a number is read or typed
  std::optional<Party> selectedParty{};
  QString partyName{};
  QString phone{};
  QString billingAddress{};
  QString shippingAddress{};
  // The state of supply the editor shows, as the state list spells it; empty leaves the
  // document's place of supply to its party (documents stored before it was kept).
  QString stateOfSupply{};
  QDate date{};
  QString notes{};  // the notes field, earlier tags included
  QString paymentType = QStringLiteral("Credit");
  // The account a bank transfer, UPI or cheque payment goes into, chosen beside the payment type;
  // none while the company has no account.
  std::optional<BankAccount> paymentAccount{};
  bool isCashSale = false;
  std::optional<QString> billDescription{};
  QString vehicle{};
  QString keptLoyaltyTag{};  // the edited bill's loyalty tag text (see `SaleNoteTags`)
  // As last recalculated (`recalculateAll`); rows without a name are left out.
  std::vector<BillRowData> rows{};
  QString billDiscountPercent{};
  QString billDiscountAmount{};
  bool redeemLoyalty = false;
  QString redeemPoints{};
  double loyaltyRedeemRate = 1.0;
  QString freight{};
  QString freightGstOption = QStringLiteral("GST@18%");  // "GST@18%", "GST@12%", "GST@5%" or "None"
  QString additionalCharges{};
  QString otherCharges{};
  bool roundOffEnabled = true;
  bool priceIncludesTax = true;
  // Whether the supply crosses a state border, as the one place-of-supply rule decides for the
  // chosen party and state of supply; the editor keeps it current.
  bool interState = false;
  bool isReceived = false;
  QString received = QStringLiteral("0");
  // What older books stored as paid on an order, estimate, proforma or challan being edited.
  // Those kinds take no money: the received amount and the payment type count for nothing on
  // them, and this amount is saved once more only to be handed to the party as its advance.
  double heldPayment = 0;
  // Kept with the document beside the bill itself.
  QString paymentTerms = QStringLiteral("Due on Receipt");  // empty for a stored document without
  std::optional<QDate> dueDate{};  // none: the document is never overdue (documents stored before)
  QString poNumber{};
  std::optional<QDate> poDate{};
  QString referenceNo{};
  QString freightSac = QStringLiteral("9965");
  QString godown{};  // the chosen godown's name; empty when the company keeps none

  BillInputs billInputs() const;
};

// The record the draft saves, with one line per named row; its `id` is the draft's. Money paid
// into a bank goes into `paymentAccount`, which the notes also name in a "[Bank: …]" tag.
Invoice buildSaleInvoice(const SaleDraft& draft, const std::vector<Item>& catalogue);

// What the three blocking settings are set to.
struct SaleSaveSettings {
  bool stopSaleOnNegativeStock = false;  // stop_sale_negative_stock
  bool blockNewItems = false;            // block_new_items_txn
  bool blockNewParties = false;          // block_new_parties_txn
};

inline constexpr const char* kNoNamedRowMessage = "Please add at least one item with a name.";

// The message that stops a save, or none: no named row, then the stock, item and party
// checks in this order. `replaced` is the stored document an edit replaces (none for a new
// one); its quantities are available again.
std::optional<QString> saleSaveBlock(const SaleDraft& draft, const std::vector<Item>& catalogue,
                                     const SaleSaveSettings& settings, const Invoice* replaced = nullptr);

// The stock check alone, for kinds that take stock out (a sale, a delivery challan): an item's
// quantities are added up over its rows and compared with its stock in the catalogue (the
// row's copy when the catalogue no longer has it), plus what `replaced` took.
std::optional<QString> stockShortfall(const std::vector<BillRowData>& rows, InvoiceType type,
                                      const std::vector<Item>& catalogue, const Invoice* replaced = nullptr);
// The first named row that has no item and whose name is no catalogue item's.
std::optional<QString> unknownItem(const std::vector<BillRowData>& rows, const std::vector<Item>& catalogue);
// A credit document without a chosen party.
std::optional<QString> unregisteredParty(const SaleDraft& draft);

// A stored sale document opened again: the values that, saved unchanged, store the same record.
struct StoredBill {
  std::vector<BillRowData> rows;  // one per line, linked to the catalogue and recalculated
  bool priceIncludesTax = true;
  QString notes;  // the stored notes without the editors' tags (bank, charges, description, vehicle, loyalty)
  std::optional<QString> billDescription;  // the description tag's text; none without the tag
  QString vehicle;                         // the vehicle tag's text
  QString loyaltyTag;                      // the loyalty tag's text, kept for the next save
  QString billDiscountAmount;  // includes any loyalty discount; redemption starts off
  QString freight;
  QString freightGstOption = QStringLiteral("GST@18%");
  QString additionalCharges;
  QString otherCharges;
  bool roundOffEnabled = true;  // off when the stored total has paise
  bool isCashSale = false;
  bool isReceived = false;
  QString received = QStringLiteral("0");
  QString paymentType = QStringLiteral("Credit");  // a bank transfer names the notes' account
  QString paymentTerms;                            // empty for a document stored without
  std::optional<QDate> dueDate;
  QString poNumber;
  std::optional<QDate> poDate;
  QString referenceNo;
  QString freightSac = QStringLiteral("9965");  // a document stored without one shows the usual code
  QString godown;
};
StoredBill loadStoredBill(const Invoice& stored, const std::vector<Item>& catalogue);

}  // namespace billing
