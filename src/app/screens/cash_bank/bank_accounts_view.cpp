/*
 * Shows the account list beside the displayed account's details and passbook, or one of the two at
 * a time on a narrow window, and opens the dialogs that change them. A state change schedules one
 * refresh(), which updates both models and calls showCurrent(); that picks the displayed account,
 * fills its details and settles the layout. Typing in a search refilters and goes straight to
 * showCurrent(). Menu entries are left out when the user lacks the right, and the methods that
 * open the changing dialogs check that right again. Dialogs and popup menus run without blocking,
 * so their actions work on copies of the account.
 */
#include "screens/cash_bank/bank_accounts_view.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/cash_bank/bank_account_dialog.h"
#include "screens/cash_bank/bank_accounts_model.h"
#include "screens/cash_bank/cash_bank_access.h"
#include "screens/cash_bank/cash_bank_format.h"
#include "screens/cash_bank/money_move_dialog.h"
#include "screens/cash_bank/passbook_detail_dialog.h"
#include "screens/cash_bank/passbook_model.h"
#include "screens/cash_bank/selection_by_id.h"
#include "utils/responsive.h"
#include "widgets/card.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zelk {
namespace {

constexpr int kAccountListWidth = 330;
constexpr int kRowHeight = 58;
// These two widths are used twice: paint() reserves them at the right edge of a row and
// eventFilter() tests clicks against them. The drawn dots and the clickable zone match only while
// both use the same values.
constexpr int kMenuZone = 30;
constexpr int kChevronZone = 22;

// Paints one account: the name (bold in the highlight colour when displayed) over the bank
// line, the balance's magnitude in green or red, the "⋮" and, on narrow windows, a chevron.
class AccountRowDelegate : public QStyledItemDelegate {
 public:
  // The model and proxy are held by reference and must outlive the delegate. Width and rights come
  // in as callbacks, so a repaint picks up their current values without a new delegate.
  AccountRowDelegate(const BankAccountsModel& model, const RowFilterProxy& proxy, std::function<bool()> narrow,
                     std::function<bool()> hasMenu, QObject* parent)
      : QStyledItemDelegate(parent),
        model_(model),
        proxy_(proxy),
        narrow_(std::move(narrow)),
        hasMenu_(std::move(hasMenu)) {}

  // One-line and two-line rows get the same height, which the list's setUniformItemSizes(true)
  // relies on. The painting itself goes by option.rect.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {kAccountListWidth, kRowHeight};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The view hands over proxy indexes, while model_.at() counts source rows; with a search
    // active the two numbers differ.
    const QModelIndex source = proxy_.mapToSource(index);
    if (!source.isValid()) return;
    const BankAccountRow& row = model_.at(source.row());
    const bool displayed = row.id == model_.displayedId();
    // The painter is shared with the other rows, so its pen and font are put back by restore() at
    // the end. The early return above comes before save(), which keeps the pair balanced.
    painter->save();
    const QRect r = option.rect;
    painter->fillRect(r, displayed ? theme::tint(theme::kPrimary, 0.07) : theme::kSurface);
    painter->setPen(theme::kBorder);
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    // `right` moves left as things are drawn. In a row whose right edge is 329 it starts at 319; a
    // chevron takes it to 297 and the dots to 267, where the amount then ends. Without the chevron
    // the dots leave it at 289.
    int right = r.right() - 10;
    if (narrow_()) {
      painter->drawPixmap(
          QRect(right - 16, r.center().y() - 8, 16, 16),
          symbolPixmap(Symbol::chevronRight, theme::kMutedText, 16, painter->device()->devicePixelRatioF()));
      right -= kChevronZone;
    }
    if (hasMenu_()) {
      painter->drawPixmap(QRect(right - 20, r.center().y() - 10, 20, 20),
                          symbolPixmap(Symbol::dots, theme::kMutedText, 20, painter->device()->devicePixelRatioF()));
      right -= kMenuZone;
    }
    QFont amountFont = option.font;
    amountFont.setBold(true);
    painter->setFont(amountFont);
    painter->setPen(row.balance < 0 ? theme::kDanger : theme::kSuccess);
    const QString amount = cash_bank::amountText(std::abs(row.balance));
    const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
    painter->drawText(QRect(right - amountWidth, r.top(), amountWidth, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                      amount);
    const int textLeft = r.left() + 14;
    // The name gets what the amount leaves, less a gap of 12. With `right` at 289, an amount 80
    // wide and textLeft at 14, that is 183. The floor of 40 keeps a very long amount from making
    // the width zero or negative.
    const int textWidth = std::max(40, right - amountWidth - 12 - textLeft);
    QFont nameFont = option.font;
    nameFont.setWeight(displayed ? QFont::Bold : QFont::Normal);
    painter->setFont(nameFont);
    painter->setPen(displayed ? theme::kPrimary : theme::kText);
    const QFontMetrics nameMetrics(nameFont);
    const bool twoLines = !row.secondLine.isEmpty();
    // With a second line the name takes just its font height, 9 pixels below the top, and the bank
    // line follows under it. Alone, it is centred in the whole row.
    const QRect nameRect(textLeft, twoLines ? r.top() + 9 : r.top(), textWidth,
                         twoLines ? nameMetrics.height() : r.height());
    painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                      nameMetrics.elidedText(row.name, Qt::ElideRight, textWidth));
    if (twoLines) {
      QFont small = option.font;
      small.setPixelSize(theme::kFontSmall + 1);
      painter->setFont(small);
      painter->setPen(theme::kMutedText);
      const QFontMetrics smallMetrics(small);
      painter->drawText(QRect(textLeft, nameRect.bottom() + 3, textWidth, smallMetrics.height()),
                        Qt::AlignVCenter | Qt::AlignLeft,
                        smallMetrics.elidedText(row.secondLine, Qt::ElideRight, textWidth));
    }
    painter->restore();
  }

