/*
 * Builds the eight cards of the General page once and moves them between rows as the width
 * changes. Controls write through the SettingsSession; valueShown then updates the parts that
 * depend on a value, such as the PIN buttons, the decimal hint and the challan rows, and
 * showCompany does the same for the active company. Restoring and resetting pass a permission
 * check, a question and the PIN before the work starts. Drive and reset calls report back through
 * callbacks, which hold a QPointer because the page may be deleted in the meantime.
 */
#include "screens/settings/general_settings_page.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "providers/verified_owner.h"
#include "screens/settings/business_profile_dialog.h"
#include "screens/settings/passcode_pin_dialog.h"
#include "screens/settings/settings_keys.h"
#include "screens/settings/settings_session.h"
#include "screens/shared/require_pin.h"
#include "screens/shared/audit_trail.h"
#include "services/google_drive_service.h"
#include "services/google_sign_in.h"
#include "widgets/checkbox_row.h"
#include "widgets/click_beside.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/section_card.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {
namespace {

// Percentages. Snapping counts steps from the minimum, so the span must stay a multiple of the
// step: 130 - 70 = 60 gives seven stops. With a maximum of 135 the top value would snap to 140,
// the slider would clamp that back to 135, and the labels would not be updated.
constexpr int kZoomMin = 70;
constexpr int kZoomMax = 130;
constexpr int kZoomStep = 10;

QLabel* bodyText(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kMutedText.name()));
  return label;
}

QFrame* divider() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::kBorder.name()));
  return line;
}

QLabel* fixedChip(const QString& text, const QColor& color) {
  auto* chip = new QLabel(text);
  chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px; font-size: 10px;"
                                     " font-weight: 700;")
                          .arg(theme::tint(color, 0.12).name(), color.name()));
  return chip;
}

// Stacks its two buttons below the row width, so the card never squeezes them.
class DriveButtons : public QWidget {
 public:
  // The layout is installed on this widget, so adding the buttons makes them its children. Side by
  // side is just the starting direction; resizeEvent corrects it once the real width is known.
  DriveButtons(QPushButton* first, QPushButton* second) : layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(8);
    layout_->addWidget(first, 1);
    layout_->addWidget(second, 1);
  }
  bool sideBySide() const { return layout_->direction() == QBoxLayout::LeftToRight; }

 protected:
  // The width tested is this widget's own, which is the inner width of the card and not that of
  // the page. At 340 the buttons share a row, at 339 they stack.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    const auto direction =
        driveButtonsSideBySide(event->size().width()) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (direction != layout_->direction()) layout_->setDirection(direction);
  }

 private:
  QBoxLayout* layout_;
};

}  // namespace

// The builders must run before arrange, which looks the cards up by their GeneralCard index. The
// page becomes the cards' parent, so they survive when arrange takes a row apart. built_ holds
// valueShown back until all the widgets it touches exist; the closing call with an empty key then
// brings them up to date in one go.
GeneralSettingsPage::GeneralSettingsPage(SettingsSession& session, SettingsServices services, QWidget* parent)
    : SettingsPage(session, parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("settingsPage:GENERAL"));
  cards_[static_cast<int>(GeneralCard::application)] = buildApplication();
  cards_[static_cast<int>(GeneralCard::multiFirm)] = buildMultiFirm();
  cards_[static_cast<int>(GeneralCard::historyAudit)] = buildHistoryAudit();
  cards_[static_cast<int>(GeneralCard::moreTransactions)] = buildMoreTransactions();
  cards_[static_cast<int>(GeneralCard::stockTransfer)] = buildStockTransfer();
  cards_[static_cast<int>(GeneralCard::customizeView)] = buildCustomizeView();
  cards_[static_cast<int>(GeneralCard::dataBackup)] = buildDataBackup();
  cards_[static_cast<int>(GeneralCard::dangerZone)] = buildDangerZone();
  for (SectionCard* card : cards_) card->setParent(this);

  rows_ = new QVBoxLayout(this);
  rows_->setContentsMargins(16, 16, 16, 16);
  rows_->setSpacing(14);
  arrange(width());
  connect(&session_.state(), &AppProvider::changed, this, &GeneralSettingsPage::showCompany);
  showCompany();
  built_ = true;
  valueShown(QString());
}

