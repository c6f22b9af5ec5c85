#pragma once

#include "models/business.h"

#include <QString>

#include <functional>
#include <vector>
#include <optional>

namespace zelk {

// The company texts the print page shows in its rows and hands to the live preview: the
// page's override when it is not empty, else the company's own value, else a sample.
struct PrintDetails {
  static constexpr const char* kSampleName = "My Business Name";
  static constexpr const char* kSampleAddress = "Main Road, Industrial Area, City";
  static constexpr const char* kSampleEmail = "contact@mybusiness.in";
  static constexpr const char* kSampleGstin = "10AAAAA0000A1Z5";
  static constexpr const char* kSampleState = "Bihar";

  QString name;
  QString address;
  QString email;
  QString phone;
  QString gstin;
  QString state;

  // `override` answers the page's current text of a key such as "print_address_text".
  static PrintDetails resolve(const std::function<QString(const QString& key)>& override,
                              const std::optional<Business>& company);
};

// The override key of each company detail row, and the company's own value it replaces.
struct PrintDetailRow {
  const char* label;     // "Company Name"
  const char* flagKey;   // "print_company_name"
  const char* textKey;   // "print_company_name_text"
};
// The five editable rows in the order the page shows them.
const std::vector<PrintDetailRow>& printDetailRows();
// The company's own value for a row's text key (what prints with no override); empty when
// the company has none.
QString companyValueFor(const QString& textKey, const std::optional<Business>& company);

}  // namespace zelk
