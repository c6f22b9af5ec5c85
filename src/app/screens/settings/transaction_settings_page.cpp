/*
 * Builds the transaction settings as three columns of switches, links, pickers and prefix boxes
 * and keeps them in step with the settings. The column builders store the widgets that depend on a
 * value in members; valueShown() rewrites those from the session and the state, once at the end of
 * construction and again whenever the state reports a change. Clicks go the other way: a billing
 * row saves at once, while prefixes, terms and switch groups are edited in dialogs first. A Sale
 * prefix is written to the company as well as to the settings.
 */
#include "screens/settings/transaction_settings_page.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/settings/label_edit_dialog.h"
#include "screens/settings/payment_terms_dialog.h"
#include "screens/settings/prefix_edit_dialog.h"
#include "screens/settings/settings_page_parts.h"
#include "screens/settings/settings_session.h"
#include "screens/settings/share_format_row.h"
#include "screens/settings/switch_group_dialog.h"
#include "screens/settings/terms_conditions_dialog.h"
#include "screens/settings/three_section_view.h"
#include "screens/settings/transaction_prefixes.h"
#include "widgets/checkbox_row.h"
#include "widgets/click_beside.h"
#include "widgets/elided_label.h"
#include "widgets/message_bar.h"
#include "widgets/sub_feature_button.h"
#include "widgets/theme.h"
#include "widgets/tx_section_title.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace zelk {
namespace {

// Plain character pointers let the lists be written inside the loops that use them; label and key
// become strings where the row is made.
struct SwitchSpec {
  const char* label;
  const char* key;
};

// Settings that valueShown() reads as text. The count text and the billing type are also saved
// under these constants, so the name read and the name written cannot differ.
const QString kCountText = QStringLiteral("item_count_text");
const QString kPaymentTerm = QStringLiteral("default_payment_term");
const QString kBillingType = QStringLiteral("billing_type");

QVBoxLayout* txSectionColumn(QWidget* column) {
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(16, 12, 16, 16);
  layout->setSpacing(4);
  return layout;
}

void addTitle(QVBoxLayout* column, const QString& title) {
  column->addWidget(new TxSectionTitle(title));
  column->addWidget(settingsRule());
}

QPushButton* link(const QString& text, const QString& name) {
  auto* button = new QPushButton(text);
  button->setObjectName(name);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  // Maximum keeps the button from growing beyond its size hint, so the empty rest of the line does
  // not react to clicks.
  button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  button->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; border: none; background: transparent; font-weight: 600;"
                     " padding: 2px 0 2px 28px; text-align: left; }")
          .arg(theme::kInfo.name()));
  return button;
}

}  // namespace

