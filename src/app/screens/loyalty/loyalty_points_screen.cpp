/*
 * Shows the loyalty programme: a rules banner, four key figures, a searchable customer list and a
 * passbook of point movements. Three loaders feed the widgets: rebuild refreshes the banner and
 * customers from the state, loadMetrics reads the figures and ends in rebuild, and
 * loadTransactions reads the passbook for the current filter. The list models own the displayed
 * rows, and the card delegates paint straight from those rows through pointers. A failed read is
 * shown in a label, whose hidden state the other code also uses to tell whether the last read
 * worked.
 */
#include "screens/loyalty/loyalty_points_screen.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/loyalty/loyalty_dialogs.h"
#include "utils/money_format.h"
#include "widgets/key_figure_tile.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAbstractListModel>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

namespace loyalty {

std::vector<Party> listedCustomers(const std::vector<Party>& parties, const QString& search) {
  // The search is trimmed and lowered once, so " AL " becomes "al" and finds the name "Alpha". A
  // blank search keeps every customer.
  const QString q = search.trimmed().toLower();
  std::vector<Party> out;
  for (const Party& p : parties) {
    if (p.type != PartyType::customer) continue;
    // A customer stays if either the name or the phone contains the text. Only the name is lowered
    // for the comparison.
    if (!q.isEmpty() && !p.name.toLower().contains(q) && !p.phone.contains(q)) continue;
    out.push_back(p);
  }
  // The highest balance comes first and names break ties regardless of case: beta with 50, Alpha
  // with 50 and gamma with 80 become gamma, Alpha, beta. Customers equal in both keep the order of
  // the source list.
  std::stable_sort(out.begin(), out.end(), [](const Party& a, const Party& b) {
    if (a.loyaltyPoints != b.loyaltyPoints) return a.loyaltyPoints > b.loyaltyPoints;
    return a.name.toLower() < b.name.toLower();
  });
  return out;
}

// Earned and redeemed rows have a direction by type alone, whatever their points. An adjusted row
// takes it from its sign, so an adjustment of 0 is neither, as is any type not named here.
Direction directionOf(const QString& type, double points) {
  if (type == QLatin1String("earned") || (type == QLatin1String("adjusted") && points > 0)) return Direction::credit;
  if (type == QLatin1String("redeemed") || (type == QLatin1String("adjusted") && points < 0)) return Direction::debit;
  return Direction::neither;
}

QString bannerText(bool enabled, double earnRate, double redeemRate) {
  // A paused programme shows no rates, so both numbers are ignored in this case.
  if (!enabled) return QStringLiteral("Loyalty Program is currently paused (no points will be earned on sales)");
  return QStringLiteral("Active: ") + formatRupees(earnRate, u"₹") + QStringLiteral(" spent = 1 pt • 1 pt = ") +
         formatRupees(redeemRate, u"₹") + QStringLiteral(" discount");
}

QString pointsText(double points) { return fixedDecimals(points, 0) + QStringLiteral(" pts"); }

// The worth is points times the rupee value of one point: 50 points at 1.5 give 75 rupees.
QString valueText(double points, double redeemRate) {
  return formatRupees(points * redeemRate, u"₹") + QStringLiteral(" value");
}

}  // namespace loyalty

namespace {

// Returns an empty string for a row that is no object, a missing key or a value that is not text.
// The type test matters because get would throw on a mismatch, and this helper runs during
// painting.
QString textOf(const RowMap& row, const char* key) {
  if (!row.is_object()) return {};
  const auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return {};
  return QString::fromStdString(it->get<std::string>());
}

// The counterpart for numbers, with 0 for anything unusable. A number stored as text also reads as
// 0.
double numberOf(const RowMap& row, const char* key) {
  if (!row.is_object()) return 0.0;
  const auto it = row.find(key);
  return it != row.end() && it->is_number() ? it->get<double>() : 0.0;
}

}  // namespace

