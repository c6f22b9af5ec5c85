/*
 * Shows the companies of the owner account as cards, with the number of used places, and lets the
 * user add, edit, switch, delete and sync them. The page keeps no list of its own: rebuild() draws
 * everything from state_, and a change signalled there leads back to it through scheduleRebuild().
 * Actions therefore change the state and show a notice, but do not touch the cards. Calls that can
 * run on for a while or answer later hold the page through a QPointer, because it may be closed in
 * the meantime.
 */
#include "screens/company/manage_companies_screen.h"

#include "core/utils/debug_log.h"
#include "models/map_reader.h"
#include "providers/app_provider.h"
#include "screens/company/company_dialog.h"
#include "screens/company/company_form.h"
#include "screens/shared/require_pin.h"
#include "widgets/click_beside.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/plain_label.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

namespace {

// A small rounded label whose background is a light tint of its text colour, so one colour is
// enough to style it.
QLabel* chip(const QString& text, const QColor& colour, const char* objectName) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(objectName));
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 2px 9px;"
                                      " font-size: 11px; font-weight: 700;")
                           .arg(theme::tint(colour, 0.14).name(), colour.name()));
  return label;
}

// Plain text format shows names and addresses as typed; a company called "<b>A</b>" would
// otherwise be drawn as markup.
QLabel* plain(const QString& text, const char* objectName) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(objectName));
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