TransactionSettingsPage::TransactionSettingsPage(SettingsSession& session, QWidget* parent)
    : SettingsPage(session, parent) {
  setObjectName(QStringLiteral("settingsPage:TRANSACTION"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // In page order: the columns' controls show their values as they are made.
  QWidget* a = buildColumnA();
  QWidget* b = buildColumnB();
  QWidget* c = buildColumnC();
  // sections_ also marks the end of building: valueShown() does nothing while it is null. It
  // therefore has to be set after the three columns, when the widgets valueShown() writes to
  // exist.
  sections_ = new ThreeSectionView(a, b, c);
  layout->addWidget(sections_);
  layout->addStretch(1);
  // The empty key names no setting; valueShown() refreshes everything whatever it is given. With
  // the page as the context object, the connection ends when the page is destroyed.
  connect(&session_.state(), &AppProvider::changed, this, [this] { valueShown(QString()); });
  // Needed once by hand: the payment terms link, the prefix boxes, the billing rows and the firm
  // box have been made without their texts.
  valueShown(QString());
}

// Adds the rows from top to bottom, so the order of the calls is the order on screen. A control
// that belongs to a switch is added right after it, or after the next one in the list, and kept in
// a member when valueShown() has to hide it.
QWidget* TransactionSettingsPage::buildColumnA() {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("transaction:columnA"));
  QVBoxLayout* rows = txSectionColumn(column);
  addTitle(rows, QStringLiteral("Transaction Header"));
  rows->addWidget(switchRow(QStringLiteral("Invoice/Bill No."), QStringLiteral("tx_invoice_bill_no")));
  rows->addWidget(switchRow(QStringLiteral("Add Time on Transactions"), QStringLiteral("tx_add_time_on_tx")));
  // Kept in a member because valueShown() shows this row only while the switch for adding the time
  // is on.
  printTime_ = switchRow(QStringLiteral("Print Time on Invoices"), QStringLiteral("tx_print_time_on_invoices"), true);
  rows->addWidget(printTime_);
  for (const SwitchSpec& s : {SwitchSpec{"Cash Sale by default", "tx_cash_sale_by_default"},
                              SwitchSpec{"Billing Name of Parties", "tx_billing_name_parties"},
                              SwitchSpec{"Customers P.O. Details on Transactions", "tx_customer_po_details"}})
    rows->addWidget(switchRow(QString::fromUtf8(s.label), QString::fromLatin1(s.key)));
  rows->addSpacing(8);
  addTitle(rows, QStringLiteral("More Transaction Features"));
  for (const SwitchSpec& s : {SwitchSpec{"E-way bill no", "tx_eway_bill"}, SwitchSpec{"Quick Entry", "tx_quick_entry"},
                              SwitchSpec{"Do not Show Invoice Preview", "tx_do_not_show_preview"},
                              SwitchSpec{"Repeat Invoices", "tx_repeat_invoices"},
                              SwitchSpec{"Enable Passcode for transaction edit/delete", "tx_passcode_edit_delete"},
                              SwitchSpec{"Discount During Payments", "tx_discount_during_payments"},
                              SwitchSpec{"Link Payments to Invoices", "tx_link_payments_invoices"},
                              SwitchSpec{"Due Dates and Payment Terms", "tx_due_dates_payment_terms"}})
    rows->addWidget(switchRow(QString::fromUtf8(s.label), QString::fromLatin1(s.key)));
  // Made without a text, because its text contains the chosen payment term and is written by
  // valueShown().
  paymentTermsLink_ = link(QString(), QStringLiteral("paymentTermsLink"));
  connect(paymentTermsLink_, &QPushButton::clicked, this, &TransactionSettingsPage::editPaymentTerms);
  rows->addWidget(paymentTermsLink_);
  for (const SwitchSpec& s : {SwitchSpec{"Show Profit while making Sale Invoice", "tx_show_profit_sale_invoice"},
                              SwitchSpec{"Show 'Wholesale Price' toggle on Invoice", "tx_show_wholesale_price"},
                              SwitchSpec{"Terms and Conditions", "tx_terms_conditions"}})
    rows->addWidget(switchRow(QString::fromUtf8(s.label), QString::fromLatin1(s.key)));
  termsLink_ = link(QStringLiteral("Set Terms and Conditions"), QStringLiteral("termsLink"));
  connect(termsLink_, &QPushButton::clicked, this, &TransactionSettingsPage::editTerms);
  rows->addWidget(termsLink_);
  rows->addSpacing(8);
  // Each label is paired with the member function its button calls, so one loop can make and
  // connect them. The label is also part of the object name, so rewording it renames the button
  // for any code that looks it up.
  const std::pair<const char*, void (TransactionSettingsPage::*)()> buttons[] = {
      {"Additional Fields >", &TransactionSettingsPage::editAdditionalFields},
      {"Transportation Details >", &TransactionSettingsPage::editTransportation},
      {"Additional Charges >", &TransactionSettingsPage::editCharges}};
  for (const auto& [label, action] : buttons) {
    auto* button = new SubFeatureButton(QString::fromUtf8(label));
    button->setObjectName(QStringLiteral("subFeature:") + QString::fromUtf8(label));
    connect(button, &QPushButton::clicked, this, action);
    rows->addWidget(button);
  }
  rows->addStretch(1);
  return column;
}

QWidget* TransactionSettingsPage::buildColumnB() {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("transaction:columnB"));
  QVBoxLayout* rows = txSectionColumn(column);
  addTitle(rows, QStringLiteral("Items Table"));
  for (const SwitchSpec& s : {SwitchSpec{"Inclusive/Exclusive Tax on Rate(Price/Unit)", "item_tax_inclusive"},
                              SwitchSpec{"Display Purchase Price of Items", "item_display_purchase_price"},
                              SwitchSpec{"Show last 5 Sale Price of Items", "item_show_last_5_sale_price"},
                              SwitchSpec{"Show last 5 Purchase Price of Items", "item_show_last_5_purchase_price"},
                              SwitchSpec{"Free Item Quantity", "item_free_quantity"}})
    rows->addWidget(switchRow(QString::fromUtf8(s.label), QString::fromLatin1(s.key)));
  auto* countLine = new QHBoxLayout;
  // Two settings meet in this row: the switch stores whether the count is enabled, while its label
  // is itself a setting that the link beside it changes.
  countRow_ = switchRow(session_.text(kCountText), QStringLiteral("item_count_enabled"));
  countLine->addWidget(countRow_, 1);
  auto* change = link(QStringLiteral("Change Text"), QStringLiteral("countTextLink"));
  // This link stands beside its row and not below it, so it needs less indent. The replacement
  // relies on the text "28px" in the sheet that link() sets; if that padding is changed there,
  // nothing is replaced here.
  change->setStyleSheet(change->styleSheet().replace(QStringLiteral("28px"), QStringLiteral("8px")));
  connect(change, &QPushButton::clicked, this, &TransactionSettingsPage::editCountText);
  countLine->addWidget(change);
  rows->addLayout(countLine);
  rows->addSpacing(8);
  addTitle(rows, QStringLiteral("Transaction Prefixes"));
  rows->addWidget(buildPrefixes());
  rows->addStretch(1);
  return column;
}

