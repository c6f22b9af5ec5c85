/*
 * Converts between a stored company and the strings of the first-company form, in both directions.
 * blank() and of() give the form its starting values, and toBusiness() cleans the edited values
 * and lays them over an existing record. The logo takes no part: of() leaves it unset and
 * toBusiness() does not read it, so a caller has to store it separately.
 */
#include "screens/auth/company_profile.h"

#include "providers/app_provider.h"
#include "utils/gst_states.h"

namespace zelk::company_profile {

CompanyProfile blank(const QString& phone) {
  CompanyProfile p;
  p.phone = phone;
  p.state = QString::fromLatin1(kDefaultState);
  p.invoicePrefix = QString::fromLatin1(kDefaultPrefix);
  p.terms = QString::fromLatin1(kTwoLineTerms);
  return p;
}

CompanyProfile of(const Business& b, const QString& phone) {
  CompanyProfile p;
  p.name = b.name;
  p.tagline = b.tagline.value_or(QString());
  p.phone = phone;
  p.email = b.email.value_or(QString());
  p.address = b.address.value_or(QString());
  p.gstin = b.gstin.value_or(QString());
  p.state = b.state;
  p.invoicePrefix = b.invoicePrefix;
  p.upiId = b.upiId.value_or(QString());
  p.bankName = b.bankName.value_or(QString());
  p.bankAccountNo = b.bankAccountNo.value_or(QString());
  p.bankIfsc = b.bankIfsc.value_or(QString());
  p.terms = b.terms;
  return p;
}

Business toBusiness(const CompanyProfile& p, const Business& base) {
  // Whitespace counts as empty: a prefix of " A- " becomes "A-", while "   " becomes "INV-".
  auto orDefault = [](const QString& value, const char* fallback) {
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? QString::fromLatin1(fallback) : trimmed;
  };
  Business b = base;
  b.name = orDefault(p.name, kDefaultName);
  // Optional fields receive a string even when the input is blank, so a cleared tagline replaces
  // the one in `base`.
  b.tagline = p.tagline.trimmed();
  b.phone = p.phone.trimmed();
  b.ownerPhone = AppProvider::normalizePhone(p.phone);
  b.email = p.email.trimmed();
  b.address = p.address.trimmed();
  b.gstin = p.gstin.trimmed().toUpper();
  b.state = orDefault(gst::registrationState(p.gstin, p.state), kDefaultState);
  b.invoicePrefix = orDefault(p.invoicePrefix, kDefaultPrefix);
  b.upiId = p.upiId.trimmed();
  b.bankName = p.bankName.trimmed();
  b.bankAccountNo = p.bankAccountNo.trimmed();
  b.bankIfsc = p.bankIfsc.trimmed();
  b.terms = orDefault(p.terms, kOneLineTerms);
  return b;
}

}  // namespace zelk::company_profile
