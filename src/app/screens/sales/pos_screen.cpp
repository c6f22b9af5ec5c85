/*
 * Runs the point-of-sale counter, from picking or scanning items to storing the sale and opening
 * its print preview. The bill lives in cart_: handlers change it first and then call refreshCart,
 * which writes lines, totals and button states from it. Items, customers and accounts come from
 * app_ and are read again when it signals a change. completeSale checks the bill, takes a fresh
 * number, stores the invoice, empties the cart and only then queues the preview.
 */
#include "screens/sales/pos_screen.h"

#include "core/utils/debug_log.h"
#include "models/date_format.h"
#include "providers/app_provider.h"
#include "screens/sales/pos_cart_model.h"
#include "screens/sales/pos_catalog_model.h"
#include "screens/sales/pos_discount_dialog.h"
#include "screens/sales/pos_held_bills_sheet.h"
#include "screens/sales/pos_tile_delegate.h"
#include "screens/sales/pos_upi_qr_dialog.h"
#include "utils/barcode_helper.h"
#include "utils/money_format.h"
#include "utils/number_field.h"
#include "utils/responsive.h"
#include "utils/upi_link.h"
#include "widgets/click_beside.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/invoice_print_preview_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {
namespace {

// From this width of the screen widget on, catalogue and cart stand side by side; below it they
// share the space as two tabs.
constexpr int kWideBody = 750;
constexpr int kCartWidth = 420;
// The three places that ask for a bill number, the label, the UPI note and the charge, must pass
// the same prefix to stay in one number series.
const char* const kPrefix = "POS-";

// The label has no parent yet; the layout it is added to hands it to its widget. Role and object
// name are set only when given.
QLabel* label(const QString& text, const char* role = nullptr, const QString& name = {}) {
  auto* l = new QLabel(text);
  if (role) theme::setRole(l, role);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

// The chosen tab and payment mode stand out from the others.
QString checkedLook() {
  return QStringLiteral("QPushButton:checked{background:%1;color:white;border-color:%1;font-weight:bold;}")
      .arg(theme::kPrimary.name());
}

QHBoxLayout* totalsRow(QWidget* left, QWidget* right) {
  auto* row = new QHBoxLayout;
  row->addWidget(left);
  row->addStretch(1);
  row->addWidget(right);
  return row;
}

}  // namespace

// Builds all widgets first and fills them at the end, because refreshCart and refreshLayout write
// to widgets of the top bar, both sections and the bottom bar.
PosScreen::PosScreen(AppProvider& app, Services services, QWidget* parent)
    : QWidget(parent), app_(app), services_(std::move(services)) {
  setObjectName(QStringLiteral("pos:screen"));
  setProperty("title", QStringLiteral("ZelkBooks POS"));
  setAutoFillBackground(true);
  // Each service the caller left empty gets its default here, so the later calls need no test. A
  // caller can replace the scanner, preview, question and clock one by one.
  if (!services_.scanBarcode)
    services_.scanBarcode = [](QWidget* context) {
      return BarcodeHelper::scanBarcodeHalfScreen(context, QStringLiteral("Scan Barcode"));
    };
  if (!services_.printPreview)
    services_.printPreview = [this](QWidget* context, const Business& b, const Invoice& i, const QString& theme) {
      InvoicePrintPreviewDialog::print(context, b, i, theme, &app_);
    };
  if (!services_.confirm)
    services_.confirm = [](QWidget* context, const QString& title, const QString& text) {
      return ConfirmationDialog::ask(context, title, text, Symbol::info, theme::kDanger, QStringLiteral("Close"));
    };
  if (!services_.now) services_.now = [] { return QDateTime::currentDateTime(); };

  catalog_ = new PosCatalogModel(this);
  cartModel_ = new PosCartModel(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(buildTopBar());

  tabStrip_ = new QWidget;
  auto* tabs = new QHBoxLayout(tabStrip_);
  tabs->setContentsMargins(8, 4, 8, 4);
  catalogTab_ = new QPushButton;
  catalogTab_->setObjectName(QStringLiteral("pos:tabCatalog"));
  cartTab_ = new QPushButton;
  cartTab_->setObjectName(QStringLiteral("pos:tabCart"));
  for (auto* t : {catalogTab_, cartTab_}) {
    t->setCheckable(true);
    theme::setRole(t, "chip");
    t->setStyleSheet(checkedLook());
    tabs->addWidget(t, 1);
  }
  connect(catalogTab_, &QPushButton::clicked, this, [this] { setMobileTab(0); });
  connect(cartTab_, &QPushButton::clicked, this, [this] { setMobileTab(1); });
  layout->addWidget(tabStrip_);

  auto* body = new QWidget;
  auto* bodyRow = new QHBoxLayout(body);
  bodyRow->setContentsMargins(0, 0, 0, 0);
  bodyRow->setSpacing(0);
  catalogSection_ = buildCatalogSection();
  cartSection_ = buildCartSection();
  divider_ = new QFrame;
  static_cast<QFrame*>(divider_)->setFrameShape(QFrame::VLine);
  divider_->setFixedWidth(1);
  divider_->setStyleSheet(QStringLiteral("background:%1;").arg(theme::kBorder.name()));
  bodyRow->addWidget(catalogSection_, 1);
  bodyRow->addWidget(divider_);
  bodyRow->addWidget(cartSection_);
  layout->addWidget(body, 1);
  layout->addWidget(buildBottomBar());

  connect(&app_, &AppProvider::changed, this, [this] {
    // A write may notify twice: one refresh for the burst.
    if (refreshQueued_) return;
    refreshQueued_ = true;
    // The flag is cleared before the refresh, so a change signalled during it queues another one.
    // With this screen as context, the timer does nothing once the screen is destroyed.
    QTimer::singleShot(0, this, [this] {
      refreshQueued_ = false;
      refreshAll();
    });
  });
  // The accounts must be loaded before refreshCart, since needsAccount counts the entries of the
  // account box.
  catalog_->setItems(app_.items());
  refreshCustomers();
  refreshAccounts();
  refreshCart();
  refreshLayout();
  // The number is fetched once the event loop runs; until then the label reads "Bill: " without
  // one.
  QTimer::singleShot(0, this, [this] { takeNextBillNumber(); });
}

PosScreen::~PosScreen() = default;

QWidget* PosScreen::buildTopBar() {
  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  bar->setFixedHeight(60);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 4, 12, 4);
  auto* back = new QPushButton(QStringLiteral("←"));
  back->setObjectName(QStringLiteral("pos:back"));
  back->setToolTip(QStringLiteral("Back"));
  back->setFlat(true);
  connect(back, &QPushButton::clicked, this, &PosScreen::requestClose);
  row->addWidget(back);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(0);
  titles->addWidget(label(QStringLiteral("ZelkBooks POS"), "title"));
  billLabel_ = label({}, "muted", QStringLiteral("pos:billNumber"));
  titles->addWidget(billLabel_);
  row->addLayout(titles);
  row->addStretch(1);
  holdButton_ = new QPushButton(QStringLiteral("Hold Current Bill"));
  holdButton_->setObjectName(QStringLiteral("pos:hold"));
  holdButton_->setToolTip(QStringLiteral("Hold Current Bill"));
  connect(holdButton_, &QPushButton::clicked, this, &PosScreen::holdCurrentCart);
  row->addWidget(holdButton_);
  queueButton_ = new QPushButton(QStringLiteral("Held Bills Queue"));
  queueButton_->setObjectName(QStringLiteral("pos:heldQueue"));
  queueButton_->setToolTip(QStringLiteral("Held Bills Queue"));
  connect(queueButton_, &QPushButton::clicked, this, &PosScreen::showHeldCartsSheet);
  row->addWidget(queueButton_);
  queueBadge_ = label({}, "badge", QStringLiteral("pos:heldBadge"));
  queueBadge_->setStyleSheet(QStringLiteral("background:%1;color:white;border-radius:9px;padding:0 6px;")
                                 .arg(theme::kDanger.name()));
  row->addWidget(queueBadge_);
  clearButton_ = new QPushButton(QStringLiteral("Clear Cart"));
  clearButton_->setObjectName(QStringLiteral("pos:clear"));
  clearButton_->setToolTip(QStringLiteral("Clear Cart"));
  connect(clearButton_, &QPushButton::clicked, this, &PosScreen::clearCart);
  row->addWidget(clearButton_);
  return bar;
}

QWidget* PosScreen::buildCatalogSection() {
  auto* section = new QWidget;
  auto* layout = new QVBoxLayout(section);
  layout->setContentsMargins(12, 12, 12, 12);
  auto* searchRow = new QHBoxLayout;
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("pos:search"));
  search_->setPlaceholderText(QStringLiteral("Scan Barcode or Type Product..."));
  search_->setClearButtonEnabled(true);
  search_->setMinimumHeight(38);
  // textChanged fires for changes made in code too, so clearing the field after a scan brings the
  // whole catalogue back and hides the note.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    catalog_->setQuery(text);
    noMatch_->setVisible(catalog_->rowCount() == 0);
  });
  // Enter takes the text as a code to look up, so a scanner that types like a keyboard and ends
  // with Enter adds the item directly.
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    const QString code = search_->text().trimmed();
    if (!code.isEmpty()) handleBarcode(code);
  });
  searchRow->addWidget(search_, 1);
  auto* camera = new QPushButton;
  camera->setIcon(symbolIcon(Symbol::camera, theme::kPrimary, 20));
  camera->setObjectName(QStringLiteral("pos:camera"));
  camera->setToolTip(QStringLiteral("Scan Barcode with Camera"));
  camera->setMinimumHeight(38);
  connect(camera, &QPushButton::clicked, this, &PosScreen::scanWithCamera);
  searchRow->addWidget(camera);
  layout->addLayout(searchRow);

  grid_ = new QListView;
  grid_->setObjectName(QStringLiteral("pos:catalog"));
  grid_->setModel(catalog_);
  grid_->setItemDelegate(new PosTileDelegate(grid_));
  grid_->setViewMode(QListView::IconMode);
  grid_->setFlow(QListView::LeftToRight);
  grid_->setWrapping(true);
  grid_->setResizeMode(QListView::Adjust);
  grid_->setMovement(QListView::Static);
  // All tiles have one size, so the view need not measure each of them.
  grid_->setUniformItemSizes(true);
  grid_->setSpacing(5);  // 10 between tiles
  grid_->setFrameShape(QFrame::NoFrame);
  grid_->setMouseTracking(true);
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
  // The item's id is passed on instead of the row, because rows shift with the search text.
  connect(grid_, &QListView::clicked, this,
          [this](const QModelIndex& index) { addItem(index.data(PosCatalogModel::IdRole).toLongLong()); });
  layout->addWidget(grid_, 1);
  noMatch_ = label(QStringLiteral("No products matching search"), "muted", QStringLiteral("pos:noMatch"));
  noMatch_->setAlignment(Qt::AlignCenter);
  noMatch_->hide();
  layout->addWidget(noMatch_, 1);
  return section;
}

