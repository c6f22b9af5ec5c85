/*
 * Settles what company text a printed invoice carries, running five of the fields through one
 * shared fallback and the state through a shorter one that has no override. The row table ties a
 * label to its flag key and text key, and companyValueFor answers for the same text keys, so a key
 * must be spelled alike in the table, in resolve and in companyValueFor.
 */
#include "screens/settings/print_details.h"

#include <vector>

namespace zelk {

PrintDetails PrintDetails::resolve(const std::function<QString(const QString& key)>& override,
                                   const std::optional<Business>& company) {
  const auto pick = [&](const char* key, const std::optional<QString>& own, const char* sample) {
    const QString text = override(QString::fromLatin1(key));
    if (!text.isEmpty()) return text;
    // A company's value counts when it is there at all: an empty address stays empty.
    if (own) return *own;
    return QString::fromUtf8(sample);
  };
  PrintDetails d;
  // An empty name is turned into "no value", because pick would otherwise accept it and print a
  // blank instead of the sample.
  const std::optional<QString> name =
      company && !company->name.isEmpty() ? std::optional<QString>(company->name) : std::nullopt;
  d.name = pick("print_company_name_text", name, kSampleName);
  d.address = pick("print_address_text", company ? company->address : std::nullopt, kSampleAddress);
  d.email = pick("print_email_text", company ? company->email : std::nullopt, kSampleEmail);
  // The sample is empty here, so with no override and no company the phone stays blank.
  d.phone = pick("print_phone_text", company ? std::optional<QString>(company->phone) : std::nullopt, "");
  const std::optional<QString> gstin =
      company && company->gstin && !company->gstin->isEmpty() ? company->gstin : std::nullopt;
  d.gstin = pick("print_gstin_text", gstin, kSampleGstin);
  d.state = company && !company->state.isEmpty() ? company->state : QString::fromLatin1(kSampleState);
  return d;
}

const std::vector<PrintDetailRow>& printDetailRows() {
  // Built on the first call and kept for the program's life, so callers may hold the returned
  // reference.
  static const std::vector<PrintDetailRow> rows{
      {"Company Name", "print_company_name", "print_company_name_text"},
      {"Address", "print_address", "print_address_text"},
      {"Email", "print_email", "print_email_text"},
      {"Phone Number", "print_phone", "print_phone_text"},
      {"GSTIN on Sale", "print_gstin", "print_gstin_text"},
  };
  return rows;
}

QString companyValueFor(const QString& textKey, const std::optional<Business>& company) {
  if (!company) return {};
  if (textKey == QLatin1String("print_company_name_text")) return company->name;
  if (textKey == QLatin1String("print_address_text")) return company->address.value_or(QString());
  if (textKey == QLatin1String("print_email_text")) return company->email.value_or(QString());
  if (textKey == QLatin1String("print_phone_text")) return company->phone;
  if (textKey == QLatin1String("print_gstin_text")) return company->gstin.value_or(QString());
  return {};
}

}  // namespace zelk
