/*
 * Turns the shell's state into a menu in two steps: one function lists sections of plain row
 * values with their actions, and the page then builds widgets from them. Nothing is updated in
 * place: a change signal from the shell state or the app provider leads to a full rebuild that
 * replaces the old widgets. Which groups are open is therefore kept in `ShellState`, not in the
 * widgets. Taps take the reverse path, from a button through a deferred call to the row's action,
 * which calls the shell or its state. The account card, version box and footer are built directly
 * by the page, after the listed sections.
 */
#include "screens/shell/menu_page.h"

#include "core/utils/product_info.h"
#include "providers/app_provider.h"
#include "screens/shell/mobile_frame.h"
#include "screens/shell/shell_screen.h"
#include "services/update_service.h"
#include "utils/responsive.h"
#include "widgets/badge.h"
#include "widgets/theme.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zelk {

// The business's phone wins over the user's, and one made only of spaces counts as missing. With a
// business phone of "  " and a user phone of " 555 " the result is "555". With no user either, the
// result is empty and the Sync & Share row gets no subtitle.
QString menuSyncPhone(const AppProvider& state) {
  const auto& business = state.currentBusiness();
  if (business && !business->phone.trimmed().isEmpty()) return business->phone.trimmed();
  return state.currentUser() ? state.currentUser()->phone.trimmed() : QString();
}