// `amount` is a function so that it is worked out at the click: "+₹100" after 500 tendered gives
// 600, and "Exact" follows the total of that moment. The field is set as well as the cart, since
// refreshCart does not write it.
QPushButton* PosScreen::cashChip(const QString& text, const QString& name, std::function<double()> amount) {
  auto* chip = new QPushButton(text);
  chip->setObjectName(name);
  theme::setRole(chip, "chip");
  connect(chip, &QPushButton::clicked, this, [this, amount = std::move(amount)] {
    const double value = amount();
    cart_.setCashReceived(value);
    setCashText(value);
    refreshCart();
  });
  return chip;
}

// Only the lines, or the empty note in their place, stretch. The charge button is placed outside
// the scrolling totals, so it stays in view when those are cut short.
QWidget* PosScreen::buildCartSection() {
  auto* section = new QWidget;
  section->setObjectName(QStringLiteral("pos:cartSection"));
  auto* layout = new QVBoxLayout(section);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->addWidget(label(QStringLiteral("Customer (Walk-in by default)"), "caption"));
  customer_ = new QComboBox;
  customer_->setObjectName(QStringLiteral("pos:customer"));
  customer_->setMinimumHeight(34);
  // activated comes only from a choice by the user, not from the refill in refreshCustomers. The
  // walk-in entry carries no data, so its invalid value becomes "no customer".
  connect(customer_, &QComboBox::activated, this, [this](int index) {
    const QVariant id = customer_->itemData(index);
    setCustomer(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
  });
  layout->addWidget(customer_);

  auto* heads = new QHBoxLayout;
  heads->addWidget(label(QStringLiteral("ITEM"), "caption"), 1);
  heads->addWidget(label(QStringLiteral("QTY"), "caption"));
  heads->addSpacing(60);
  heads->addWidget(label(QStringLiteral("TOTAL"), "caption"));
  layout->addLayout(heads);

  lines_ = new QTableView;
  lines_->setObjectName(QStringLiteral("pos:lines"));
  lines_->setModel(cartModel_);
  lines_->horizontalHeader()->hide();
  lines_->verticalHeader()->hide();
  lines_->setShowGrid(false);
  lines_->setSelectionMode(QAbstractItemView::NoSelection);
  lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lines_->setFocusPolicy(Qt::NoFocus);
  lines_->setFrameShape(QFrame::NoFrame);
  lines_->verticalHeader()->setDefaultSectionSize(46);
  lines_->setWordWrap(false);
  // The name takes the width the fixed columns leave: 30 each for minus and plus, 36 for the
  // quantity and 96 for the total.
  lines_->horizontalHeader()->setSectionResizeMode(PosCartModel::Item, QHeaderView::Stretch);
  for (int c : {int(PosCartModel::Minus), int(PosCartModel::Plus)}) {
    lines_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
    lines_->setColumnWidth(c, 30);
  }
  lines_->horizontalHeader()->setSectionResizeMode(PosCartModel::Quantity, QHeaderView::Fixed);
  lines_->setColumnWidth(PosCartModel::Quantity, 36);
  lines_->horizontalHeader()->setSectionResizeMode(PosCartModel::Total, QHeaderView::Fixed);
  lines_->setColumnWidth(PosCartModel::Total, 96);
  // The minus and plus cells are plain table cells that act as buttons; a click on another column
  // does nothing.
  connect(lines_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == PosCartModel::Minus) stepLine(index.row(), -1);
    if (index.column() == PosCartModel::Plus) stepLine(index.row(), +1);
  });
  layout->addWidget(lines_, 1);
  emptyCart_ = new QWidget;
  emptyCart_->setObjectName(QStringLiteral("pos:emptyCart"));
  auto* empty = new QVBoxLayout(emptyCart_);
  auto* emptyTitle = label(QStringLiteral("Cart is empty"), "heading");
  emptyTitle->setAlignment(Qt::AlignCenter);
  auto* emptyHint = label(QStringLiteral("Tap products from catalog to add"), "muted");
  emptyHint->setAlignment(Qt::AlignCenter);
  empty->addStretch(1);
  empty->addWidget(emptyTitle);
  empty->addWidget(emptyHint);
  empty->addStretch(1);
  layout->addWidget(emptyCart_, 1);

  auto* totals = new QFrame;
  theme::setRole(totals, "card");
  auto* t = new QVBoxLayout(totals);
  subtotal_ = label({}, nullptr, QStringLiteral("pos:subtotal"));
  t->addLayout(totalsRow(label(QStringLiteral("Subtotal")), subtotal_));
  discountLink_ = new QPushButton;
  discountLink_->setObjectName(QStringLiteral("pos:discount"));
  discountLink_->setFlat(true);
  discountLink_->setCursor(Qt::PointingHandCursor);
  discountLink_->setStyleSheet(QStringLiteral("color:%1;text-align:left;padding:0;").arg(theme::kInfo.name()));
  connect(discountLink_, &QPushButton::clicked, this, &PosScreen::showDiscountDialog);
  discountAmount_ = label({}, nullptr, QStringLiteral("pos:discountAmount"));
  t->addLayout(totalsRow(discountLink_, discountAmount_));
  tax_ = label({}, nullptr, QStringLiteral("pos:tax"));
  t->addLayout(totalsRow(label(QStringLiteral("Total GST")), tax_));
  total_ = label({}, "heading", QStringLiteral("pos:total"));
  t->addLayout(totalsRow(label(QStringLiteral("TOTAL AMOUNT"), "heading"), total_));

  auto* modes = new QHBoxLayout;
  modes->setSpacing(4);
  // The group lets one button be checked at a time. The ids are the enum values, which is how
  // refreshCart finds the button of the current mode.
  modes_ = new QButtonGroup(this);
  const std::pair<const char*, PaymentMode> segments[] = {{"Cash", PaymentMode::cash},
                                                          {"UPI / QR", PaymentMode::upi},
                                                          {"Bank", PaymentMode::bankTransfer},
                                                          {"Credit", PaymentMode::credit}};
  for (const auto& [text, mode] : segments) {
    auto* b = new QPushButton(QString::fromUtf8(text));
    b->setObjectName(QStringLiteral("pos:mode:") + paymentModeName(mode));
    b->setCheckable(true);
    theme::setRole(b, "chip");
    b->setStyleSheet(checkedLook());
    modes_->addButton(b, static_cast<int>(mode));
    modes->addWidget(b, 1);
  }
  connect(modes_, &QButtonGroup::idClicked, this, [this](int id) { setPaymentMode(static_cast<PaymentMode>(id)); });
  t->addLayout(modes);

  account_ = new QComboBox;
  account_->setObjectName(QStringLiteral("pos:account"));
  account_->setPlaceholderText(QStringLiteral("Received in account"));
  // The entry shows the bank's name too, but its data is the display name alone, which is what the
  // cart keeps and refreshAccounts compares.
  connect(account_, &QComboBox::activated, this, [this](int index) {
    cart_.setReceivingAccount(account_->itemData(index).toString());
  });
  t->addWidget(account_);

  cashPanel_ = new QWidget;
  auto* cash = new QVBoxLayout(cashPanel_);
  cash->setContentsMargins(0, 0, 0, 0);
  auto* cashRow = new QHBoxLayout;
  auto* cashField = new QVBoxLayout;
  cashField->addWidget(label(QStringLiteral("Cash Received (₹)"), "caption"));
  cash_ = new QLineEdit;
  cash_->setObjectName(QStringLiteral("pos:cash"));
  cash_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  watchNumberField(cash_);
  // textEdited fires for typing only. With textChanged, the text set by a chip or cleared after a
  // sale would be read back into the cart.
  connect(cash_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Text that is no number counts as 0 while it is being typed; completeSale refuses the charge
    // if the field is still marked.
    cart_.setCashReceived(readTypedNumber(text).value_or(0));
    refreshCart();
  });
  cashField->addWidget(cash_);
  cashRow->addLayout(cashField, 1);
  change_ = label({}, nullptr, QStringLiteral("pos:change"));
  change_->setMinimumWidth(150);
  change_->setAlignment(Qt::AlignCenter);
  cashRow->addWidget(change_);
  cash->addLayout(cashRow);
  auto* chips = new QHBoxLayout;
  chips->setSpacing(4);
  chips->addWidget(cashChip(QStringLiteral("Exact"), QStringLiteral("pos:chip:exact"), [this] { return cart_.grandTotal(); }));
  chips->addWidget(cashChip(QStringLiteral("+₹100"), QStringLiteral("pos:chip:100"),
                            [this] { return cart_.cashReceived() + 100; }));
  chips->addWidget(cashChip(QStringLiteral("+₹200"), QStringLiteral("pos:chip:200"),
                            [this] { return cart_.cashReceived() + 200; }));
  chips->addWidget(cashChip(QStringLiteral("+₹500"), QStringLiteral("pos:chip:500"),
                            [this] { return cart_.cashReceived() + 500; }));
  // This chip sets the amount to 500 whatever was tendered before, while the three before it add
  // to it.
  chips->addWidget(cashChip(QStringLiteral("₹500 Note"), QStringLiteral("pos:chip:note500"), [] { return 500.0; }));
  cash->addLayout(chips);
  t->addWidget(cashPanel_);

  upiButton_ = new QPushButton(QStringLiteral("Display Dynamic UPI QR on Screen"));
  upiButton_->setObjectName(QStringLiteral("pos:upiQr"));
  connect(upiButton_, &QPushButton::clicked, this, &PosScreen::showUpiQrDialog);
  t->addWidget(upiButton_);

  printSwitch_ = new QCheckBox;
  printSwitch_->setObjectName(QStringLiteral("pos:printThermal"));
  printSwitch_->setChecked(printThermal_);
  // The choice changes the caption through refreshCart and, at the charge, the theme of the
  // preview.
  connect(printSwitch_, &QCheckBox::toggled, this, [this](bool on) {
    printThermal_ = on;
    refreshCart();
  });
  t->addWidget(printSwitch_);

  totalsScroll_ = new QScrollArea;
  totalsScroll_->setWidgetResizable(true);
  totalsScroll_->setFrameShape(QFrame::NoFrame);
  totalsScroll_->setWidget(totals);
  totalsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(totalsScroll_);

  charge_ = new QPushButton;
  charge_->setObjectName(QStringLiteral("pos:charge"));
  charge_->setMinimumHeight(48);
  theme::setRole(charge_, "primary");
  connect(charge_, &QPushButton::clicked, this, [this] { completeSale(); });
  layout->addWidget(charge_);
  return section;
}