// Builds the fixed parts once: bar, summary card, empty list and add button. Texts and colours
// that depend on the companies are left to rebuild(), which runs after all the widgets it writes
// to exist.
ManageCompaniesScreen::ManageCompaniesScreen(AppProvider& state, Services services, QWidget* parent)
    : QWidget(parent), state_(state), services_(std::move(services)) {
  setObjectName(QStringLiteral("manageCompanies"));
  setProperty("title", QStringLiteral("Manage Companies"));
  setAutoFillBackground(true);
  theme::setRole(this, "page");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  bar->setFixedHeight(56);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(12, 0, 12, 0);
  barRow->setSpacing(10);
  auto* back = new QToolButton;
  back->setObjectName(QStringLiteral("companiesBack"));
  back->setIcon(symbolIcon(Symbol::arrowLeft, theme::kText, 20));
  back->setToolTip(QStringLiteral("Back"));
  theme::setRole(back, "icon");
  connect(back, &QToolButton::clicked, this, &ManageCompaniesScreen::closeRequested);
  auto* title = new QLabel(QStringLiteral("Manage Companies"));
  title->setObjectName(QStringLiteral("companiesTitle"));
  theme::setRole(title, "heading");
  counter_ = new QLabel;
  counter_->setObjectName(QStringLiteral("companiesCounter"));
  // Keeps the counter at the size of its text instead of letting the bar stretch it.
  counter_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Its text comes with the first width (resizeEvent), so a narrow window never grows for it.
  sync_ = new QPushButton(symbolIcon(Symbol::sync, theme::kPrimary, 16), QString());
  auto* sync = sync_;
  sync->setObjectName(QStringLiteral("companiesSync"));
  sync->setToolTip(QStringLiteral("Sync Cloud"));
  theme::setRole(sync, "outline");
  // This button announces the sync and reports its outcome, while the refresh button below runs
  // the same sync without notices.
  connect(sync, &QPushButton::clicked, this, [this] { syncWithCloud(true); });
  auto* refresh = new QToolButton;
  refresh->setObjectName(QStringLiteral("companiesRefresh"));
  refresh->setIcon(symbolIcon(Symbol::refresh, theme::kText, 20));
  refresh->setToolTip(QStringLiteral("Refresh & Sync Companies"));
  theme::setRole(refresh, "icon");
  connect(refresh, &QToolButton::clicked, this, [this] { syncWithCloud(false); });
  barRow->addWidget(back);
  barRow->addWidget(title);
  barRow->addWidget(counter_, 0, Qt::AlignVCenter);
  barRow->addStretch(1);
  barRow->addWidget(sync);
  barRow->addWidget(refresh);
  outer->addWidget(bar);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("companiesScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // Without sideways scrolling the cards have to fit the width, which is why buildCard shortens
  // names and wraps addresses.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  theme::setRole(content, "page");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 16, 20, 90);  // room for the floating add button
  column->setSpacing(14);

  auto* summary = new QFrame;
  summary->setObjectName(QStringLiteral("companiesSummary"));
  theme::setRole(summary, "card");
  auto* summaryColumn = new QVBoxLayout(summary);
  summaryColumn->setContentsMargins(16, 14, 16, 14);
  summaryColumn->setSpacing(6);
  owner_ = plain(QString(), "companiesOwner");
  owner_->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 14px;"));
  auto* limitLine = plain(QStringLiteral("1 Mobile Number can manage up to 5 Companies with independent billing."),
                          "companiesLimitLine");
  theme::setRole(limitLine, "muted");
  limitLine->setWordWrap(true);
  owner_->setWordWrap(true);
  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("companiesBar"));
  // The bar counts companies, one step for each place.
  bar_->setRange(0, kCompanyLimit);
  bar_->setTextVisible(false);
  bar_->setFixedHeight(8);
  auto* footRow = new QHBoxLayout;
  activeLine_ = plain(QString(), "companiesActive");
  activeLine_->setStyleSheet(QStringLiteral("font-weight: 600;"));
  activeLine_->setWordWrap(true);
  slots_ = plain(QString(), "companiesSlots");
  footRow->addWidget(activeLine_, 1);
  footRow->addWidget(slots_);
  summaryColumn->addWidget(owner_);
  summaryColumn->addWidget(limitLine);
  summaryColumn->addWidget(bar_);
  summaryColumn->addLayout(footRow);
  column->addWidget(summary);

  // The cards have a host of their own, so rebuild() can clear this layout without touching the
  // summary above it.
  listHost_ = new QWidget;
  list_ = new QVBoxLayout(listHost_);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(12);
  column->addWidget(listHost_);
  column->addStretch(1);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);

  // A child of the page that is in no layout, so it floats over the scrolling list. placeAddButton
  // has to position it after a change of size or text.
  add_ = new QPushButton(this);
  add_->setObjectName(QStringLiteral("companiesAdd"));
  add_->setCursor(Qt::PointingHandCursor);
  connect(add_, &QPushButton::clicked, this, &ManageCompaniesScreen::addCompany);

  // The one link from the state to the page. It goes to scheduleRebuild, not to rebuild, so cards
  // are not replaced in the middle of a click.
  connect(&state_, &AppProvider::changed, this, &ManageCompaniesScreen::scheduleRebuild);
  // Draws what the state already holds, so the page has content before the companies are loaded
  // again.
  rebuild();
  // The list is read again once the first frame stands; its notice rebuilds the page.
  QPointer<ManageCompaniesScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    try {
      self->state_.loadBusinesses();
    } catch (const std::exception& error) {
      // A failed load is logged, and the page goes on showing the companies it has.
      debugLog(QStringLiteral("Error loading companies: "), error);
    }
  });
}

// Gives the open add or edit dialog, or null when there is none.
CompanyDialog* ManageCompaniesScreen::dialog() const { return dialog_.data(); }

void ManageCompaniesScreen::scheduleRebuild() {
  // Queued: a card's own button may be the one whose action changed the state.
  if (rebuildPending_) return;
  // Several change signals in a row end in one rebuild, because further calls return while this
  // flag is set.
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before rebuilding, so that a change signalled during the rebuild queues another
    // round instead of being lost.
    rebuildPending_ = false;
    rebuild();
  });
}