// The returned actions keep a reference to `shell` but copies of the callbacks in `c`. So `shell`
// must outlive the rows, while `c` need only last for this call. The rows are a snapshot: titles,
// tags and open groups stay as they were read here until the list is built again.
std::vector<MenuSection> buildMenuSections(ShellState& shell, const MenuContext& c) {
  using Kind = MenuRow::Kind;
  auto tr = c.tr;
  // The outer lambda reads `c` by reference and is used only inside this function. The inner one
  // it returns holds its own copy of `push` and the title, so it can run after `c` is gone. The
  // later helpers follow the same pattern.
  auto push = [&c](const char* title) { return [push = c.push, t = QString::fromUtf8(title)] { push(t); }; };
  auto page = [&shell](int index) { return [&shell, index] { shell.setSelectedIndex(index); }; };
  auto row = [](QString title, Symbol symbol, QColor color, std::function<void()> act, QString subtitle = {},
                QString tag = {}) {
    // The values are matched to the fields of `MenuRow` by position, here and in `expandable`, so
    // a field added or moved in that struct must be followed in both places.
    return MenuRow{Kind::Row, std::move(title), std::move(subtitle), std::move(tag), symbol, color, false, std::move(act)};
  };
  auto sub = [](QString label, std::function<void()> act) {
    // The fields not set here keep the defaults of `MenuRow`; `buildSubRow` reads just the title
    // and the action.
    MenuRow r;
    r.kind = Kind::SubRow;
    r.title = std::move(label);
    r.act = std::move(act);
    return r;
  };
  // An expandable row and, while it is open, its sub-rows.
  auto expandable = [&shell](std::vector<MenuRow>& rows, QString title, Symbol symbol, QColor color,
                             ShellState::MenuExpander which, std::vector<MenuRow> subs) {
    // The row's own action is the toggle. It changes only `ShellState`, and the sub-rows show up
    // or vanish when the list is next built.
    MenuRow head{Kind::Expandable, std::move(title), {}, {}, symbol, color, shell.isMenuExpanded(which),
                 [&shell, which] { shell.toggleMenu(which); }};
    // Read before `head` is moved away on the next line. The caller builds the sub-rows in either
    // case, and they are dropped when the group is closed.
    const bool open = head.open;
    rows.push_back(std::move(head));
    if (open)
      for (auto& s : subs) rows.push_back(std::move(s));
  };
  // The tab is named by fixed text rather than by the translated label, so the language in use
  // does not alter what the shell is asked for. Rewording a label is harmless, while rewording a
  // tab string changes the request itself.
  auto salesTab = [&shell](const char* tab) { return [&shell, t = QString::fromUtf8(tab)] { shell.showSalesTab(t); }; };
  auto purchasesTab = [&shell](const char* tab) {
    return [&shell, t = QString::fromUtf8(tab)] { shell.showPurchasesTab(t); };
  };
  auto cashTab = [&shell](const char* tab) { return [&shell, t = QString::fromUtf8(tab)] { shell.showCashBankTab(t); }; };
  auto syncTab = [&shell](const char* tab) { return [&shell, t = QString::fromUtf8(tab)] { shell.showSyncTab(t); }; };
  auto utility = [&c](const char* key) { return [run = c.runUtility, k = QString::fromLatin1(key)] { run(k); }; };
  // Wide windows show the page inside the desktop frame; narrow ones open it over the shell.
  auto wideOrPush = [&shell, &c](int index, const char* title) {
    // `isWide` is called at the tap, not while the list is built, so a window resized since then
    // still gets the right kind of page.
    return [&shell, isWide = c.isWide, push = c.push, index, t = QString::fromUtf8(title)] {
      if (isWide()) {
        shell.setSelectedIndex(index);
      } else {
        push(t);
      }
    };
  };

  std::vector<MenuSection> sections;

  // Sections with expandable rows are filled step by step, because the number of rows depends on
  // what is open: the sale group adds one row when closed and eight when open. Sections of a fixed
  // size are written as one initializer.
  MenuSection business{tr(QStringLiteral("my_business")), {}};
  expandable(business.rows, tr(QStringLiteral("sale")), Symbol::receipt, theme::kSuccess, ShellState::MenuSales,
             {sub(tr(QStringLiteral("sales_invoices")), salesTab("Sale Invoices")),
              sub(tr(QStringLiteral("estimate_quotation")), salesTab("Estimate / Quotation")),
              sub(tr(QStringLiteral("payment_in")), salesTab("Payment-In")),
              sub(tr(QStringLiteral("sale_order")), salesTab("Sale Order")),
              sub(tr(QStringLiteral("delivery_challan")), salesTab("Delivery Challan")),
              sub(tr(QStringLiteral("credit_note")), salesTab("Sale Return / Credit Note")),
              sub(QStringLiteral("ZelkBooks POS"), salesTab("ZelkBooks POS"))});
  expandable(business.rows, tr(QStringLiteral("purchase")), Symbol::cart, theme::kWarning, ShellState::MenuPurchases,
             {sub(tr(QStringLiteral("purchase_bills")), purchasesTab("Purchase Bills")),
              sub(tr(QStringLiteral("payment_out")), purchasesTab("Payment-Out")),
              sub(tr(QStringLiteral("purchase_order")), purchasesTab("Purchase Order")),
              sub(tr(QStringLiteral("debit_note")), purchasesTab("Purchase Return/ Dr. Note"))});
  business.rows.push_back(row(tr(QStringLiteral("expenses")), Symbol::bag, QColor("#9333EA"), page(kPageExpenses)));
  business.rows.push_back(row(QStringLiteral("Godown Management"), Symbol::store, QColor("#0D9488"), page(kPageGodowns)));
  // The tag is present only with the cloud on, and an empty tag makes no badge. `buildRow` picks
  // the badge colour by comparing the text "LIVE", so the two must change together.
  business.rows.push_back(row(QStringLiteral("My Online Store"), Symbol::store, theme::kDanger,
                              wideOrPush(kPageOnlineStore, "My Online Store"), {},
                              c.cloudOn ? QStringLiteral("LIVE") : QString()));
  // The reports page opens on whichever report was chosen last.
  business.rows.push_back(row(QStringLiteral("Reports"), Symbol::report, theme::kIndigo, page(kPageReports)));
  // The narrow window is opened under the longer title, which differs from the row's label.
  business.rows.push_back(row(QStringLiteral("Loyalty Points"), Symbol::star, QColor("#CA8A04"),
                              wideOrPush(kPageLoyalty, "Loyalty Points & Rewards")));
  sections.push_back(std::move(business));

  const QColor bank("#0284C7");
  sections.push_back({QStringLiteral("Cash & Bank"),
                      {row(tr(QStringLiteral("bank_accounts_menu")), Symbol::bank, bank, cashTab("Bank Accounts")),
                       row(tr(QStringLiteral("cash_in_hand")), Symbol::wallet, bank, cashTab("Cash In Hand")),
                       row(tr(QStringLiteral("cheques")), Symbol::receipt, bank, cashTab("Cheques")),
                       row(tr(QStringLiteral("loan_accounts")), Symbol::rupee, bank, cashTab("Loan Accounts"))}});

  MenuSection utilities{tr(QStringLiteral("important_utilities")), {}};
  // Green only while the books are in touch with the cloud.
  utilities.rows.push_back(row(QStringLiteral("Sync & Share"), Symbol::sync,
                               c.cloudOn ? theme::kSuccess : theme::kMutedText, syncTab("Sync & Share"), c.syncPhone,
                               c.cloudOn ? QStringLiteral("ON") : QString()));
  // With two companies the subtitle reads "2/5 Companies" and the tag "2/5". The 5 is fixed text
  // here and does not come from the context.
  const QString companies = QString::number(c.companyCount);
  utilities.rows.push_back(row(QStringLiteral("Manage Companies"), Symbol::company, theme::kPrimary,
                               push("Manage Companies"), companies + QStringLiteral("/5 Companies"),
                               companies + QStringLiteral("/5")));
  // Label and tab name are separate strings and may differ, as they do for the Drive entry.
  expandable(utilities.rows, QStringLiteral("Backup/Restore"), Symbol::backup, QColor("#0284C7"), ShellState::MenuBackup,
             {sub(QStringLiteral("Auto Backup"), syncTab("Auto Backup")),
              sub(QStringLiteral("Backup to Phone"), syncTab("Backup to Phone")),
              sub(QStringLiteral("Backup to Google Drive"), syncTab("Backup To Drive")),
              sub(QStringLiteral("Restore Backup"), syncTab("Restore Backup"))});
  expandable(utilities.rows, QStringLiteral("Utilities"), Symbol::tools, QColor("#9333EA"), ShellState::MenuUtilities,
             {sub(QStringLiteral("Import Items (Excel / CSV)"), utility("import_items_excel")),
              sub(QStringLiteral("Export Items (Excel / CSV)"), utility("export_items_excel")),
              sub(QStringLiteral("Barcode Generator & Print"), utility("Barcode Generator")),
              sub(QStringLiteral("Import Parties (Excel / CSV)"), utility("import_parties_excel")),
              sub(QStringLiteral("Export Parties (Excel / CSV)"), utility("export_parties_excel")),
              sub(QStringLiteral("Close Financial Year"), utility("close_financial_year")),
              sub(QStringLiteral("Open Financial Year"), utility("open_financial_year"))});
  sections.push_back(std::move(utilities));

  // Most of these rows take their action straight from the context. One that was left unset gives
  // a row that is drawn but does nothing when tapped, since `onTap` checks for an empty action.
  sections.push_back(
      {tr(QStringLiteral("others")),
       {row(tr(QStringLiteral("desktop_billing_software")), Symbol::dashboard, theme::kPrimary, c.desktopSoftware, {},
            QStringLiteral("PC / Mac")),
        row(tr(QStringLiteral("staff_attendance_payroll")), Symbol::people, QColor("#0D9488"), c.companionApp,
            QStringLiteral("ZelkBooks Staff: attendance & salary app"), QStringLiteral("OPEN")),
        row(tr(QStringLiteral("settings")), Symbol::gear, theme::kMutedText, [&shell] { shell.openSettings(); }),
        row(tr(QStringLiteral("help_and_support")), Symbol::help, QColor("#0284C7"), c.help),
        row(QStringLiteral("About Us"), Symbol::info, theme::kIndigo, c.about, QStringLiteral("ZelkBooks by Brenvale")),
        row(QStringLiteral("Rate 5 Stars on Play Store ⭐"), Symbol::star, QColor("#CA8A04"), c.rate,
            QStringLiteral("Support ZelkBooks on Google Play"))}});
  return sections;
}