 private:
  const BankAccountsModel& model_;
  const RowFilterProxy& proxy_;
  std::function<bool()> narrow_;
  std::function<bool()> hasMenu_;
};

QLabel* headLabel(const QString& text) {
  auto* label = new QLabel(text);
  theme::setRole(label, "caption");
  return label;
}

// The text can be selected with the mouse, so the user can copy an account number or IFSC code.
QLabel* valueLabel(const QString& objectName) {
  auto* label = new QLabel;
  label->setObjectName(objectName);
  label->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::kText.name()));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// The wrapper is returned so that caption and value can be hidden together, as fillDetails() does
// for an empty IFSC code.
QWidget* infoPair(const QString& caption, QLabel* value) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* head = new QLabel(caption);
  theme::setRole(head, "muted");
  layout->addWidget(head);
  layout->addWidget(value);
  return box;
}

// The pointer refers into the given list and is good only until that list changes. An account
// without an id is not found by this search.
const BankAccount* accountWithId(const std::vector<BankAccount>& accounts, qint64 id) {
  for (const BankAccount& a : accounts)
    if (a.id && *a.id == id) return &a;
  return nullptr;
}

}  // namespace

// The order matters: build() installs the filters on proxies that already have their models, and
// applyLayout() and refresh() touch widgets that build() creates. narrow_ is set before both,
// since it decides which panels show.
BankAccountsView::BankAccountsView(AppProvider& state, Clock& clock, TimerSource& timers, QWidget* parent)
    : QWidget(parent),
      state_(state),
      clock_(clock),
      timers_(timers),
      accounts_(new BankAccountsModel(state, timers, this)),
      passbook_(new PassbookModel(state, timers, this)),
      accountsProxy_(new RowFilterProxy(this)),
      passbookProxy_(new RowFilterProxy(this)) {
  setObjectName(QStringLiteral("bankAccountsView"));
  accountsProxy_->setSourceModel(accounts_);
  passbookProxy_->setSourceModel(passbook_);
  build();
  connect(&state_, &AppProvider::changed, this, [this] { scheduleRefresh(); });
  narrow_ = !Responsive::isDesktop(this);
  applyLayout();
  refresh();
}

BankAccountsView::~BankAccountsView() = default;

