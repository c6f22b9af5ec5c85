#pragma once

#include <QDialog>

#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace zelk {

// The description dialog's title and hint; the sale editor's by default.
struct BillDescriptionTexts {
  QString title = QStringLiteral("Add Invoice Description");
  QString hint = QStringLiteral("Enter additional invoice details, terms or remarks...");
};

// "Add Invoice Description": a fresh field holding the current description at each opening.
class BillDescriptionDialog : public QDialog {
  Q_OBJECT

 public:
  using Texts = BillDescriptionTexts;
  // The purchase editor's: "Add Purchase Remarks / Description".
  static Texts purchaseTexts();

  explicit BillDescriptionDialog(const QString& description, QWidget* parent = nullptr, const Texts& texts = {});

  QPlainTextEdit* field() const { return field_; }
  QPushButton* saveButton() const { return save_; }

  // The text saved (untrimmed); none when cancelled.
  static std::optional<QString> edit(QWidget* parent, const QString& description);

 private:
  QPlainTextEdit* field_;
  QPushButton* save_;
};

}  // namespace zelk