namespace {

// A tap may replace this page (or rebuild it), which deletes the row tapped: the action
// waits for the next turn of the event loop.
void onTap(QPushButton* button, QObject* guard, std::function<void()> action) {
  // `guard` is the context of both the connection and the timer, so an action still waiting when
  // the guard is destroyed is dropped. The timer gets its own copy of the action, because the copy
  // held by the connection goes away with the button.
  QObject::connect(button, &QPushButton::clicked, guard, [guard, action = std::move(action)] {
    if (action) QTimer::singleShot(0, guard, action);
  });
}

// The button is made without text or parent: the callers lay labels inside it, and the layout it
// is added to later gives it a parent. The clear background lets the white card show through until
// the pointer is over the row.
QPushButton* rowButton(const QString& name) {
  auto* button = new QPushButton;
  button->setObjectName(name);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"
                                       "QPushButton:hover { background: %1; }")
                            .arg(theme::kBackground.name()));
  return button;
}

// The pixel ratio is passed in because this free function has no widget on a screen to ask; the
// page hands over its own.
QLabel* chevron(qreal ratio) {
  auto* label = new QLabel;
  label->setPixmap(symbolPixmap(Symbol::chevronRight, theme::kMutedText, 14, ratio));
  return label;
}

}  // namespace

// The scroll area must exist before the first `rebuild`, which reads it. That first call is made
// by hand, so the page has content without waiting for a signal. The connections use the page as
// receiver and end with it.
MenuPage::MenuPage(ShellScreen& shell) : shell_(shell) {
  setObjectName(QStringLiteral("menuPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("menuScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(scroll_);
  // Tapping an expandable row changes nothing in the page itself, so this signal is what brings
  // its sub-rows into view or takes them away.
  connect(&shell_.shell_, &ShellState::changed, this, &MenuPage::rebuild);
  // It shows what the frame shows of the state but the notices (business, user, rights,
  // settings).
  connect(&shell_.state_, &AppProvider::changed, this, [this] {
    if (shell_.state_.lastChange().touches(ShellScreen::kFrameAreas & ~StateChange::notices)) rebuild();
  });
  // The cloud status decides the LIVE and ON tags and the colour of the sync icon.
  connect(&shell_.state_, &AppProvider::cloudStatusChanged, this, &MenuPage::rebuild);
  rebuild();
}

// Builds a complete new content widget and swaps it in, which deletes the previous one with all
// its buttons; this is why taps are deferred. During construction the scroll area is still empty,
// so the check below lets the first build through even if the shell does not yet count this page
// as its current one.
void MenuPage::rebuild() {
  // A page the shell has replaced is deleted later; it has nothing left to show.
  if (scroll_->widget() && shell_.currentPage() != this) return;
  // Saved before the swap and put back at the end, so that opening a group far down the menu does
  // not throw the user back to the top.
  const int scrolled = scroll_->verticalScrollBar()->value();
  AppProvider& state = shell_.state_;
  MenuContext context;
  // This captures a reference to the state, which is enough: translation happens while the
  // sections are built, and no row keeps the function.
  context.tr = [&state](const QString& key) { return state.tr(key); };
  context.syncPhone = menuSyncPhone(state);
  context.companyCount = static_cast<int>(state.businesses().size());
  // Every status other than these two counts as on, so a value added to the enum later would count
  // as on too unless it is listed here.
  context.cloudOn = state.cloudStatus() != AppProvider::CloudStatus::offline &&
                    state.cloudStatus() != AppProvider::CloudStatus::unverified;
  // The callbacks below are copied into the row actions and run on a later turn of the event loop.
  // If the shell has been destroyed by then, this pointer is null and they do nothing.
  QPointer<ShellScreen> shell(&shell_);
  // With the shell gone this answers false, which leads to `push`, and that does nothing either.
  context.isWide = [shell] { return shell && Responsive::isDesktop(shell.data()); };
  context.push = [shell](const QString& title) {
    if (shell) shell->openTitle(title);
  };
  context.runUtility = [shell](const QString& key) {
    if (shell) shell->runUtility(key);
  };
  context.desktopSoftware = [shell] {
    if (shell) shell->showDesktopSoftwareSheet();
  };
  context.companionApp = [shell] {
    if (shell) shell->openCompanionApp();
  };
  context.help = [shell] {
    if (shell) shell->showHelpAndSupportSheet();
  };
  context.about = [shell] {
    if (shell) shell->showAboutUsDialog();
  };
  context.rate = [shell] {
    if (shell) shell->showRatingDialog();
  };

  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("menuContent"));
  // The selector names this one widget, so the background is not inherited by the cards and labels
  // inside it.
  content->setStyleSheet(QStringLiteral("QWidget#menuContent { background: %1; }").arg(theme::kBackground.name()));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(14, 8, 14, 20);
  column->setSpacing(6);
  // The list is a temporary that lasts as long as the loop. The buttons outlive it because `onTap`
  // takes each action by value.
  for (const MenuSection& section : buildMenuSections(shell_.shell_, context)) {
    column->addWidget(buildSectionHeader(section.heading));
    std::vector<QWidget*> rows;
    // Sub-rows have their own look; plain and expandable rows share `buildRow`.
    for (const MenuRow& row : section.rows) rows.push_back(row.kind == MenuRow::SubRow ? buildSubRow(row) : buildRow(row));
    column->addWidget(buildCard(rows));
  }
  column->addWidget(buildSectionHeader(QStringLiteral("Account & Session")));
  column->addWidget(buildAccountCard());
  column->addSpacing(10);
  column->addWidget(buildVersionBox());
  auto* privacy = new QPushButton(QStringLiteral("Privacy Policy"));
  privacy->setObjectName(QStringLiteral("privacyPolicy"));
  privacy->setFlat(true);
  privacy->setCursor(Qt::PointingHandCursor);
  privacy->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; font-weight: 600; }").arg(theme::kIndigo.name()));
  // The dialog runs an event loop of its own, in which a rebuild could delete this button. Going
  // through `onTap` means the click handler has already returned by then.
  onTap(privacy, this, [this] { showPrivacyPolicy(); });
  column->addWidget(privacy, 0, Qt::AlignHCenter);
  column->addWidget(buildFooter());
  // The content is stretched to fill a tall viewport; this takes up the spare height so the cards
  // stay together at the top.
  column->addStretch(1);
  // The scroll area takes ownership of the content and deletes the old one. The layout is already
  // in place, as `QScrollArea` expects when a widget is set.
  scroll_->setWidget(content);
  // The bar limits the value to its range: a saved 400 with a new maximum of 250 ends at 250.
  scroll_->verticalScrollBar()->setValue(scrolled);
}