SectionCard* GeneralSettingsPage::buildApplication() {
  SectionCard* card = section(QStringLiteral("Application"));
  auto* passcodeLine = new QHBoxLayout;
  auto* passcode = new CheckboxRow(QStringLiteral("Enable Passcode"));
  passcode->setObjectName(QStringLiteral("setting:enable_passcode"));
  // Switching the passcode may need a PIN dialog first, so the toggle leads to
  // handlePasscodeToggle instead of straight to a save.
  connect(passcode, &CheckboxRow::toggled, this, &GeneralSettingsPage::handlePasscodeToggle);
  track(QStringLiteral("enable_passcode"), passcode);
  passcodeLine->addWidget(passcode, 1);
  // Both PIN buttons sit in one widget so that valueShown can show or hide them together with
  // enable_passcode.
  pinActions_ = new QWidget;
  auto* actions = new QHBoxLayout(pinActions_);
  actions->setContentsMargins(0, 0, 0, 0);
  auto* change = new QPushButton(QStringLiteral("Change PIN"));
  change->setObjectName(QStringLiteral("changePin"));
  change->setFlat(true);
  change->setCursor(Qt::PointingHandCursor);
  change->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-weight: 600; }").arg(theme::kInfo.name()));
  connect(change, &QPushButton::clicked, this, &GeneralSettingsPage::showChangePinDialog);
  auto* lock = new QPushButton(symbolIcon(Symbol::lock, theme::kPrimary, 14), QStringLiteral("Lock Now"));
  lock->setObjectName(QStringLiteral("lockNow"));
  lock->setCursor(Qt::PointingHandCursor);
  lock->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 12px; padding: 3px 10px;"
                                     " font-weight: 600; border: none; }")
                          .arg(theme::tint(theme::kPrimary, 0.08).name(), theme::kPrimary.name()));
  connect(lock, &QPushButton::clicked, this, [this] { session_.state().lockPasscode(); });
  actions->addWidget(change);
  actions->addWidget(lock);
  passcodeLine->addWidget(pinActions_);
  card->content()->addLayout(passcodeLine);

  auto* currency = new QHBoxLayout;
  currency->addWidget(new QLabel(QStringLiteral("Business Currency")), 1);
  currency->addWidget(choiceBox(QStringLiteral("business_currency"), setting_choices::kBusinessCurrencies));
  card->content()->addLayout(currency);

  auto* amount = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Amount <span style=\"color:%1; font-size:11px;\">(upto Decimal Places)</span>")
                               .arg(theme::kMutedText.name()));
  amount->addWidget(label, 1);
  // The texts are paired with whole numbers, the form in which valueShown reads decimal_places
  // back for the hint beside the box.
  decimals_ = choiceBox(QStringLiteral("decimal_places"), {"0", "1", "2", "3", "4"}, {0, 1, 2, 3, 4});
  amount->addWidget(decimals_);
  decimalHint_ = new QLabel;
  decimalHint_->setObjectName(QStringLiteral("decimalHint"));
  decimalHint_->setMinimumWidth(80);
  theme::setRole(decimalHint_, "muted");
  amount->addWidget(decimalHint_);
  card->content()->addLayout(amount);
  card->content()->addWidget(divider());
  card->content()->addWidget(switchRow(QStringLiteral("GSTIN Number"), QStringLiteral("gstin_number")));
  card->content()->addWidget(
      switchRow(QStringLiteral("Stop Sale on Negative Stock"), QStringLiteral("stop_sale_negative_stock")));
  card->content()->addWidget(
      switchRow(QStringLiteral("Block New Items from Txn Form"), QStringLiteral("block_new_items_txn")));
  card->content()->addWidget(
      switchRow(QStringLiteral("Block New Parties from Txn Form"), QStringLiteral("block_new_parties_txn")));
  return card;
}

