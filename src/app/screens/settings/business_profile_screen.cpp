/*
 * Swaps one frame of widgets for another as the window width and the chosen category change.
 * chooseLayout picks the wide view, the narrow hub or a narrow category page; rebuild deletes the
 * current frame and has the matching builder make a new one. The pages share one SettingsSession
 * owned by the screen, so they must be gone before it is. Refusals, profile editing and sign-out
 * first try a hook in services_ and fall back to a dialog or a message. Clicks that replace the
 * frame are queued, because they come from buttons inside it.
 */
#include "screens/settings/business_profile_screen.h"

#include "providers/app_provider.h"
#include "screens/settings/business_profile_dialog.h"
#include "screens/settings/general_settings_page.h"
#include "screens/settings/help_support_dialog.h"
#include "screens/settings/item_settings_page.h"
#include "screens/settings/message_settings_page.h"
#include "screens/settings/other_category_pages.h"
#include "screens/settings/party_settings_page.h"
#include "screens/settings/print_settings_page.h"
#include "screens/settings/settings_categories.h"
#include "screens/settings/settings_session.h"
#include "screens/settings/taxes_gst_settings_page.h"
#include "screens/settings/transaction_settings_page.h"
#include "utils/responsive.h"
#include "widgets/card.h"
#include "widgets/click_beside.h"
#include "widgets/message_bar.h"
#include "widgets/plain_label.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"
#include "widgets/unavailable_page.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {
namespace {

constexpr int kColumnWidth = 270;

QFrame* line(const QColor& color) {
  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(color.name()));
  return divider;
}

}  // namespace

