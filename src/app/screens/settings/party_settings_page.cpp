/*
 * Builds the party preferences page from three columns, which a ThreeSectionView arranges, and
 * keeps the parts that depend on stored values in step with the session. The switches, boxes and
 * the day choice are made by inherited helpers from a settings key, so the page itself only
 * refreshes the reminder rows and the four field names. That refresh is valueShown, run once by
 * hand at the end of the constructor and again whenever the base class calls it. Field names are
 * changed in a text dialog, and the reminder message is opened for reading only.
 */
#include "screens/settings/party_settings_page.h"

#include "screens/settings/fixed_message_dialog.h"
#include "screens/settings/settings_page_parts.h"
#include "screens/settings/settings_session.h"
#include "screens/settings/three_section_view.h"
#include "widgets/checkbox_row.h"
#include "widgets/click_beside.h"
#include "widgets/elided_label.h"
#include "widgets/sub_feature_button.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {
namespace {

// The same key as the last switch in buildPartySettings; valueShown reads it to show or hide the
// rows under that switch.
const QString kReminder = QStringLiteral("party_payment_reminder");

// Builds the settings key of one additional field, so fieldKey(2, "name") gives
// "party_field2_name". Fields count from 1, and the text must match the stored keys exactly.
QString fieldKey(int field, const char* what) {
  return QStringLiteral("party_field%1_%2").arg(field).arg(QString::fromLatin1(what));
}

// The bracketed words are plain text here: showReminderMessage passes them on without filling them
// in.
const char* const kReminderTemplate =
    "Dear Customer,\nYour payment of [Amount] for Bill No: [BillNumber] is due on [DueDate]. Kindly clear the pending "
    "balance.\n\nThank you,\n[BusinessName]";

}  // namespace

// The list is built on the first call and lives as long as the program, so the returned reference
// stays valid.
const QList<int>& PartySettingsPage::reminderDays() {
  static const QList<int> days{1, 2, 3, 5, 7, 10, 15, 30};
  return days;
}

PartySettingsPage::PartySettingsPage(SettingsSession& session, QWidget* parent) : SettingsPage(session, parent) {
  setObjectName(QStringLiteral("settingsPage:PARTY"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  QWidget* a = buildPartySettings();
  QWidget* b = buildAdditionalFields();
  QWidget* c = buildLoyalty();
  sections_ = new ThreeSectionView(a, b, c);
  layout->addWidget(sections_);
  layout->addStretch(1);
  // Fills in the names and the reminder rows for the first time. It has to come after sections_ is
  // set, because valueShown returns early until then.
  valueShown(QString());
}

QWidget* PartySettingsPage::buildPartySettings() {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("party:settings"));
  QVBoxLayout* rows = settingsSectionColumn(column, QStringLiteral("Party Settings"), false, 6);
  const std::pair<const char*, const char*> switches[] = {
      {"Party Grouping", "party_grouping"},
      {"Shipping Address", "party_shipping_address"},
      {"Print Shipping Address", "party_print_shipping_address"},
      {"Manage Party Status", "party_manage_status"},
      {"Enable Payment Reminder", "party_payment_reminder"},
  };
  for (const auto& [label, key] : switches)
    rows->addWidget(switchRow(QString::fromUtf8(label), QString::fromLatin1(key)));
  // Kept as one widget so that valueShown can hide the lead time and the message button together.
  reminderRows_ = new QWidget;
  reminderRows_->setObjectName(QStringLiteral("reminderRows"));
  auto* reminder = new QVBoxLayout(reminderRows_);
  // The left margin of 28 sets these rows in beneath the switch they depend on.
  reminder->setContentsMargins(28, 0, 0, 0);
  auto* days = new QHBoxLayout;
  auto* remind = new QLabel(QStringLiteral("Remind me for payment due in"));
  remind->setWordWrap(true);  // a narrow column takes it on two lines
  days->addWidget(remind);
  days->addWidget(infoMark());
  // The two lists run in parallel: the entry shown as "7" sits at the same index as the number 7,
  // so both must be filled in the same order.
  QStringList shown;
  QVariantList values;
  for (int d : reminderDays()) {
    shown << QString::number(d);
    values << d;
  }
  days->addWidget(choiceBox(QStringLiteral("party_reminder_days"), shown, values));
  days->addWidget(new QLabel(QStringLiteral("(days)")));
  days->addStretch(1);
  reminder->addLayout(days);
  auto* message = new SubFeatureButton(QStringLiteral("Reminder Message >"));
  message->setObjectName(QStringLiteral("partyReminderMessage"));
  connect(message, &QPushButton::clicked, this, &PartySettingsPage::showReminderMessage);
  reminder->addWidget(message);
  rows->addWidget(reminderRows_);
  rows->addStretch(1);
  return column;
}

QWidget* PartySettingsPage::buildAdditionalFields() {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("party:fields"));
  QVBoxLayout* rows = settingsSectionColumn(column, QStringLiteral("Additional fields"), true, 6);
  // The ascending order matters: fieldRow appends to names_, and valueShown expects field 1 at
  // index 0.
  for (int field = 1; field <= 4; ++field) rows->addWidget(fieldRow(field));
  rows->addStretch(1);
  return column;
}