QWidget* MenuPage::buildSectionHeader(const QString& text) {
  auto* label = new QLabel(text);
  label->setObjectName(QStringLiteral("menuHeading"));
  label->setStyleSheet(QStringLiteral("color: %1; font-weight: 800; font-size: 13px; padding: 10px 4px 2px 4px;")
                           .arg(theme::kMutedText.name()));
  return label;
}

// Takes rows that have no parent yet and owns them through its layout. Dividers go only between
// rows, so four rows get three lines and a single row gets none.
QWidget* MenuPage::buildCard(const std::vector<QWidget*>& rows) {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("menuCard"));
  card->setStyleSheet(QStringLiteral("QFrame#menuCard { background: white; border: 1px solid %1; border-radius: 14px; }")
                          .arg(theme::kBorder.name()));
  auto* layout = new QVBoxLayout(card);
  // The one pixel at each side keeps the hover colour of a row off the card's border.
  layout->setContentsMargins(1, 4, 1, 4);
  layout->setSpacing(0);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      auto* line = new QFrame;
      line->setFixedHeight(1);
      line->setStyleSheet(QStringLiteral("background: %1; margin: 0 12px;").arg(theme::kBorder.name()));
      layout->addWidget(line);
    }
    layout->addWidget(rows[i]);
  }
  return card;
}