// Makes the firm box and one clickable box for each prefix kind. The prefixes are not filled in
// here: each value label goes into prefixValues_ under the label of its kind, where valueShown()
// finds it.
QWidget* TransactionSettingsPage::buildPrefixes() {
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 4, 0, 0);
  auto* firmCaption = new QLabel(QStringLiteral("Firm"));
  theme::setRole(firmCaption, "caption");
  column->addWidget(firmCaption);
  firm_ = new QComboBox;
  firm_->setObjectName(QStringLiteral("prefixFirm"));
  column->addWidget(firm_);
  auto* caption = new QLabel(QStringLiteral("Prefixes (Click to change)"));
  theme::setRole(caption, "caption");
  column->addWidget(caption);
  auto* grid = new QGridLayout;
  grid->setSpacing(8);
  int index = 0;
  for (const PrefixKind& kind : prefixKinds()) {
    auto* box = new QPushButton;
    box->setObjectName(QStringLiteral("prefix:") + kind.label);
    box->setCursor(Qt::PointingHandCursor);
    box->setMinimumHeight(48);
    // With its own width hint ignored, a box takes the width the grid gives it.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    box->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: %3px; }"
                                      " QPushButton:hover { border-color: %4; }")
                           .arg(theme::kSurface.name(), theme::kBorder.name())
                           .arg(theme::kRadiusSmall)
                           .arg(theme::kInfo.name()));
    // A layout placed on the button itself, so that one button can carry a small caption, a bold
    // value and an arrow instead of a single text.
    auto* inside = new QHBoxLayout(box);
    inside->setContentsMargins(10, 4, 8, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* label = new QLabel(kind.label);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme::kMutedText.name()));
    // The labels lie on top of the button. Letting mouse events pass through them leaves presses
    // and hovering to the button below.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* value = new ElidedLabel;
    value->setObjectName(QStringLiteral("prefixValue"));
    value->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme::kText.name()));
    value->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(label);
    texts->addWidget(value);
    inside->addLayout(texts, 1);
    auto* arrow = new QLabel(QStringLiteral("▾"));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(arrow);
    prefixValues_.insert(kind.label, value);
    // The click handler keeps the label by value, and editPrefix() looks the kind up again from
    // it.
    const QString name = kind.label;
    connect(box, &QPushButton::clicked, this, [this, name] { editPrefix(name); });
    // Two boxes to a row: index 0 and 1 fill row 0, index 5 goes to row 2, column 1. With eleven
    // kinds the last one, index 10, stands alone in row 5.
    grid->addWidget(box, index / 2, index % 2);
    ++index;
  }
  column->addLayout(grid);
  return holder;
}

