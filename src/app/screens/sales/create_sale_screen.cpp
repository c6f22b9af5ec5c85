/*
 * Builds the sale editor page and steers saving, printing, sharing and leaving. One
 * CreateSaleScreenState holds the draft; the sections of the desktop body and the narrow body all
 * work on it, and its changed signal brings refresh to update titles, godown and the cash/credit
 * switches. Window and page width decide which header and body are seen. Save buttons lead to
 * runSaveAction, and the ways out lead to closePage, which consults mayLeave; the two call each
 * other when the user saves on leaving, and closing_ keeps the page from closing twice.
 */
#include "screens/sales/create_sale_screen.h"

#include "core/billing/sale_document_rules.h"
#include "core/utils/debug_log.h"
#include "models/document_rights.h"
#include "providers/app_provider.h"
#include "screens/billing_shared/calculator_dialog.h"
#include "screens/sales/invoice_settings_dialog.h"
#include "screens/sales/sale_details_section.h"
#include "screens/sales/sale_items_grid.h"
#include "screens/sales/sale_narrow_bottom_bar.h"
#include "screens/sales/sale_narrow_items_section.h"
#include "screens/sales/sale_narrow_top_section.h"
#include "screens/sales/sale_narrow_totals_section.h"
#include "screens/sales/sale_party_section.h"
#include "screens/sales/sale_payment_section.h"
#include "screens/sales/sale_remarks_section.h"
#include "screens/sales/sale_totals_panel.h"
#include "screens/shared/require_pin.h"
#include "services/pdf_invoice_service.h"
#include "services/rating_service.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/full_screen_toggle.h"
#include "widgets/invoice_print_preview_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/page_escape.h"
#include "widgets/plain_label.h"
#include "widgets/rating_dialog.h"
#include "widgets/share_notice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

QFrame* card(QWidget* parent = nullptr) {
  auto* frame = new QFrame(parent);
  theme::setRole(frame, "card");
  return frame;
}

}  // namespace

CreateSaleScreen::CreateSaleScreen(AppProvider& app, SaleEditorInputs inputs, SaleEditorServices services,
                                   QWidget* parent)
    : QWidget(parent), app_(app) {
  setObjectName(QStringLiteral("createSaleScreen"));
  // A QWidget subclass does not paint a style sheet background unless this attribute is set.
  setAttribute(Qt::WA_StyledBackground, true);
  theme::setRole(this, "page");
  // The missing services are filled in or read here, before services is moved into the state
  // below. The lambda holds a QPointer, so a page that is gone yields null for the prompt's parent
  // rather than a dangling pointer.
  if (!services.rating) {
    QPointer<CreateSaleScreen> self(this);
    // Every saved document counts; the prompt itself appears only over a page still shown.
    services.rating = [self] {
      RatingService& rating = RatingService::instance();
      rating.onInvoiceCreated(RatingDialog::promptOver(self.data(), rating));
    };
  }
  askToLeave_ = services.askToLeave ? services.askToLeave : askToLeaveEditor;
  state_ = new CreateSaleScreenState(app, std::move(inputs), std::move(services), this);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  tabStrip_ = buildTabStrip();
  appBar_ = buildAppBar();
  root->addWidget(tabStrip_);
  root->addWidget(appBar_);
  body_ = new QStackedWidget;
  // Both bodies must be built before the sections are added: building them creates the slots, and
  // slotLayout returns null for a slot that does not exist yet.
  desktopBody_ = buildDesktopBody();
  narrowBody_ = buildNarrowBody();
  body_->addWidget(desktopBody_);
  body_->addWidget(narrowBody_);
  root->addWidget(body_, 1);
  leaveOnEscape(this, [this] { closePage(); });
  slotLayout(Slot::party)->addWidget(new SalePartySection(*state_));
  slotLayout(Slot::items)->addWidget(new SaleItemsGrid(*state_));
  slotLayout(Slot::details)->addWidget(new SaleDetailsSection(*state_));
  slotLayout(Slot::remarks)->addWidget(new SaleRemarksSection(*state_));
  auto* payment = new SalePaymentSection(*state_);
  slotLayout(Slot::payment)->addWidget(payment);
  slotLayout(Slot::totals)->addWidget(new SaleTotalsPanel(*state_));
  // The narrow body edits the same state, so a change of width keeps every value.
  slotLayout(Slot::narrowTop)->addWidget(new SaleNarrowTopSection(*state_));
  slotLayout(Slot::narrowItems)->addWidget(new SaleNarrowItemsSection(*state_, this));
  // The narrow totals reuse the desktop payment section's attachment actions. That section stays
  // alive in the stacked widget even while the narrow body is the one shown, so the captured
  // pointer remains usable.
  SaleNarrowTotalsSection::Hooks attachments;
  attachments.openPhoto = [payment] { payment->openPhoto(); };
  attachments.openDocument = [payment] { payment->openDocument(); };
  slotLayout(Slot::narrowTotals)->addWidget(new SaleNarrowTotalsSection(*state_, attachments));
  slotLayout(Slot::narrowBar)->addWidget(
      new SaleNarrowBottomBar(*state_, [this](CreateSaleScreenState::SaveAction action) { runSaveAction(action); }));

  // Connected once all sections exist; the direct calls that follow give the titles and the layout
  // their first state without waiting for a signal.
  connect(state_, &CreateSaleScreenState::changed, this, &CreateSaleScreen::refresh);
  refresh();
  updateForms();
}