// The listed customers, rebuilt from the state at each notice.
class LoyaltyPointsScreen::CustomersModel : public QAbstractListModel {
 public:
  // The rows and the rate are public because the card delegate reads them by address.
  std::vector<Party> rows;
  double rate = 1;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.row() < 0 || index.row() >= rowCount()) return {};
    const Party& p = rows[size_t(index.row())];
    if (role == Qt::DisplayRole) return p.name;
    // The click handler reads the party id through this role. A party without an id yields 0.
    if (role == Qt::UserRole) return p.id.value_or(0);
    return {};
  }
  // The rows and the rate change inside one reset, so no card is painted with a new balance and an
  // old rate.
  void reset(std::vector<Party> next, double redeemRate) {
    beginResetModel();
    rows = std::move(next);
    rate = redeemRate;
    endResetModel();
  }
};

// Holds the passbook rows and replaces them as a whole. Only the party name is offered through
// data, as the delegate reads the other fields from the row itself.
class LoyaltyPointsScreen::PassbookModel : public QAbstractListModel {
 public:
  RowList rows;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= rowCount()) return {};
    return textOf(rows[size_t(index.row())], "partyName");
  }
  void reset(RowList next) {
    beginResetModel();
    rows = std::move(next);
    endResetModel();
  }
};

namespace {

// Paints a customer card from the model's vector, using the index only for its row number. Both
// pointers must be set before the first paint. They stay valid over a model reset, because reset
// assigns into the same members instead of replacing them.
class CustomerCardDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  const std::vector<Party>* rows = nullptr;
  const double* rate = nullptr;
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {1, 72}; }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const Party& party = (*rows)[size_t(index.row())];
    const bool holds = party.loyaltyPoints > 0;
    const QColor accent = holds ? theme::kWarning : theme::kMutedText;
    // The view paints its items with a shared painter, so the changes to pen, brush and font are
    // undone at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The inset leaves a card 64 pixels high in a row of 72, with 8 pixels between neighbouring
    // cards.
    const QRect card = option.rect.adjusted(12, 4, -12, -4);
    p->setPen(QPen(holds ? theme::tint(accent, 0.5) : theme::kBorder, 1));
    p->setBrush(holds ? theme::tint(accent, 0.05) : theme::kSurface);
    p->drawRoundedRect(card, theme::kRadius, theme::kRadius);
    const QRect badge(card.left() + 12, card.center().y() - 18, 36, 36);
    p->setPen(Qt::NoPen);
    p->setBrush(theme::tint(accent, 0.2));
    p->drawEllipse(badge);
    QFont bold = option.font;
    bold.setBold(true);
    bold.setPixelSize(14);
    p->setFont(bold);
    p->setPen(accent);
    p->drawText(badge, Qt::AlignCenter, party.name.isEmpty() ? QStringLiteral("C") : party.name.left(1).toUpper());
    const QString points = QStringLiteral("★ ") + loyalty::pointsText(party.loyaltyPoints);
    const QString value = loyalty::valueText(party.loyaltyPoints, *rate);
    // The last 40 pixels are left out of the text area for the menu glyph.
    const int right = card.right() - 40;
    p->drawText(QRect(right - 140, card.top() + 10, 140, 24), Qt::AlignRight | Qt::AlignVCenter, points);
    QFont small = option.font;
    small.setPixelSize(11);
    p->setFont(small);
    p->setPen(theme::kSuccess);
    p->drawText(QRect(right - 140, card.top() + 34, 140, 20), Qt::AlignRight | Qt::AlignVCenter, value);
    const int textLeft = badge.right() + 12;
    p->setFont(bold);
    p->setPen(theme::kText);
    // The name ends 10 pixels before the 140-pixel points column. On a card 400 pixels wide
    // starting at x = 0, right is 359 and textLeft is 59, so the name gets 359 - 150 - 59 = 150
    // pixels and is elided beyond that.
    const QRect nameRect(textLeft, card.top() + 10, right - 150 - textLeft, 24);
    p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(bold).elidedText(party.name, Qt::ElideRight, nameRect.width()));
    p->setFont(small);
    p->setPen(theme::kMutedText);
    // A lone dash counts as no phone number, just like an empty one.
    const bool phone = !party.phone.isEmpty() && party.phone != QLatin1String("-");
    p->drawText(QRect(textLeft, card.top() + 34, nameRect.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                phone ? party.phone : QStringLiteral("No Phone"));
    p->setPen(theme::kMutedText);
    // The glyph is only a drawing: a click anywhere on the card opens the menu, since the click
    // handler does not look at the position.
    p->drawText(QRect(card.right() - 34, card.top(), 28, card.height()), Qt::AlignCenter, QStringLiteral("⋮"));
    p->restore();
  }
};