// Refreshes the summary, throws away the old cards and makes new ones, then updates the add
// button. It may run any number of times and relies on nothing from the previous round but the
// fixed widgets.
void ManageCompaniesScreen::rebuild() {
  const std::vector<Business>& companies = state_.businesses();
  const int n = static_cast<int>(companies.size());
  const QColor colour = companyLimitColour(n);
  // Once full, the counter, the slots text and the add button change their look together.
  const bool full = n >= kCompanyLimit;
  const QString ownerNumber = companiesOwnerNumber(state_);

  counter_->setText(QStringLiteral("%1 / %2").arg(n).arg(kCompanyLimit));
  const QColor counterColour = full ? theme::kDanger : theme::kPrimary;
  counter_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 11px; padding: 2px 10px;"
                                         " font-weight: 800;")
                              .arg(theme::tint(counterColour, 0.12).name(), counterColour.name()));
  counter_->setProperty("full", full);
  owner_->setText(QStringLiteral("Owner Account Mobile: +91 ") + ownerNumber);
  // A progress bar ignores a value outside its range, so 6 companies would leave it at its old
  // level. Capped at 5, it shows full.
  bar_->setValue(std::min(n, kCompanyLimit));
  bar_->setProperty("fillColour", colour.name());
  bar_->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                     "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                          .arg(theme::kBorder.name(), colour.name()));
  const std::optional<Business>& current = state_.currentBusiness();
  activeLine_->setText(QStringLiteral("Active for Billing: ") + (current ? current->name : QStringLiteral("None")));
  // With 2 companies this reads "3 slots available"; a list above the limit shows 0, not a
  // negative number.
  slots_->setText(QStringLiteral("%1 slots available").arg(std::max(0, kCompanyLimit - n)));
  slots_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;")
                            .arg(full ? theme::kDanger.name() : theme::kMutedText.name()));

  // takeAt(0) hands over the first item and returns null when the layout is empty, which ends the
  // loop.
  while (QLayoutItem* item = list_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Deletion waits for the event loop, so the card is hidden now to keep it from showing among
      // the new ones. Deleting it at once could destroy a button whose click is still being
      // handled.
      w->hide();
      w->deleteLater();
    }
    // The layout item is separate from its widget, and takeAt passed its ownership to this loop.
    delete item;
  }
  if (companies.empty()) {
    auto* empty = new QFrame;
    empty->setObjectName(QStringLiteral("companiesEmpty"));
    theme::setRole(empty, "card");
    auto* lines = new QVBoxLayout(empty);
    lines->setContentsMargins(20, 30, 20, 30);
    auto* icon = new QLabel;
    icon->setPixmap(symbolPixmap(Symbol::company, theme::kMutedText, 40, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    auto* first = plain(QStringLiteral("No companies found"), "companiesEmptyTitle");
    first->setAlignment(Qt::AlignCenter);
    first->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px;"));
    auto* second = plain(QStringLiteral("Click \"+ Add Company\" below to add your first company."), "companiesEmptyText");
    second->setAlignment(Qt::AlignCenter);
    theme::setRole(second, "muted");
    lines->addWidget(icon);
    lines->addWidget(first);
    lines->addWidget(second);
    list_->addWidget(empty);
  }
  for (const Business& company : companies) {
    // The test of company.id matters: two absent ids compare equal, and a record without one would
    // be marked active beside a current company that also lacks it.
    const bool active = current && company.id && current->id == company.id;
    // The delete button is offered only when there is more than one company and this is not the
    // active one, the same rule confirmDelete checks.
    list_->addWidget(buildCard(company, n > 1 && !active, active, ownerNumber));
  }

  add_->setText(addCompanyButtonText(n));
  add_->setIcon(symbolIcon(full ? Symbol::lock : Symbol::plus, Qt::white, 18));
  add_->setProperty("full", full);
  add_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 22px;"
                                     " padding: 0 20px; font-weight: 800; }")
                          .arg(full ? QColor("#94A3B8").name() : theme::kPrimary.name()));
  // The text may have changed length, for example to "Max 5 Limit Reached", so the button is
  // measured and placed anew.
  add_->adjustSize();
  placeAddButton();
}