SectionCard* GeneralSettingsPage::buildMultiFirm() {
  SectionCard* card = section(QStringLiteral("Multi Firm"), QStringLiteral("multi_firm"));
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("activeFirmBox"));
  // QLabel is itself a QFrame, so without the object name in the selector the labels inside the
  // box would get the border too.
  box->setStyleSheet(QStringLiteral("QFrame#activeFirmBox { border: 1px solid %1; border-radius: 10px; background: %2; }")
                         .arg(theme::tint(theme::kInfo, 0.4).name(), theme::tint(theme::kInfo, 0.04).name()));
  auto* lines = new QVBoxLayout(box);
  auto* head = new QHBoxLayout;
  auto* radio = new QLabel;
  radio->setPixmap(symbolPixmap(Symbol::check, theme::kInfo, 18, devicePixelRatioF()));
  head->addWidget(radio);
  companyName_ = new QLabel;
  companyName_->setObjectName(QStringLiteral("firmName"));
  companyName_->setStyleSheet(QStringLiteral("font-weight: 700;"));
  companyName_->setMinimumWidth(40);
  // A long firm name is cut at the space it has instead of widening the card; showCompany puts the
  // full name in the tooltip.
  companyName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  head->addWidget(companyName_, 1);
  auto* edit = symbolButton(Symbol::gear, QStringLiteral("Edit Company Profile"), QStringLiteral("editFirm"), 16);
  // The company is looked up on the click and not while the card is built, so the editor opens for
  // the firm that is active at that moment.
  connect(edit, &QToolButton::clicked, this, [this] {
    const auto& company = session_.state().currentBusiness();
    if (services_.editProfile) services_.editProfile(this, company);
    else showBusinessProfileDialog(this, session_.state(), company);
  });
  head->addWidget(edit);
  lines->addLayout(head);
  auto* chips = new QHBoxLayout;
  chips->addWidget(fixedChip(QStringLiteral("DEFAULT"), theme::kSuccess));
  chips->addWidget(fixedChip(QStringLiteral("ALL DEVICES"), theme::kInfo));
  chips->addStretch(1);
  lines->addLayout(chips);
  // The loop runs over the addresses of the three member pointers and so fills the members
  // themselves. Their texts come from showCompany, which the constructor calls once the cards are
  // built.
  for (QLabel** line : {&companyGstin_, &companyState_, &companyPhone_}) {
    *line = new QLabel;
    theme::setRole(*line, "muted");
    lines->addWidget(*line);
  }
  companyGstin_->setObjectName(QStringLiteral("firmGstin"));
  companyState_->setObjectName(QStringLiteral("firmState"));
  companyPhone_->setObjectName(QStringLiteral("firmPhone"));
  card->content()->addWidget(box);
  auto* add = new QPushButton(QStringLiteral("+ Add New Firm / Company"));
  add->setObjectName(QStringLiteral("addFirm"));
  theme::setRole(add, "outline");
  // Passing no company opens the form for a new firm; the active one is left out of it.
  connect(add, &QPushButton::clicked, this, [this] {
    if (services_.editProfile) services_.editProfile(this, std::nullopt);
    else showBusinessProfileDialog(this, session_.state(), std::nullopt);
  });
  card->content()->addWidget(add);
  return card;
}

// The same explanation serves as the row's info and as the text below it, so the two cannot drift
// apart.
SectionCard* GeneralSettingsPage::buildHistoryAudit() {
  SectionCard* card = section(QStringLiteral("History & Audit"));
  CheckboxRow* row = switchRow(QStringLiteral("Audit Trail"), QString::fromLatin1(kAuditTrailKey));
  const QString what = QString::fromLatin1(kAuditTrailInfo);
  row->setInfo(what);
  card->content()->addWidget(row);
  card->content()->addWidget(bodyText(what));
  return card;
}

SectionCard* GeneralSettingsPage::buildMoreTransactions() {
  SectionCard* card = section(QStringLiteral("More Transactions"));
  // Pairs of shown label and setting key. The key "delivery_challan" is also the one valueShown
  // watches to show the two extra rows below, so a change here must be made there as well.
  const std::pair<const char*, const char*> rows[] = {
      {"Estimate/Quotation", "estimate_quotation"}, {"Proforma Invoice", "proforma_invoice"},
      {"Sale/Purchase Order", "sale_purchase_order"}, {"Other Income", "other_income"},
      {"Fixed Assets (FA)", "fixed_assets"},       {"Delivery Challan", "delivery_challan"},
  };
  for (const auto& [label, key] : rows) card->content()->addWidget(switchRow(QString::fromLatin1(label), QString::fromLatin1(key)));
  // The two dependent rows are hidden as one. Hiding them writes nothing: goods_return_challan and
  // print_amount_challan keep their values while delivery_challan is off.
  challanRows_ = new QWidget;
  challanRows_->setObjectName(QStringLiteral("challanRows"));
  auto* sub = new QVBoxLayout(challanRows_);
  sub->setContentsMargins(0, 0, 0, 0);
  sub->addWidget(switchRow(QStringLiteral("Goods return on Delivery Challan"), QStringLiteral("goods_return_challan"), true));
  sub->addWidget(switchRow(QStringLiteral("Print amount in Delivery Challan"), QStringLiteral("print_amount_challan"), true));
  card->content()->addWidget(challanRows_);
  return card;
}