// Paints a passbook card from the row's fields, with the same pointer arrangement as the customer
// card. The row's direction picks the icon's colour and arrow.
class PassbookCardDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  const RowList* rows = nullptr;
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {1, 70}; }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const RowMap& row = (*rows)[size_t(index.row())];
    // A row without a type is treated as earned, which directionOf counts as a credit.
    const QString type = textOf(row, "type").isEmpty() ? QStringLiteral("earned") : textOf(row, "type");
    const double points = numberOf(row, "points");
    const loyalty::Direction direction = loyalty::directionOf(type, points);
    const QColor colour = direction == loyalty::Direction::credit  ? theme::kSuccess
                          : direction == loyalty::Direction::debit ? theme::kDanger
                                                                   : theme::kInfo;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(12, 4, -12, -4);
    p->setPen(QPen(theme::kBorder, 1));
    p->setBrush(theme::kSurface);
    p->drawRoundedRect(card, theme::kRadius, theme::kRadius);
    const QRect icon(card.left() + 12, card.center().y() - 16, 32, 32);
    p->setPen(Qt::NoPen);
    p->setBrush(theme::tint(colour, 0.15));
    p->drawRoundedRect(icon, 8, 8);
    QFont bold = option.font;
    bold.setBold(true);
    bold.setPixelSize(13);
    p->setFont(bold);
    p->setPen(colour);
    p->drawText(icon, Qt::AlignCenter,
                direction == loyalty::Direction::credit ? QStringLiteral("↓")
                : direction == loyalty::Direction::debit ? QStringLiteral("↑")
                                                         : QStringLiteral("⇅"));
    // Only a positive amount gets an explicit plus sign, so 20 is shown as "+20 pts".
    const QString amount = (points > 0 ? QStringLiteral("+") : QString()) + fixedDecimals(points, 0) + QStringLiteral(" pts");
    p->setPen(direction == loyalty::Direction::credit ? theme::kSuccess : theme::kDanger);
    p->drawText(QRect(card.right() - 112, card.top(), 100, card.height()), Qt::AlignRight | Qt::AlignVCenter, amount);
    const int left = icon.right() + 12;
    // On a card 400 pixels wide starting at x = 0, left is 55 and the width is 399 - 120 - 55 =
    // 224. The text then ends 8 pixels before the amount column, which starts at 287.
    const int width = card.right() - 120 - left;
    p->setPen(theme::kText);
    const QString name = textOf(row, "partyName").isEmpty() ? QStringLiteral("Customer") : textOf(row, "partyName");
    p->drawText(QRect(left, card.top() + 6, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(bold).elidedText(name, Qt::ElideRight, width));
    QFont small = option.font;
    small.setPixelSize(11);
    p->setFont(small);
    p->setPen(theme::kMutedText);
    QString line = textOf(row, "date");
    if (!textOf(row, "invoiceNumber").isEmpty()) line += QStringLiteral("   [") + textOf(row, "invoiceNumber") + ']';
    p->drawText(QRect(left, card.top() + 26, width, 18), Qt::AlignLeft | Qt::AlignVCenter, line);
    const QString notes = textOf(row, "notes");
    // The third line is drawn only when there are notes. It ends 60 pixels down, just inside the
    // card's height of 62.
    if (!notes.isEmpty())
      p->drawText(QRect(left, card.top() + 44, width, 16), Qt::AlignLeft | Qt::AlignVCenter,
                  QFontMetrics(small).elidedText(notes, Qt::ElideRight, width));
    p->restore();
  }
};

}  // namespace