// The stacked pages are later chosen by number, in the order they are added here. Page 0 is the
// list in accountStack_, the notice in detailStack_ and the table in passbookStack_; page 1 is the
// empty notice, the details and the empty passbook. Adding a page in front of these would break
// showCurrent() and fillDetails().
void BankAccountsView::build() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // The top bar.
  topBar_ = new QFrame;
  theme::setRole(topBar_, "bar");
  topBar_->setFixedHeight(56);
  auto* bar = new QHBoxLayout(topBar_);
  bar->setContentsMargins(16, 0, 10, 0);
  auto* heading = new QLabel(QStringLiteral("Banks"));
  heading->setObjectName(QStringLiteral("banksHeading"));
  theme::setRole(heading, "heading");
  bar->addWidget(heading);
  bar->addStretch(1);
  addBank_ = new QPushButton(symbolIcon(Symbol::plus, Qt::white, 16), QStringLiteral("Add Bank"));
  addBank_->setObjectName(QStringLiteral("addBank"));
  theme::setRole(addBank_, "primary");
  connect(addBank_, &QPushButton::clicked, this, [this] { openAddBank(); });
  bar->addWidget(addBank_);
  topMenu_ = symbolButton(Symbol::dots, QStringLiteral("More"), QStringLiteral("banksMenu"));
  topMenu_->setPopupMode(QToolButton::InstantPopup);
  topMenu_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  auto* top = new QMenu(topMenu_);
  top->setObjectName(QStringLiteral("menu:banks"));
  QAction* reload = top->addAction(QStringLiteral("Refresh Banks"));
  reload->setData(QStringLiteral("refresh"));
  connect(reload, &QAction::triggered, this, [this] { state_.reloadBankAccounts(); });
  topMenu_->setMenu(top);
  bar->addWidget(topMenu_);
  root->addWidget(topBar_);

  // The narrow detail screen's header.
  detailHeader_ = new QFrame;
  detailHeader_->setObjectName(QStringLiteral("bankDetailHeader"));
  detailHeader_->setFixedHeight(56);
  // A QLabel is itself a QFrame, so the background is tied to the object name; a plain QFrame rule
  // would reach the title as well.
  detailHeader_->setStyleSheet(QStringLiteral("QFrame#bankDetailHeader { background: %1; } QLabel { color: white; }")
                                   .arg(theme::kPrimary.name()));
  auto* header = new QHBoxLayout(detailHeader_);
  header->setContentsMargins(6, 0, 6, 0);
  auto* back = new QToolButton;
  back->setObjectName(QStringLiteral("bankDetailBack"));
  back->setToolTip(QStringLiteral("Back"));
  back->setText(QStringLiteral("←"));
  back->setStyleSheet(
      QStringLiteral("QToolButton { color: white; border: none; font-size: 20px; padding: 4px 10px; }"));
  connect(back, &QToolButton::clicked, this, [this] { closeDetail(); });
  detailTitle_ = new QLabel;
  detailTitle_->setObjectName(QStringLiteral("bankDetailTitle"));
  detailTitle_->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
  // With the Ignored policy the length of the text does not count in the layout, so a long account
  // name cannot force the window wider. The title takes the stretch between the two buttons.
  detailTitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  detailHeaderMenu_ = new QToolButton;
  detailHeaderMenu_->setObjectName(QStringLiteral("bankDetailMenu"));
  detailHeaderMenu_->setIcon(symbolIcon(Symbol::dots, Qt::white, 20));
  detailHeaderMenu_->setStyleSheet(
      QStringLiteral("QToolButton { border: none; padding: 6px; }"
                     " QToolButton::menu-indicator { image: none; }"));
  detailHeaderMenu_->setPopupMode(QToolButton::InstantPopup);
  header->addWidget(back);
  header->addWidget(detailTitle_, 1);
  header->addWidget(detailHeaderMenu_);
  root->addWidget(detailHeader_);

  auto* body = new QWidget;
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  // The account list.
  accountPanel_ = new QWidget;
  accountPanel_->setObjectName(QStringLiteral("accountPanel"));
  // A plain QWidget child paints its palette's Window colour only with this switched on, so it
  // belongs with the palette set below.
  accountPanel_->setAutoFillBackground(true);
  QPalette white = accountPanel_->palette();
  white.setColor(QPalette::Window, theme::kSurface);
  accountPanel_->setPalette(white);
  auto* panel = new QVBoxLayout(accountPanel_);
  panel->setContentsMargins(0, 10, 0, 0);
  panel->setSpacing(6);
  accountSearch_ = new QLineEdit;
  accountSearch_->setObjectName(QStringLiteral("accountSearch"));
  accountSearch_->setPlaceholderText(QStringLiteral("Search by Account/Amount"));
  accountSearch_->setClearButtonEnabled(true);
  accountSearch_->addAction(symbolIcon(Symbol::search, theme::kMutedText, 16), QLineEdit::LeadingPosition);
  auto* searchBox = new QHBoxLayout;
  searchBox->setContentsMargins(12, 0, 12, 0);
  searchBox->addWidget(accountSearch_);
  panel->addLayout(searchBox);
  auto* heads = new QHBoxLayout;
  heads->setContentsMargins(14, 4, 14, 4);
  heads->addWidget(headLabel(QStringLiteral("Account Name")));
  heads->addStretch(1);
  heads->addWidget(headLabel(QStringLiteral("Amount")));
  panel->addLayout(heads);
  accountStack_ = new QStackedWidget;
  accountList_ = new QListView;
  accountList_->setObjectName(QStringLiteral("accountList"));
  accountList_->setModel(accountsProxy_);
  accountList_->setUniformItemSizes(true);
  accountList_->setFrameShape(QFrame::NoFrame);
  // Qt's own selection is off because the highlighted row comes from the model's displayedId() and
  // clicks are handled in eventFilter().
  accountList_->setSelectionMode(QAbstractItemView::NoSelection);
  accountList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The dots ask for the edit or delete right, the same two that the entries of accountRowMenu()
  // need. An entry there with another right would have to be added to this test too.
  accountList_->setItemDelegate(new AccountRowDelegate(
      *accounts_, *accountsProxy_, [this] { return narrow_; },
      [this] { return cash_bank::may(state_, "edit") || cash_bank::may(state_, "delete"); }, accountList_));
  // In an item view the mouse events go to the viewport, so a filter on the list itself would miss
  // them.
  accountList_->viewport()->installEventFilter(this);
  accountStack_->addWidget(accountList_);
  auto* noAccounts = new QLabel(QStringLiteral("No bank accounts found"));
  noAccounts->setObjectName(QStringLiteral("noAccounts"));
  noAccounts->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  noAccounts->setContentsMargins(0, 30, 0, 0);
  theme::setRole(noAccounts, "muted");
  accountStack_->addWidget(noAccounts);
  panel->addWidget(accountStack_, 1);
  // `r` is a row of the source model, not of the filtered list. The search text is read at the
  // time of the call, so a refilter() is enough after typing.
  accountsProxy_->accepts = [this](int r) {
    return AccountSearch{accountSearch_->text()}.accepts(accounts_->at(r));
  };
  accountsProxy_->refilter();
  // With no account selected, the displayed one is the first match of the search, so the details
  // must be renewed together with the list.
  connect(accountSearch_, &QLineEdit::textChanged, this, [this] {
    accountsProxy_->refilter();
    showCurrent();
  });
  row->addWidget(accountPanel_);

  divider_ = new QFrame;
  divider_->setFixedWidth(1);
  divider_->setStyleSheet(QStringLiteral("background: %1;").arg(theme::kBorder.name()));
  row->addWidget(divider_);

  // The details of the displayed account.
  details_ = new QWidget;
  auto* detailsLayout = new QVBoxLayout(details_);
  detailsLayout->setContentsMargins(0, 0, 0, 0);
  detailStack_ = new QStackedWidget;
  auto* noDetails = new QLabel(QStringLiteral("Select or create a bank account to view details"));
  noDetails->setObjectName(QStringLiteral("noDetails"));
  noDetails->setAlignment(Qt::AlignCenter);
  theme::setRole(noDetails, "muted");
  detailStack_->addWidget(noDetails);

  auto* detailPage = new QWidget;
  auto* page = new QVBoxLayout(detailPage);
  page->setContentsMargins(16, 14, 16, 14);
  page->setSpacing(12);
  auto* card = new Card(nullptr, 16);
  card->setObjectName(QStringLiteral("accountCard"));
  auto* cardHead = new QHBoxLayout;
  cardName_ = new QLabel;
  cardName_->setObjectName(QStringLiteral("accountCardName"));
  theme::setRole(cardName_, "heading");
  cardHead->addWidget(cardName_, 1);
  moneyMenu_ = new QPushButton(QStringLiteral("Deposit / Withdraw"));
  moneyMenu_->setObjectName(QStringLiteral("depositWithdraw"));
  theme::setRole(moneyMenu_, "outline");
  moneyMenu_->setStyleSheet(
      QStringLiteral("QPushButton { padding-right: 26px; }"
                     " QPushButton::menu-indicator { subcontrol-origin: padding;"
                     " subcontrol-position: right center; right: 8px; }"));
  cardHead->addWidget(moneyMenu_);
  card->body()->addLayout(cardHead);
  auto* info = new QHBoxLayout;
  info->setSpacing(28);
  bankName_ = valueLabel(QStringLiteral("accountBankName"));
  accountNumber_ = valueLabel(QStringLiteral("accountNumber"));
  ifsc_ = valueLabel(QStringLiteral("accountIfsc"));
  info->addWidget(infoPair(QStringLiteral("Bank Name"), bankName_));
  info->addWidget(infoPair(QStringLiteral("Account Number"), accountNumber_));
  ifscBox_ = infoPair(QStringLiteral("IFSC Code"), ifsc_);
  info->addWidget(ifscBox_);
  info->addStretch(1);
  card->body()->addLayout(info);
  page->addWidget(card);

  auto* passbookCard = new Card(nullptr, 12);
  passbookCard->setObjectName(QStringLiteral("passbookPanel"));
  auto* passHead = new QHBoxLayout;
  auto* transactions = new QLabel(QStringLiteral("Transactions"));
  transactions->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700;"));
  passHead->addWidget(transactions);
  passHead->addStretch(1);
  passbookSearch_ = new QLineEdit;
  passbookSearch_->setObjectName(QStringLiteral("passbookSearch"));
  passbookSearch_->setPlaceholderText(QStringLiteral("Search..."));
  passbookSearch_->setClearButtonEnabled(true);
  passbookSearch_->addAction(symbolIcon(Symbol::search, theme::kMutedText, 16), QLineEdit::LeadingPosition);
  passbookSearch_->setMaximumWidth(260);
  passHead->addWidget(passbookSearch_, 1);
  passbookCard->body()->addLayout(passHead);
  passbookStack_ = new QStackedWidget;
  passbookTable_ = new QTableView;
  passbookTable_->setObjectName(QStringLiteral("passbookTable"));
  passbookTable_->setModel(passbookProxy_);
  passbookTable_->setShowGrid(false);
  passbookTable_->setFrameShape(QFrame::NoFrame);
  passbookTable_->setWordWrap(false);
  passbookTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  passbookTable_->setSelectionMode(QAbstractItemView::SingleSelection);
  passbookTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  passbookTable_->setStyleSheet(
      QStringLiteral("QTableView { border: none; } QTableView::item { border-bottom: 1px solid %1; padding: 0 6px; }"
                     " QTableView::item:selected { background: %2; color: %3; }")
          .arg(theme::kBorder.name(), theme::tint(theme::kPrimary, 0.07).name(), theme::kText.name()));
  passbookTable_->verticalHeader()->hide();
  passbookTable_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  passbookTable_->verticalHeader()->setDefaultSectionSize(40);
  QHeaderView* columns = passbookTable_->horizontalHeader();
  columns->setSectionsClickable(false);
  columns->setHighlightSections(false);
  // This call sets the mode of all columns and must come before the two for single columns, or it
  // would undo their Stretch and Fixed. Those two need the model to be in place already, since the
  // header has no sections without it.
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setSectionResizeMode(PassbookModel::Name, QHeaderView::Stretch);
  columns->setSectionResizeMode(PassbookModel::Menu, QHeaderView::Fixed);
  columns->resizeSection(PassbookModel::Type, 120);
  columns->resizeSection(PassbookModel::Date, 170);
  columns->resizeSection(PassbookModel::Amount, 150);
  columns->resizeSection(PassbookModel::Menu, 36);
  keepSelectionById(passbookTable_, PassbookModel::kIdRole);
  // Only a click in the menu column opens the row menu. visualRect() is in viewport coordinates,
  // so the position is mapped from the viewport and not from the table.
  connect(passbookTable_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() != PassbookModel::Menu) return;
    const QModelIndex source = passbookProxy_->mapToSource(index);
    if (!source.isValid()) return;
    const QRect cell = passbookTable_->visualRect(index);
    popup(passbookRowMenu(passbook_->at(source.row())), passbookTable_->viewport()->mapToGlobal(cell.bottomLeft()));
  });
  passbookStack_->addWidget(passbookTable_);

  auto* empty = new QWidget;
  empty->setObjectName(QStringLiteral("emptyPassbook"));
  auto* emptyLayout = new QVBoxLayout(empty);
  emptyLayout->addStretch(1);
  auto* wallet = new QLabel;
  wallet->setPixmap(symbolPixmap(Symbol::wallet, theme::kMutedText, 44, devicePixelRatioF()));
  wallet->setAlignment(Qt::AlignCenter);
  auto* emptyTitle = new QLabel(QStringLiteral("No Transactions In This Account Yet"));
  emptyTitle->setObjectName(QStringLiteral("emptyPassbookTitle"));
  emptyTitle->setAlignment(Qt::AlignCenter);
  emptyTitle->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
  openingSentence_ = new QLabel;
  openingSentence_->setObjectName(QStringLiteral("openingSentence"));
  openingSentence_->setWordWrap(true);
  openingSentence_->setAlignment(Qt::AlignCenter);
  openingSentence_->setContentsMargins(24, 0, 24, 0);
  theme::setRole(openingSentence_, "muted");
  auto* emptyButtons = new QHBoxLayout;
  emptyButtons->addStretch(1);
  syncButton_ =
      new QPushButton(symbolIcon(Symbol::sync, theme::kPrimary, 16), QStringLiteral("Sync Past Bank Invoices"));
  syncButton_->setObjectName(QStringLiteral("emptySync"));
  theme::setRole(syncButton_, "outline");
  openingButton_ = new QPushButton(QStringLiteral("Set Opening Balance"));
  openingButton_->setObjectName(QStringLiteral("emptyOpening"));
  theme::setRole(openingButton_, "primary");
  emptyButtons->addWidget(syncButton_);
  emptyButtons->addWidget(openingButton_);
  emptyButtons->addStretch(1);
  emptyLayout->addWidget(wallet);
  emptyLayout->addWidget(emptyTitle);
  emptyLayout->addWidget(openingSentence_);
  emptyLayout->addLayout(emptyButtons);
  emptyLayout->addStretch(1);
  passbookStack_->addWidget(empty);
  // The account is looked up at the click, so this connection is made once and still acts on
  // whichever account is then displayed.
  connect(syncButton_, &QPushButton::clicked, this, [this] {
    if (const auto shown = displayedAccount()) confirmSync(*shown);
  });
  connect(openingButton_, &QPushButton::clicked, this, [this] {
    if (const auto shown = displayedAccount()) openEditBank(*shown);
  });
  passbookCard->body()->addWidget(passbookStack_, 1);
  page->addWidget(passbookCard, 1);
  passbookProxy_->accepts = [this](int r) {
    return PassbookSearch{passbookSearch_->text()}.accepts(passbook_->at(r));
  };
  passbookProxy_->refilter();
  // fillDetails() chooses between the table and the empty page from the filtered row count, so
  // showCurrent() has to follow the refilter.
  connect(passbookSearch_, &QLineEdit::textChanged, this, [this] {
    passbookProxy_->refilter();
    showCurrent();
  });
  detailStack_->addWidget(detailPage);
  detailsLayout->addWidget(detailStack_);
  row->addWidget(details_, 1);
  root->addWidget(body, 1);
}