SectionCard* GeneralSettingsPage::buildStockTransfer() {
  SectionCard* card = section(QStringLiteral("Stock Transfer Between Godowns"));
  // Godowns hold no stock of their own: a transfer is a logged record, the item's stock one figure.
  card->content()->addWidget(bodyText(QStringLiteral(
      "Keep a list of your stores/godowns and log the stock you move between them. Each transfer is kept as a "
      "record; an item's stock stays one figure for the whole business.")));
  auto* row = new QHBoxLayout;
  auto* box = new QCheckBox;
  box->setObjectName(QStringLiteral("setting:godown_management"));
  // When clicked arrives the box has already flipped, so it is put back until the session confirms
  // the value; a save that does not go through leaves the old state showing. setChecked does not
  // emit clicked, so putting it back does not save a second time.
  connect(box, &QCheckBox::clicked, this, [this, box](bool on) {
    box->setChecked(!on);  // shown again from the session once stored
    session_.save(QStringLiteral("godown_management"), on);
  });
  track(QStringLiteral("godown_management"), box);
  row->addWidget(box);
  auto* label = new QLabel(QStringLiteral("Godown management & Stock transfer"));
  label->setStyleSheet(QStringLiteral("font-weight: 700;"));
  row->addWidget(label, 1);
  card->content()->addLayout(row);
  return card;
}

// Moving the slider changes nothing but the two labels. The zoom is stored by the Apply button,
// through applyZoom.
SectionCard* GeneralSettingsPage::buildCustomizeView() {
  SectionCard* card = section(QStringLiteral("Customize Your View"));
  auto* heading = new QLabel(QStringLiteral("Choose Your Screen Zoom/Scale"));
  heading->setStyleSheet(QStringLiteral("font-weight: 600;"));
  card->content()->addWidget(heading);
  card->content()->addWidget(bodyText(QStringLiteral(
      "You can use this setting to resize the ZelkBooks screen, making it larger or smaller to fit your preferences.")));
  auto* sliderRow = new QHBoxLayout;
  zoom_ = new QSlider(Qt::Horizontal);
  zoom_->setObjectName(QStringLiteral("zoomSlider"));
  // A new slider stands at 0, so setting the range lifts it to 70 and emits valueChanged. This
  // must come before the connect below, whose handler writes to zoomScale_, a label made further
  // down.
  zoom_->setRange(kZoomMin, kZoomMax);
  zoom_->setSingleStep(kZoomStep);
  zoom_->setPageStep(kZoomStep);
  zoom_->setTickInterval(kZoomStep);
  zoom_->setTickPosition(QSlider::TicksBelow);
  zoomValue_ = new QLabel;
  zoomValue_->setObjectName(QStringLiteral("zoomValue"));
  zoomValue_->setMinimumWidth(40);
  // Integer division rounds to the nearest stop: 84 gives 70 + (14 + 5) / 10 * 10 = 80, and 85
  // gives 90. Setting the snapped value runs this handler again, and that inner call writes the
  // labels, so the outer one just returns.
  connect(zoom_, &QSlider::valueChanged, this, [this](int value) {
    // The slider stops at the steps only.
    const int snapped = kZoomMin + (value - kZoomMin + kZoomStep / 2) / kZoomStep * kZoomStep;
    if (snapped != value) {
      zoom_->setValue(snapped);
      return;
    }
    zoomValue_->setText(QString::number(value) + QStringLiteral("%"));
    zoomScale_->setText(QStringLiteral("Scale: ") + QString::number(value) + QStringLiteral("%"));
  });
  sliderRow->addWidget(zoom_, 1);
  sliderRow->addWidget(zoomValue_);
  card->content()->addLayout(sliderRow);
  auto* applyRow = new QHBoxLayout;
  zoomScale_ = new QLabel;
  zoomScale_->setObjectName(QStringLiteral("zoomScale"));
  applyRow->addWidget(zoomScale_, 1);
  auto* apply = new QPushButton(QStringLiteral("Apply"));
  apply->setObjectName(QStringLiteral("applyZoom"));
  theme::setRole(apply, "primary");
  connect(apply, &QPushButton::clicked, this, &GeneralSettingsPage::applyZoom);
  applyRow->addWidget(apply);
  card->content()->addLayout(applyRow);
  return card;
}

