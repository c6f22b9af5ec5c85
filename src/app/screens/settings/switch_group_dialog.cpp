/*
 * Builds a dialog of check boxes from a Contents description and stores them as one group. The
 * constructor reads the flag of each row from the session into values_, a toggle changes values_
 * alone, and save() hands the whole set to the session in a single call. The three static
 * functions at the end supply ready descriptions with their texts and setting keys; a caller
 * passes one of them to the constructor and shows the dialog.
 */
#include "screens/settings/switch_group_dialog.h"

#include "screens/settings/settings_dialog_parts.h"
#include "screens/settings/settings_session.h"
#include "widgets/checkbox_row.h"
#include "widgets/message_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelk {

SwitchGroupDialog::SwitchGroupDialog(QWidget* parent, SettingsSession& session, Contents contents)
    : QDialog(parent), session_(session), contents_(std::move(contents)) {
  // The parameter has been moved into contents_, so the member has to be read from here on; what
  // is left in the parameter is unspecified.
  setObjectName(contents_.objectName);
  setWindowTitle(contents_.title);
  setFixedWidth(settingsDialogWidth(parent, 450));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(settingsDialogTitle(contents_.title));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  if (!contents_.intro.isEmpty()) {
    auto* intro = new QLabel(contents_.intro);
    intro->setWordWrap(true);
    column->addWidget(intro);
  }
  for (const Row& entry : contents_.rows) {
    values_.insert(entry.key, session_.flag(entry.key));
    auto* row = new CheckboxRow(entry.label);
    row->setObjectName(QStringLiteral("switch:") + entry.key);
    row->setValue(values_.value(entry.key));
    // The lambda runs long after this pass of the loop, so it gets a key of its own instead of the
    // loop's reference.
    const QString key = entry.key;
    connect(row, &CheckboxRow::toggled, this, [this, row, key](bool on) {
      // Copy and row are set from the same value, so what the box shows is what save() will store.
      values_.insert(key, on);
      row->setValue(on);
    });
    column->addWidget(row);
  }
  column->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  // Has to come after setWidget(), which switches the content's background filling on. Turning
  // both off lets the dialog's own background show behind the rows.
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  layout->addWidget(scroll, 1);
  QPushButton* saveButton = settingsDialogButtons(this, layout, contents_.saveText, QStringLiteral("switchGroupSave"));
  connect(saveButton, &QPushButton::clicked, this, &SwitchGroupDialog::save);
  // The rows' natural height plus 100 pixels for what surrounds them, capped at nine tenths of the
  // parent's window. Rows that ask for 500 would give 600, but in a window 600 high the dialog
  // gets 540 and the rows scroll. Without a parent there is no cap.
  const int wanted = content->sizeHint().height() + 100;
  const QWidget* window = parent ? parent->window() : nullptr;
  resize(width(), window ? qMin(wanted, window->height() * 9 / 10) : wanted);
}

// Finds the row by the object name the constructor gave it; null when no row has the key.
CheckboxRow* SwitchGroupDialog::row(const QString& key) const {
  return findChild<CheckboxRow*>(QStringLiteral("switch:") + key);
}

void SwitchGroupDialog::save() {
  std::vector<std::pair<QString, QVariant>> entries;
  // Goes through contents_.rows and not values_, because a QHash keeps no fixed order. Rows that
  // were not touched are written too, with the value read at opening.
  for (const Row& entry : contents_.rows) entries.emplace_back(entry.key, values_.value(entry.key));
  if (!session_.saveTogether(entries)) return;
  // The message goes on the parent because accept() hides this dialog; without a parent it is left
  // out.
  if (QWidget* page = parentWidget()) showMessageBar(page, contents_.savedMessage, MessageKind::Success);
  accept();
}

// The order of the rows here is their order on screen and in the write. Each pair is label first,
// key second. The empty third value is the intro, for which the constructor then makes no label.
SwitchGroupDialog::Contents SwitchGroupDialog::additionalFields() {
  return {QStringLiteral("additionalFieldsDialog"),
          QStringLiteral("Additional Custom Fields"),
          QString(),
          {{QStringLiteral("Vehicle Number"), QStringLiteral("addl_field_vehicle_no")},
           {QStringLiteral("Delivery Date"), QStringLiteral("addl_field_delivery_date")},
           {QStringLiteral("Customer PO / Reference Number"), QStringLiteral("addl_field_po_ref_no")},
           {QStringLiteral("Salesperson / Agent Name"), QStringLiteral("addl_field_agent_name")},
           {QStringLiteral("Custom Note / Remarks Box"), QStringLiteral("addl_field_remarks")}},
          QStringLiteral("Save & Close"),
          QStringLiteral("✓ Additional custom fields saved!")};
}

SwitchGroupDialog::Contents SwitchGroupDialog::transportationDetails() {
  return {QStringLiteral("transportationDialog"),
          QStringLiteral("Transportation Details"),
          QString(),
          {{QStringLiteral("Show Transporter Name"), QStringLiteral("transp_transporter_name")},
           {QStringLiteral("Show Vehicle / Truck No."), QStringLiteral("transp_vehicle_no")},
           {QStringLiteral("Show LR / RR Number"), QStringLiteral("transp_lr_number")},
           {QStringLiteral("Show Date of Supply"), QStringLiteral("transp_date_of_supply")}},
          QStringLiteral("Save & Close"),
          QStringLiteral("✓ Transportation details saved!")};
}

SwitchGroupDialog::Contents SwitchGroupDialog::additionalCharges() {
  return {QStringLiteral("additionalChargesDialog"),
          QStringLiteral("Additional Charges Settings"),
          QString(),
          {{QStringLiteral("Enable Shipping / Freight Charge"), QStringLiteral("charge_shipping")},
           {QStringLiteral("Enable Packaging & Handling Charge"), QStringLiteral("charge_packaging")},
           {QStringLiteral("Enable Insurance Charge"), QStringLiteral("charge_insurance")},
           {QStringLiteral("Apply GST on Additional Charges"), QStringLiteral("charge_gst_on_charges")}},
          QStringLiteral("Save & Close"),
          QStringLiteral("✓ Additional charges saved!")};
}

}  // namespace zelk

#include "moc_switch_group_dialog.cpp"