// Makes the card of one company. The button handlers keep their own copy of the record, because
// the list behind the reference can be reloaded while the card is still on screen.
QWidget* ManageCompaniesScreen::buildCard(const Business& company, bool deletable, bool active,
                                          const QString& ownerNumber) {
  auto* card = new QFrame;
  // The id makes the name unique, as in companyCard_7; a record without id uses 0.
  card->setObjectName(QStringLiteral("companyCard_%1").arg(company.id.value_or(0)));
  card->setProperty("active", active);
  card->setProperty("companyName", company.name);
  const QColor accent = active ? theme::kSuccess : theme::kBorder;
  // The selector names this one card, so its border and background are not inherited by the labels
  // inside, which are frames too. The first arg call fills %1 and %2, and the two after it fill %3
  // and %4.
  card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: %3px solid %4; border-radius: 14px; }")
                          .arg(card->objectName(), active ? theme::tint(theme::kSuccess, 0.05).name() : QStringLiteral("white"))
                          .arg(active ? 2 : 1)
                          .arg(accent.name()));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(8);

  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  const QString trimmed = company.name.trimmed();
  // Shows the first letter of the name as a capital: "  acme" gives "A". A blank name gives "C",
  // so the circle is not left empty.
  auto* badge = plain(trimmed.isEmpty() ? QStringLiteral("C") : trimmed.left(1).toUpper(), "cardBadge");
  badge->setFixedSize(40, 40);
  badge->setAlignment(Qt::AlignCenter);
  const QColor badgeColour = active ? theme::kSuccess : theme::kPrimary;
  badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 20px; font-weight: 800; font-size: 17px;")
                           .arg(theme::tint(badgeColour, 0.15).name(), badgeColour.name()));
  auto* nameColumn = new QVBoxLayout;
  nameColumn->setSpacing(3);
  auto* name = plain(QString(), "cardName");
  // Set as a font, not a style sheet, so the elision below measures what is drawn.
  QFont nameFont = name->font();
  nameFont.setPixelSize(15);
  nameFont.setWeight(QFont::ExtraBold);
  name->setFont(nameFont);
  // The name's own width is ignored in the layout, so a long one cannot push the status chip out.
  // The text is cut to the page width less 240, held between 120 and 520: a width of 600 gives
  // 360, 300 gives 120 and 1000 gives 520.
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Room beside the badge and the status chip.
  name->setText(QFontMetrics(nameFont).elidedText(company.name, Qt::ElideRight, std::clamp(width() - 240, 120, 520)));
  // The whole name stays readable here when the label shows a shortened one.
  name->setToolTip(company.name);
  auto* tags = new QHBoxLayout;
  tags->setSpacing(6);
  tags->addWidget(chip(QStringLiteral("Prefix: ") + company.invoicePrefix, theme::kPrimary, "cardPrefix"));
  auto* stateLabel = plain(company.state, "cardState");
  theme::setRole(stateLabel, "muted");
  tags->addWidget(stateLabel);
  tags->addStretch(1);
  nameColumn->addWidget(name);
  nameColumn->addLayout(tags);
  auto* status = chip(active ? QStringLiteral("✓ ACTIVE") : QStringLiteral("○ INACTIVE"),
                      active ? theme::kSuccess : theme::kMutedText, "cardStatus");
  head->addWidget(badge);
  head->addLayout(nameColumn, 1);
  head->addWidget(status, 0, Qt::AlignTop);
  column->addLayout(head);

  // A company without a phone of its own shows the owner number.
  auto* phone = plain(company.phone.isEmpty() ? ownerNumber : company.phone, "cardPhone");
  column->addWidget(phone);
  const QString gstin = company.gstin.value_or(QString()).trimmed();
  auto* gst = plain(gstin.isEmpty() ? QStringLiteral("GST: Not Provided") : QStringLiteral("GST: ") + gstin, "cardGst");
  if (gstin.isEmpty()) theme::setRole(gst, "muted");
  column->addWidget(gst);
  const QString address = company.address.value_or(QString()).trimmed();
  // A missing or blank address leaves out the row, whereas a missing GSTIN is stated on the card.
  if (!address.isEmpty()) {
    // The address wraps but is held to about two lines: with a line spacing of 16 the label is at
    // most 36 pixels high.
    auto* where = plain(address, "cardAddress");
    where->setWordWrap(true);
    where->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    where->setMaximumHeight(2 * where->fontMetrics().lineSpacing() + 4);
    theme::setRole(where, "muted");
    column->addWidget(where);
  }

  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  auto* primary = new QPushButton(active ? QStringLiteral("Cut Bill") : QStringLiteral("Switch & Bill"));
  primary->setObjectName(QStringLiteral("cardPrimary"));
  theme::setRole(primary, "primary");
  // The main button has two jobs: for the active company it opens the sale editor, for another one
  // it switches to that company first.
  if (active) {
    primary->setIcon(symbolIcon(Symbol::receipt, Qt::white, 16));
    connect(primary, &QPushButton::clicked, this, [this] {
      // The service is optional, and without it the click does nothing.
      if (services_.openSaleEditor) services_.openSaleEditor();
    });
  } else {
    primary->setIcon(symbolIcon(Symbol::switchAccount, Qt::white, 16));
    connect(primary, &QPushButton::clicked, this, [this, company] { switchTo(company); });
  }
  // "&" would be read as a mnemonic marker.
  primary->setText(literalAmpersands(primary->text()));
  auto* edit = new QPushButton(QStringLiteral("Edit"));
  edit->setObjectName(QStringLiteral("cardEdit"));
  theme::setRole(edit, "outline");
  connect(edit, &QPushButton::clicked, this, [this, company] { editCompany(company); });
  actions->addWidget(primary);
  actions->addWidget(edit);
  actions->addStretch(1);
  if (deletable) {
    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("cardDelete"));
    remove->setIcon(symbolIcon(Symbol::trash, theme::kDanger, 18));
    remove->setToolTip(QStringLiteral("Delete Company"));
    theme::setRole(remove, "icon");
    connect(remove, &QToolButton::clicked, this, [this, company] { confirmDelete(company); });
    actions->addWidget(remove);
  }
  column->addLayout(actions);
  return card;
}