// Serves both plain and expandable rows. The object name contains the title, so for translated
// titles it changes with the language.
QWidget* MenuPage::buildRow(const MenuRow& row) {
  const bool expandable = row.kind == MenuRow::Expandable;
  auto* button = rowButton((expandable ? QStringLiteral("menuExpand:") : QStringLiteral("menuRow:")) + row.title);
  button->setMinimumHeight(54);
  // Icon, text and arrow are children laid over the button. Plain labels let mouse presses through
  // to their parent, so a click on them still counts as a click on the row.
  auto* layout = new QHBoxLayout(button);
  layout->setContentsMargins(12, 6, 12, 6);
  layout->setSpacing(12);
  // A row without a valid colour falls back to the primary one, for both the icon and its tinted
  // square.
  const QColor color = row.iconColor.isValid() ? row.iconColor : theme::kPrimary;
  auto* icon = new QLabel;
  icon->setFixedSize(34, 34);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 9px;").arg(theme::tint(color, 0.14).name()));
  icon->setPixmap(symbolPixmap(row.symbol, color, 18, devicePixelRatioF()));
  layout->addWidget(icon);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(1);
  auto* title = new QLabel(row.title);
  title->setObjectName(QStringLiteral("title"));
  title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px; color: %1;").arg(theme::kText.name()));
  lines->addWidget(title);
  if (!row.subtitle.isEmpty()) {
    auto* subtitle = new QLabel(row.subtitle);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    theme::setRole(subtitle, "muted");
    lines->addWidget(subtitle);
  }
  layout->addLayout(lines, 1);
  if (!row.tag.isEmpty()) {
    // The colour follows from the text: "LIVE" is red-alert styled through `kDanger`, "ON" uses
    // `kSuccess`, and others such as "2/5" or "OPEN" get `kIndigo`.
    auto* tag = new Badge(row.tag, row.tag == QLatin1String("LIVE") ? theme::kDanger
                                   : row.tag == QLatin1String("ON") ? theme::kSuccess
                                                                    : theme::kIndigo);
    tag->setObjectName(QStringLiteral("tag"));
    layout->addWidget(tag);
  }
  if (expandable) {
    auto* arrow = new QLabel;
    arrow->setObjectName(row.open ? QStringLiteral("arrowUp") : QStringLiteral("arrowDown"));
    arrow->setPixmap(symbolPixmap(row.open ? Symbol::chevronUp : Symbol::chevronDown, theme::kMutedText, 16, devicePixelRatioF()));
    layout->addWidget(arrow);
  } else {
    layout->addWidget(chevron(devicePixelRatioF()));
  }
  // For an expandable row this action is the toggle, so both kinds are wired alike.
  onTap(button, this, row.act);
  return button;
}

