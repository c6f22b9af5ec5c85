#pragma once

#include "core/utils/clock.h"
#include "models/invoice.h"
#include "services/expense_notes.h"

#include <QDialog>

#include <optional>

class AppProvider;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QBoxLayout;

namespace zelk {

// Records a new expense or changes a stored one. Returns nothing: the pages see the change
// through the state's notice. A refused right or a failed store keeps the dialog open with
// its entries.
class ExpenseDialog : public QDialog {
  Q_OBJECT
 public:
  ExpenseDialog(AppProvider& state, std::optional<Invoice> expense, QWidget* parent = nullptr,
                const Clock& clock = systemClock());
  // A new expense filled from `source`, dated today.
  struct CopyOf {
    Invoice source;
  };
  ExpenseDialog(AppProvider& state, CopyOf copy, QWidget* parent = nullptr, const Clock& clock = systemClock());

  // What a save would store with the current entries (the category, type and notes parts).
  expense_notes::DialogFields fields() const;
  // Runs the save of the "Save Expense" / "Update Expense" button.
  void save();
  // Cancel, the close mark and Escape: with entries changed since the dialog opened it asks
  // first (Save, Discard or Cancel).
  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ExpenseDialog(AppProvider& state, std::optional<Invoice> fill, bool copy, QWidget* parent, const Clock& clock);
  void chooseType(const QString& type);
  void fillCategories();
  void categoryChosen(int index);
  void arrangeFields();
  void report(const QString& text);
  // Paid by bank while the company has several accounts: the books then need the account named.
  bool needsAccount() const;
  void showAccountChoice();

  AppProvider& state_;
  std::optional<Invoice> expense_;
  expense_notes::DialogFields opened_;
  QString type_;
  QString category_;
  bool customCategory_ = false;

  QPushButton* indirectCard_ = nullptr;
  QPushButton* directCard_ = nullptr;
  QLabel* categoryLabel_ = nullptr;
  QComboBox* categoryBox_ = nullptr;
  QLineEdit* customName_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QDateEdit* date_ = nullptr;
  QLineEdit* paidTo_ = nullptr;
  QLineEdit* reference_ = nullptr;
  QComboBox* mode_ = nullptr;
  QComboBox* account_ = nullptr;
  QWidget* accountBox_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QPushButton* save_ = nullptr;
  QBoxLayout* topPair_ = nullptr;
  QBoxLayout* secondPair_ = nullptr;
  QWidget* amountBox_ = nullptr;
  QWidget* dateBox_ = nullptr;
  QWidget* paidToBox_ = nullptr;
  QWidget* refBox_ = nullptr;
};

}  // namespace zelk