// Adjusts what depends on the width. A change of height alone moves the add button but does not
// rebuild the cards, as names are cut by width.
void ManageCompaniesScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A narrow window keeps the sync button as its icon.
  sync_->setText(width() < 560 ? QString() : QStringLiteral("Sync Cloud"));
  // The names are elided to the width.
  if (event->oldSize().width() != width()) scheduleRebuild();
  placeAddButton();
}

// Pins the add button to the lower right corner. In a page of 1000 by 700 a button 220 wide lands
// at 756, 636, which leaves 24 pixels on the right and 20 below.
void ManageCompaniesScreen::placeAddButton() {
  // The 24 extra pixels give the text some air, and 220 is the least width, so short texts do not
  // shrink the button.
  const QSize size(std::max(add_->sizeHint().width() + 24, 220), 44);
  add_->setFixedSize(size);
  add_->move(width() - size.width() - 24, height() - size.height() - 20);
  // Puts the button above the scroll area, which covers the same spot.
  add_->raise();
}

void ManageCompaniesScreen::addCompany() {
  // The button stays clickable when the list is full, and the click is answered with the reason.
  // This check, not the button's look, is what holds the limit here.
  if (static_cast<int>(state_.businesses().size()) >= kCompanyLimit) {
    showMessageBar(this, QString::fromLatin1(kCompanyLimitMessage), MessageKind::Error);
    return;
  }
  if (!state_.canAccess(QStringLiteral("Settings"), QStringLiteral("create"))) {
    showMessageBar(this, accessDeniedMessage(QStringLiteral("Add Company")), MessageKind::Error);
    return;
  }
  // One company dialog is open at a time; an earlier one is closed without saving.
  if (dialog_) dialog_->close();
  // No record is passed, which puts the dialog in its adding mode.
  dialog_ = new CompanyDialog(this, state_, companiesOwnerNumber(state_), std::nullopt, services_.pickFile);
  // The page does not delete the dialog itself; closing it does.
  dialog_->setAttribute(Qt::WA_DeleteOnClose);
  openClosingBeside(dialog_);
}

void ManageCompaniesScreen::editCompany(const Business& company) {
  // The right to edit is asked for before the dialog opens, and CompanyDialog::save asks for it
  // again.
  if (!state_.canAccess(QStringLiteral("Settings"), QStringLiteral("edit"))) {
    showMessageBar(this, accessDeniedMessage(QStringLiteral("Edit Company")), MessageKind::Error);
    return;
  }
  if (dialog_) dialog_->close();
  // Passing the record puts the dialog in its editing mode, filled with the values the card was
  // built from.
  dialog_ = new CompanyDialog(this, state_, companiesOwnerNumber(state_), company, services_.pickFile);
  dialog_->setAttribute(Qt::WA_DeleteOnClose);
  openClosingBeside(dialog_);
}