// Creates an empty named holder and records it under its slot, so the body layouts can be laid out
// first and the sections put in later. The layout must stay a QVBoxLayout, because slotLayout
// casts to that type without a check.
QWidget* CreateSaleScreen::makeSlot(Slot which, const char* name) {
  auto* holder = new QWidget;
  holder->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  slots_.emplace_back(which, holder);
  return holder;
}

QWidget* CreateSaleScreen::slot(Slot which) const {
  for (const auto& [kind, widget] : slots_)
    if (kind == which) return widget;
  return nullptr;
}

// Null when the slot was not made. The constructor uses the result without testing it, so each
// slot it fills has to be created by one of the body builders.
QVBoxLayout* CreateSaleScreen::slotLayout(Slot which) const {
  QWidget* holder = slot(which);
  return holder ? static_cast<QVBoxLayout*>(holder->layout()) : nullptr;
}

QWidget* CreateSaleScreen::buildTabStrip() {
  auto* strip = new QFrame;
  strip->setObjectName(QStringLiteral("sale:tabStrip"));
  theme::setRole(strip, "bar");
  strip->setFixedHeight(48);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(12, 6, 12, 0);
  row->setSpacing(8);

  auto* tab = new QFrame;
  tab->setObjectName(QStringLiteral("sale:tab"));
  tab->setStyleSheet(QStringLiteral("QFrame#sale\\:tab { background: %1; border: 1px solid %2; border-bottom: none;"
                                    " border-top-left-radius: 8px; border-top-right-radius: 8px; }")
                         .arg(theme::kBackground.name(), theme::kBorder.name()));
  auto* tabRow = new QHBoxLayout(tab);
  tabRow->setContentsMargins(14, 4, 6, 4);
  tabLabel_ = new QLabel;
  tabLabel_->setObjectName(QStringLiteral("sale:tabText"));
  tabLabel_->setStyleSheet(QStringLiteral("font-weight: 600; background: transparent; border: none;"));
  auto* tabClose = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("sale:tabClose"), 14);
  connect(tabClose, &QToolButton::clicked, this, &CreateSaleScreen::closePage);
  tabRow->addWidget(tabLabel_);
  tabRow->addWidget(tabClose);
  row->addWidget(tab, 0, Qt::AlignBottom);

  auto* plus = new QToolButton;
  plus->setObjectName(QStringLiteral("sale:startNew"));
  plus->setIcon(symbolIcon(Symbol::plus, Qt::white, 16));
  plus->setToolTip(QStringLiteral("Start New Invoice"));
  plus->setFixedSize(28, 28);
  plus->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 14px; border: none; }")
                          .arg(theme::kPrimary.name()));
  // The draft is reset only after the user agrees; declining leaves it untouched.
  connect(plus, &QToolButton::clicked, this, [this] {
    if (confirmStartNew()) startNew();
  });
  row->addWidget(plus, 0, Qt::AlignVCenter);
  row->addStretch(1);

  auto* calculator = symbolButton(Symbol::calculator, QStringLiteral("Calculator"), QStringLiteral("sale:calculator"));
  auto* settings = symbolButton(Symbol::gear, QStringLiteral("Settings"), QStringLiteral("sale:settings"));
  auto* fullscreen = symbolButton(Symbol::fullscreen, QStringLiteral("Fullscreen"), QStringLiteral("sale:fullscreen"));
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("sale:close"));
  connect(calculator, &QToolButton::clicked, this, &CreateSaleScreen::openCalculator);
  connect(settings, &QToolButton::clicked, this, &CreateSaleScreen::openSettings);
  new FullScreenToggle(this, fullscreen);
  connect(close, &QToolButton::clicked, this, &CreateSaleScreen::closePage);
  for (QToolButton* b : {calculator, settings, fullscreen, close}) row->addWidget(b, 0, Qt::AlignVCenter);
  return strip;
}

