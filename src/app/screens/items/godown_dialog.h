#pragma once

#include "models/godown.h"

#include <QDialog>

#include <optional>

class AppProvider;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zelk {

// "Add New Godown", or "Edit Godown" for a stored one. Saving writes through the state and
// closes; a refused name or a failed write keeps the dialog open with a red message bar.
class GodownDialog : public QDialog {
  Q_OBJECT
 public:
  GodownDialog(AppProvider& state, std::optional<Godown> editing, QWidget* parent = nullptr);

  QLineEdit* nameField() const { return name_; }
  QLineEdit* addressField() const { return address_; }
  QCheckBox* defaultBox() const { return default_; }
  QPushButton* saveButton() const { return save_; }
  bool editing() const { return editing_.has_value(); }

  void save();

 signals:
  // After the write; the dialog has closed. `name` is the stored (trimmed) name.
  void saved(const QString& name);

 private:
  AppProvider& state_;
  std::optional<Godown> editing_;
  QLineEdit* name_ = nullptr;
  QLineEdit* address_ = nullptr;
  QCheckBox* default_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace zelk