SectionCard* GeneralSettingsPage::buildDataBackup() {
  SectionCard* card = section(QStringLiteral("Data & Backup"));
  card->content()->addWidget(bodyText(QStringLiteral("Secure your data by backing it up to your Google Drive. Each time "
                                                     "the ZelkBooks window loses focus, a Drive backup runs once Drive is "
                                                     "connected, and changes go to the cloud while cloud sync is on.")));
  backup_ = new QPushButton(symbolIcon(Symbol::backup, Qt::white, 16), QStringLiteral("Backup to Drive"));
  backup_->setObjectName(QStringLiteral("backupToDrive"));
  theme::setRole(backup_, "primary");
  connect(backup_, &QPushButton::clicked, this, &GeneralSettingsPage::backupToDrive);
  restore_ = new QPushButton(symbolIcon(Symbol::download, theme::kPrimary, 16), QStringLiteral("Restore Data"));
  restore_->setObjectName(QStringLiteral("restoreData"));
  theme::setRole(restore_, "outline");
  connect(restore_, &QPushButton::clicked, this, &GeneralSettingsPage::restoreFromDrive);
  // Without the Drive setup the buttons stay enabled and get a tooltip; a click then answers with
  // the same text in a message bar. The tooltip reflects the state while building, whereas the
  // click handlers test it again.
  if (!driveIsSetUp()) {
    for (QPushButton* button : {backup_, restore_}) button->setToolTip(QString::fromLatin1(kDriveNotSetUpText));
  }
  driveButtons_ = new DriveButtons(backup_, restore_);
  driveButtons_->setObjectName(QStringLiteral("driveButtons"));
  card->content()->addWidget(driveButtons_);
  return card;
}

SectionCard* GeneralSettingsPage::buildDangerZone() {
  SectionCard* card = section(QStringLiteral("Danger Zone"));
  card->titleLabel()->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px; color: %1;").arg(theme::kDanger.name()));
  card->content()->addWidget(bodyText(QStringLiteral("Delete every transaction of the active company (invoices, payments, "
                                                     "cash and bank entries, loyalty points); party and bank balances "
                                                     "return to their opening balances and stock to 0. Settings, Items, "
                                                     "and Parties will remain intact.")));
  auto* reset = new QPushButton(symbolIcon(Symbol::trash, Qt::white, 16), QStringLiteral("Reset All Transaction Data"));
  reset->setObjectName(QStringLiteral("resetAllTransactions"));
  theme::setRole(reset, "danger");
  connect(reset, &QPushButton::clicked, this, &GeneralSettingsPage::resetAllTransactions);
  card->content()->addWidget(reset);
  return card;
}

void GeneralSettingsPage::resizeEvent(QResizeEvent* event) {
  arrange(event->size().width());
  SettingsPage::resizeEvent(event);
}

// The limits 1050 and 650 repeat those of generalCardRows and must change together with them, or
// the rows would not follow a width that crosses a limit there. Going from 700 to 900 stays in
// mode 2 and returns at once; going from 1049 to 1050 lays the cards out again.
void GeneralSettingsPage::arrange(int width) {
  const int mode = width >= 1050 ? 3 : width >= 650 ? 2 : 1;
  if (mode == arrangedFor_) return;
  arrangedFor_ = mode;
  // takeAt hands over ownership, so the cells of a row are deleted first and then the row layout
  // itself. Deleting layout items does not delete the widgets they placed: the cards remain
  // children of the page, ready for the new rows.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    if (QLayout* row = item->layout()) {
      while (QLayoutItem* inner = row->takeAt(0)) delete inner;
    }
    delete item;
  }
  shown_.clear();
  for (const auto& cells : generalCardRows(width)) {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    std::vector<GeneralCard> shownRow;
    for (const CardSlot& slot : cells) {
      // A space takes up its share of the row without a widget and is left out of shown_, so
      // shownRows() lists real cards alone.
      if (slot.card == GeneralCard::space) {
        row->addStretch(slot.stretch);
        continue;
      }
      // Aligned to the top, a short card keeps its own height instead of being drawn out to match
      // the tallest one in its row.
      row->addWidget(card(slot.card), slot.stretch, Qt::AlignTop);
      shownRow.push_back(slot.card);
    }
    rows_->addLayout(row);
    shown_.push_back(std::move(shownRow));
  }
  rows_->addStretch(1);
}

std::vector<std::vector<GeneralCard>> GeneralSettingsPage::shownRows() const { return shown_; }

