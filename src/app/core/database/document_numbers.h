#pragma once

#include "core/database/sqlite.h"
#include "models/invoice.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace document_numbers {

// A stored document that carries a number, as a refusal names it.
struct NumberHolder {
  qint64 id = 0;
  InvoiceType type = InvoiceType::sale;
  QString number;
  QString partyName;
  QString date;  // as stored
  bool cancelled = false;
};

// The document of `company` and of kind `type` that carries `number` (prefix and number, as
// stored), other than `except`; none when the number is free or empty. A cancelled document
// keeps its number; a deleted one has no row. One look-up on the company's number index.
std::optional<NumberHolder> holderOf(sql::Connection& db, qint64 company, InvoiceType type, const QString& number,
                                     std::optional<qint64> except = std::nullopt);

// "Number INV-005 is already taken by Sale Invoice INV-005 (Ramesh Traders, 16/12/2026).
// Choose another number."
QString takenMessage(const NumberHolder& holder);

// The refusal of a save that would repeat another document's number; what() is takenMessage.
class NumberTaken : public std::runtime_error {
 public:
  explicit NumberTaken(NumberHolder holder);
  const NumberHolder& holder() const { return holder_; }

 private:
  NumberHolder holder_;
};

// Throws NumberTaken when another document of the company and kind carries the document's
// number. Saves by the user go through this; books merged from another PC do not.
void refuseTakenNumber(sql::Connection& db, qint64 company, const Invoice& document,
                       std::optional<qint64> except = std::nullopt);

}  // namespace document_numbers
