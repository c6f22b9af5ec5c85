// The sale editor's payment: its type, the bank account the money goes into, and the remarks
// and files that go with the bill.
#include "screens/sales/create_sale_screen_state.h"

#include "core/billing/bill_lines.h"
#include "core/billing/payment_accounts.h"
#include "core/billing/notes_tags.h"
#include "core/database/posting_rules.h"
#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "utils/file_size_text.h"
#include "utils/money_format.h"
#include "utils/number_field.h"

#include <algorithm>

namespace zelk {

// ---- The account the money goes into -----------------------------------------------------

void CreateSaleScreenState::openPaymentAccount(const Invoice& stored) {
  // Two sources are tried in turn: the account of the passbook row, then the account named in the
  // notes. A failed read is only logged, so the bill still opens and the name gets its chance.
  const std::vector<BankAccount>& accounts = app_.bankAccounts();
  std::optional<BankAccount> account;
  if (stored.id && billing::paidIntoBank(stored.paymentMode)) {
    // The money is where its own passbook row put it; the notes name an account only by its name.
    try {
      account = billing::accountWithId(app_.bankAccountOfDocument(*stored.id), accounts);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Error reading the bill's bank account: "), e);
    }
  }
  if (!account) account = billing::accountNamed(billing::bankTagName(stored.notes), accounts);
  draft_.paymentAccount = account;
  // The label is written anew from the account found, so that it equals the entry
  // paymentTypeChoices() builds for that account even if the stored label used another name.
  if (account && draft_.paymentType.startsWith(QLatin1String("Bank:")))
    draft_.paymentType = QStringLiteral("Bank: ") + billing::paymentAccountName(*account, accounts);
}

// Brings the stored account in line with the payment type. It reads draft_.paymentType, so callers
// set the type first.
void CreateSaleScreenState::fitPaymentAccount() {
  const std::vector<BankAccount>& accounts = app_.bankAccounts();
  // The colon is part of the test: "Bank Transfer" names no account and leaves the earlier one in
  // place. For "Bank: Savings", mid(5) cuts off "Bank:" and trimming leaves "Savings".
  if (draft_.paymentType.startsWith(QLatin1String("Bank:"))) {
    if (auto named = billing::accountNamed(draft_.paymentType.mid(5).trimmed(), accounts)) draft_.paymentAccount = named;
  }
  // Runs after the assignment above because paymentAccount() starts from the draft's account, and
  // its answer is then stored.
  draft_.paymentAccount = paymentAccount();
}

// Worked out from the current account list at each call and not stored, so a const reader gets a
// fitting account without changing the draft.
std::optional<BankAccount> CreateSaleScreenState::paymentAccount() const {
  return billing::keptOrDefaultAccount(draft_.paymentAccount, app_.bankAccounts());
}

// The last two arguments of paymentModeFor() are fixed, so the received amount has no say here;
// from the draft only the payment type is passed on.
bool CreateSaleScreenState::showsPaymentAccount() const {
  return takesPayment() && !app_.bankAccounts().empty() &&
         billing::paidIntoBank(billing::paymentModeFor(draft_.paymentType, true, 1));
}

// An id that is not in the list changes nothing. Only a type that starts with "Bank:" gets a new
// label; "UPI / QR", for example, keeps its text and just changes the account behind it.
void CreateSaleScreenState::choosePaymentAccount(qint64 id) {
  const std::vector<BankAccount>& accounts = app_.bankAccounts();
  const std::optional<BankAccount> account = billing::accountWithId(id, accounts);
  if (!account) return;
  draft_.paymentAccount = account;
  if (draft_.paymentType.startsWith(QLatin1String("Bank:")))
    draft_.paymentType = QStringLiteral("Bank: ") + billing::paymentAccountName(*account, accounts);
  emit changed();
}

// ---- Remarks, payment type and attachments -----------------------------------------------

QStringList CreateSaleScreenState::paymentTypeChoices() const {
  QStringList choices{"Cash", "Bank Transfer", "UPI / QR", "Cheque", "Credit"};
  const std::vector<BankAccount>& accounts = app_.bankAccounts();
  for (const BankAccount& account : accounts) {
    const QString entry = QStringLiteral("Bank: ") + billing::paymentAccountName(account, accounts);
    if (!choices.contains(entry)) choices << entry;
  }
  // Keeps the bill's own type selectable when no entry above matches it, for instance when it
  // names a bank account that is not in the list.
  if (!choices.contains(draft_.paymentType)) choices << draft_.paymentType;
  return choices;
}

void CreateSaleScreenState::choosePaymentType(const QString& type) {
  draft_.paymentType = type;
  fitPaymentAccount();
  const bool credit = type == QLatin1String("Credit");
  draft_.isCashSale = !credit;
  // An amount the user typed is left alone, and so is the received flag. Otherwise credit means
  // nothing received and any other type means the grand total without decimals.
  if (!receivedTyped_) {
    draft_.isReceived = !credit;
    draft_.received = credit ? QStringLiteral("0") : fixedDecimals(totals_.grandTotal, 0);
  }
  recalculateAll();
}

// Unlike choosePaymentType(), an amount already in the draft survives a change to a paid type even
// if the user did not type it.
void CreateSaleScreenState::choosePaymentInDialog(const QString& type) {
  draft_.paymentType = type;
  fitPaymentAccount();
  if (type == QLatin1String("Credit")) {
    draft_.isCashSale = false;
    if (!receivedTyped_) draft_.received = QStringLiteral("0");
  } else {
    draft_.isCashSale = true;
    draft_.isReceived = true;
    // Fills in the grand total only where no usable amount stands: "300" stays, while blank,
    // unreadable or "0" gives way to the total.
    const std::optional<double> received = readTypedNumber(draft_.received.trimmed());
    if (!receivedTyped_ && (!received || *received <= 0)) draft_.received = fixedDecimals(totals_.grandTotal, 0);
  }
  // No recalculation: it would replace a received amount the dialog keeps.
  totals_ = billing::computeTotals(draft_.rows, billInputs());
  emit changed();
}

// Each pair holds the stored value first and the shown text second, such as "Bank: Savings" shown
// as "Savings".
std::vector<std::pair<QString, QString>> CreateSaleScreenState::narrowPaymentTypeChoices() const {
  std::vector<std::pair<QString, QString>> choices{{"Credit", "Credit"},
                                                   {"Cash", "Cash in Hand"},
                                                   {"UPI / QR", "UPI / QR"},
                                                   {"Cheque", "Cheque"}};
  // Compares stored values, not shown texts, so "Cash" is found although the list shows "Cash in
  // Hand".
  const auto listed = [&choices](const QString& value) {
    return std::any_of(choices.begin(), choices.end(), [&value](const auto& c) { return c.first == value; });
  };
  const std::vector<BankAccount>& accounts = app_.bankAccounts();
  for (const BankAccount& account : accounts) {
    const QString name = billing::paymentAccountName(account, accounts);
    if (!listed(QStringLiteral("Bank: ") + name)) choices.emplace_back(QStringLiteral("Bank: ") + name, name);
  }
  // An empty type is not offered, which fits chooseNarrowPaymentType() ignoring one.
  if (!draft_.paymentType.isEmpty() && !listed(draft_.paymentType))
    choices.emplace_back(draft_.paymentType, draft_.paymentType);
  return choices;
}

void CreateSaleScreenState::chooseNarrowPaymentType(const QString& type) {
  if (type.isEmpty()) return;
  draft_.paymentType = type;
  fitPaymentAccount();
  if (type == QLatin1String("Credit")) {
    draft_.isCashSale = false;
    // With credit, a typed amount stands as a part payment: it keeps both its value and its
    // received flag.
    if (!receivedTyped_) {
      draft_.isReceived = false;
      draft_.received = QStringLiteral("0");
    }
  } else {
    draft_.isCashSale = true;
    draft_.isReceived = true;
    const std::optional<double> received = readTypedNumber(draft_.received.trimmed());
    if (!receivedTyped_ && (!received || *received <= 0)) draft_.received = fixedDecimals(totals_.grandTotal, 0);
  }
  // No recalculation: it would replace a positive received amount the choice keeps.
  totals_ = billing::computeTotals(draft_.rows, billInputs());
  emit changed();
}

void CreateSaleScreenState::setBillDescription(const QString& text) {
  draft_.billDescription = text.trimmed();
  emit changed();
}

// The result is the reason for a refusal, and empty means the file was taken. Only then is the
// change announced. Photo and document are told apart by the kind passed on, so neither call names
// the other's file.
std::optional<QString> CreateSaleScreenState::attachPhoto(const QString& name, const QByteArray& bytes) {
  auto refused = attachments_.attach(QString::fromLatin1(DocumentAttachment::kPhoto), name, bytes);
  if (!refused) emit changed();
  return refused;
}

void CreateSaleScreenState::removePhoto() {
  attachments_.remove(QString::fromLatin1(DocumentAttachment::kPhoto));
  emit changed();
}

std::optional<QString> CreateSaleScreenState::attachDocument(const QString& name, const QByteArray& bytes) {
  auto refused = attachments_.attach(QString::fromLatin1(DocumentAttachment::kDocument), name, bytes);
  if (!refused) emit changed();
  return refused;
}

void CreateSaleScreenState::removeDocument() {
  attachments_.remove(QString::fromLatin1(DocumentAttachment::kDocument));
  emit changed();
}

QString CreateSaleScreenState::attachmentSizeText(qint64 bytes) {
  return kilobytesText(bytes);
}

}  // namespace zelk