// Creates the models before the views that use them, builds the page from top to bottom, then
// subscribes to the state and loads the data. The loads must stay at the end because they write to
// the banner, tiles, lists and failure labels without testing whether these exist.
LoyaltyPointsScreen::LoyaltyPointsScreen(AppProvider& state, Services services, QWidget* parent)
    : QWidget(parent),
      state_(state),
      services_(std::move(services)),
      customers_(std::make_unique<CustomersModel>()),
      passbook_(std::make_unique<PassbookModel>()) {
  setObjectName(QStringLiteral("loyaltyScreen"));
  theme::setRole(this, "page");
  // A QWidget subclass paints its style sheet background only with this attribute set.
  setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 10, 16, 10);
  auto* bar = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("★ Loyalty Points & Rewards"));
  title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
  bar->addWidget(title, 1);
  auto* rules = symbolButton(Symbol::gear, QStringLiteral("Configure Rules"), QStringLiteral("loyalty:configure"), 20);
  auto* refresh = symbolButton(Symbol::refresh, QStringLiteral("Refresh"), QStringLiteral("loyalty:refresh"), 20);
  QPointer<LoyaltyPointsScreen> self(this);
  // The gear button and the banner's edit button share this opener. After a save, reloading the
  // figures is enough to refresh the banner too, because loadMetrics ends in rebuild.
  auto openRules = [self] {
    if (self) loyalty::showRulesDialog(self, self->state_, [self] { if (self) self->loadMetrics(); });
  };
  connect(rules, &QToolButton::clicked, this, openRules);
  connect(refresh, &QToolButton::clicked, this, [this] {
    loadMetrics();
    loadTransactions();
  });
  bar->addWidget(rules);
  bar->addWidget(refresh);
  column->addLayout(bar);

  auto* bannerRow = new QFrame;
  bannerRow->setObjectName(QStringLiteral("loyalty:bannerRow"));
  auto* bannerLayout = new QHBoxLayout(bannerRow);
  banner_ = new QLabel;
  banner_->setObjectName(QStringLiteral("loyalty:banner"));
  // An ignored width lets the window become narrower than the banner text instead of being held
  // open by it.
  banner_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* edit = new QPushButton(QStringLiteral("Edit Rules"));
  edit->setObjectName(QStringLiteral("loyalty:editRules"));
  edit->setFlat(true);
  connect(edit, &QPushButton::clicked, this, openRules);
  bannerLayout->addWidget(banner_, 1);
  bannerLayout->addWidget(edit);
  column->addWidget(bannerRow);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);
  // The order here must match the keys in loadMetrics, because the tiles are filled by position.
  const struct {
    const char* label;
    QColor accent;
  } figures[] = {{"Circulating Points", theme::kWarning},
                 {"Total Points Issued", theme::kSuccess},
                 {"Total Redeemed", theme::kInfo},
                 {"Enrolled Customers", theme::kIndigo}};
  for (int i = 0; i < 4; ++i) {
    auto* tile = new KeyFigureTile(QString::fromLatin1(figures[i].label), QStringLiteral("0"), figures[i].accent);
    tile->setObjectName(QStringLiteral("loyalty:figure%1").arg(i));
    tile->setValueStyle(figures[i].accent, 22);
    tiles_ << tile;
    // Two tiles fill a row, so i = 2 starts the second row.
    grid->addWidget(tile, i / 2, i % 2);
  }
  // The first tile gets its note in rebuild instead, as that text depends on the redemption rate.
  tiles_[1]->setNote(QStringLiteral("Lifetime earned by customers"));
  tiles_[2]->setNote(QStringLiteral("Used for sale discounts"));
  tiles_[3]->setNote(QStringLiteral("Customers with points > 0"));
  column->addLayout(grid);
  figuresFailed_ = new QLabel;
  figuresFailed_->setObjectName(QStringLiteral("loyalty:figuresFailed"));
  figuresFailed_->setWordWrap(true);
  figuresFailed_->setTextFormat(Qt::PlainText);
  figuresFailed_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 8px;")
                                    .arg(theme::tint(theme::kDanger, 0.08).name(), theme::kDanger.name()));
  figuresFailed_->hide();
  column->addWidget(figuresFailed_);

  auto* tabs = new QTabWidget;
  tabs->setObjectName(QStringLiteral("loyalty:tabs"));
  auto* customersTab = new QWidget;
  auto* customersColumn = new QVBoxLayout(customersTab);
  search_field_ = new QLineEdit;
  search_field_->setObjectName(QStringLiteral("loyalty:search"));
  search_field_->setPlaceholderText(QStringLiteral("Search customer name or phone..."));
  search_field_->setClearButtonEnabled(true);
  search_field_->addAction(symbolIcon(Symbol::search, theme::kMutedText, 16), QLineEdit::LeadingPosition);
  connect(search_field_, &QLineEdit::textChanged, this, &LoyaltyPointsScreen::setSearchText);
  customersColumn->addWidget(search_field_);
  customerList_ = new QListView;
  customerList_->setObjectName(QStringLiteral("loyalty:customers"));
  customerList_->setModel(customers_.get());
  // The view may measure one item and assume the rest are alike, which holds because the delegate
  // returns a constant size.
  customerList_->setUniformItemSizes(true);
  customerList_->setFrameShape(QFrame::NoFrame);
  customerList_->setSelectionMode(QAbstractItemView::NoSelection);
  auto* customerDelegate = new CustomerCardDelegate(customerList_);
  customerDelegate->rows = &customers_->rows;
  customerDelegate->rate = &customers_->rate;
  customerList_->setItemDelegate(customerDelegate);
  connect(customerList_, &QListView::clicked, this, [this](const QModelIndex& index) {
    // The id is kept instead of the index, because the model can be reset while the menu is open
    // and the index would then be stale.
    const qint64 id = index.data(Qt::UserRole).toLongLong();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("loyalty:cardMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<LoyaltyPointsScreen> page(this);
    QAction* adjust = menu->addAction(QStringLiteral("Adjust Points (+ / -)"));
    adjust->setObjectName(QStringLiteral("adjust"));
    connect(adjust, &QAction::triggered, this, [page, id] {
      // The queued call lets the menu finish handling the click before a dialog opens. The page is
      // tested again inside, since it may have been destroyed in the meantime.
      QMetaObject::invokeMethod(page, [page, id] { if (page) page->adjustPoints(id); }, Qt::QueuedConnection);
    });
    QAction* profile = menu->addAction(QStringLiteral("View Party Profile"));
    profile->setObjectName(QStringLiteral("profile"));
    connect(profile, &QAction::triggered, this, [page, id] {
      QMetaObject::invokeMethod(page, [page, id] { if (page) page->viewProfile(id); }, Qt::QueuedConnection);
    });
    menu->popup(QCursor::pos());
  });
  customersColumn->addWidget(customerList_, 1);
  noCustomers_ = new QLabel(QStringLiteral("★\nNo customers found"));
  noCustomers_->setObjectName(QStringLiteral("loyalty:noCustomers"));
  noCustomers_->setAlignment(Qt::AlignCenter);
  theme::setRole(noCustomers_, "muted");
  customersColumn->addWidget(noCustomers_, 1);
  // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
  tabs->addTab(customersTab, symbolIcon(Symbol::people, theme::kText, 16), QStringLiteral("Customers && Balances"));

  auto* passbookTab = new QWidget;
  auto* passbookColumn = new QVBoxLayout(passbookTab);
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(new QLabel(QStringLiteral("Filter:")));
  // Each pair holds the visible label and the filter value. The value also goes into the chip's
  // object name, by which loadTransactions finds the selected chip.
  const std::pair<const char*, const char*> filters[] = {
      {"All", "All"}, {"Earned", "earned"}, {"Redeemed", "redeemed"}, {"Adjusted", "adjusted"}};
  for (const auto& [label, value] : filters) {
    auto* chip = new QPushButton(QString::fromLatin1(label));
    chip->setObjectName(QStringLiteral("loyalty:filter:") + QString::fromLatin1(value));
    const QString filter = QString::fromLatin1(value);
    connect(chip, &QPushButton::clicked, this, [this, filter] { setPassbookFilter(filter); });
    chips_ << chip;
    filterRow->addWidget(chip);
  }
  filterRow->addStretch(1);
  passbookColumn->addLayout(filterRow);
  passbookList_ = new QListView;
  passbookList_->setObjectName(QStringLiteral("loyalty:passbook"));
  passbookList_->setModel(passbook_.get());
  passbookList_->setUniformItemSizes(true);
  passbookList_->setFrameShape(QFrame::NoFrame);
  passbookList_->setSelectionMode(QAbstractItemView::NoSelection);
  auto* passbookDelegate = new PassbookCardDelegate(passbookList_);
  passbookDelegate->rows = &passbook_->rows;
  passbookList_->setItemDelegate(passbookDelegate);
  passbookColumn->addWidget(passbookList_, 1);
  noRows_ = new QLabel(QStringLiteral("No points transactions recorded yet.\nPoints earned on sales or redeemed will appear here."));
  noRows_->setObjectName(QStringLiteral("loyalty:noRows"));
  static_cast<QLabel*>(noRows_)->setAlignment(Qt::AlignCenter);
  theme::setRole(noRows_, "muted");
  passbookColumn->addWidget(noRows_, 1);
  loadFailed_ = new QLabel;
  loadFailed_->setObjectName(QStringLiteral("loyalty:loadFailed"));
  loadFailed_->setWordWrap(true);
  // Error text is shown literally, so markup in a message is not interpreted.
  loadFailed_->setTextFormat(Qt::PlainText);
  loadFailed_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 8px;")
                                 .arg(theme::tint(theme::kDanger, 0.08).name(), theme::kDanger.name()));
  loadFailed_->hide();
  passbookColumn->addWidget(loadFailed_);
  tabs->addTab(passbookTab, symbolIcon(Symbol::receipt, theme::kText, 16), QStringLiteral("Points Passbook"));
  column->addWidget(tabs, 1);

  // A notice rebuilds the page from the state and the figures last read; it does not read the
  // figures or the passbook again.
  connect(&state_, &AppProvider::changed, this, [this] {
    if (state_.lastChange().touches(StateChange::parties | StateChange::documents | StateChange::companies | StateChange::session | StateChange::settings)) rebuild();
  });
  rebuild();
  loadMetrics();
  loadTransactions();
}

