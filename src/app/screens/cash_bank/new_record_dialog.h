#pragma once

#include "screens/cash_bank/cash_bank_dialog.h"

#include <QDateTime>
#include <QStringList>

class AppProvider;

namespace zelk {

class ChipRow;
class Clock;

// A dialog that records a new cheque or loan: it opens on a choice between the record's two
// kinds (received or issued, taken or given) above its fields, and what it stores is stamped
// with the clock's time.
class NewRecordDialog : public CashBankDialog {
  Q_OBJECT
 public:
  ChipRow* kind() const { return kind_; }

 protected:
  // `kinds` are the two chips, the first chosen; `kindObject` names the chip row for tests.
  NewRecordDialog(QWidget* parent, const QString& title, Symbol symbol, AppProvider& state, Clock& clock,
                  const QStringList& kinds, const QString& kindObject);
  // Whether the second kind is chosen.
  bool secondKind() const;
  QDateTime now() const;
  AppProvider& state() const { return state_; }

 private:
  AppProvider& state_;
  Clock& clock_;
  ChipRow* kind_;
};

}  // namespace zelk