QWidget* TransactionSettingsPage::buildColumnC() {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("transaction:columnC"));
  QVBoxLayout* rows = txSectionColumn(column);
  addTitle(rows, QStringLiteral("Taxes, Discount & Totals"));
  for (const SwitchSpec& s : {SwitchSpec{"Transaction wise Tax", "tax_tx_wise_tax"},
                              SwitchSpec{"Transaction wise Discount", "tax_tx_wise_discount"},
                              SwitchSpec{"Round Off Total", "tax_round_off_total"}})
    rows->addWidget(switchRow(QString::fromUtf8(s.label), QString::fromLatin1(s.key)));
  // One holder for both pickers and the word between them, so valueShown() can hide the whole line
  // with a single call while rounding is off.
  roundOff_ = new QWidget;
  roundOff_->setObjectName(QStringLiteral("roundOffPickers"));
  auto* pickers = new QHBoxLayout(roundOff_);
  pickers->setContentsMargins(28, 0, 0, 0);
  pickers->addWidget(choiceBox(QStringLiteral("round_off_type"),
                               {QStringLiteral("Nearest"), QStringLiteral("Upward"), QStringLiteral("Downward")}));
  pickers->addWidget(new QLabel(QStringLiteral("To")));
  pickers->addWidget(
      choiceBox(QStringLiteral("round_off_value"), {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10")}));
  pickers->addStretch(1);
  rows->addWidget(roundOff_);
  rows->addSpacing(8);
  addTitle(rows, QStringLiteral("Billing Type"));
  // The label is also the value stored for the billing type, so rewording a label here would stop
  // it from matching what was saved before.
  rows->addWidget(radioRow(QStringLiteral("Lite Sale")));
  rows->addWidget(radioRow(QStringLiteral("Full Sale")));
  rows->addSpacing(8);
  addTitle(rows, QStringLiteral("Sharing"));
  shareFormat_ = new ShareFormatRow(session_);
  rows->addWidget(shareFormat_);
  rows->addStretch(1);
  return column;
}

// A flat button that acts as a radio button. The click saves the label and does not change the
// row; the mark comes from valueShown(), which compares every row with the one saved text. That
// comparison is what keeps two rows from being marked together.
QWidget* TransactionSettingsPage::radioRow(const QString& label) {
  auto* row = new QPushButton;
  row->setObjectName(QStringLiteral("billing:") + label);
  row->setCursor(Qt::PointingHandCursor);
  row->setFlat(true);
  connect(row, &QPushButton::clicked, this, [this, label] { session_.save(kBillingType, label); });
  billingRows_.insert(label, row);
  return row;
}

// Gives the text for a prefix box: empty for an unknown kind, loaded from the state for a key with
// the Sale prefix rule, and the session's text for the others. The box and the dialog that
// editPrefix() opens both take it from here, so they start from the same value.
QString TransactionSettingsPage::shownPrefix(const QString& kind) const {
  const PrefixKind* entry = findPrefixKind(kind);
  if (!entry) return QString();
  // The Sale prefix is the active company's, which the company profile or a switch of company
  // may have changed since the screen opened: it is read each time it is shown.
  if (const SettingKey* key = findSettingKey(entry->key); key && key->rule == LoadRule::salePrefix)
    return loadSettingValue(*key, session_.state()).toString();
  return session_.text(entry->key);
}

// Does not look at which key changed but refreshes every dependent widget. It reads values and
// saves none, so it can be run as often as the state reports a change.
void TransactionSettingsPage::valueShown(const QString&) {
  if (!sections_) return;  // still building
  // Dependent controls are hidden and not reset: turning the switch off leaves the stored value of
  // the hidden one alone, and it is back when the switch is turned on.
  printTime_->setVisible(session_.flag(QStringLiteral("tx_add_time_on_tx")));
  // With a stored term of "Net 30" the link reads "Set Payment Terms (Net 30) >".
  paymentTermsLink_->setText(QStringLiteral("Set Payment Terms (") + session_.text(kPaymentTerm) +
                             QStringLiteral(") >"));
  paymentTermsLink_->setVisible(session_.flag(QStringLiteral("tx_due_dates_payment_terms")));
  termsLink_->setVisible(session_.flag(QStringLiteral("tx_terms_conditions")));
  roundOff_->setVisible(session_.flag(QStringLiteral("tax_round_off_total")));
  countRow_->setLabel(session_.text(kCountText));
  for (auto it = prefixValues_.cbegin(); it != prefixValues_.cend(); ++it)
    it.value()->setFullText(shownPrefix(it.key()));
  const QString billing = session_.text(kBillingType);
  for (auto it = billingRows_.cbegin(); it != billingRows_.cend(); ++it) {
    // With "Full Sale" saved, that row gets the filled mark and weight 700, and "Lite Sale" the
    // empty mark and weight 400. A saved text that equals neither label leaves both unmarked.
    const bool chosen = it.key() == billing;
    it.value()->setProperty("selected", chosen);
    it.value()->setText((chosen ? QStringLiteral("◉   ") : QStringLiteral("○   ")) + it.key());
    it.value()->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; border: none; padding: 6px 4px; color: %1;"
                       " font-weight: %2; }")
            .arg(chosen ? theme::kPrimary.name() : theme::kMutedText.name())
            .arg(chosen ? 700 : 400));
  }
  shareFormat_->showStored();
  showFirm();
}

void TransactionSettingsPage::showFirm() {
  const auto& company = session_.state().currentBusiness();
  // The substitute name is used both without a company and for a company whose name is empty.
  const QString name = company && !company->name.isEmpty() ? company->name : QStringLiteral("My Business Name");
  // valueShown() calls this on every change, so the box is left alone when it already holds just
  // this name. Otherwise the list would be emptied and filled again each time.
  if (firm_->count() == 1 && firm_->itemText(0) == name) return;
  firm_->clear();
  firm_->addItem(name);
}