QWidget* PosScreen::buildBottomBar() {
  bottomBar_ = new QFrame;
  bottomBar_->setObjectName(QStringLiteral("pos:bottomBar"));
  theme::setRole(bottomBar_, "bar");
  auto* row = new QHBoxLayout(bottomBar_);
  row->setContentsMargins(12, 8, 12, 8);
  auto* texts = new QVBoxLayout;
  bottomTotal_ = label({}, "heading", QStringLiteral("pos:bottomTotal"));
  bottomCount_ = label({}, "muted", QStringLiteral("pos:bottomCount"));
  texts->addWidget(bottomTotal_);
  texts->addWidget(bottomCount_);
  row->addLayout(texts, 1);
  // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
  auto* view = new QPushButton(QStringLiteral("View Cart && Pay →"));
  view->setObjectName(QStringLiteral("pos:viewCart"));
  theme::setRole(view, "primary");
  connect(view, &QPushButton::clicked, this, [this] { setMobileTab(1); });
  row->addWidget(view);
  return bottomBar_;
}

// `kind` is a MessageKind passed as an int. The text is also kept in lastMessage_.
void PosScreen::message(const QString& text, int kind, int durationMs) {
  lastMessage_ = text;
  showMessageBar(this, text, static_cast<MessageKind>(kind), durationMs);
}

