#pragma once

#include "models/item.h"
#include "screens/items/add_item_dialog.h"
#include "screens/items/item_edit_form.h"

#include <QDialog>

class AppProvider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace zelk {

// The items page's dialog that changes an existing item's details (not its stock). It writes
// through AppProvider::updateItem onto the item as stored when "Save Changes" is pressed.
class EditItemDialog : public QDialog {
  Q_OBJECT

 public:
  EditItemDialog(AppProvider& state, const Item& item, ItemEditorHooks hooks = {}, QWidget* parent = nullptr);

  const item_edit::Form& form() const { return form_; }
  void save();

 signals:
  // The stored record after a save; the dialog closes afterwards.
  void saved(const Item& item);

 private:
  QLineEdit* field(const QString& objectName, QString item_edit::Form::*value, const QString& hint = {});
  QWidget* labelled(const QString& label, QWidget* field);
  void pickExpiry();
  void pickPicture();
  void chooseCategory(int index);
  void refreshPicture();
  void refreshExpiry();

  AppProvider& state_;
  Item opened_;
  ItemEditorHooks hooks_;
  item_edit::Form form_;
  item_edit::Shown shown_;
  QLineEdit* itemCode_ = nullptr;
  QLineEdit* expiry_ = nullptr;
  QToolButton* clearExpiry_ = nullptr;
  QComboBox* category_ = nullptr;
  QWidget* noPicture_ = nullptr;
  QWidget* hasPicture_ = nullptr;
  QLabel* thumbnail_ = nullptr;
};

// Opens the dialog over `context`; it deletes itself when closed. `onSaved` receives the
// stored record after a save.
EditItemDialog* showEditItemDialog(QWidget* context, AppProvider& state, const Item& item,
                                   const std::function<void(const Item&)>& onSaved = {}, ItemEditorHooks hooks = {});

}  // namespace zelk