QWidget* PartySettingsPage::fieldRow(int field) {
  auto* row = new QWidget;
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 2, 0, 2);
  column->setSpacing(2);
  auto* line = new QHBoxLayout;
  line->addWidget(keyBox(fieldKey(field, "enabled")));
  // pencilField returns the clickable box and hands back the label inside it through this pointer;
  // the label is what valueShown updates later.
  ElidedLabel* name = nullptr;
  auto* nameBox = pencilField(&name, QMargins(8, 2, 8, 2));
  nameBox->setObjectName(QStringLiteral("partyFieldName:%1").arg(field));
  nameBox->setMinimumHeight(32);
  // With the width hint ignored, a long name cannot widen the column; the box takes whatever the
  // stretch of 1 leaves it.
  nameBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  names_ << name;
  // The field number is captured by value because the click comes long after this call has
  // returned.
  connect(nameBox, &QPushButton::clicked, this, [this, field] { editFieldName(field); });
  line->addWidget(nameBox, 1);
  if (field == 4) {
    auto* format = new QLabel(QStringLiteral("dd/mm/yy ▾"));
    format->setObjectName(QStringLiteral("partyField4Format"));
    format->setStyleSheet(
        QStringLiteral("border: 1px solid %1; border-radius: %2px; padding: 4px 8px; font-size: 11px;")
            .arg(theme::kBorder.name())
            .arg(theme::kRadiusSmall));
    line->addWidget(format);
  }
  column->addLayout(line);
  QCheckBox* print = keyBox(fieldKey(field, "show_print"), QStringLiteral("Show In Print"));
  print->setStyleSheet(QStringLiteral("font-size: 11px;"));
  column->addWidget(print, 0, Qt::AlignRight);
  return row;
}

QWidget* PartySettingsPage::buildLoyalty() {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("party:loyalty"));
  QVBoxLayout* rows = settingsSectionColumn(column, QStringLiteral("Enable Loyalty Point"), false, 6);
  auto* line = new QHBoxLayout;
  line->addWidget(keyBox(QStringLiteral("party_loyalty_point")));
  line->addWidget(new QLabel(QStringLiteral("Enable Loyalty Point")));
  line->addWidget(infoMark());
  line->addStretch(1);
  rows->addLayout(line);
  rows->addStretch(1);
  return column;
}

// Refreshes everything on each call, whichever key changed, which is why the parameter has no
// name. The builders run before sections_ is assigned, so a non-null sections_ also means that
// reminderRows_ and all names_ exist.
void PartySettingsPage::valueShown(const QString&) {
  if (!sections_) return;
  // Only the visibility changes; the stored lead time stays as it is while the reminder is off.
  reminderRows_->setVisible(session_.flag(kReminder));
  for (int field = 1; field <= names_.size(); ++field)
    names_[field - 1]->setFullText(session_.text(fieldKey(field, "name")));
}

// The last argument turns the entered name into the confirmation, so "City" gives ✓ Field name
// updated to "City".
void PartySettingsPage::editFieldName(int field) {
  editText(fieldKey(field, "name"), QStringLiteral("partyFieldNameDialog"), QStringLiteral("Edit Additional Field Name"),
           QStringLiteral("Enter custom field label for party:"),
           [](const QString& name) { return QStringLiteral("✓ Field name updated to \"") + name + "\""; });
}

void PartySettingsPage::showReminderMessage() {
  // Fixed text: nothing keeps or sends it, so the dialog offers no save.
  auto* dialog = new FixedMessageDialog(
      this, QStringLiteral("Payment Due Reminder Message"),
      QStringLiteral("The text of a payment due reminder. ZelkBooks sends it to nobody on its own; reminders go "
                     "out when you send them from a party's page:"),
      QString::fromUtf8(kReminderTemplate));
  // The dialog is created anew on each click, so it must free itself on closing or the closed ones
  // would pile up.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  openClosingBeside(dialog);
}

}  // namespace zelk

#include "moc_party_settings_page.cpp"
