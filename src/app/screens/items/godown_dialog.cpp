/*
 * Adds a godown or edits an existing one, depending on whether editing_ holds a record; that one
 * choice sets the titles, the starting values, the right asked for and the state method called.
 * save() checks the name, then the right, then writes, and a failure at any of these leaves the
 * dialog open with its input. After a successful write the dialog closes first and then announces
 * the name.
 */
#include "screens/items/godown_dialog.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/items/godown_rules.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace zelk {

namespace {

QLabel* fieldCaption(const QString& text) {
  auto* label = new QLabel(text);
  label->setStyleSheet(QStringLiteral("font-weight: 600;"));
  return label;
}

}  // namespace

GodownDialog::GodownDialog(AppProvider& state, std::optional<Godown> editing, QWidget* parent)
    : QDialog(parent), state_(state), editing_(std::move(editing)) {
  setObjectName(QStringLiteral("godownDialog"));
  const QString title = editing_ ? QStringLiteral("Edit Godown") : QStringLiteral("Add New Godown");
  setWindowTitle(title);
  // Without a parent a window width of 1366 is assumed, which leads to the full 420.
  const int windowWidth = parent ? parent->window()->width() : 1366;
  // Wider windows get 420; narrower ones get 92% in whole pixels, so a window of 400 gives 368.
  setFixedWidth(windowWidth > 420 ? 420 : windowWidth * 92 / 100);

  auto* root = new QVBoxLayout(this);
  root->setSpacing(10);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("godownDialog:title"));
  theme::setRole(heading, "heading");
  root->addWidget(heading);

  root->addWidget(fieldCaption(QStringLiteral("Godown / Warehouse Name *")));
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("godownDialog:name"));
  name_->setPlaceholderText(QStringLiteral("e.g. Shop Counter, Basement Hub"));
  root->addWidget(name_);
  root->addWidget(fieldCaption(QStringLiteral("Location / Address")));
  address_ = new QLineEdit;
  address_->setObjectName(QStringLiteral("godownDialog:address"));
  address_->setPlaceholderText(QStringLiteral("e.g. Ground Floor, Sector 18"));
  root->addWidget(address_);

  default_ = new QCheckBox(QStringLiteral("Set as Default Godown"));
  default_->setObjectName(QStringLiteral("godownDialog:default"));
  root->addWidget(default_);
  auto* defaultLine = new QLabel(QStringLiteral("Listed first among the godowns; stock is counted for the whole business, not per godown"));
  theme::setRole(defaultLine, "muted");
  defaultLine->setStyleSheet(QStringLiteral("font-size: 11px; margin-left: 22px;"));
  root->addWidget(defaultLine);

  if (editing_) {
    name_->setText(editing_->name);
    // A record without an address shows as an empty field.
    address_->setText(editing_->address.value_or(QString()));
    default_->setChecked(editing_->isDefault);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("godownDialog:cancel"));
  cancel->setAutoDefault(false);
  save_ = new QPushButton(editing_ ? QStringLiteral("Update Godown") : QStringLiteral("Save Godown"));
  save_->setObjectName(QStringLiteral("godownDialog:save"));
  // Neither button is auto-default and no Enter handler is connected, so Enter in a text field
  // does not save.
  save_->setAutoDefault(false);
  theme::setRole(save_, "primary");
  buttons->addWidget(cancel);
  buttons->addWidget(save_);
  root->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, &GodownDialog::save);
  name_->setFocus();
}

void GodownDialog::save() {
  // nameError returns a message for a name it refuses and nothing for one it accepts, so a value
  // here means stop.
  if (const auto error = godown_rules::nameError(name_->text())) {
    showMessageBar(this, *error, MessageKind::Error);
    return;
  }
  const QString action = editing_ ? QStringLiteral("Edit Godown") : QStringLiteral("Add Godown");
  if (!state_.canAccess(QStringLiteral("Godown"), editing_ ? QStringLiteral("edit") : QStringLiteral("create"))) {
    showMessageBar(this, accessDeniedMessage(action), MessageKind::Error);
    return;
  }
  // An edit starts from the record the dialog was given, a new godown from a default one; fromForm
  // combines that base with the three form values.
  const Godown base = editing_ ? *editing_ : Godown{};
  const Godown godown = godown_rules::fromForm(base, name_->text(), address_->text(), default_->isChecked());
  try {
    if (editing_)
      state_.updateGodown(godown);
    else
      state_.addGodown(godown);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Godown save error: "), error);
    showMessageBar(this, QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  // The dialog is already closed when listeners run. They get the name from the record that was
  // written and not the raw field text, so any change fromForm makes to it is included.
  accept();
  emit saved(godown.name);
}

}  // namespace zelk

#include "moc_godown_dialog.cpp"