// Built once for the application bar and once for the title row, with `name` as the prefix that
// keeps their object names apart. Both pairs of buttons are collected in the two vectors, so
// refresh can set them together and the switches agree.
QWidget* CreateSaleScreen::cashCreditSwitch(const QString& name) {
  auto* box = new QFrame;
  box->setObjectName(name);
  box->setFixedHeight(32);  // within the 56 px application bar
  // The colon in the name is escaped for the selector, so "sale:barSwitch" is written as
  // "sale\:barSwitch"; unescaped, the part after the colon would be read as a pseudo-state.
  box->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 14px; background: white; }"
                                    " QPushButton { border: none; border-radius: 12px; padding: 3px 12px;"
                                    " background: transparent; color: %3; font-weight: 600; }"
                                    " QPushButton:checked { background: %4; color: white; }")
                         .arg(QString(name).replace(QLatin1String(":"), QLatin1String("\\:")), theme::kBorder.name(),
                              theme::kMutedText.name(), theme::kPrimary.name()));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(0);
  auto* credit = new QPushButton(app_.tr(QStringLiteral("credit")));
  auto* cash = new QPushButton(app_.tr(QStringLiteral("cash")));
  credit->setObjectName(name + QStringLiteral(":credit"));
  cash->setObjectName(name + QStringLiteral(":cash"));
  // A button group is exclusive by default, so checking one button unchecks the other.
  auto* group = new QButtonGroup(box);
  for (QPushButton* b : {credit, cash}) {
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    group->addButton(b);
    row->addWidget(b);
  }
  // The clicked signal comes from the user and not from setChecked, so refresh can update the
  // buttons without writing back to the state.
  connect(credit, &QPushButton::clicked, this, [this] { state_->setCashSale(false); });
  connect(cash, &QPushButton::clicked, this, [this] { state_->setCashSale(true); });
  creditButtons_.push_back(credit);
  cashButtons_.push_back(cash);
  return box;
}

QWidget* CreateSaleScreen::buildAppBar() {
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("sale:appBar"));
  theme::setRole(bar, "bar");
  bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 0, 8, 0);
  auto* back = symbolButton(Symbol::chevronRight, QStringLiteral("Back"), QStringLiteral("sale:back"), 22);
  // The right-pointing chevron is turned by 180 degrees to serve as the back arrow.
  back->setIcon(symbolIcon(Symbol::chevronRight, theme::kText, 22).pixmap(22).transformed(QTransform().rotate(180)));
  connect(back, &QToolButton::clicked, this, &CreateSaleScreen::closePage);
  appBarTitle_ = new QLabel;
  appBarTitle_->setObjectName(QStringLiteral("sale:appBarTitle"));
  theme::setRole(appBarTitle_, "title");
  row->addWidget(back);
  row->addWidget(appBarTitle_, 1);
  row->addWidget(cashCreditSwitch(QStringLiteral("sale:barSwitch")));
  auto* settings = symbolButton(Symbol::gear, QStringLiteral("Settings"), QStringLiteral("sale:barSettings"));
  connect(settings, &QToolButton::clicked, this, &CreateSaleScreen::openSettings);
  row->addWidget(settings);
  return bar;
}

