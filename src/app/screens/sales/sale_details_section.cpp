/*
 * Ties the document fields of the bill to widgets in both directions. User input goes to the
 * screen state, and the state's changed signal runs refresh, which writes all the shown values
 * back into the widgets. The state is the only source: the date and time buttons merely show text.
 * Since refresh also runs after the user's own input, it must neither send that input again nor
 * disturb a field being typed in.
 */
#include "screens/sales/sale_details_section.h"

#include "models/date_format.h"
#include "providers/app_provider.h"
#include "screens/sales/create_sale_screen_state.h"
#include "widgets/date_picker.h"
#include "widgets/state_choice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"
#include "widgets/time_picker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zelk {

namespace {

// One fixed width for the labels, so that the controls of all rows start at the same place.
constexpr int kLabelWidth = 105;

// A button dressed as an input field: its value can be changed only through the picker that a
// click opens, so no typed date or time has to be parsed.
QPushButton* pickerBox(Symbol symbol, const QString& name) {
  auto* box = new QPushButton;
  box->setObjectName(name);
  box->setIcon(symbolIcon(symbol, theme::kMutedText, 16));
  box->setCursor(Qt::PointingHandCursor);
  box->setLayoutDirection(Qt::RightToLeft);  // the icon at the right end, as a field's
  box->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 5px 8px; background: white;"
                                    " border: 1px solid %1; border-radius: %2px; color: %3; }")
                         .arg(theme::kBorder.name())
                         .arg(theme::kRadiusSmall)
                         .arg(theme::kText.name()));
  return box;
}

}  // namespace

SaleDetailsSection::SaleDetailsSection(CreateSaleScreenState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("sale:detailsSection"));
  AppProvider& app = state_.app();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 8, 0, 8);
  layout->setSpacing(8);

  // The prefix and the number share one widget because row takes a single control.
  auto* numberBox = new QWidget;
  auto* numberRow = new QHBoxLayout(numberBox);
  numberRow->setContentsMargins(0, 0, 0, 0);
  numberRow->setSpacing(4);
  prefix_ = new QLabel;
  prefix_->setObjectName(QStringLiteral("sale:numberPrefix"));
  prefix_->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: %3px;"
                                        " padding: 5px 8px; color: %4; }")
                             .arg(theme::kBackground.name(), theme::kBorder.name())
                             .arg(theme::kRadiusSmall)
                             .arg(theme::kMutedText.name()));
  number_ = new QLineEdit;
  number_->setObjectName(QStringLiteral("sale:number"));
  number_->setStyleSheet(QStringLiteral("font-weight: 700;"));
  numberRow->addWidget(prefix_);
  numberRow->addWidget(number_, 1);
  // textEdited is sent for the user's typing only, so the setText in refresh does not come back
  // here. The text goes straight into the draft, without a setter of the state.
  connect(number_, &QLineEdit::textEdited, this, [this](const QString& text) { state_.draft().number = text; });

  invoiceDate_ = pickerBox(Symbol::calendar, QStringLiteral("sale:invoiceDate"));
  time_ = pickerBox(Symbol::clock, QStringLiteral("sale:invoiceTime"));
  dueDate_ = pickerBox(Symbol::calendar, QStringLiteral("sale:dueDate"));
  connect(invoiceDate_, &QPushButton::clicked, this, &SaleDetailsSection::pickInvoiceDate);
  connect(time_, &QPushButton::clicked, this, &SaleDetailsSection::pickInvoiceTime);
  connect(dueDate_, &QPushButton::clicked, this, &SaleDetailsSection::pickDueDate);

  terms_ = new QComboBox;
  terms_->setObjectName(QStringLiteral("sale:paymentTerms"));
  terms_->addItems(CreateSaleScreenState::paymentTermChoices());
  // `activated`: choosing the shown term again recomputes the due date too.
  connect(terms_, &QComboBox::activated, this, [this](int index) { state_.choosePaymentTerms(terms_->itemText(index)); });

  stateOfSupply_ = newSupplyStateChoice(QStringLiteral("sale:stateOfSupply"));
  // Sent only when the user picks an entry, not when refresh selects one.
  connect(stateOfSupply_, &QComboBox::activated, this,
          [this](int index) { state_.setStateOfSupply(supplyStateAt(stateOfSupply_, index)); });
  supplyTax_ = new QLabel;
  supplyTax_->setObjectName(QStringLiteral("sale:supplyTax"));
  supplyTax_->setWordWrap(true);
  theme::setRole(supplyTax_, "muted");

  layout->addWidget(row(app.tr(QStringLiteral("invoice_number")), numberBox));
  layout->addWidget(row(app.tr(QStringLiteral("invoice_date")), invoiceDate_));
  layout->addWidget(row(app.tr(QStringLiteral("time")), time_));
  layout->addWidget(row(app.tr(QStringLiteral("payment_terms")), terms_));
  layout->addWidget(row(app.tr(QStringLiteral("due_date")), dueDate_));
  layout->addWidget(row(app.tr(QStringLiteral("state_of_supply")), stateOfSupply_));
  // The empty label keeps the tax note in line with the controls above it.
  layout->addWidget(row(QString(), supplyTax_));
  layout->addStretch(1);

  connect(&state_, &CreateSaleScreenState::changed, this, &SaleDetailsSection::refresh);
  // The widgets are still without values at this point, so the first filling is done by hand;
  // later ones come with the signal.
  refresh();
}