// The common last step of the edit methods. The dialog deletes itself once closed, so callers
// connect what they need before calling this and keep no pointer for later.
void TransactionSettingsPage::open(QDialog* dialog) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  openClosingBeside(dialog);
}

void TransactionSettingsPage::editPrefix(const QString& kind) {
  const PrefixKind* entry = findPrefixKind(kind);
  if (!entry) return;
  auto* dialog = new PrefixEditDialog(this, *entry, shownPrefix(kind));
  // The dialog can still be read while accepted is delivered, since deletion on close is left to
  // the event loop. Kind and value are therefore taken from it inside the handler.
  connect(dialog, &QDialog::accepted, this, [this, dialog] { savePrefix(dialog->kind().label, dialog->value()); });
  open(dialog);
}

// Stores a prefix and tells whether that worked. For the Sale prefix the company is written first
// and the setting second: when the first write fails the setting is not touched, and when the
// second fails the company is written back. Other kinds, and Sale without a company, go to the
// settings alone.
bool TransactionSettingsPage::savePrefix(const QString& kindLabel, const QString& value) {
  const PrefixKind* kind = findPrefixKind(kindLabel);
  // An unknown label ends the call before the session is asked for the right to change anything.
  if (!kind || !session_.mayChange(QStringLiteral("Change Prefix"))) return false;
  AppProvider& state = session_.state();
  // A copy on purpose: the update below changes the state's current company, and this is the
  // version to return to if saving the setting fails.
  const std::optional<Business> before = state.currentBusiness();
  const bool companyToo = kind->key == QLatin1String("prefix_sale") && before.has_value();
  if (companyToo) {
    Business::Changes changes;
    // The two places keep "no prefix" differently: for "None" the company gets an empty text,
    // while the setting keeps the word.
    changes.invoicePrefix = companyInvoicePrefix(value);
    try {
      state.updateBusiness(before->copyWith(changes));
    } catch (const std::exception& error) {
      session_.reload(kind->key);
      showMessageBar(this, kind->label + QStringLiteral(" prefix not saved: ") + QString::fromUtf8(error.what()),
                     MessageKind::Error);
      return false;
    }
  }
  if (!session_.save(kind->key, value)) {
    // The session has said why; the company goes back to the prefix that is still stored.
    if (companyToo) {
      try {
        // Writes back the whole company as copied above. If this throws too, the error goes to the
        // log, and the result is false either way.
        state.updateBusiness(*before);
      } catch (const std::exception& error) {
        debugLog(QStringLiteral("Sale prefix: the company's prefix could not be put back: "), error);
      }
    }
    session_.reload(kind->key);
    return false;
  }
  // Reached only when each write that was needed has succeeded.
  showMessageBar(this, QStringLiteral("✓ ") + kind->label + QStringLiteral(" prefix updated to \"") + value + "\"",
                 MessageKind::Success);
  return true;
}

void TransactionSettingsPage::editCountText() {
  auto* dialog = new LabelEditDialog(
      this, QStringLiteral("countTextDialog"), QStringLiteral("Change Count Column Text"),
      QStringLiteral("Enter custom column label (e.g. Count, Qty, Pcs):"), session_.text(kCountText));
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    const QString text = dialog->enteredText();
    // An empty text is dropped without a message, so the column keeps its former label. The
    // success message follows only a save that went through.
    if (text.isEmpty() || !session_.save(kCountText, text)) return;
    showMessageBar(this, QStringLiteral("✓ Column text changed to \"") + text + "\"", MessageKind::Success);
  });
  open(dialog);
}

void TransactionSettingsPage::editPaymentTerms() { open(new PaymentTermsDialog(this, session_)); }

// This dialog saves the terms itself before it accepts, so no accepted handler is connected here,
// unlike for the prefix and the count text.
void TransactionSettingsPage::editTerms() { open(new TermsConditionsDialog(this, session_)); }

// This and the two methods below open the same dialog class with a different set of rows. The
// dialog does its own saving through the session it is given, so the page has nothing to collect
// from it.
void TransactionSettingsPage::editAdditionalFields() {
  open(new SwitchGroupDialog(this, session_, SwitchGroupDialog::additionalFields()));
}

void TransactionSettingsPage::editTransportation() {
  open(new SwitchGroupDialog(this, session_, SwitchGroupDialog::transportationDetails()));
}

void TransactionSettingsPage::editCharges() {
  open(new SwitchGroupDialog(this, session_, SwitchGroupDialog::additionalCharges()));
}

}  // namespace zelk

#include "moc_transaction_settings_page.cpp"