QWidget* CreateSaleScreen::buildTitleRow() {
  auto* rowWidget = new QWidget;
  auto* row = new QHBoxLayout(rowWidget);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  pageTitle_ = new QLabel;
  pageTitle_->setObjectName(QStringLiteral("sale:title"));
  theme::setRole(pageTitle_, "heading");
  row->addWidget(pageTitle_);
  row->addWidget(cashCreditSwitch(QStringLiteral("sale:titleSwitch")));
  row->addStretch(1);
  godownButton_ = new QToolButton;
  godownButton_->setObjectName(QStringLiteral("sale:godown"));
  godownButton_->setToolTip(QStringLiteral("Select Godown"));
  godownButton_->setPopupMode(QToolButton::InstantPopup);
  godownButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* menu = new QMenu(godownButton_);
  // The menu is filled anew at each opening, so it lists the choices the state has at that moment.
  // clear() first removes the entries of the previous opening, which would otherwise pile up.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    menu->clear();
    for (const QString& name : state_->godownChoices()) {
      // Only the shown text is translated. The action passes the untranslated name to setGodown,
      // and refresh compares the stored godown with that same name.
      const QString shown = name == QLatin1String("Main Godown") ? app_.tr(QStringLiteral("main_godown")) : name;
      menu->addAction(literalAmpersands(shown), this, [this, name] { state_->setGodown(name); });
    }
  });
  godownButton_->setMenu(menu);
  row->addWidget(godownButton_);
  return rowWidget;
}

QWidget* CreateSaleScreen::buildDesktopBody() {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("sale:desktopBody"));
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(20, 16, 20, 16);
  layout->setSpacing(14);
  layout->addWidget(buildTitleRow());

  auto* partyCard = card();
  auto* partyRow = new QHBoxLayout(partyCard);
  partyRow->setContentsMargins(16, 14, 16, 14);
  partyRow->setSpacing(20);
  // Stretch factors of 6 and 4 give the party about three fifths of the free width and the details
  // two fifths, as far as their minimum widths allow.
  partyRow->addWidget(makeSlot(Slot::party, "sale:partySlot"), 6);
  partyRow->addWidget(makeSlot(Slot::details, "sale:detailsSlot"), 4);
  layout->addWidget(partyCard);

  auto* itemsCard = card();
  auto* itemsLayout = new QVBoxLayout(itemsCard);
  itemsLayout->setContentsMargins(0, 0, 0, 0);
  itemsLayout->addWidget(makeSlot(Slot::items, "sale:itemsSlot"));
  layout->addWidget(itemsCard);

  auto* lower = new QHBoxLayout;
  lower->setSpacing(14);
  lower->addWidget(makeSlot(Slot::remarks, "sale:remarksSlot"), 3);
  lower->addWidget(makeSlot(Slot::payment, "sale:paymentSlot"), 3);
  lower->addWidget(makeSlot(Slot::totals, "sale:totalsSlot"), 4);
  layout->addLayout(lower);
  layout->addStretch(1);
  scroll->setWidget(column);
  outer->addWidget(scroll, 1);
  // The action bar sits outside the scroll area, so the save buttons stay in view however long the
  // bill grows.
  outer->addWidget(buildActionBar());
  return body;
}

QWidget* CreateSaleScreen::buildNarrowBody() {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("sale:narrowBody"));
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(makeSlot(Slot::narrowTop, "sale:narrowTopSlot"));
  layout->addWidget(makeSlot(Slot::narrowItems, "sale:narrowItemsSlot"));
  layout->addWidget(makeSlot(Slot::narrowTotals, "sale:narrowTotalsSlot"));
  layout->addStretch(1);
  scroll->setWidget(column);
  outer->addWidget(scroll, 1);
  // Placed below the scroll area for the same reason as the desktop action bar: it does not scroll
  // away with the sections.
  outer->addWidget(makeSlot(Slot::narrowBar, "sale:narrowBarSlot"));
  return body;
}

