#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace zelk {

// "Freight SAC Code": the code with two quick picks; "Set SAC" hands back the text.
class FreightSacDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FreightSacDialog(const QString& code, QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QPushButton* setButton() const { return set_; }

  // The code set (untrimmed); none when cancelled.
  static std::optional<QString> edit(QWidget* parent, const QString& code);

 private:
  QLineEdit* field_;
  QPushButton* set_;
};

}  // namespace zelk