void ManageCompaniesScreen::switchTo(const Business& company) {
  // A record without id cannot be named to the state, so the click is ignored.
  if (!company.id) return;
  QPointer<ManageCompaniesScreen> self(this);
  try {
    state_.switchBusiness(*company.id);
  } catch (const std::exception& error) {
    // A switch that failed ends here: nothing is pushed to the cloud and no success is reported.
    if (self) showMessageBar(this, QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  state_.pushToCloudNow(false);
  // The page may have gone while the state switched, so it is checked before a notice is shown on
  // it.
  if (self) {
    showMessageBar(this, QStringLiteral("Switched active billing company to \"%1\"").arg(company.name),
                   MessageKind::Success, 2000);
  }
}

void ManageCompaniesScreen::confirmDelete(const Business& company) {
  // The active company and a sole listed one are never offered for deletion.
  const auto& current = state_.currentBusiness();
  // Repeats the rule of the delete button, because the active company or the number of companies
  // may have changed since the card was drawn.
  if (!company.id || state_.businesses().size() < 2 || (current && current->id == company.id)) return;
  if (!state_.canAccess(QStringLiteral("Settings"), QStringLiteral("delete"))) {
    showMessageBar(this, accessDeniedMessage(QStringLiteral("Delete Company")), MessageKind::Error);
    return;
  }
  QPointer<ManageCompaniesScreen> self(this);
  const bool confirmed = ConfirmationDialog::askClosingBeside(
      this, QStringLiteral("Delete Company?"),
      QStringLiteral("Are you sure you want to delete \"%1\"? This action cannot be undone.").arg(company.name),
      Symbol::info, theme::kDanger, QStringLiteral("Delete"));
  // The order matters: the PIN is asked for only after a yes and only while the page exists. The
  // page is checked a second time because it may be closed while the PIN prompt is open.
  if (!confirmed || !self || !requirePin(this, state_, PinAction::deleteCompany) || !self) return;
  deleteCompany(company);
}

void ManageCompaniesScreen::deleteCompany(const Business& company) {
  const auto& current = state_.currentBusiness();
  // Checked once more, since another company may have become active, or the list may have shrunk,
  // while the two prompts were open.
  if (!company.id || state_.businesses().size() < 2 || (current && current->id == company.id)) return;
  QPointer<ManageCompaniesScreen> self(this);
  try {
    // Answered once the company's books are gone, which may be after this returns.
    state_.deleteBusiness(*company.id, [self, name = company.name](const std::optional<QString>& failure) {
      // The answer can arrive after the page was closed, and there is then nowhere to show it.
      if (!self) return;
      if (failure) {
        // A failure carries its own text; an answer without one means the company is gone.
        showMessageBar(self, *failure, MessageKind::Error);
      } else {
        showMessageBar(self, QStringLiteral("Company \"%1\" removed.").arg(name), MessageKind::Success);
      }
    });
  } catch (const std::exception& error) {
    // Covers a deletion refused by an exception, as opposed to a failure handed to the callback
    // above.
    if (self) showMessageBar(this, QString::fromUtf8(error.what()), MessageKind::Error);
  }
}

void ManageCompaniesScreen::syncWithCloud(bool report) {
  // This first notice stays for one second, so it makes way for the result.
  if (report) showMessageBar(this, QStringLiteral("Syncing companies and data with Cloud..."), MessageKind::Info, 1000);
  QPointer<ManageCompaniesScreen> self(this);
  state_.syncWithCloud([self, report](const RowMap& result) {
    // A silent sync ends here whatever its result was.
    if (!self || !report) return;
    const auto success = result.find("success");
    // Success needs an entry that is present, is a boolean and is true. A missing entry or the
    // text "true" counts as a failure, and the type is tested before the value is read.
    const bool ok = success != result.end() && success->is_boolean() && success->get<bool>();
    const QString message = map_read::textForm(result, "message").value_or(QString());
    showMessageBar(self, message.isEmpty() ? QStringLiteral("Cloud sync completed.") : message,
                   ok ? MessageKind::Success : MessageKind::Error);
  });
}

}  // namespace zelk

#include "moc_manage_companies_screen.cpp"