QWidget* CreateSaleScreen::buildActionBar() {
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("sale:actionBar"));
  bar->setFixedHeight(56);
  bar->setStyleSheet(QStringLiteral("QFrame#sale\\:actionBar { background: white; border-top: 1px solid %1; }")
                         .arg(theme::kBorder.name()));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(20, 8, 20, 8);
  row->setSpacing(12);
  row->addStretch(1);
  auto* print = new QPushButton(symbolIcon(Symbol::receipt, theme::kPrimary, 16), 
                                 literalAmpersands(app_.tr(QStringLiteral("save_and_print"))));
  print->setObjectName(QStringLiteral("sale:saveAndPrint"));
  print->setProperty("role", "outline");
  auto* save = new QPushButton(app_.tr(QStringLiteral("save")));
  save->setObjectName(QStringLiteral("sale:save"));
  save->setProperty("role", "primary");
  for (QPushButton* b : {print, save}) {
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumWidth(130);
    row->addWidget(b);
  }
  connect(print, &QPushButton::clicked, this, [this] { runSaveAction(CreateSaleScreenState::SaveAction::saveAndPrint); });
  connect(save, &QPushButton::clicked, this, [this] { runSaveAction(CreateSaleScreenState::SaveAction::save); });
  return bar;
}

// The first match wins: the number of a stored bill, then a party with a name, then a business
// with a name, then a fixed text. Empty names are skipped so the tab is not left blank.
QString CreateSaleScreen::tabText() const {
  // The tab names what a save would write over: a copy, a conversion or a new bill is no edit
  // of the document it came from, and a saved bill is edited from then on.
  if (state_->isEditingStored()) return QStringLiteral("Edit ") + state_->fullNumber();
  if (state_->draft().selectedParty && !state_->draft().selectedParty->name.isEmpty())
    return state_->draft().selectedParty->name;
  if (app_.currentBusiness() && !app_.currentBusiness()->name.isEmpty()) return app_.currentBusiness()->name;
  return QStringLiteral("Sale Invoice");
}

// Runs at construction, on each change of the state and after a successful save, so it only reads
// the state and writes to widgets. Changing the state from here could raise changed again and
// re-enter this method.
void CreateSaleScreen::refresh() {
  const QString label = state_->documentLabel();
  tabLabel_->setText(tabText());

  // The bar title tells editing from creating, while the page title further down does not: a
  // stored sale invoice shows its number in the bar but only the word for a sale above the form.
  // Labels other than a sale invoice or a sale return appear unchanged in both.
  QString barTitle = label;
  if (label == QLatin1String("Sale Invoice")) {
    barTitle = state_->isEditingStored()
                   ? app_.tr(QStringLiteral("edit")) + " " + state_->fullNumber()
                   : app_.tr(QStringLiteral("sale"));
  } else if (billing::isSaleReturnLabel(label)) {
    barTitle = QStringLiteral("Credit Note");
  }
  appBarTitle_->setText(barTitle);

  QString title = label;
  if (billing::isSaleReturnLabel(label)) {
    title = app_.tr(QStringLiteral("credit_note"));
  } else if (label == QLatin1String("Sale Invoice")) {
    title = app_.tr(QStringLiteral("sale"));
  }
  pageTitle_->setText(title);

  const QString godown = state_->draft().godown;
  godownButton_->setText(literalAmpersands(app_.tr(QStringLiteral("godown")) + ": " +
                                           (godown == QLatin1String("Main Godown") ? app_.tr(QStringLiteral("main_godown")) : godown)));
  // With no godown to choose from, the button is hidden, as its menu would open empty.
  godownButton_->setVisible(!state_->godownChoices().isEmpty());
  const bool cash = state_->draft().isCashSale;
  // An exclusive group ignores unchecking its checked button, so it is the setChecked(true) call
  // that moves the mark. Going from cash to credit, the first loop changes nothing and the second
  // checks credit, which unchecks cash.
  for (QPushButton* b : cashButtons_) b->setChecked(cash);
  for (QPushButton* b : creditButtons_) b->setChecked(!cash);
}

// isHidden reports whether the strip itself was hidden, so the answer holds even before the page
// is on screen, when isVisible would still be false.
bool CreateSaleScreen::showsTabStrip() const { return !tabStrip_->isHidden(); }
bool CreateSaleScreen::showsDesktopBody() const { return body_->currentWidget() == desktopBody_; }