// Defined here, where the two nested model classes are complete, so that their owning pointers can
// delete them.
LoyaltyPointsScreen::~LoyaltyPointsScreen() = default;

const std::vector<Party>& LoyaltyPointsScreen::customers() const { return customers_->rows; }

// Refreshes what depends on the state or the search text: the banner, the customer list and the
// note on the first tile. It reads metrics_ as it stands, so loadMetrics must store the new
// figures before calling it.
void LoyaltyPointsScreen::rebuild() {
  const bool enabled = state_.loyaltyEnabled();
  const double rate = state_.loyaltyRedeemRate();
  banner_->setText((enabled ? QStringLiteral("✓ ") : QStringLiteral("⏸ ")) +
                   loyalty::bannerText(enabled, state_.loyaltyEarnRate(), rate));
  banner_->parentWidget()->setStyleSheet(
      QStringLiteral("QFrame#loyalty\\:bannerRow { background: %1; border-radius: 8px; }")
          .arg(theme::tint(enabled ? theme::kWarning : theme::kMutedText, 0.12).name()));
  customers_->reset(loyalty::listedCustomers(state_.parties(), search_), rate);
  const bool none = customers_->rows.empty();
  // The list and its placeholder share one place in the layout, and exactly one of them is shown.
  customerList_->setVisible(!none);
  noCustomers_->setVisible(none);
  // The note below depends on whether the failure label was hidden. isHidden reports that explicit
  // state even before the screen is first shown, when isVisible would be false for every label.
  const double circulating = numberOf(metrics_, "circulatingPoints");
  // Unread figures are not zeros: no worth is claimed for them.
  tiles_[0]->setNote(figuresFailed_->isHidden() ? QStringLiteral("Worth ") + formatRupees(circulating * rate, u"₹") +
                                                      QStringLiteral(" in discount")
                                                : QStringLiteral("Not read"));
}

