/*
 * Holds the rules of the company form apart from its widgets: what may be saved, which defaults
 * fill the gaps and which settings go with a record. companyFieldsProblem is meant to run before
 * editedCompany or newCompany, since those two build a record without refusing anything. The three
 * share the small helpers at the top, so a phone that passes the check is the phone that is
 * stored. Nothing here writes to the books; the caller stores the returned record and then the
 * pairs from companySettingWrites.
 */
#include "screens/company/company_form.h"

#include "providers/app_provider.h"
#include "screens/shared/company_branding.h"
#include "utils/gst_states.h"
#include "widgets/theme.h"

namespace zelk {

namespace {

// Turns form text into an optional value: "  " becomes absent and " SBI " becomes "SBI".
std::optional<QString> given(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QString prefixOf(const CompanyFields& fields) {
  const QString prefix = fields.invoicePrefix.trimmed();
  return prefix.isEmpty() ? QStringLiteral("INV-") : prefix;
}

// The GSTIN and the chosen state go in together, and "Delhi" steps in when no state comes out.
QString stateOf(const CompanyFields& fields) {
  const QString state = gst::registrationState(fields.gstin, fields.state);
  return state.isEmpty() ? QStringLiteral("Delhi") : state;
}

// May still be empty when the owner number is blank too; companyFieldsProblem refuses that case.
QString phoneOf(const CompanyFields& fields, const QString& ownerNumber) {
  const QString phone = fields.phone.trimmed();
  return phone.isEmpty() ? ownerNumber.trimmed() : phone;
}

}  // namespace

const QStringList& businessTypes() {
  // Built once on the first call and kept, so the returned reference stays valid.
  static const QStringList types{QStringLiteral("Retail"),        QStringLiteral("Wholesale / Trading"),
                                 QStringLiteral("Distributor"),   QStringLiteral("Manufacturing"),
                                 QStringLiteral("Services"),      QStringLiteral("Other")};
  return types;
}

QColor companyLimitColour(int companies) {
  // The highest bound is tested first; the other way round, 5 companies would already match the
  // amber test.
  if (companies >= kCompanyLimit) return theme::kDanger;
  if (companies >= 3) return QColor("#D97706");
  return theme::kSuccess;
}

QString addCompanyButtonText(int companies) {
  // Leaves before the subtraction, so the count of free slots does not reach 0 or go below it.
  if (companies >= kCompanyLimit) return QStringLiteral("Max 5 Limit Reached");
  return QStringLiteral("Add Company (%1 slots left)").arg(kCompanyLimit - companies);
}

QString companiesOwnerNumber(const AppProvider& state) {
  const QString account = state.ownerAccountPhone();
  if (!account.isEmpty()) return account;
  // A current company with an empty phone is passed over, and the signed-in user is tried next.
  if (state.currentBusiness() && !state.currentBusiness()->phone.isEmpty()) return state.currentBusiness()->phone;
  if (state.currentUser()) return state.currentUser()->phone;
  return QString();
}

std::optional<QString> companyFieldsProblem(const CompanyFields& fields, const QString& ownerNumber) {
  if (fields.name.trimmed().isEmpty()) return QStringLiteral("Please enter Company Name");
  if (phoneOf(fields, ownerNumber).isEmpty()) return QStringLiteral("Please enter Mobile Number");
  // The GSTIN is optional, so a blank one is not checked.
  if (!fields.gstin.trimmed().isEmpty()) {
    if (const std::optional<QString> problem = gst::gstinProblem(fields.gstin)) return QStringLiteral("GSTIN: ") + *problem;
  }
  return std::nullopt;
}

Business editedCompany(const Business& stored, const CompanyFields& fields, const QString& ownerNumber,
                       const QString& accountPhone) {
  Business::Changes changes;
  changes.name = fields.name.trimmed();
  changes.phone = phoneOf(fields, ownerNumber);
  std::optional<QString> owner = given(stored.ownerPhone.value_or(QString()));
  if (!owner) owner = given(ownerNumber);
  if (!owner) owner = given(accountPhone);
  // Set only when a number was found. Otherwise the change is left out and the stored owner number
  // is kept.
  if (owner) changes.ownerPhone = *owner;
  // Every optional field takes what the form holds, so blanking one clears it.
  changes.email = Patch<QString>::to(given(fields.email));
  // Capitals make the stored GSTIN independent of how it was typed.
  changes.gstin = Patch<QString>::to(given(fields.gstin.trimmed().toUpper()));
  changes.address = Patch<QString>::to(given(fields.address));
  changes.tagline = Patch<QString>::to(given(fields.tagline));
  changes.bankName = Patch<QString>::to(given(fields.bankName));
  changes.bankAccountNo = Patch<QString>::to(given(fields.bankAccountNo));
  changes.bankIfsc = Patch<QString>::to(given(fields.bankIfsc));
  changes.upiId = Patch<QString>::to(given(fields.upiId));
  changes.state = stateOf(fields);
  changes.invoicePrefix = prefixOf(fields);
  // Emptied terms are stored empty here, whereas newCompany puts the default line in their place.
  changes.terms = fields.terms.trimmed();
  return stored.copyWith(changes);
}

Business newCompany(const CompanyFields& fields, const QString& ownerNumber, const QString& accountPhone) {
  Business b;
  b.name = fields.name.trimmed();
  b.tagline = given(fields.tagline);
  b.phone = phoneOf(fields, ownerNumber);
  b.ownerPhone = given(ownerNumber);
  // Unlike in editing there is no stored owner number to prefer, so the account's phone is the one
  // fallback.
  if (!b.ownerPhone) b.ownerPhone = given(accountPhone);
  b.email = given(fields.email);
  b.address = given(fields.address);
  b.gstin = given(fields.gstin.trimmed().toUpper());
  b.state = stateOf(fields);
  b.upiId = given(fields.upiId);
  b.bankName = given(fields.bankName);
  b.bankAccountNo = given(fields.bankAccountNo);
  b.bankIfsc = given(fields.bankIfsc);
  b.invoicePrefix = prefixOf(fields);
  const QString terms = fields.terms.trimmed();
  b.terms = terms.isEmpty() ? QStringLiteral("1. Goods once sold will not be returned.") : terms;
  return b;
}

// Empty images are written too, since that is how a removed one is cleared. For the current
// company both the own and the plain key are emptied, so brandingOf does not bring the old picture
// back. A current company with a logo and no signature gets six writes: three of its own, two
// plain ones and one print switch.
std::vector<std::pair<QString, QString>> companySettingWrites(qint64 id, bool isCurrent, const QString& businessType,
                                                              const QString& logo, const QString& signature) {
  const QString own = QString::number(id);
  std::vector<std::pair<QString, QString>> writes{
      {QStringLiteral("business_type_") + own, businessType},
      {CompanyBranding::companyKey(BrandImage::logo, id), logo},
      {CompanyBranding::companyKey(BrandImage::signature, id), signature},
  };
  if (!isCurrent) return writes;
  writes.emplace_back(CompanyBranding::plainKey(BrandImage::logo), logo);
  if (!logo.isEmpty()) writes.emplace_back(CompanyBranding::printKey(BrandImage::logo), QStringLiteral("true"));
  writes.emplace_back(CompanyBranding::plainKey(BrandImage::signature), signature);
  if (!signature.isEmpty())
    writes.emplace_back(CompanyBranding::printKey(BrandImage::signature), QStringLiteral("true"));
  return writes;
}

}  // namespace zelk