// Returns a copy, so menus and dialogs can keep the account after the state's list has been
// reloaded. The free function needs its namespace here because this method hides it.
std::optional<BankAccount> BankAccountsView::displayedAccount() const {
  const BankAccount* shown = zelk::displayedAccount(state_.bankAccounts(), state_.selectedBankAccount(),
                                                    AccountSearch{accountSearch_->text()});
  return shown ? std::optional<BankAccount>(*shown) : std::nullopt;
}

void BankAccountsView::tapAccount(qint64 id) {
  const BankAccount* account = accountWithId(state_.bankAccounts(), id);
  // The list is refreshed a moment after the state changes, so a row can still show an account
  // that the state no longer has. A tap on such a row does nothing.
  if (!account) return;
  if (narrow_) {
    detailShown_ = true;
    applyLayout();
  }
  // This runs inside an event handler, and Qt does not support exceptions passing through its
  // event loop, so a failure ends here as a log entry and a message.
  try {
    state_.selectBankAccount(*account);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Error selecting bank account: "), error);
    showMessageBar(this, QString::fromUtf8(error.what()), MessageKind::Error);
  }
}

void BankAccountsView::closeDetail() {
  if (!detailShown_) return;
  // Only the layout goes back to the list; the account stays selected in the state.
  detailShown_ = false;
  applyLayout();
}