// The header follows the width of the window and the body that of the page, so a page taking up
// only part of a wide window can have the tab strip above the narrow body. A width equal to a
// breakpoint counts as wide. When the page is its own window, its own width serves for both.
void CreateSaleScreen::updateForms() {
  const QWidget* w = window();
  const int windowWidth = w && w != this ? w->width() : width();
  const bool wideHeader = windowWidth >= kHeaderBreakpoint;
  tabStrip_->setVisible(wideHeader);
  appBar_->setVisible(!wideHeader);
  body_->setCurrentWidget(width() >= kBodyBreakpoint ? desktopBody_ : narrowBody_);
}

void CreateSaleScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateForms();
}

void CreateSaleScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The page may have been placed in another window since the last resize, so the forms are chosen
  // again on every show.
  updateForms();
  // Show events come again whenever a hidden page returns; loading belongs to the first one alone.
  if (shownOnce_) return;
  shownOnce_ = true;
  // The loader runs after the first frame; a page closed before it does not load.
  QPointer<CreateSaleScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->state_->load();
    // These three are set by the state, so they can be read only after load. Each is reported on
    // its own, and none of them stops the page from opening.
    if (const auto& notice = self->state_->openingNotice()) showMessageBar(self, *notice, MessageKind::Blocking);
    if (const auto& problem = self->state_->numberProblem()) showMessageBar(self, *problem, MessageKind::Error);
    if (const auto& problem = self->state_->attachmentProblem()) showMessageBar(self, *problem, MessageKind::Error);
  });
}

// Asks only, and changes nothing. Both the plus button and "save and new" call it before startNew.
bool CreateSaleScreen::confirmStartNew() {
  ConfirmationDialog dialog(this, QStringLiteral("Start New Invoice?"),
                            QStringLiteral("This will clear current draft items and generate a new bill number."),
                            Symbol::plus, theme::kPrimary, QStringLiteral("Start New"));
  dialog.setObjectName(QStringLiteral("sale:startNewDialog"));
  return dialog.exec() == QDialog::Accepted;
}

void CreateSaleScreen::startNew() {
  // The reset comes first because the number problem reported next is the one for the new bill.
  state_->resetNewInvoice();
  if (const auto& problem = state_->numberProblem()) showMessageBar(this, *problem, MessageKind::Error);
}

// Answers whether the page may close, asking the user only when there are changes to lose. A save
// in progress refuses without a question. A page already closing agrees at once, so nobody is
// asked twice.
bool CreateSaleScreen::mayLeave() {
  if (closing_) return true;
  if (state_->isSaving()) return false;
  if (!state_->isModified()) return true;
  switch (askToLeave_(this)) {
    case LeaveChoice::stay: return false;
    case LeaveChoice::discard: return true;
    case LeaveChoice::save:
      // A save that goes through closes the page itself; a refused one keeps it open.
      runSaveAction(CreateSaleScreenState::SaveAction::save);
      // Choosing to save counts as leave only if the nested save closed the page. A failed save or
      // a refused PIN leaves closing_ false, and the user stays with the draft.
      return closing_;
  }
  return false;
}

void CreateSaleScreen::closePage() {
  // closing_ is tested again after mayLeave because a save chosen there may already have closed
  // the page. In that case the inner call has emitted closeRequested, and this outer one returns
  // without emitting it a second time.
  if (closing_ || !mayLeave() || closing_) return;
  closing_ = true;
  emit closeRequested();
}

void CreateSaleScreen::showOutcome(const CreateSaleScreenState::SaveOutcome& outcome) {
  // An outcome without a message shows nothing. The kind arrives as a number and is cast, so the
  // state's values must match those of MessageKind.
  if (!outcome.message.isEmpty()) showMessageBar(this, outcome.message, static_cast<MessageKind>(outcome.messageKind));
}

