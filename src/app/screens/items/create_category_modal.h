#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class AppProvider;
class QLineEdit;
class QPushButton;

// The small modal that adds an item category by name. The store settles duplicates (a name
// the company already has in any letter case writes nothing); the modal reports the name as
// typed, trimmed, either way.
class CreateCategoryModal : public QDialog {
  Q_OBJECT

 public:
  CreateCategoryModal(AppProvider& state, QWidget* parent = nullptr);

  QLineEdit* nameField() const { return name_; }
  QPushButton* createButton() const { return create_; }
  // The name created; empty while none was.
  const QString& created() const { return created_; }

 private:
  // `fromEnter` stays silent on a blank name.
  void create(bool fromEnter);

  AppProvider& state_;
  QLineEdit* name_ = nullptr;
  QPushButton* create_ = nullptr;
  QString created_;
};

namespace zelk {
// Opens the modal over `context` and waits for it. On a created name calls `onCreated` and
// confirms it on `context`'s window.
void showCreateCategoryModal(QWidget* context, AppProvider& state,
                             const std::function<void(const QString&)>& onCreated = {});
}  // namespace zelk