// Nothing tendered shows as an empty field rather than as 0.
void PosScreen::setCashText(double amount) { cash_->setText(amount == 0 ? QString() : fixedDecimals(amount, 0)); }

// The catalogue goes first, since the "no products" note depends on its row count and the cart tab
// strip on its size.
void PosScreen::refreshAll() {
  catalog_->setItems(app_.items());
  noMatch_->setVisible(catalog_->rowCount() == 0);
  refreshCustomers();
  refreshAccounts();
  refreshCart();
}

void PosScreen::refreshAccounts() {
  // The blocker lasts to the end of the method, so neither the clearing nor the new selection is
  // announced.
  QSignalBlocker block(account_);
  account_->clear();
  // -1 selects no entry, and the box then shows its placeholder.
  int current = -1;
  for (const BankAccount& account : app_.bankAccounts()) {
    account_->addItem(account.accountDisplayName + QStringLiteral(" (") + account.bankName + ')',
                      account.accountDisplayName);
    if (account.accountDisplayName == cart_.receivingAccount()) current = account_->count() - 1;
  }
  // An account renamed or deleted meanwhile is chosen no more.
  if (current < 0) cart_.setReceivingAccount({});
  account_->setCurrentIndex(current);
}

// The choice matters only for UPI and bank payments, and only with two or more accounts. With one
// or none the box stays hidden and completeSale does not ask.
bool PosScreen::needsAccount() const {
  const PaymentMode mode = cart_.paymentMode();
  return (mode == PaymentMode::upi || mode == PaymentMode::bankTransfer) && account_->count() > 1;
}

