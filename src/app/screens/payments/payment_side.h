#pragma once

#include "models/party.h"

#include <QColor>
#include <QString>

#include <vector>

namespace zelk {

// What tells a payment received from a customer apart from a payment made to a supplier: the
// texts, colours and rules that the shared editor, link dialog, party picker and A5 slip take.
// The two sides are the only instances.
struct PaymentSide {
  bool moneyIn = true;
  QString module;     // the rights row: "Payment In"
  QString kindTitle;  // "Payment-In": page title, refusals, messages, logs
  QString numberLabel;   // "Receipt No"
  QString numberBadge;   // "Receipt: "
  QString numberObject;  // object names tests find the fields by
  QString amountObject;
  QString printObject;
  QString attachObject;

  // ---- Party -----------------------------------------------------------------------------
  PartyType partyType = PartyType::customer;
  QString partyLabel;
  QString partyPlaceholder;
  QString addPartyText;
  QString walkInName;         // stored for a payment without party
  QString previewName;        // printed by the preview without party
  QString openDocumentsLine;  // after the balance, %1 the count
  // A customer owes the business when the balance is above 0, the business owes a supplier
  // when it is below 0: that sign is shown in red.
  bool owedWhenNegative = false;

  // ---- Form ------------------------------------------------------------------------------
  QString bankLabel;
  QString descriptionHint;
  QString attachText;
  QString amountLabel;
  std::vector<std::pair<double, QString>> steps;  // the quick-amount chips
  QColor accent;
  bool linkedFilled = true;  // the linked button in the accent, else on `linkedTint`
  QColor linkedTint;
  QColor rowTint;             // a ticked row of the link dialog
  QColor footerLinkedColour;  // the dialog's line once something is linked
  QString printWide;

  // ---- Linking ---------------------------------------------------------------------------
  QString noPartyForLinks;
  QString noOpenTitle;
  QString noOpenText;     // after the party's name
  QString linkedMessage;  // after "Done": %1 count, %2 whole rupees; empty: none
  QString dialogTitle;
  QString dialogPartyLine;  // %1 the party, %2 its balance
  QString numberColumn;     // "Invoice No"
  QString paidWide, paidCompact, linkedWide, linkedCompact, leftWide, leftCompact;
  QString emptyFooterWide, emptyFooterCompact;
  QString linkedFooter;  // after "✓ ₹<L>"
  QString autoNeedsAmount;
  QString settledTag;  // the notes part: "Settled Invoices: "

  // ---- Saving ----------------------------------------------------------------------------
  QString invalidAmount;
  QString exceedMessage;  // %1 the links, %2 the amount
  QString savedMessage;   // %1 whole rupees, %2 the party
  QString settledSuffix;  // %1 the count of links
  QString slipWord;       // "receipt"

  // ---- A5 slip ---------------------------------------------------------------------------
  QString slipTitle;
  QColor slipColour;
  QString slipNumberLine;
  QString slipPartyLine;
  QString slipAmountLine;
  QColor slipAmountColour;
  QColor slipAmountFill;
  QString slipSettledHeading;
  QString slipFooter;
  QString jobPrefix;  // "Receipt_"
  QString documentTitle;
  // Print job names: only the characters file systems refuse replaced, or all but letters,
  // digits, "_" and "-".
  bool jobNameKeepsBlanks = false;

  QString editTitle() const { return QStringLiteral("Edit ") + kindTitle; }
  // What the party owes on this side (a supplier is owed what lies below 0); below 0 when it is
  // the party that paid ahead.
  double owedOf(double balance) const { return owedWhenNegative ? -balance : balance; }
  // "Due: ₹ 10,590.00", or "Advance: ₹ 500.00" for a party that paid ahead.
  QString dueText(double balance) const;

  static const PaymentSide& received();
  static const PaymentSide& paid();
};

}  // namespace zelk
