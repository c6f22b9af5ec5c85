/*
 * Asks for one line of text in a small modal form. The constructor puts the caller's text into the
 * line edit and wires "Save" straight to accept, so no check runs on what was typed. The static
 * edit() creates the dialog, blocks until it closes and turns the outcome into an optional.
 */
#include "screens/sales/transport_details_dialog.h"

#include "widgets/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

TransportDetailsDialog::TransportDetailsDialog(const QString& vehicle, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("sale:transportDialog"));
  setWindowTitle(QStringLiteral("Transportation Details"));
  setMinimumWidth(320);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(10);
  auto* title = new QLabel(QStringLiteral("Transportation Details"));
  theme::setRole(title, "title");
  layout->addWidget(title);
  auto* caption = new QLabel(QStringLiteral("Vehicle Number / Transporter"));
  theme::setRole(caption, "caption");
  layout->addWidget(caption);
  field_ = new QLineEdit(vehicle);
  field_->setObjectName(QStringLiteral("sale:transportField"));
  layout->addWidget(field_);
  auto* save = new QPushButton(QStringLiteral("Save"));
  save->setObjectName(QStringLiteral("sale:transportSave"));
  theme::setRole(save, "primary");
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(save);
}

QString TransportDetailsDialog::vehicle() const { return field_->text(); }

std::optional<QString> TransportDetailsDialog::edit(QWidget* parent, const QString& vehicle) {
  TransportDetailsDialog dialog(vehicle, parent);
  // An empty string and no value differ here: clearing the field and saving returns "", while
  // Escape or the window's close button returns nullopt.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.vehicle();
}

}  // namespace zelk

#include "moc_transport_details_dialog.cpp"
