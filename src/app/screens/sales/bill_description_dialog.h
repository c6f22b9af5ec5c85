#pragma once

#include <QDialog>

#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace zelk {

// "Add Invoice Description": a fresh field holding the current description at each opening.
class BillDescriptionDialog : public QDialog {
  Q_OBJECT

 public:
  explicit BillDescriptionDialog(const QString& description, QWidget* parent = nullptr);

  QPlainTextEdit* field() const { return field_; }
  QPushButton* saveButton() const { return save_; }

  // The text saved (untrimmed); none when cancelled.
  static std::optional<QString> edit(QWidget* parent, const QString& description);

 private:
  QPlainTextEdit* field_;
  QPushButton* save_;
};

}  // namespace zelk