void LoyaltyPointsScreen::setSearchText(const QString& text) {
  // Setting the field emits textChanged, which calls this method again with the same text. The
  // comparison stops that inner call from setting the field once more.
  if (search_field_->text() != text) search_field_->setText(text);
  search_ = text;
  rebuild();
}

void LoyaltyPointsScreen::setPassbookFilter(const QString& filter) {
  // Choosing the current filter again reads nothing; the refresh button calls loadTransactions
  // directly and so passes by this test.
  if (filter == filter_) return;
  filter_ = filter;
  loadTransactions();
}

void LoyaltyPointsScreen::loadMetrics() {
  try {
    metrics_ = state_.getLoyaltyMetrics();
    // The label must change before rebuild runs, because rebuild takes it as the sign of a
    // successful read.
    figuresFailed_->hide();
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Loyalty figures could not be read: "), error);
    // An empty object replaces the old figures, so later calls to rebuild cannot pick up outdated
    // ones.
    metrics_ = RowMap::object();
    figuresFailed_->setText(QStringLiteral("Could not read the loyalty figures: ") + QString::fromUtf8(error.what()));
    figuresFailed_->show();
    // A dash keeps a failed read distinct from a real zero on the tiles.
    for (KeyFigureTile* tile : tiles_) tile->setValue(QStringLiteral("—"));
    rebuild();
    return;
  }
  // Each key fills the tile at the same position, in the order of the figures in the constructor.
  // A missing or non-numeric value is shown as 0.
  const char* keys[] = {"circulatingPoints", "totalEarned", "totalRedeemed", "activeCustomers"};
  for (int i = 0; i < 4; ++i) {
    tiles_[i]->setValue(fixedDecimals(numberOf(metrics_, keys[i]), 0));
  }
  rebuild();
}