// Controls arrive without a parent; adding them to the layout makes the new line widget their
// owner. Each line in turn goes to the section when it is added there.
QWidget* SaleDetailsSection::row(const QString& label, QWidget* control) {
  auto* line = new QWidget;
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* text = new QLabel(label);
  text->setFixedWidth(kLabelWidth);
  theme::setRole(text, "muted");
  layout->addWidget(text);
  layout->addWidget(control, 1);
  return line;
}

void SaleDetailsSection::refresh() {
  const auto& draft = state_.draft();
  const auto& shown = state_.display();
  if (prefix_->text() != draft.numberPrefix) prefix_->setText(draft.numberPrefix);
  prefix_->setVisible(!draft.numberPrefix.isEmpty());
  // QLineEdit::setText moves the cursor to the end and clears the undo history, even for the same
  // text. Without the comparison, a refresh while the user corrects the middle of a number would
  // make the cursor jump.
  if (number_->text() != draft.number) number_->setText(draft.number);
  invoiceDate_->setText(formatDayMonthYear(draft.date));
  time_->setText(shownTime(shown.invoiceTime));
  dueDate_->setText(draft.dueDate ? formatDayMonthYear(*draft.dueDate) : QStringLiteral("No due date"));
  {
    // A document stored without terms shows none until one is chosen.
    const QSignalBlocker quiet(terms_);
    // Terms that are not in the list give index -1, which clears the box's selection.
    terms_->setCurrentIndex(static_cast<int>(CreateSaleScreenState::paymentTermChoices().indexOf(draft.paymentTerms)));
  }
  // Blocks this box alone and lasts to the end of the method, so the tax note below is still
  // updated normally.
  const QSignalBlocker quiet(stateOfSupply_);
  showSupplyState(stateOfSupply_, draft.stateOfSupply);
  supplyTax_->setText(state_.supplyTaxText());
}

void SaleDetailsSection::pickInvoiceDate() {
  // An empty result means that no date was picked, and the draft stays as it is. The two pickers
  // below work in the same way.
  if (const auto date = DatePicker::pick(this, state_.draft().date)) state_.setInvoiceDate(*date);
}

void SaleDetailsSection::pickInvoiceTime() {
  // The time is read from the display values, unlike the dates, which come from the draft.
  if (const auto time = TimePicker::pick(this, state_.display().invoiceTime)) state_.setInvoiceTime(*time);
}

void SaleDetailsSection::pickDueDate() {
  // Without a due date the picker opens at the invoice date: an invoice of 5 April starts the
  // choice at 5 April.
  if (const auto date = DatePicker::pick(this, state_.draft().dueDate.value_or(state_.draft().date)))
    state_.setDueDate(*date);
}

}  // namespace zelk

#include "moc_sale_details_section.cpp"
