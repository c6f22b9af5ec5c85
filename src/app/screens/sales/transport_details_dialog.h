#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

namespace zelk {

// "Transportation Details": the vehicle number or transporter of a bill, edited as a copy;
// only "Save" hands it back.
class TransportDetailsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TransportDetailsDialog(const QString& vehicle, QWidget* parent = nullptr);
  QLineEdit* field() const { return field_; }
  QString vehicle() const;
  // The saved text; none when the dialog was closed without "Save".
  static std::optional<QString> edit(QWidget* parent, const QString& vehicle);

 private:
  QLineEdit* field_;
};

}  // namespace zelk