void PosScreen::refreshCustomers() {
  // A plain id (0 for none): GCC takes an optional copied here for possibly uninitialised.
  const qint64 chosen = cart_.customer() ? cart_.customer()->id.value_or(0) : 0;
  QSignalBlocker block(customer_);
  customer_->clear();
  customer_->addItem(QStringLiteral("Cash Customer (Walk-in)"));
  int current = 0;
  for (const auto& p : app_.parties()) {
    // A party without an id could not be found again by setCustomer, so it is not offered.
    if (!p.id) continue;
    customer_->addItem(p.name, *p.id);
    // The customer is matched by id, so a renamed party stays selected under its new name. Entry
    // 0, the walk-in, stays selected when no customer is chosen.
    if (chosen != 0 && *p.id == chosen) current = customer_->count() - 1;
  }
  customer_->setCurrentIndex(current);
}

// Brings the whole screen in line with cart_; call it after any change to the cart, the bill
// number, printThermal_ or charging_. It does not write the cash field, so it can run on each key
// typed there without moving the cursor.
void PosScreen::refreshCart() {
  const bool hasLines = !cart_.isEmpty();
  cartModel_->setLines(cart_.lines());
  lines_->setVisible(hasLines);
  emptyCart_->setVisible(!hasLines);
  billLabel_->setText(QStringLiteral("Bill: ") + billNumber_);
  holdButton_->setEnabled(hasLines);
  clearButton_->setEnabled(hasLines);
  const int heldCount = static_cast<int>(cart_.held().size());
  queueBadge_->setText(QString::number(heldCount));
  queueBadge_->setVisible(heldCount > 0);

  subtotal_->setText(formatRupees(cart_.subtotal()));
  if (cart_.discountValue() <= 0) {
    discountLink_->setText(QStringLiteral("Add Discount"));
  } else if (cart_.isPercentDiscount()) {
    discountLink_->setText(QStringLiteral("Discount (") + shortestDecimal(cart_.discountValue()) + QStringLiteral("%)"));
  } else {
    discountLink_->setText(QStringLiteral("Discount (") + formatRupees(cart_.discountValue()) + QStringLiteral(")"));
  }
  discountAmount_->setText(QStringLiteral("- ") + formatRupees(cart_.discountAmount()));
  tax_->setText(formatRupees(cart_.totalTax()));
  const QString total = formatRupees(cart_.grandTotal());
  total_->setText(total);

  const PaymentMode mode = cart_.paymentMode();
  // A mode without a button of its own leaves the buttons as they are. setChecked does not emit
  // idClicked, so this does not call setPaymentMode back.
  if (auto* b = modes_->button(static_cast<int>(mode))) b->setChecked(true);
  cashPanel_->setVisible(mode == PaymentMode::cash);
  upiButton_->setVisible(mode == PaymentMode::upi);
  upiButton_->setEnabled(hasLines);
  account_->setVisible(needsAccount());
  const double change = cart_.changeDue();
  change_->setText(QStringLiteral("Return Change:\n") + formatRupees(change));
  change_->setStyleSheet(change > 0 ? QStringLiteral("background:%1;color:%2;border-radius:6px;padding:6px;font-weight:bold;")
                                          .arg(theme::tint(theme::kSuccess, 0.15).name(), theme::kSuccess.name())
                                    : QStringLiteral("background:%1;border-radius:6px;padding:6px;")
                                          .arg(theme::kBackground.name()));
  printSwitch_->setText(printThermal_ ? QStringLiteral("Thermal Slip (58mm/80mm)")
                                      : QStringLiteral("Regular Invoice (A4/A5)"));
  charge_->setText(QStringLiteral("CHARGE && PRINT (") + total + QStringLiteral(")"));
  // The button also stays off while a sale is being stored, even if a refresh comes in between.
  charge_->setEnabled(hasLines && !charging_);

  catalogTab_->setText(QStringLiteral("Catalog (%1)").arg(catalog_->allCount()));
  // The count is that of whole units from PosCart::totalQuantity, and the total is added only when
  // there are lines.
  cartTab_->setText(QStringLiteral("Cart (%1)").arg(cart_.totalQuantity()) +
                    (hasLines ? QStringLiteral("  ") + total : QString()));
  bottomTotal_->setText(total);
  bottomCount_->setText(QString::number(cart_.totalQuantity()) + QStringLiteral(" Items in cart"));
  // Comes last, because the panels shown or hidden above change the height of the totals, and an
  // emptied cart hides the bottom bar.
  refreshLayout();
}