QWidget* MenuPage::buildSubRow(const MenuRow& row) {
  auto* button = rowButton(QStringLiteral("menuSub:") + row.title);
  button->setMinimumHeight(40);
  // Setting a style sheet replaces the one from `rowButton` as a whole, so the border and
  // alignment have to be repeated here.
  button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: %1; text-align: left; }"
                                       "QPushButton:hover { background: %2; }")
                            .arg(theme::tint(theme::kIndigo, 0.04).name(), theme::kBackground.name()));
  auto* layout = new QHBoxLayout(button);
  // The left margin lines the label up with the titles of `buildRow`: 12 margin, 34 icon and 12
  // spacing make 58.
  layout->setContentsMargins(58, 4, 12, 4);
  auto* label = new QLabel(row.title);
  label->setObjectName(QStringLiteral("title"));
  label->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(theme::kText.name()));
  layout->addWidget(label, 1);
  layout->addWidget(chevron(devicePixelRatioF()));
  onTap(button, this, row.act);
  return button;
}

QWidget* MenuPage::buildAccountCard() {
  const AppProvider& state = shell_.state_;
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("menuAccountCard"));
  card->setStyleSheet(QStringLiteral("QFrame#menuAccountCard { background: white; border: 1px solid %1; border-radius: 14px; }")
                          .arg(theme::kBorder.name()));
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(10);
  auto* who = new QHBoxLayout;
  const QString name = ShellScreen::displayName(state);
  auto* avatar = new QLabel(mobile::avatarLetter(name));
  avatar->setObjectName(QStringLiteral("menuAvatar"));
  avatar->setFixedSize(42, 42);
  avatar->setAlignment(Qt::AlignCenter);
  // The radius is half the 42 pixel side, which makes the square a circle; change them together.
  // The colour tells a secondary user from the main one.
  avatar->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 21px; font-weight: 800; font-size: 16px;")
                            .arg((state.isSecondaryUser() ? theme::kStaffAccent : theme::kIndigo).name()));
  who->addWidget(avatar);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(1);
  auto* nameLabel = new QLabel;
  nameLabel->setObjectName(QStringLiteral("menuAccountName"));
  nameLabel->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px;"));
  // A long name is shortened with an ellipsis at 260 pixels. The page has no horizontal scroll
  // bar, so text running past the edge could not be reached.
  nameLabel->setText(nameLabel->fontMetrics().elidedText(name, Qt::ElideRight, 260));
  auto* line = new QLabel(mobile::accountLine(state));
  line->setObjectName(QStringLiteral("menuAccountLine"));
  theme::setRole(line, "muted");
  lines->addWidget(nameLabel);
  lines->addWidget(line);
  who->addLayout(lines, 1);
  layout->addLayout(who);
  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
  layout->addWidget(divider);
  auto* logout = new QPushButton(symbolIcon(Symbol::logout, Qt::white, 16), QStringLiteral("Log Out Account"));
  logout->setObjectName(QStringLiteral("menuLogOut"));
  logout->setCursor(Qt::PointingHandCursor);
  logout->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 10px; padding: 10px;"
                                       " font-weight: 700; border: none; }")
                            .arg(theme::kDanger.name()));
  QPointer<ShellScreen> shell(&shell_);
  // Logging out may replace this page, so it is deferred like the row taps and reaches the shell
  // through a pointer that can turn null.
  onTap(logout, this, [shell] {
    if (shell) shell->handleUserLogout();
  });
  layout->addWidget(logout);
  return card;
}