// Puts the visible parts in line with narrow_ and detailShown_. A wide window shows top bar, list,
// divider and details. A narrow one shows either top bar and list, or the detail header and
// details. It can be called at any time after build(), since it works from the current flags and
// menus alone.
void BankAccountsView::applyLayout() {
  const bool detail = narrow_ && detailShown_;
  topBar_->setVisible(!detail);
  detailHeader_->setVisible(detail);
  accountPanel_->setVisible(!detail);
  divider_->setVisible(!narrow_);
  details_->setVisible(!narrow_ || detail);
  if (narrow_) {
    // setFixedWidth() in the other branch sets both the minimum and the maximum width, so both
    // have to be released when the window becomes narrow.
    accountPanel_->setMinimumWidth(0);
    accountPanel_->setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    accountPanel_->setFixedWidth(kAccountListWidth);
  }
  // On a narrow window the same actions are in the detail header's menu. On a wide one the button
  // is hidden when the user's rights leave its menu empty.
  moneyMenu_->setVisible(!narrow_ && moneyMenu_->menu() && !moneyMenu_->menu()->isEmpty());
  // The chevron and the position of the dots depend on narrow_, which is not model data, so the
  // rows need an explicit repaint.
  accountList_->viewport()->update();
}

void BankAccountsView::scheduleRefresh() {
  // While a refresh is waiting, further changes join it: three change signals in a row lead to one
  // refresh(). The delay of 0 lets the code that raised the signals finish first.
  if (pending_ && pending_->isActive()) return;
  pending_ = timers_.singleShot(0, [this] { refresh(); });
}