// Decides what is visible from the width, the tab and the cart, and can be called at any time
// after construction. At a width of 800 both sections show: 420 for the cart, 1 for the divider
// and 379 for the catalogue.
void PosScreen::refreshLayout() {
  const bool wide = width() >= kWideBody;
  tabStrip_->setVisible(!wide);
  catalogSection_->setVisible(wide || mobileTab_ == 0);
  cartSection_->setVisible(wide || mobileTab_ == 1);
  divider_->setVisible(wide);
  if (wide) {
    cartSection_->setFixedWidth(kCartWidth);
  } else {
    // setFixedWidth set both limits to 420. Unless both are lifted again, the cart would stay that
    // narrow as a single tab.
    cartSection_->setMinimumWidth(0);
    cartSection_->setMaximumWidth(QWIDGETSIZE_MAX);
  }
  catalogTab_->setChecked(mobileTab_ == 0);
  cartTab_->setChecked(mobileTab_ == 1);
  // This looks at the whole window, unlike `wide`, which looks at this widget only.
  const bool desktop = window() && window()->width() >= 900;
  bottomBar_->setVisible(!desktop && !cart_.isEmpty() && mobileTab_ == 0);
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const int screenHeight = screen ? screen->availableGeometry().height() : 768;
  // The totals get at most 46 percent of the screen's height: 460 of 1000. Beyond that they
  // scroll, which leaves room for the lines.
  totalsScroll_->setMaximumHeight(static_cast<int>(screenHeight * 0.46));
  // Contents of 300 get a minimum of 300 and need no scrolling; contents of 600 are held at the
  // same 460 as the maximum.
  totalsScroll_->setMinimumHeight(std::min(totalsScroll_->widget()->sizeHint().height(),
                                           static_cast<int>(screenHeight * 0.46)));
}

void PosScreen::resizeEvent(QResizeEvent* event) {
  // The narrow and wide layouts switch while the user drags the window, so each resize checks the
  // width again.
  QWidget::resizeEvent(event);
  refreshLayout();
}

void PosScreen::setMobileTab(int tab) {
  mobileTab_ = tab;
  refreshLayout();
}

// The number fetched here is for display. If that fails, the old one stays on the label and the
// failure is only logged, because completeSale fetches its own number before it stores anything.
void PosScreen::takeNextBillNumber() {
  try {
    billNumber_ = app_.getNextInvoiceNumber(QString::fromLatin1(kPrefix));
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("POS bill number failed: "), e);
  }
  refreshCart();
}

// Looks the item up in the current items, so its price and tax rate are those of now. An id that
// is no longer there adds nothing.
void PosScreen::addItem(qint64 itemId) {
  for (const Item& item : app_.items()) {
    if (item.id == itemId) {
      cart_.add(item);
      refreshCart();
      return;
    }
  }
}

void PosScreen::stepLine(int index, double delta) {
  cart_.step(index, delta);
  refreshCart();
}