// The session's signals are connected before load(), so a refusal or failure signalled while
// loading already reaches deny or the message bar. rebuild() comes last because the pages it makes
// read the loaded session.
BusinessProfileScreen::BusinessProfileScreen(AppProvider& state, std::optional<QString> initialCategory,
                                             std::function<void()> onBack, SettingsServices services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      onBack_(std::move(onBack)),
      services_(std::move(services)),
      session_(std::make_unique<SettingsSession>(state)) {
  setObjectName(QStringLiteral("businessProfileScreen"));
  setFocusPolicy(Qt::StrongFocus);
  theme::setRole(this, "page");
  if (initialCategory && !initialCategory->isEmpty()) {
    selected_ = *initialCategory;
    showCategoryPage_ = true;
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  connect(session_.get(), &SettingsSession::accessDenied, this, &BusinessProfileScreen::deny);
  connect(session_.get(), &SettingsSession::writeFailed, this,
          [this](const QString& message) { showMessageBar(this, message, MessageKind::Error); });
  connect(&state_, &AppProvider::changed, this, &BusinessProfileScreen::showCompany);
  session_->load();
  layout_ = chooseLayout();
  rebuild();
}

// Members are destroyed before the QWidget base deletes its children, so without this body
// session_ would be freed while the pages still refer to it. Deleting the direct child widgets
// takes everything nested in them along.
BusinessProfileScreen::~BusinessProfileScreen() {
  // The pages hold the session; they go first, frames waiting for deletion too.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// The width is asked first, so showCategoryPage_ counts only below the desktop width. Widening
// leaves the flag alone, and a window that goes wide and then narrow again returns to the same hub
// or category page.
BusinessProfileScreen::Layout BusinessProfileScreen::chooseLayout() const {
  if (Responsive::isDesktop(this)) return Layout::desktop;
  return showCategoryPage_ ? Layout::categoryPage : Layout::hub;
}

// layout_ must be set before a builder runs, since buildCategoryContent reads it to tell the
// message and print pages whether they stand in the wide view. The frame is made anew even when
// the layout stays the same, as after choosing another category.
void BusinessProfileScreen::rebuild() {
  layout_ = chooseLayout();
  // Every caller runs outside the old frame's own handlers (taps are queued), so it can go now.
  delete frame_;
  // These pointed into the deleted frame. Of the three builders only buildHub makes the company
  // labels; after the other two they stay null, and showCompany then returns without touching
  // them.
  frame_ = nullptr;
  companyName_ = nullptr;
  companyPhone_ = nullptr;
  page_ = nullptr;
  switch (layout_) {
    case Layout::desktop: frame_ = buildDesktop(); break;
    case Layout::hub: frame_ = buildHub(); break;
    case Layout::categoryPage: frame_ = buildCategoryPage(); break;
  }
  this->layout()->addWidget(frame_);
  showCompany();
}

// Resizing within one layout leaves the frame to its own layouts. A rebuild on each event would
// construct the page again and again and lose its scroll position.
void BusinessProfileScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (chooseLayout() != layout_) rebuild();
}

void BusinessProfileScreen::keyPressEvent(QKeyEvent* event) {
  // Escape is this desktop's back action: it never leaves a narrow category page's screen.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
    // Both branches return with the key event still accepted, so it does not travel on to the
    // parent; on the hub this holds even when no onBack_ was given. In the wide view the key falls
    // through to QWidget, which passes it on.
    if (layout_ == Layout::categoryPage) {
      backToCategories();
      return;
    }
    if (layout_ == Layout::hub) {
      if (onBack_) onBack_();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

// The signal follows the rebuild, so a receiver that asks for categoryPage() or selectedCategory()
// gets the new state. Choosing the category that is already selected builds its page afresh but
// emits nothing.
void BusinessProfileScreen::selectCategory(const QString& name) {
  const bool other = name != selected_;
  selected_ = name;
  rebuild();
  if (other) emit categoryShown(name);
}

// Unlike selectCategory this raises the flag that makes chooseLayout pick the category page on a
// narrow window. selected_ starts as GENERAL, so tapping GENERAL on a fresh hub opens its page
// without emitting categoryShown, while tapping a different row emits it.
void BusinessProfileScreen::openCategory(const QString& name) {
  const bool other = name != selected_;
  selected_ = name;
  showCategoryPage_ = true;
  rebuild();
  if (other) emit categoryShown(name);
}

// selected_ is kept, so widening the window from the hub shows the category opened last. No signal
// is sent, since the selection has not changed.
void BusinessProfileScreen::backToCategories() {
  showCategoryPage_ = false;
  rebuild();
}

// Refusals signalled by the session and those the General page reports through its deny hook both
// end here, so they look the same to the user.
void BusinessProfileScreen::deny(const QString& action) {
  if (services_.deny) services_.deny(action);
  else showMessageBar(this, accessDeniedMessage(action), MessageKind::Blocking);
}

// `open` stays empty when there is no databaseOpen hook, which keeps "not known" apart from
// "closed" for the dialog. The dialog deletes itself on closing, so no pointer to it is kept.
void BusinessProfileScreen::showHelp() {
  std::optional<bool> open;
  if (services_.databaseOpen) open = services_.databaseOpen();
  auto* dialog = new HelpSupportDialog(this, open);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  openClosingBeside(dialog);
}

// The company is read at the time of the click. When there is none, the fallback dialog opens as
// the form for a new firm.
void BusinessProfileScreen::editCompanyProfile() {
  if (services_.editProfile) services_.editProfile(this, state_.currentBusiness());
  else showBusinessProfileDialog(this, state_, state_.currentBusiness());
}

void BusinessProfileScreen::logOut() {
  if (services_.signOut) {
    services_.signOut();
    return;
  }
  showMessageBar(this, QStringLiteral("Signing out is not available here."), MessageKind::Info);
}

// buildHub makes both labels together, so testing the name label covers the phone label too. A
// missing company is treated like an empty name and an empty phone: the fixed texts appear. The
// tooltip carries the whole name because the label may cut it.
void BusinessProfileScreen::showCompany() {
  if (!companyName_) return;
  const auto& company = state_.currentBusiness();
  const QString name = company && !company->name.isEmpty() ? company->name : QStringLiteral("My Business Name");
  companyName_->setToolTip(name);
  companyName_->setText(name);
  companyPhone_->setText(company && !company->phone.isEmpty() ? company->phone : QStringLiteral("Tap below to configure"));
}

// The scroll area takes ownership of `content`. The content follows the width of the viewport, and
// with the horizontal bar off a page that cannot shrink to that width would be cut at the side.
QScrollArea* BusinessProfileScreen::scrolling(QWidget* content) {
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("settings:scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  return scroll;
}

// The page gets a copy of the services whose deny leads back to this screen, so it is served
// whether or not the shell supplied a hook of its own. The wide-view flag given to the message and
// print pages is fixed at construction; that holds because a change of layout rebuilds them. A
// name without a page here gets an UnavailablePage under its title.
QWidget* BusinessProfileScreen::buildCategoryContent(const QString& name) {
  SettingsServices services = services_;
  services.deny = [this](const QString& action) { deny(action); };
  switch (categoryPageOf(name)) {
    case CategoryPage::general: return new GeneralSettingsPage(*session_, services);
    case CategoryPage::transaction: return new TransactionSettingsPage(*session_);
    case CategoryPage::taxes: return new TaxesGstSettingsPage(*session_);
    case CategoryPage::message: return new MessageSettingsPage(*session_, layout_ == Layout::desktop);
    case CategoryPage::party: return new PartySettingsPage(*session_);
    case CategoryPage::reminders: return new ServiceRemindersPage(*session_);
    case CategoryPage::accounting: return new AccountingPage(*session_);
    case CategoryPage::multiCurrency: return new MultiCurrencyPage(*session_);
    case CategoryPage::print: return new PrintSettingsPage(*session_, layout_ == Layout::desktop);
    case CategoryPage::item: return new ItemSettingsPage(*session_);
    default: return new UnavailablePage(categoryTitle(name));
  }
}

// `back` is copied into the queued call, so it outlives the button. With `this` as its context the
// call is dropped if the screen is deleted before it runs. Help is connected directly, since
// showHelp leaves the frame alone.
QWidget* BusinessProfileScreen::buildAppBar(const QString& title, const QString& backTip, std::function<void()> back) {
  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  bar->setFixedHeight(54);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 0, 8, 0);
  auto* backButton = symbolButton(Symbol::arrowLeft, backTip, QStringLiteral("settings:back"));
  // Queued: going back rebuilds the frame, which deletes this button.
  connect(backButton, &QToolButton::clicked, this, [this, back = std::move(back)] { QTimer::singleShot(0, this, back); });
  row->addWidget(backButton);
  auto* label = new QLabel(title);
  label->setObjectName(QStringLiteral("settings:title"));
  theme::setRole(label, "heading");
  row->addWidget(label, 1);
  auto* help = symbolButton(Symbol::help, QStringLiteral("Help & Support"), QStringLiteral("settings:help"));
  connect(help, &QToolButton::clicked, this, &BusinessProfileScreen::showHelp);
  row->addWidget(help);
  return bar;
}

QWidget* BusinessProfileScreen::buildDesktop() {
  auto* frame = new QWidget;
  frame->setObjectName(QStringLiteral("settings:desktop"));
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* column = new QFrame;
  column->setObjectName(QStringLiteral("settings:column"));
  column->setFixedWidth(kColumnWidth);
  // The colon of the object name is escaped because a bare one would start a pseudo-state such as
  // :hover. Naming the object also keeps the background off the other frames and labels inside the
  // column.
  column->setStyleSheet(QStringLiteral("QFrame#settings\\:column { background: %1; }").arg(theme::kSidebar.name()));
  auto* list = new QVBoxLayout(column);
  list->setContentsMargins(12, 16, 12, 16);
  list->setSpacing(4);
  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  auto* hubTitle = new QLabel(QStringLiteral("Settings Hub"));
  hubTitle->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: 700;"));
  auto* count = new QLabel(QString::number(settingsCategories().size()) + QStringLiteral(" Categories Configured"));
  count->setObjectName(QStringLiteral("settings:categoryCount"));
  count->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme::kSidebarText.name()));
  titles->addWidget(hubTitle);
  titles->addWidget(count);
  head->addLayout(titles, 1);
  auto* mark = new QLabel;
  mark->setPixmap(symbolPixmap(Symbol::gear, theme::kAccent, 20, devicePixelRatioF()));
  head->addWidget(mark);
  list->addLayout(head);
  list->addSpacing(10);
  for (const SettingsCategory& category : settingsCategories()) {
    // The highlight is settled while building: icon colour, style and chevron all depend on it.
    // Moving it to another row therefore takes a rebuild, not just a new selected_.
    const bool current = category.name == selected_;
    auto* button = new QPushButton(symbolIcon(category.symbol, current ? theme::kAccent : theme::kSidebarText, 18),
                                   QStringLiteral("  ") + literalAmpersands(category.name));
    button->setObjectName(QStringLiteral("settings:category:") + category.name);
    button->setProperty("selected", current);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        current ? QStringLiteral("QPushButton { text-align: left; padding: 9px 10px; color: white; font-weight: 700;"
                                 " background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(theme::kSidebarHover.name(), theme::rgba(theme::kAccent, 0.6))
                : QStringLiteral("QPushButton { text-align: left; padding: 9px 10px; color: %1; background: transparent;"
                                 " border: 1px solid transparent; border-radius: 8px; }"
                                 " QPushButton:hover { background: %2; }")
                      .arg(theme::kSidebarText.name(), theme::kSidebarHover.name()));
    if (current) {
      // The layout sits on the button itself, and its stretch pushes the chevron to the right end.
      // The button paints its own text, which takes no part in this layout.
      auto* chevronRow = new QHBoxLayout(button);
      chevronRow->setContentsMargins(0, 0, 8, 0);
      chevronRow->addStretch(1);
      auto* chevron = new QLabel;
      chevron->setPixmap(symbolPixmap(Symbol::chevronRight, theme::kAccent, 16, devicePixelRatioF()));
      chevronRow->addWidget(chevron);
    }
    const QString name = category.name;
    // Queued: choosing rebuilds the frame, which deletes this button.
    connect(button, &QPushButton::clicked, this, [this, name] {
      QTimer::singleShot(0, this, [this, name] { selectCategory(name); });
    });
    list->addWidget(button);
  }
  list->addStretch(1);
  row->addWidget(column);

  auto* right = new QWidget;
  auto* rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  rightColumn->setSpacing(0);
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("settings:topBar"));
  bar->setStyleSheet(QStringLiteral("QFrame#settings\\:topBar { background: white; }"));
  bar->setFixedHeight(58);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(20, 0, 16, 0);
  auto* title = new QLabel(QStringLiteral("Company Settings"));
  title->setObjectName(QStringLiteral("settings:title"));
  theme::setRole(title, "heading");
  barRow->addWidget(title, 1);
  // In button text "&&" shows as one ampersand; a single one would mark the next character as a
  // shortcut.
  auto* help = new QPushButton(symbolIcon(Symbol::help, theme::kInfo, 16), QStringLiteral("Help && Support (ZelkBooks)"));
  help->setObjectName(QStringLiteral("settings:help"));
  help->setFlat(true);
  help->setCursor(Qt::PointingHandCursor);
  help->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-weight: 600; }").arg(theme::kInfo.name()));
  connect(help, &QPushButton::clicked, this, &BusinessProfileScreen::showHelp);
  barRow->addWidget(help);
  auto* edit = new QPushButton(symbolIcon(Symbol::company, Qt::white, 16), QStringLiteral("Edit Company Profile"));
  edit->setObjectName(QStringLiteral("settings:editProfile"));
  theme::setRole(edit, "primary");
  connect(edit, &QPushButton::clicked, this, &BusinessProfileScreen::editCompanyProfile);
  barRow->addWidget(edit);
  rightColumn->addWidget(bar);
  rightColumn->addWidget(line(theme::kBorder));
  page_ = buildCategoryContent(selected_);
  rightColumn->addWidget(scrolling(page_), 1);
  row->addWidget(right, 1);
  return frame;
}