void LoyaltyPointsScreen::loadTransactions() {
  // The chips are restyled before the read, so the chosen filter is marked even when the read
  // fails.
  for (QWidget* chip : chips_) {
    const bool selected = chip->objectName() == QStringLiteral("loyalty:filter:") + filter_;
    chip->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; color: white; font-weight: 700;"
                                                  " border-radius: 12px; padding: 4px 12px; }")
                                       .arg(theme::kPrimary.name())
                                 : QStringLiteral("QPushButton { background: white; border: 1px solid %1;"
                                                  " border-radius: 12px; padding: 4px 12px; }")
                                       .arg(theme::kBorder.name()));
  }
  try {
    // "All" is sent as no filter at all; the other values are passed on as the transaction type.
    rows_ = state_.getLoyaltyTransactions(filter_ == QLatin1String("All") ? std::nullopt : std::optional<QString>(filter_));
    loadFailed_->hide();
  } catch (const std::exception& error) {
    // A failed read ends the wait with the reason instead of leaving the list as it was.
    debugLog(QStringLiteral("Loyalty passbook could not be read: "), error);
    loadFailed_->setText(QStringLiteral("Could not read the points passbook: ") + QString::fromUtf8(error.what()));
    loadFailed_->show();
    rows_.clear();
  }
  // The model gets its own copy and rows_ keeps the other. After a failed read this empties the
  // visible list.
  passbook_->reset(rows_);
  const bool none = rows_.empty();
  passbookList_->setVisible(!none);
  // The text about nothing being recorded appears only after a successful read; on failure the
  // error label stands alone.
  noRows_->setVisible(none && loadFailed_->isHidden());
}

// Finds the party in the current state, so the dialog starts from the latest balance, and does
// nothing if the id is gone. The figures and the passbook are read again once an adjustment has
// succeeded.
void LoyaltyPointsScreen::adjustPoints(qint64 partyId) {
  for (const Party& p : state_.parties()) {
    // A party without an id is unequal to any number, so the 0 its card delivers does not match it
    // here.
    if (p.id != partyId) continue;
    QPointer<LoyaltyPointsScreen> self(this);
    loyalty::showAdjustmentDialog(this, state_, p, [self](const Party&) {
      if (!self) return;
      self->loadMetrics();
      self->loadTransactions();
    });
    return;
  }
}

void LoyaltyPointsScreen::viewProfile(qint64 partyId) {
  // An unset callback makes this a no-op. Returning straight after the call keeps the loop off the
  // party list, which the callback might have changed.
  for (const Party& p : state_.parties())
    if (p.id == partyId && services_.openPartyProfile) return services_.openPartyProfile(p);
}

}  // namespace zelk

#include "moc_loyalty_points_screen.cpp"