// The cast holds because buildDataBackup stores a DriveButtons in driveButtons_.
bool GeneralSettingsPage::driveButtonsSideBySide() const {
  return static_cast<const DriveButtons*>(driveButtons_)->sideBySide();
}

// An empty key stands for all values at once; otherwise just the part that depends on the named
// key is touched. Calls made before the constructor has finished the cards are ignored.
void GeneralSettingsPage::valueShown(const QString& key) {
  if (!built_) return;
  const bool all = key.isEmpty();
  if (all || key == QLatin1String("enable_passcode")) pinActions_->setVisible(session_.flag(QStringLiteral("enable_passcode")));
  if (all || key == QLatin1String("decimal_places")) decimalHint_->setText(decimalHint(session_.whole(QStringLiteral("decimal_places"))));
  if (all || key == QLatin1String("delivery_challan"))
    challanRows_->setVisible(session_.flag(QStringLiteral("delivery_challan")));
  if (all || key == QLatin1String("screen_zoom")) {
    // The stored zoom is rounded and clamped, then snapped by the slider's own handler: 104.6
    // becomes 105 and lands on 110, and 250 becomes 130. The labels below read the slider and not
    // the setting, so they match what is shown. Nothing is written back to the setting here.
    zoom_->setValue(qBound(kZoomMin, qRound(session_.real(QStringLiteral("screen_zoom"))), kZoomMax));
    // valueChanged does not fire when the value stays; the labels are set either way.
    zoomValue_->setText(QString::number(zoom_->value()) + QStringLiteral("%"));
    zoomScale_->setText(QStringLiteral("Scale: ") + QString::number(zoom_->value()) + QStringLiteral("%"));
  }
}

// Runs once from the constructor and again whenever the provider reports a change, so an edited or
// newly active firm appears without rebuilding the card.
void GeneralSettingsPage::showCompany() {
  const auto& company = session_.state().currentBusiness();
  const QString name = company && !company->name.isEmpty() ? company->name : QStringLiteral("My Business Name");
  companyName_->setToolTip(name);
  companyName_->setText(name);
  // Absent and empty both read "Not Set". GSTIN is already optional in the company record; state
  // and phone are plain texts and are wrapped so that a missing company can be passed the same
  // way.
  const auto line = [](const QString& label, const std::optional<QString>& value) {
    return label + (value && !value->isEmpty() ? *value : QStringLiteral("Not Set"));
  };
  companyGstin_->setText(line(QStringLiteral("GSTIN: "), company ? company->gstin : std::nullopt));
  companyState_->setText(line(QStringLiteral("State: "), company ? std::optional<QString>(company->state) : std::nullopt));
  companyPhone_->setText(line(QStringLiteral("Phone: "), company ? std::optional<QString>(company->phone) : std::nullopt));
}

// `module` and `action` are what the permission check tests, while `what` is just the wording of
// the refusal. The user has been told by the time false comes back, so callers simply return.
bool GeneralSettingsPage::allowed(const QString& module, const QString& action, const QString& what) {
  if (session_.state().canAccess(module, action)) return true;
  if (services_.deny) services_.deny(what);
  else showMessageBar(this, accessDeniedMessage(what), MessageKind::Blocking);
  return false;
}

// The answer is the return value, so the caller waits while the dialog is open. The page can be
// deleted during that time, which is why callers test a QPointer before they touch a member again.
bool GeneralSettingsPage::ask(const QString& title, const QString& text, const QString& confirmLabel) {
  if (services_.confirm) return services_.confirm(this, title, text, confirmLabel);
  return ConfirmationDialog::askClosingBeside(this, title, text, Symbol::block, theme::kDanger, confirmLabel);
}

// Backup, restore and the reading of the failure reason all go through here, so they speak to the
// same service: the one handed in, or else the shared instance.
GoogleDriveService& GeneralSettingsPage::drive() const {
  return services_.drive ? *services_.drive : GoogleDriveService::instance();
}

// ---- Passcode --------------------------------------------------------------------------

void GeneralSettingsPage::handlePasscodeToggle(bool on) {
  // A stored PIN decides the way. Switching on opens the dialog to change the PIN when there is
  // one and to set it when there is none. Switching off opens the disabling dialog when there is
  // one; without a PIN there is nothing to ask for, and the setting is saved directly.
  if (!session_.mayChange(QStringLiteral("Change Passcode"))) return;
  const bool pinStored = !session_.text(QStringLiteral("passcode_pin")).isEmpty();
  if (on) {
    openPasscodeDialogFor(static_cast<int>(pinStored ? PasscodePinDialog::Mode::change : PasscodePinDialog::Mode::set));
  } else if (pinStored) {
    openPasscodeDialogFor(static_cast<int>(PasscodePinDialog::Mode::disable));
  } else {
    // The flag and the PIN are handed over in one call, so that switching off also leaves the
    // stored PIN empty.
    session_.saveTogether({{QStringLiteral("enable_passcode"), false}, {QStringLiteral("passcode_pin"), QString()}});
  }
}