QWidget* BusinessProfileScreen::buildHub() {
  auto* frame = new QWidget;
  frame->setObjectName(QStringLiteral("settings:hub"));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildAppBar(QStringLiteral("Business Profile & Settings"), QStringLiteral("Back to Menu"), [this] {
    if (onBack_) onBack_();
  }));

  auto* content = new QWidget;
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(14, 14, 14, 14);
  list->setSpacing(10);
  auto* companyCard = new Card(nullptr, 14);
  companyCard->setObjectName(QStringLiteral("settings:companyCard"));
  auto* companyRow = new QHBoxLayout;
  auto* mark = new QLabel;
  mark->setPixmap(symbolPixmap(Symbol::company, theme::kPrimary, 30, devicePixelRatioF()));
  companyRow->addWidget(mark);
  auto* lines = new QVBoxLayout;
  companyName_ = new QLabel;
  companyName_->setObjectName(QStringLiteral("settings:companyName"));
  companyName_->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
  // Ignored keeps the width of the text out of the layout's reckoning, so a long company name is
  // cut instead of pushing the card wider than the window.
  companyName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  companyPhone_ = new QLabel;
  companyPhone_->setObjectName(QStringLiteral("settings:companyPhone"));
  theme::setRole(companyPhone_, "muted");
  lines->addWidget(companyName_);
  lines->addWidget(companyPhone_);
  companyRow->addLayout(lines, 1);
  auto* edit = new QPushButton(QStringLiteral("Edit"));
  edit->setObjectName(QStringLiteral("settings:editProfile"));
  theme::setRole(edit, "outline");
  connect(edit, &QPushButton::clicked, this, &BusinessProfileScreen::editCompanyProfile);
  companyRow->addWidget(edit);
  companyCard->body()->addLayout(companyRow);
  list->addWidget(companyCard);

  auto* heading = new QLabel(QStringLiteral("CONFIGURATION CATEGORIES"));
  theme::setRole(heading, "caption");
  list->addWidget(heading);
  auto* categories = new Card(nullptr, 4);
  categories->body()->setSpacing(0);
  bool first = true;
  for (const SettingsCategory& category : settingsCategories()) {
    // The divider goes above a row and is left out for the first, so ten categories get nine lines
    // and none at the card's edges.
    if (!first) categories->body()->addWidget(line(theme::kBorder));
    first = false;
    auto* button = new QPushButton(symbolIcon(category.symbol, theme::kPrimary, 18),
                                   QStringLiteral("  ") + literalAmpersands(category.name));
    button->setObjectName(QStringLiteral("settings:category:") + category.name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 12px 10px; border: none;"
                                         " background: transparent; color: %1; font-weight: 600; }"
                                         " QPushButton:hover { background: %2; }")
                              .arg(theme::kText.name(), theme::kBackground.name()));
    auto* chevronRow = new QHBoxLayout(button);
    chevronRow->setContentsMargins(0, 0, 8, 0);
    chevronRow->addStretch(1);
    auto* chevron = new QLabel;
    chevron->setPixmap(symbolPixmap(Symbol::chevronRight, theme::kMutedText, 16, devicePixelRatioF()));
    chevronRow->addWidget(chevron);
    const QString name = category.name;
    connect(button, &QPushButton::clicked, this, [this, name] {
      QTimer::singleShot(0, this, [this, name] { openCategory(name); });
    });
    categories->body()->addWidget(button);
  }
  list->addWidget(categories);
  auto* logout = new QPushButton(symbolIcon(Symbol::logout, Qt::white, 16), QStringLiteral("Log Out Account"));
  logout->setObjectName(QStringLiteral("settings:logout"));
  theme::setRole(logout, "danger");
  logout->setMinimumHeight(40);
  // Queued so that the click has been fully handled before signing out starts. A signOut hook that
  // tears down this screen then does not delete the button in the middle of its own signal.
  connect(logout, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { logOut(); }); });
  list->addWidget(logout);
  list->addStretch(1);
  column->addWidget(scrolling(content), 1);
  return frame;
}

QWidget* BusinessProfileScreen::buildCategoryPage() {
  auto* frame = new QWidget;
  frame->setObjectName(QStringLiteral("settings:categoryPage"));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  page_ = buildCategoryContent(selected_);
  // The bar is placed outside the scroll area, which keeps the back button in reach on a long
  // page.
  column->addWidget(
      buildAppBar(categoryTitle(selected_), QStringLiteral("Back to Categories"), [this] { backToCategories(); }));
  column->addWidget(scrolling(page_), 1);
  return frame;
}

}  // namespace zelk

#include "moc_business_profile_screen.cpp"