QWidget* MenuPage::buildVersionBox() {
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("versionBox"));
  box->setStyleSheet(QStringLiteral("QFrame#versionBox { background: white; border: 1px solid %1; border-radius: 14px; }")
                         .arg(theme::kBorder.name()));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(14, 10, 14, 10);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(0);
  auto* caption = new QLabel(QStringLiteral("App Version"));
  theme::setRole(caption, "muted");
  auto* version = new QLabel(AppVersion::current().version);
  version->setObjectName(QStringLiteral("appVersion"));
  version->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px;"));
  lines->addWidget(caption);
  lines->addWidget(version);
  row->addLayout(lines, 1);
  auto* check = new QPushButton(QStringLiteral("Check Updates"));
  check->setObjectName(QStringLiteral("checkUpdates"));
  theme::setRole(check, "outline");
  check->setCursor(Qt::PointingHandCursor);
  QPointer<ShellScreen> shell(&shell_);
  // Not silent: the user asked, so the outcome is shown either way.
  onTap(check, this, [shell] {
    // The service function may be unset, in which case the tap does nothing.
    if (shell && shell->services_.checkForUpdates) shell->services_.checkForUpdates(shell, false);
  });
  row->addWidget(check);
  return box;
}

// Returns only after the dialog is closed. The text is built in, so nothing has to be loaded to
// show it.
void MenuPage::showPrivacyPolicy() {
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("privacyPolicyDialog"));
  dialog.setWindowTitle(QStringLiteral("Privacy Policy"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* title = new QLabel(QStringLiteral("Privacy Policy"));
  theme::setRole(title, "heading");
  auto* text = new QLabel(QStringLiteral(
      "Your company data is stored on this PC, and on the cloud service only when cloud sync is set up. It is not "
      "encrypted: protect this PC with your own login and keep backup files in a safe place."));
  text->setObjectName(QStringLiteral("privacyText"));
  // Wrapping lets the text fit whatever width the dialog has, down to the minimum set below.
  text->setWordWrap(true);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("privacyClose"));
  connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(title);
  layout->addWidget(text);
  layout->addWidget(close, 0, Qt::AlignRight);
  dialog.setMinimumWidth(320);
  dialog.exec();
}

QWidget* MenuPage::buildFooter() {
  auto* footer = new QWidget;
  footer->setObjectName(QStringLiteral("menuFooter"));
  auto* layout = new QVBoxLayout(footer);
  layout->setContentsMargins(0, 6, 0, 6);
  layout->setSpacing(4);
  auto* brand = new QHBoxLayout;
  // Equal stretches before and after the name keep the pair centred.
  brand->addStretch(1);
  // The local variable does not hide the namespace of the same name, because a name before `::` is
  // looked up among namespaces and types only. The text is read as Latin-1, so characters outside
  // that set would not show correctly.
  const QString product = QString::fromLatin1(product::kName);
  // The logo is simply the first character of the product name and follows it when the name
  // changes.
  auto* square = new QLabel(product.left(1));
  square->setFixedSize(24, 24);
  square->setAlignment(Qt::AlignCenter);
  square->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 5px; font-weight: 800;")
                            .arg(theme::kPrimary.name()));
  auto* name = new QLabel(product);
  name->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px; color: %1;").arg(theme::kPrimary.name()));
  brand->addWidget(square);
  brand->addWidget(name);
  brand->addStretch(1);
  layout->addLayout(brand);
  auto* powered = new QLabel(QStringLiteral("Powered by brenvale technologies"));
  powered->setObjectName(QStringLiteral("poweredBy"));
  powered->setAlignment(Qt::AlignCenter);
  powered->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme::kMutedText.name()));
  layout->addWidget(powered);
  return footer;
}

}  // namespace zelk

#include "moc_menu_page.cpp"