// Shared by the search field and the camera. A match adds one unit, just as a click on the tile
// does.
void PosScreen::handleBarcode(const QString& code) {
  if (const Item* match = BarcodeHelper::findMatchingItem(app_.items(), code)) {
    const QString name = match->name;
    cart_.add(*match);
    // The emptied and focused field is ready for the next scan, so items can be scanned one after
    // another without the mouse.
    search_->clear();
    search_->setFocus(Qt::OtherFocusReason);
    refreshCart();
    message(QStringLiteral("Added \"") + name + QStringLiteral("\" to cart"), int(MessageKind::Success), 1000);
    return;
  }
  // The unknown code is left in the search field, where it can be corrected; one that came from
  // the camera is put there first.
  if (search_->text() != code) search_->setText(code);
  message(QStringLiteral("No item found with barcode \"") + code + QStringLiteral("\""), int(MessageKind::Error));
}

void PosScreen::scanWithCamera() {
  // The scanner can run its own event loop, during which this screen may be destroyed. The guarded
  // pointer turns null then, and it must be tested before any member is used again, in the error
  // branch too.
  QPointer<PosScreen> self(this);
  std::optional<QString> code;
  try {
    code = services_.scanBarcode(this);
  } catch (const std::exception& e) {
    if (self) message(QStringLiteral("Camera scanner error: ") + QString::fromUtf8(e.what()), int(MessageKind::Error));
    return;
  }
  if (!self || !code) return;
  const QString trimmed = code->trimmed();
  // An empty result and "-1" both count as no scan and end without a message.
  if (trimmed.isEmpty() || trimmed == QLatin1String("-1")) return;
  handleBarcode(trimmed);
}

void PosScreen::setPaymentMode(PaymentMode mode) {
  const double before = cart_.cashReceived();
  cart_.setPaymentMode(mode);
  // The field is written only when the cart changed the amount. Choosing cash with nothing
  // tendered on a total of 236 fills in 236; an amount already typed is left alone.
  if (cart_.cashReceived() != before) setCashText(cart_.cashReceived());
  refreshCart();
}

// An empty id, or one no party has, makes the bill a walk-in sale. The box is then filled again so
// that it shows what the cart holds.
void PosScreen::setCustomer(std::optional<qint64> partyId) {
  std::optional<Party> chosen;
  if (partyId) {
    for (const auto& p : app_.parties())
      if (p.id == partyId) chosen = p;
  }
  cart_.setCustomer(chosen);
  refreshCustomers();
}

void PosScreen::clearCart() {
  cart_.clearLines();
  // The cart has dropped its cash amount already; the field has to be emptied separately, since
  // refreshCart leaves it alone.
  cash_->clear();
  refreshCart();
}

void PosScreen::holdCurrentCart() {
  if (cart_.isEmpty()) return;
  // The held bill keeps the number now on the label, so takeNextBillNumber must not run before
  // this.
  cart_.hold(billNumber_, services_.now());
  cash_->clear();
  mobileTab_ = 0;
  refreshCustomers();
  refreshCart();
  message(QStringLiteral("Bill held! (%1 held bills in queue)").arg(cart_.held().size()), int(MessageKind::Info));
  takeNextBillNumber();
}

void PosScreen::resumeHeld(int index) {
  if (index < 0 || index >= static_cast<int>(cart_.held().size())) return;
  // Read before the resume, which replaces the lines; afterwards it could no longer be told
  // whether a bill was put aside.
  const bool holdsFirst = !cart_.isEmpty();
  const QString current = billNumber_;
  const std::optional<QString> number = cart_.resume(index, current, services_.now());
  if (!number) return;
  if (holdsFirst)
    message(QStringLiteral("Bill held! (%1 held bills in queue)").arg(cart_.held().size()), int(MessageKind::Info));
  // The old number returns to the label only. When the bill is charged, completeSale takes a fresh
  // one.
  billNumber_ = *number;
  mobileTab_ = 1;
  if (sheet_) sheet_->dismiss();
  refreshCustomers();
  refreshCart();
  message(QStringLiteral("Resumed Bill ") + *number + QStringLiteral("!"), int(MessageKind::Success));
}

void PosScreen::removeHeld(int index) {
  cart_.removeHeld(index);
  // The rows are rebuilt so that their positions match the shortened queue.
  if (sheet_) sheet_->setHeld(cart_.held());
  refreshCart();
}

void PosScreen::showHeldCartsSheet() {
  if (sheet_) return;
  sheet_ = new PosHeldBillsSheet(window(), cart_.held());
  // Both connections are queued because removeHeld rebuilds the list and so deletes the button
  // just clicked. Queued, it runs after the click has been handled.
  connect(sheet_, &PosHeldBillsSheet::resumeRequested, this, &PosScreen::resumeHeld, Qt::QueuedConnection);
  connect(sheet_, &PosHeldBillsSheet::removeRequested, this, &PosScreen::removeHeld, Qt::QueuedConnection);
  sheet_->open();
}

