/*
 * Builds the vehicle and terms fields of a sale and keeps them equal to the draft. Typing writes
 * to the draft directly, while picking saved terms asks the state to fill them in, and refresh
 * then shows the result.
 */
#include "screens/sales/sale_remarks_section.h"

#include "providers/app_provider.h"
#include "screens/sales/create_sale_screen_state.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zelk {

SaleRemarksSection::SaleRemarksSection(CreateSaleScreenState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("sale:remarksSection"));
  AppProvider& app = state_.app();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);

  vehicle_ = new QLineEdit;
  vehicle_->setObjectName(QStringLiteral("sale:vehicle"));
  vehicle_->setPlaceholderText(app.tr(QStringLiteral("vehicle_number")));
  layout->addWidget(vehicle_);
  // Only the saved notes carry it; nothing to recalculate.
  connect(vehicle_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.draft().vehicle = t; });

  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("sale:termsBox"));
  theme::setRole(box, "card");
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(10, 8, 10, 10);
  auto* title = new QLabel(app.tr(QStringLiteral("terms_conditions")));
  title->setStyleSheet(QStringLiteral("font-weight: 600;"));
  boxLayout->addWidget(title);
  // The terms the settings keep, offered to fill the text; not shown where none are kept.
  template_ = new QComboBox;
  template_->setObjectName(QStringLiteral("sale:termsTemplate"));
  template_->setPlaceholderText(QStringLiteral("Fill from saved terms"));
  boxLayout->addWidget(template_);
  // Sent even when the same entry is picked again, so edited notes can be filled afresh from it.
  // The state is given the name, not the text.
  connect(template_, &QComboBox::activated, this,
          [this](int index) { state_.chooseTermsTemplate(template_->itemText(index)); });
  notes_ = new QPlainTextEdit;
  notes_->setObjectName(QStringLiteral("sale:notes"));
  // Room for three lines plus 16 pixels: a line spacing of 17 gives 17 * 3 + 16 = 67.
  notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 3 + 16);
  boxLayout->addWidget(notes_);
  // Also sent when code sets the text, hence the blocker in refresh.
  connect(notes_, &QPlainTextEdit::textChanged, this, [this] { state_.draft().notes = notes_->toPlainText(); });
  layout->addWidget(box);
  layout->addStretch(1);

  connect(&state_, &CreateSaleScreenState::changed, this, &SaleRemarksSection::refresh);
  refresh();
}

void SaleRemarksSection::refresh() {
  const auto& draft = state_.draft();
  if (vehicle_->text() != draft.vehicle) vehicle_->setText(draft.vehicle);
  {
    QStringList names;
    for (const auto& [name, text] : state_.termsTemplates()) names << name;
    QStringList shown;
    for (int i = 0; i < template_->count(); ++i) shown << template_->itemText(i);
    // The list is refilled only when the names differ, so a selection survives other changes.
    if (shown != names) {
      const QSignalBlocker quiet(template_);
      template_->clear();
      template_->addItems(names);
      // With no current item the box shows its placeholder, not the first saved terms as if they
      // were chosen.
      template_->setCurrentIndex(-1);
    }
    // True when the present state is the wrong one, such as hidden with two names. isHidden is
    // used because isVisible is also false while the page itself is not yet shown.
    if (template_->isHidden() == !names.isEmpty()) template_->setVisible(!names.isEmpty());
  }
  // Equal text is left alone, which keeps the cursor and the undo history while typing.
  if (notes_->toPlainText() != draft.notes) {
    const QSignalBlocker quiet(notes_);
    notes_->setPlainText(draft.notes);
  }
}

}  // namespace zelk

#include "moc_sale_remarks_section.cpp"
