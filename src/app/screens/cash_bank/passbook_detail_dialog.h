#pragma once

#include "screens/cash_bank/passbook_rows.h"

#include <QDialog>

namespace zelk {

// One passbook row: its kind as the title, party, date, amount, reference and notes.
class PassbookDetailDialog : public QDialog {
  Q_OBJECT
 public:
  PassbookDetailDialog(QWidget* parent, const PassbookRow& row);
};

}  // namespace zelk