void BankAccountsView::refreshNow() { refresh(); }

void BankAccountsView::refresh() {
  // With no handle left, the next state change schedules a new refresh.
  pending_.reset();
  accounts_->refresh();
  passbook_->refresh();
  // This comes after both models are refreshed because it reads the filtered row counts and the
  // account to highlight.
  showCurrent();
}

// Brings everything that depends on the displayed account, the searches or the user's rights up to
// date without reloading the models, so it is cheap enough to run at each typed letter.
void BankAccountsView::showCurrent() {
  const std::optional<BankAccount> shown = displayedAccount();
  // -1 stands for no account, and also for a displayed account that has no id yet.
  accounts_->setDisplayedId(shown && shown->id ? *shown->id : -1);
  accountStack_->setCurrentIndex(accountsProxy_->rowCount() == 0 ? 1 : 0);
  addBank_->setVisible(cash_bank::may(state_, "create"));
  fillDetails(shown ? &*shown : nullptr);
  // The dots in the rows depend on the user's rights, and a change of those sends no dataChanged
  // from the model, so the list is repainted here.
  accountList_->viewport()->update();
}

// Fills the detail side for `account`, or shows the notice when it is null. Both menus are built
// anew at each call because their actions hold a copy of the account and were chosen by the rights
// of that moment.
void BankAccountsView::fillDetails(const BankAccount* account) {
  detailTitle_->setText(account ? account->accountDisplayName : QStringLiteral("Bank Details"));
  // setMenu() does not take ownership, and the menus are children of this view. Without
  // remembering the old one here, a menu would stay behind at each refresh until the view is
  // destroyed.
  QMenu* old = detailHeaderMenu_->menu();
  detailHeaderMenu_->setMenu(account ? detailMenu(false) : nullptr);
  QMenu* oldMoney = moneyMenu_->menu();
  moneyMenu_->setMenu(account ? detailMenu(true) : nullptr);
  // Replaced menus go once the current event is done: one of them may be what triggered this.
  if (old) old->deleteLater();
  if (oldMoney) oldMoney->deleteLater();
  detailHeaderMenu_->setVisible(detailHeaderMenu_->menu() && !detailHeaderMenu_->menu()->isEmpty());
  if (!account) {
    detailStack_->setCurrentIndex(0);
    // Needed on this early way out as well, since the visibility of moneyMenu_ follows from the
    // menu just removed.
    applyLayout();
    return;
  }
  detailStack_->setCurrentIndex(1);
  cardName_->setText(account->accountDisplayName);
  bankName_->setText(account->bankName.isEmpty() ? QStringLiteral("BANK") : account->bankName);
  const QString number = account->accountNumber.value_or(QString());
  accountNumber_->setText(number.isEmpty() ? QStringLiteral("-") : number);
  const QString ifsc = account->ifscCode.value_or(QString());
  ifsc_->setText(ifsc);
  // Hides the caption along with the value; an empty account number, by contrast, stays in view as
  // "-".
  ifscBox_->setVisible(!ifsc.isEmpty());
  passbookStack_->setCurrentIndex(passbookProxy_->rowCount() == 0 ? 1 : 0);
  openingSentence_->setText(
      QStringLiteral("Opening balance is currently ₹ ") + cash_bank::amountText(account->openingBalance) +
      QStringLiteral(". You can set an opening balance or sync past bank-paid invoices into this ledger."));
  // Both buttons lead to methods that ask for the edit right, so they are shown by the same right.
  const bool mayEdit = cash_bank::may(state_, "edit");
  syncButton_->setVisible(mayEdit);
  openingButton_->setVisible(mayEdit);
  // Comes last because applyLayout() decides on moneyMenu_ by looking at the menu set above.
  applyLayout();
}

// Builds the menu for one row of the list, with the entries the user has the right to. The caller
// owns the result and passes it to popup(), which disposes of it.
QMenu* BankAccountsView::accountRowMenu(const BankAccount& account) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("menu:accountRow"));
  auto add = [&](const char* right, const QString& text, const char* value, std::function<void()> run) {
    if (!cash_bank::may(state_, right)) return;
    QAction* action = menu->addAction(text);
    action->setData(QString::fromLatin1(value));
    connect(action, &QAction::triggered, this, std::move(run));
  };
  // The actions capture the account by value: `account` refers into the state's list, and the menu
  // outlives this call.
  add("edit", QStringLiteral("Edit / Opening Balance"), "edit", [this, account] { openEditBank(account); });
  add("edit", QStringLiteral("Sync Past Invoices"), "sync", [this, account] { confirmSync(account); });
  add("delete", QStringLiteral("Delete Account"), "delete", [this, account] { confirmDelete(account); });
  return menu;
}

