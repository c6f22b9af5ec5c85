/*
 * Asks for a category name in a modal dialog and writes it through the state. The button and the
 * Enter key both lead to create(), which closes the dialog only once the write has returned; a
 * blank name, a missing right or an exception leaves it open with the text in place. created_
 * carries the name out: showCreateCategoryModal reads it after exec() to call back and confirm.
 */
#include "screens/items/create_category_modal.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {
constexpr int kFieldWidth = 380;
}

CreateCategoryModal::CreateCategoryModal(AppProvider& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName(QStringLiteral("createCategoryModal"));
  setModal(true);
  setWindowTitle(QStringLiteral("Add New Category"));
  auto* root = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("🏷  Add New Category"));
  zelk::theme::setRole(title, "heading");
  zelk::theme::withSymbolFonts(title);
  root->addWidget(title);
  root->addWidget(new QLabel(QStringLiteral("Enter Category Name")));
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("categoryName"));
  name_->setPlaceholderText(QStringLiteral("e.g. Beverages, Stationery, Tools"));
  name_->setFixedWidth(kFieldWidth);
  root->addWidget(name_);
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("cancelCategory"));
  // Push buttons in a dialog are auto-default, so Enter in the name field would also click one of
  // them. With this off for both buttons, Enter reaches create(true) alone.
  cancel->setAutoDefault(false);
  create_ = new QPushButton(QStringLiteral("Create Category"));
  create_->setObjectName(QStringLiteral("createCategory"));
  create_->setAutoDefault(false);
  zelk::theme::setRole(create_, "primary");
  actions->addWidget(cancel);
  actions->addWidget(create_);
  root->addLayout(actions);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(create_, &QPushButton::clicked, this, [this] { create(false); });
  connect(name_, &QLineEdit::returnPressed, this, [this] { create(true); });
  name_->setFocus();
}

void CreateCategoryModal::create(bool fromEnter) {
  const QString name = name_->text().trimmed();
  if (name.isEmpty()) {
    if (!fromEnter)
      zelk::showMessageBar(this, QStringLiteral("Please enter a category name"), zelk::MessageKind::Error);
    return;
  }
  // Asked at submit time and before the write, so a role without the right gets the message and
  // the store is not touched.
  if (!state_.canAccess(QStringLiteral("Items"), QStringLiteral("create"))) {
    zelk::showMessageBar(this, zelk::accessDeniedMessage(QStringLiteral("Add Category")), zelk::MessageKind::Error);
    return;
  }
  try {
    state_.addCategory(name);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error adding category: "), error);
    zelk::showMessageBar(this, QStringLiteral("Could not create the category: ") + QString::fromUtf8(error.what()),
                         zelk::MessageKind::Error);
    return;
  }
  // Set only after addCategory returned without throwing, so a failed attempt leaves created_
  // empty.
  created_ = name;
  accept();
}

namespace zelk {

void showCreateCategoryModal(QWidget* context, AppProvider& state,
                             const std::function<void(const QString&)>& onCreated) {
  // exec() runs its own event loop and onCreated may do anything, so the opener can be gone before
  // the confirmation is shown. The pointer is null then and the message is skipped.
  QPointer<QWidget> opener(context);
  CreateCategoryModal modal(state, context);
  if (modal.exec() != QDialog::Accepted || modal.created().isEmpty()) return;
  const QString name = modal.created();
  if (onCreated) onCreated(name);
  if (opener) {
    showMessageBar(opener, QStringLiteral("✓ Category \"%1\" created successfully!").arg(name), MessageKind::Success);
  }
}

}  // namespace zelk

#include "moc_create_category_modal.cpp"