void GeneralSettingsPage::showChangePinDialog() {
  if (!session_.mayChange(QStringLiteral("Change Passcode"))) return;
  openPasscodeDialogFor(static_cast<int>(PasscodePinDialog::Mode::change));
}

// `mode` carries a PasscodePinDialog::Mode as a plain int, so callers must cast from that enum and
// pass no other number. A passcode dialog that is still open is closed first, which keeps the page
// to one at a time.
void GeneralSettingsPage::openPasscodeDialogFor(int mode) {
  if (passcodeDialog_) passcodeDialog_->close();
  auto* dialog = new PasscodePinDialog(static_cast<PasscodePinDialog::Mode>(mode), session_, services_.passcode, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  passcodeDialog_ = dialog;
  connect(dialog, &PasscodePinDialog::succeeded, this,
          [this](const QString& message) { showMessageBar(this, message, MessageKind::Success); });
  // Queued so that the dialog has finished its own handling of the click before forgotPin starts
  // the reset.
  connect(dialog, &PasscodePinDialog::forgotRequested, this, &GeneralSettingsPage::forgotPin, Qt::QueuedConnection);
  openClosingBeside(dialog);
}

void GeneralSettingsPage::forgotPin() {
  // The reset is done entirely by the hook. Without one there is no other way to do it here, so
  // the user is told and the passcode stays as it is.
  if (!services_.passcode.resetPasscode) {
    showMessageBar(this,
                   QStringLiteral("Resetting the passcode needs a code on WhatsApp, and no cloud address is set on "
                                  "this PC."),
                   MessageKind::Error);
    return;
  }
  QPointer<GeneralSettingsPage> self(this);
  services_.passcode.resetPasscode(this, [self] {
    if (!self) return;
    // Both keys are read again after the reset so that the page and its PIN buttons follow what is
    // stored now. The page may be gone by then, hence the check before.
    self->session_.reload(QStringLiteral("passcode_pin"));
    self->session_.reload(QStringLiteral("enable_passcode"));
  });
}

// ---- Zoom, Drive, reset ----------------------------------------------------------------

void GeneralSettingsPage::applyZoom() {
  const int value = zoom_->value();
  // Stored as a double because valueShown reads screen_zoom as a real number. When the save
  // returns false the success message is left out.
  if (!session_.save(QStringLiteral("screen_zoom"), static_cast<double>(value))) return;
  showMessageBar(this, QStringLiteral("✓ Screen scale set to %1%").arg(value), MessageKind::Success);
}

// Disabling both buttons together keeps a backup and a restore from overlapping on this page. The
// flag is tested again at the start of both methods, which covers calls that do not come from a
// button.
void GeneralSettingsPage::setDriveBusy(bool busy) {
  driveBusy_ = busy;
  backup_->setEnabled(!busy);
  restore_->setEnabled(!busy);
}

bool GeneralSettingsPage::driveIsSetUp() const {
  return hasGoogleClient(session_.state());
}

void GeneralSettingsPage::backupToDrive() {
  // The checks go from cheap to visible: a running transfer is ignored silently, a missing
  // permission is reported by allowed, and a missing Drive setup gets its own message for six
  // seconds.
  if (driveBusy_ || !allowed(QStringLiteral("Sync Settings"), QStringLiteral("share"), QStringLiteral("Backup to Drive")))
    return;
  if (!driveIsSetUp()) {
    showMessageBar(this, QString::fromLatin1(kDriveNotSetUpText), MessageKind::Error, 6000);
    return;
  }
  showMessageBar(this, QStringLiteral("Starting Google Drive Backup..."), MessageKind::Info);
  // Set before the call, because a result that arrived at once would otherwise clear the flag
  // first and leave the buttons disabled afterwards.
  setDriveBusy(true);
  QPointer<GeneralSettingsPage> self(this);
  drive().backupDatabase(false, [self](bool ok) {
    // If the page was closed during the upload, the result is dropped without touching any member.
    if (!self) return;
    self->setDriveBusy(false);
    if (ok) {
      showMessageBar(self, QStringLiteral("Backup to Google Drive successful!"), MessageKind::Success);
      return;
    }
    // The service's own reason is preferred. If it is empty a general phrase fills the sentence,
    // so the message does not break off after the colon.
    const QString why = self->drive().lastBackupFailure();
    showMessageBar(self,
                   QStringLiteral("Google Drive backup failed: ") +
                       (why.isEmpty() ? QStringLiteral("the upload did not go through") : why) + QLatin1Char('.'),
                   MessageKind::Error);
  });
}

void GeneralSettingsPage::restoreFromDrive() {
  // Restoring asks for the "edit" right on "Sync Settings", where a backup asks for "share".
  if (driveBusy_ || !allowed(QStringLiteral("Sync Settings"), QStringLiteral("edit"), QStringLiteral("Restore Data")))
    return;
  if (!driveIsSetUp()) {
    showMessageBar(this, QString::fromLatin1(kDriveNotSetUpText), MessageKind::Error, 6000);
    return;
  }
  QPointer<GeneralSettingsPage> self(this);
  const bool yes = ask(QStringLiteral("Restore from Drive?"),
                       QStringLiteral("This will OVERWRITE all your current data on this phone with the data from "
                                      "Google Drive. Are you sure?"),
                       QStringLiteral("RESTORE"));
  // The order matters: the PIN is asked for after a yes, and `self` is tested after each of the
  // two prompts, since the page may be deleted while one is open. The first test must come before
  // session_ is used again.
  if (!yes || !self || !requirePin(this, session_.state(), PinAction::restoreBackup) || !self) return;
  showMessageBar(this, QStringLiteral("Downloading backup..."), MessageKind::Info);
  setDriveBusy(true);
  drive().restoreDatabase([self](bool ok) {
    if (!self) return;
    // The buttons are freed before the outcome is looked at, so a failed restore can be tried
    // again. The success message comes before the reload, after which no member may be used.
    self->setDriveBusy(false);
    if (!ok) {
      showMessageBar(self, QStringLiteral("No backup found or restore failed."), MessageKind::Error);
      return;
    }
    showMessageBar(self, QStringLiteral("Data restored successfully!"), MessageKind::Success);
    // The full reload rebuilds the shell, which may delete this page.
    self->session_.state().loadAllData();
  });
}

void GeneralSettingsPage::resetAllTransactions() {
  // The right is tested before the question, so a user who may not delete is refused without first
  // being asked to confirm.
  if (!allowed(QStringLiteral("Settings"), QStringLiteral("delete"), QStringLiteral("Reset All Transaction Data"))) return;
  QPointer<GeneralSettingsPage> self(this);
  const bool yes = ask(QStringLiteral("Reset All Transactions?"),
                       QStringLiteral("This will delete ALL invoices, payments, cash transactions, bank transactions "
                                      "and loyalty points of the active company. Party and bank balances return to "
                                      "their opening balances and stock goes to 0. This cannot be undone. Are you "
                                      "sure?"),
                       QStringLiteral("RESET ALL DATA"));
  if (!yes || !self || !requirePin(this, session_.state(), PinAction::resetTransactions) || !self) return;
  // One reporter for both ways a reset can end: the callback and an exception. An empty text means
  // success, which is why the callback turns an absent failure into an empty string. It is copied
  // into the callback and holds the page by QPointer, so it may run after this method has
  // returned.
  auto report = [self](const QString& failure) {
    if (!self) return;
    if (!failure.isEmpty()) {
      showMessageBar(self, QStringLiteral("The transaction data could not be reset: ") + failure, MessageKind::Error);
      return;
    }
    showMessageBar(self,
                   QStringLiteral("All transactions deleted: party and bank balances are back at their opening "
                                  "balances, stock at 0."),
                   MessageKind::Success);
  };
  // This catches what is thrown while the reset is being started. A failure that arises later
  // comes through the callback's `failure` instead, and both are logged before they are shown.
  try {
    // Told once the cleared books are in; the window goes on meanwhile.
    session_.state().resetAllTransactions([report](const std::optional<QString>& failure) {
      if (failure) debugLog(QStringLiteral("Reset all transactions error: ") + *failure);
      report(failure.value_or(QString()));
    });
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Reset all transactions error: "), error);
    report(QString::fromUtf8(error.what()));
  }
}

}  // namespace zelk

#include "moc_general_settings_page.cpp"