// Builds the actions for the displayed account, either for the button on a wide window or for the
// narrow header. `wide` changes the object name and the labels; actions, rights and order are the
// same.
QMenu* BankAccountsView::detailMenu(bool wide) {
  const std::optional<BankAccount> shown = displayedAccount();
  auto* menu = new QMenu(this);
  menu->setObjectName(wide ? QStringLiteral("menu:depositWithdraw") : QStringLiteral("menu:bankDetail"));
  // Callers get an empty menu here, not null, and decide on visibility with isEmpty().
  if (!shown) return menu;
  const BankAccount account = *shown;
  bool groupOpen = false;
  auto add = [&](const char* right, const QString& text, const char* value, std::function<void()> run) {
    if (!cash_bank::may(state_, right)) return;
    // nextGroup() only notes that a group begins; the line is drawn when an allowed entry follows
    // and something stands above it. With the edit and delete rights but not create, the menu has
    // Edit, Sync, one line and Delete. With delete alone it has no line, so lines do not double up
    // or stand at an end.
    if (groupOpen && !menu->isEmpty()) menu->addSeparator();
    groupOpen = false;
    QAction* action = menu->addAction(text);
    action->setData(QString::fromLatin1(value));
    connect(action, &QAction::triggered, this, std::move(run));
  };
  auto nextGroup = [&] { groupOpen = true; };
  add("edit", wide ? QStringLiteral("Edit Account / Opening Balance") : QStringLiteral("Edit / Opening Balance"),
      "edit", [this, account] { openEditBank(account); });
  add("edit", QStringLiteral("Sync Past Bank Invoices"), "sync", [this, account] { confirmSync(account); });
  nextGroup();
  add("create", wide ? QStringLiteral("Deposit Cash into Bank") : QStringLiteral("Deposit Cash"), "deposit",
      [this, account] { openDeposit(account); });
  add("create", wide ? QStringLiteral("Withdraw Cash from Bank") : QStringLiteral("Withdraw Cash"), "withdraw",
      [this, account] { openWithdraw(account); });
  add("create", wide ? QStringLiteral("Transfer to Another Bank") : QStringLiteral("Transfer Bank Funds"), "transfer",
      [this, account] { openTransfer(account); });
  nextGroup();
  add("delete", wide ? QStringLiteral("Delete Bank Account") : QStringLiteral("Delete Account"), "delete",
      [this, account] { confirmDelete(account); });
  return menu;
}

QMenu* BankAccountsView::passbookRowMenu(const PassbookRow& row) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("menu:passbookRow"));
  QAction* view = menu->addAction(QStringLiteral("View Details"));
  view->setData(QStringLiteral("view"));
  // The row is captured by value, since a refresh can replace the model's rows while the menu is
  // open.
  connect(view, &QAction::triggered, this, [this, row] { showTransactionDetail(row); });
  return menu;
}

// Takes over the menu: an empty one is dropped unshown, any other deletes itself on closing.
// QMenu::popup() returns at once, so callers must not count on a choice having been made when this
// returns.
void BankAccountsView::popup(QMenu* menu, const QPoint& globalPos) {
  if (menu->isEmpty()) {
    menu->deleteLater();
    return;
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(globalPos);
}

void BankAccountsView::openDialog(QWidget* dialog) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // open() makes the dialog modal to its window and returns at once, so what follows a
  // confirmation has to hang on the dialog's signals or its own confirm().
  if (auto* d = qobject_cast<QDialog*>(dialog)) d->open();
}

void BankAccountsView::openAddBank() {
  // The button's visibility is renewed only in showCurrent(), so the right is checked once more at
  // the moment of use. The other methods that open a changing dialog do the same.
  if (!cash_bank::allowed(this, state_, "create", QStringLiteral("Add Bank Account"))) return;
  openDialog(new BankAccountDialog(this, state_, clock_));
}

void BankAccountsView::openEditBank(const BankAccount& account) {
  if (!cash_bank::allowed(this, state_, "edit", QStringLiteral("Edit Bank Account"))) return;
  // Passing the account puts the dialog in its edit mode; openAddBank() leaves it out.
  openDialog(new BankAccountDialog(this, state_, clock_, account));
}

// Works in two steps after the right is checked: accepting the dialog starts the rebuild, and a
// callback later reports the new balance or the failure.
void BankAccountsView::confirmSync(const BankAccount& account) {
  if (!cash_bank::allowed(this, state_, "edit", QStringLiteral("Sync Past Bank Invoices"))) return;
  auto* dialog = new ConfirmationDialog(
      this, QStringLiteral("Sync Past Bank Invoices?"),
      QStringLiteral(
          "This will take every document paid into this account by a non-cash mode and reconstruct the complete "
          "passbook ledger for \"") +
          account.accountDisplayName +
          QStringLiteral("\".\n\nYour calculated bank balance from invoices will be credited automatically."),
      Symbol::sync, theme::kPrimary, QStringLiteral("Sync Now"));
  dialog->setObjectName(QStringLiteral("syncDialog"));
  dialog->confirmButton()->setIcon(symbolIcon(Symbol::sync, Qt::white, 16));
  // The rebuild may finish after this page has been closed, so the callback keeps the view through
  // a QPointer and gives up when it is gone.
  QPointer<BankAccountsView> self(this);
  connect(dialog, &QDialog::accepted, this, [this, self, account] {
    // An account without an id cannot be named to the state, so accepting does nothing then.
    if (!account.id) return;
    // The rebuild walks every document paid into the account: it runs beside the window.
    state_.syncBankTransactionsFromInvoices(*account.id, [self](std::optional<double> balance, const QString& failure) {
      if (!self) return;
      // A missing balance is the sign of failure, and `failure` then holds the text for the user.
      // A balance of 0 is a valid result and goes on to the success message.
      if (!balance) {
        debugLog(QStringLiteral("Error syncing bank transactions: ") + failure);
        showMessageBar(self, failure, MessageKind::Error);
        return;
      }
      showMessageBar(self, QStringLiteral("Synced successfully! Current Bank Balance: ₹ ") + cash_bank::amountText(*balance),
                     MessageKind::Success);
    });
  });
  openDialog(dialog);
}