// Saves the draft and then does what the action asks: print or share and close, offer a new bill,
// or just close. Anything but a saved outcome ends early with its message and the page still open.
// The document is stored before printing or sharing begins, so a failure there does not undo the
// save.
void CreateSaleScreen::runSaveAction(CreateSaleScreenState::SaveAction action) {
  using Action = CreateSaleScreenState::SaveAction;
  using Status = CreateSaleScreenState::SaveOutcome::Status;
  // Ignores a second press while a save, print or share is still running.
  if (closing_ || state_->isSaving()) return;
  // Loading is put off until after the first show, so a save can arrive before it; the draft has
  // to be loaded before it is written.
  if (!state_->isLoaded()) state_->load();
  if (state_->isEditingStored()) {
    // Only a stored document needs the PIN, and it is asked before anything is written. The page
    // may be destroyed or start closing while the prompt is open, hence the two checks after it.
    QPointer<CreateSaleScreen> guard(this);
    // The draft stays open whatever the prompt answers.
    if (!requirePin(this, app_, PinAction::editDocument) || !guard || closing_) return;
  }
  const CreateSaleScreenState::SaveOutcome outcome = state_->save(action);
  if (outcome.status != Status::saved) {
    showOutcome(outcome);
    return;
  }
  // From here the page edits the stored bill, and its tab says so.
  refresh();
  // Refers into the local outcome, so the document stays readable to the end of this method even
  // if the state or the page goes away in between. A saved outcome must carry a document.
  const Invoice& saved = *outcome.document;
  QPointer<CreateSaleScreen> self(this);
  if (action == Action::saveAndPrint || action == Action::share) {
    const auto& business = app_.currentBusiness();
    // Without a current business there is nothing to print or share for, and the page goes
    // straight on to close.
    if (business) {
      // Marks the state busy while the document is made and shown: until it is cleared, mayLeave
      // refuses and further save actions return at once.
      state_->setSaving(true);
      try {
        if (action == Action::share) {
          // The right to share is tested after the save, so a role without it still stores the
          // bill. The exception leads to the handler below, which warns that the document was
          // saved, but: your role cannot share documents.
          if (!app_.canAccess(rightsModuleFor(saved.type), QStringLiteral("share"))) {
            throw std::runtime_error("your role cannot share documents");
          }
          const private_share_folder::Shared shared = PdfInvoiceService::sharePdf(
              saved, PdfInvoiceService::generateTaxInvoicePdf(*business, saved, app_.selectedPrintTheme(), std::nullopt,
                                                              state_->display().copyLabel));
          // Told in the window: the page closes next.
          showShareNotice(window(), shared, PdfInvoiceService::shareMessage(saved, shared));
        } else {
          InvoicePrintPreviewDialog::print(this, *business, saved, app_.selectedPrintTheme(), &app_,
                                          state_->display().copyLabel);
        }
      } catch (const std::exception& e) {
        debugLog(QStringLiteral("Error saving and printing bill: "), e);
        // The state is a child of the page, so it may be used only while the page exists. The busy
        // mark must be cleared before returning, or the page could be neither saved again nor
        // closed.
        if (self) {
          state_->setSaving(false);
          // The bill is stored; the page now edits it, so saving again updates it.
          showMessageBar(this,
                         billing::saleKindName(saved.type) + ' ' + saved.invoiceNumber + QStringLiteral(" was saved, but: ") +
                             QString::fromUtf8(e.what()),
                         MessageKind::Warning);
        }
        return;
      }
      if (!self) return;
      // Must come before closePage, because mayLeave turns down any close while the state is
      // saving.
      state_->setSaving(false);
    }
    closePage();
    return;
  }
  showOutcome(outcome);
  // Declining the question keeps the page open on the bill just stored, so a later save updates
  // that bill and asks for the PIN first.
  if (action == Action::saveAndNew) {
    if (confirmStartNew()) startNew();
    return;
  }
  closePage();
}

// Runs modally and reads nothing back, so the draft is the same before and after.
void CreateSaleScreen::openCalculator() {
  CalculatorDialog dialog(this);
  dialog.exec();
}

// The dialog is given the state itself, so there is no result to collect here after it closes.
void CreateSaleScreen::openSettings() {
  InvoiceSettingsDialog dialog(*state_, this);
  dialog.exec();
}

}  // namespace zelk

#include "moc_create_sale_screen.cpp"
