#pragma once

#include "models/business.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class AppProvider;

namespace zelk {

// One owner account keeps the books of at most this many companies.
inline constexpr int kCompanyLimit = 5;

// The business types the company dialog offers, "Retail" first (the default).
const QStringList& businessTypes();

// The colour of the used-places bar and counter: green below 3, amber at 3 and 4, red from 5.
QColor companyLimitColour(int companies);
// "Add Company (2 slots left)", or "Max 5 Limit Reached" once no place is free.
QString addCompanyButtonText(int companies);
inline const char* kCompanyLimitMessage = "Maximum limit reached: 1 mobile number can manage up to 5 companies.";

// The owner number the companies page shows and hands on: the owner account's number, else
// the current company's phone, else the signed-in team user's phone; empty when none.
QString companiesOwnerNumber(const AppProvider& state);

// What the company dialog holds when it is saved, untrimmed.
struct CompanyFields {
  QString name, phone, email, businessType = QStringLiteral("Retail"), invoicePrefix, state = QStringLiteral("Delhi"),
          gstin, address, tagline, bankName, bankAccountNo, bankIfsc, upiId, terms;
};

// The first refusal of a save ("Please enter Company Name", "Please enter Mobile Number", a
// GSTIN that is not one), or none. An empty phone is taken from `ownerNumber` when that is known.
std::optional<QString> companyFieldsProblem(const CompanyFields& fields, const QString& ownerNumber);

// The record a save stores; a valid GSTIN sets the state. Editing keeps the id and replaces
// every field with the form's:
// an optional field left empty is cleared. The owner number is the stored one, else
// `ownerNumber`, else `accountPhone`; with none of them it stays as it is.
Business editedCompany(const Business& stored, const CompanyFields& fields, const QString& ownerNumber,
                       const QString& accountPhone);
// A new company without id; its empty optional fields are absent and empty terms become the
// one-line default.
Business newCompany(const CompanyFields& fields, const QString& ownerNumber, const QString& accountPhone);

// The settings a save writes after the record is stored, in their order: the company's own
// business type, logo and signature, then, for the current company, the images documents
// print and their print switches (switched on for an image, left alone without one).
std::vector<std::pair<QString, QString>> companySettingWrites(qint64 id, bool isCurrent, const QString& businessType,
                                                              const QString& logo, const QString& signature);

}  // namespace zelk