void PosScreen::showDiscountDialog() {
  auto* dialog = new PosDiscountDialog(cart_.discountValue(), cart_.isPercentDiscount(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // finished comes however the dialog was closed. With the outcome None neither line applies, and
  // the discount stays as it was.
  connect(dialog, &QDialog::finished, this, [this, dialog] {
    if (dialog->outcome() == PosDiscountDialog::Outcome::Remove) cart_.removeDiscount();
    if (dialog->outcome() == PosDiscountDialog::Outcome::Apply) cart_.setDiscount(dialog->value(), dialog->isPercent());
    refreshCart();
  });
  dialog->open();
}

void PosScreen::showUpiQrDialog() {
  if (cart_.isEmpty()) return;
  const std::optional<Business>& business = app_.currentBusiness();
  const QString id = business ? business->upiId.value_or(QString()).trimmed() : QString();
  // The note names the number the bill is stored under when it is charged now, which a held
  // bill's old number may no longer be.
  try {
    billNumber_ = app_.getNextInvoiceNumber(QString::fromLatin1(kPrefix));
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("POS bill number failed: "), e);
  }
  // Shows the number just fetched on the label, so that the label and the note of the code agree.
  refreshCart();
  // An id that is not a UPI address could carry parameters of its own ("&am=1"): no code then.
  const std::optional<QString> uri =
      business ? upiPaymentUri(id, business->name.trimmed(), cart_.grandTotal(), QStringLiteral("Bill ") + billNumber_)
               : std::nullopt;
  if (!uri) {
    message(QStringLiteral("Please set your Store UPI ID in Business Settings to accept UPI QR payments."),
            int(MessageKind::Error), 4000);
    return;
  }
  // The dialog is given the same total that went into the link, so the amount shown and the amount
  // paid agree.
  auto* dialog = new PosUpiQrDialog(*uri, cart_.grandTotal(), id, business->name.trimmed(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this] {
    cart_.setPaymentMode(PaymentMode::upi);
    // The charge waits for the next turn of the event loop, after the dialog's accept has run
    // through, so that its messages and preview do not open from inside it.
    QTimer::singleShot(0, this, [this] { completeSale(); });
  });
  openClosingBeside(dialog);
}

// Answers true once the invoice is stored, whether or not a preview follows. The checks come first
// and change nothing, so a refused bill stays as it is and can be corrected and charged again.
bool PosScreen::completeSale() {
  // The flag stops a second charge of the same bill, should this be called again while the first
  // is still being stored.
  if (charging_ || cart_.isEmpty()) return false;
  if (!app_.canAccess(QStringLiteral("Sale"), QStringLiteral("create"))) {
    message(accessDeniedMessage(QStringLiteral("Create Sale Invoice")), int(MessageKind::Error));
    return false;
  }
  if (const auto refusal = cart_.chargeRefusal()) {
    message(*refusal, int(MessageKind::Error));
    return false;
  }
  if (const QString bad = markedFieldMessage({{QStringLiteral("Cash Received"), cash_}}); !bad.isEmpty()) {
    message(bad, int(MessageKind::Error));
    return false;
  }
  // With several accounts the money's account is named, never guessed by the books.
  if (needsAccount() && cart_.receivingAccount().isEmpty()) {
    message(QStringLiteral("Choose the account the payment was received in."), int(MessageKind::Error));
    return false;
  }
  charging_ = true;
  charge_->setEnabled(false);
  Invoice sale;
  try {
    // The number is taken now, so a held bill and this one can never be stored under one number.
    const QString number = app_.getNextInvoiceNumber(QString::fromLatin1(kPrefix));
    sale = cart_.buildSale(number, formatDayMonthYear(services_.now().date()));
    // The id goes into the local copy, so the preview receives the sale as it was stored.
    sale.id = app_.createInvoice(sale);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("POS sale failed: "), e);
    // Reset before refreshCart, which enables the button by this flag. The cart is untouched, so
    // the user can try again.
    charging_ = false;
    refreshCart();
    message(QStringLiteral("Could not complete the sale: ") + QString::fromUtf8(e.what()), int(MessageKind::Error));
    return false;
  }
  // The cart is emptied only now that the invoice is stored; a failure above returns with the bill
  // intact.
  cart_.startNewBill();
  cash_->clear();
  charging_ = false;
  takeNextBillNumber();
  refreshAll();
  message(QStringLiteral("POS Sale ") + sale.invoiceNumber + QStringLiteral(" completed successfully!"),
          int(MessageKind::Success));
  // Without a current business there is nothing to head the print with, so the sale ends without a
  // preview.
  if (const std::optional<Business>& business = app_.currentBusiness()) {
    const QString theme = printThermal_ ? QStringLiteral("Thermal Receipt") : app_.selectedPrintTheme();
    QPointer<PosScreen> self(this);
    // Company, sale and theme are copied into the queued call, since the references and locals
    // here may have changed or ended when it runs.
    const Business company = *business;
    // The preview stays open until the user closes it; the sale is complete already.
    QTimer::singleShot(0, this, [self, company, sale, theme] {
      if (!self) return;
      try {
        self->services_.printPreview(self, company, sale, theme);
      } catch (const std::exception& e) {
        // A failed preview is logged and nothing else: the sale is in the books and must not be
        // reported as failed.
        debugLog(QStringLiteral("POS print failed: "), e);
      }
    });
  }
  return true;
}

void PosScreen::requestClose() {
  const int held = static_cast<int>(cart_.held().size());
  // Held bills live only in cart_, so they are lost with the screen just like the current one.
  // With neither, the counter closes without a question.
  if (!cart_.isEmpty() || held > 0) {
    QString text = cart_.isEmpty() ? QString() : QStringLiteral("The current bill");
    // With a current bill and two held ones the question reads "The current bill and 2 held
    // bill(s) will be lost. Close the counter?"
    if (held > 0)
      text += (text.isEmpty() ? QString() : QStringLiteral(" and ")) + QStringLiteral("%1 held bill(s)").arg(held);
    text += QStringLiteral(" will be lost. Close the counter?");
    if (!services_.confirm(this, QStringLiteral("Close POS?"), text)) return;
  }
  // The screen does not close itself; it asks whoever is connected to this signal to do it.
  emit closeRequested();
}

}  // namespace zelk

#include "moc_pos_screen.cpp"
