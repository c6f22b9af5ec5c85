#pragma once

#include "models/business.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zelk {

// What the first-company form holds, as typed.
struct CompanyProfile {
  QString name, tagline, phone, email, address, gstin, state, invoicePrefix, upiId, bankName, bankAccountNo, bankIfsc,
      terms;
  // The chosen logo as standard Base64 of the file's bytes.
  std::optional<QString> logoBase64;
};

namespace company_profile {

inline constexpr const char* kDefaultName = "My Business";
inline constexpr const char* kDefaultPrefix = "INV-";
inline constexpr const char* kDefaultState = "Delhi";
inline constexpr const char* kOneLineTerms = "1. Goods once sold will not be returned.";
inline constexpr const char* kTwoLineTerms =
    "1. Goods once sold will not be returned.\n2. Payment terms: Due on receipt.";

// A new owner's form: the prefix and the two-line terms filled in, "Delhi" chosen.
CompanyProfile blank(const QString& phone);
// The form for a company this PC already holds, so saving it keeps what was there.
CompanyProfile of(const Business& business, const QString& phone);
// The company the form describes, on top of `base` (its id and anything the form does not
// show stay). Values are trimmed; an empty name, prefix, terms or state takes its default; a
// state outside the list is kept as typed. The owner is the form's phone.
Business toBusiness(const CompanyProfile& profile, const Business& base);

}  // namespace company_profile

}  // namespace zelk