void BankAccountsView::openDeposit(const BankAccount& account) {
  if (!cash_bank::allowed(this, state_, "create", QStringLiteral("Deposit Cash"))) return;
  openDialog(new MoneyMoveDialog(this, state_, clock_, MoneyMoveDialog::Kind::deposit, account));
}

void BankAccountsView::openWithdraw(const BankAccount& account) {
  if (!cash_bank::allowed(this, state_, "create", QStringLiteral("Withdraw Cash"))) return;
  openDialog(new MoneyMoveDialog(this, state_, clock_, MoneyMoveDialog::Kind::withdraw, account));
}

// Collects the accounts with another id as possible targets and hands the dialog its own copy of
// them. With a single account in the list there is nowhere to transfer to, so the user gets a
// message and no dialog.
void BankAccountsView::openTransfer(const BankAccount& account) {
  if (!cash_bank::allowed(this, state_, "create", QStringLiteral("Transfer Bank Funds"))) return;
  std::vector<BankAccount> targets;
  for (const BankAccount& a : state_.bankAccounts())
    if (a.id != account.id) targets.push_back(a);
  if (targets.empty()) {
    showMessageBar(this, QStringLiteral("Please add another bank account first to transfer funds."),
                   MessageKind::Error);
    return;
  }
  openDialog(new MoneyMoveDialog(this, state_, clock_, MoneyMoveDialog::Kind::transfer, account, std::move(targets)));
}

void BankAccountsView::confirmDelete(const BankAccount& account) {
  if (!cash_bank::allowed(this, state_, "delete", QStringLiteral("Delete Bank Account"))) return;
  auto* dialog =
      new ConfirmationDialog(this, QStringLiteral("Delete Bank Account?"),
                             QStringLiteral("Are you sure you want to delete \"") + account.accountDisplayName +
                                 QStringLiteral("\"? All transaction records for this bank will be deleted."),
                             Symbol::trash, theme::kDanger, QStringLiteral("Delete"));
  dialog->setObjectName(QStringLiteral("deleteBankDialog"));
  QPointer<BankAccountsView> self(this);
  // The deletion waits for the dialog's accepted signal. With `this` as the connection's context,
  // the handler is dropped if the view is destroyed first.
  connect(dialog, &QDialog::accepted, this, [this, self, account] {
    if (!account.id) return;
    try {
      state_.deleteBankAccount(*account.id);
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Error deleting bank account: "), error);
      // Handlers of the state's signals run during the call above and could destroy this page, so
      // the view is tested before it is used for the message.
      if (self) showMessageBar(this, QString::fromUtf8(error.what()), MessageKind::Error);
    }
  });
  openDialog(dialog);
}

void BankAccountsView::showTransactionDetail(const PassbookRow& row) {
  openDialog(new PassbookDetailDialog(this, row));
}

bool BankAccountsView::event(QEvent* event) {
  // The system back closes the detail screen before the shell would leave the page.
  if (event->type() == QEvent::ShortcutOverride && narrow_ && detailShown_ &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Back) {
    // Accepting the override only claims the key from any shortcut bound to it. Qt then delivers
    // it as an ordinary key press, and keyPressEvent() does the closing.
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

// Uses the same conditions as event(), so a key claimed there is handled here. In other cases the
// key goes to the base class and can travel on to the parent.
void BankAccountsView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Back && narrow_ && detailShown_) {
    closeDetail();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void BankAccountsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool narrow = !Responsive::isDesktop(this);
  // The layout is redone only when the width class changes, not at every step of a resize.
  // detailShown_ is left alone, so a detail screen open before widening is back when the window
  // becomes narrow again.
  if (narrow == narrow_) return;
  narrow_ = narrow;
  applyLayout();
}

void BankAccountsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The width class was first taken in the constructor, before the view was shown, so it is
  // checked again here.
  const bool narrow = !Responsive::isDesktop(this);
  if (narrow != narrow_) {
    narrow_ = narrow;
    applyLayout();
  }
}

// Turns a left-button release on the account list into either the row's menu or a tap on the
// account. Other events go on to the base class.
bool BankAccountsView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == accountList_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QPoint at = mouse->position().toPoint();
    const QModelIndex index = accountList_->indexAt(at);
    const QModelIndex source = accountsProxy_->mapToSource(index);
    // A release below the last row has no valid index and is left to the list.
    if (!source.isValid()) return false;
    const qint64 id = accounts_->at(source.row()).id;
    const QRect rect = accountList_->visualRect(index);
    // Repeats the arithmetic of the delegate's paint(). For a row ending at 329 the dots' zone
    // runs from 289 to 319, or from 267 to 297 when a chevron stands to its right.
    const int menuRight = rect.right() - 10 - (narrow_ ? kChevronZone : 0);
    const bool onMenu = at.x() >= menuRight - kMenuZone && at.x() <= menuRight;
    if (onMenu) {
      // The menu needs the full account from the state. If the id is no longer there, control
      // falls through to tapAccount(), whose own lookup then ends the matter.
      if (const BankAccount* account = accountWithId(state_.bankAccounts(), id)) {
        popup(accountRowMenu(*account), accountList_->viewport()->mapToGlobal(at));
        return true;
      }
    }
    tapAccount(id);
    // Returning true marks the release as handled, so the list view does not process it a second
    // time.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zelk

#include "moc_bank_accounts_view.cpp"
