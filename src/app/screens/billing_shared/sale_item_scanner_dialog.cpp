/*
 * Lets the user find catalogue items by typing or scanning and add them to a bill. Each change of
 * the search text runs refilter(), which makes MatchModel rebuild its list of matching positions
 * and then shows either the list or the "no match" label. MatchDelegate paints the rows and turns
 * a click on the painted button into a queued call to addMatchToBill(), which emits addToBill with
 * a copy of the item. Adding does not close the dialog, so several items can be added in one
 * session.
 */
#include "screens/billing_shared/sale_item_scanner_dialog.h"

#include "utils/barcode_helper.h"
#include "utils/money_format.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAbstractListModel>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// The matches as positions in the dialog's copy of the catalogue.
class MatchModel : public QAbstractListModel {
 public:
  // Keeps a reference, not a copy, so the vector must outlive any use of the model. There are no
  // rows until setQuery() is first called.
  MatchModel(const std::vector<Item>& catalogue, SaleItemScannerDialog::InfoLine info, QObject* parent)
      : QAbstractListModel(parent), catalogue_(catalogue), info_(info) {}

  void setQuery(const QString& query) {
    // Trimmed and lower-cased once here rather than for each item.
    const QString needle = query.trimmed().toLower();
    // The reset tells the view to drop its indexes, as the old row numbers mean nothing once rows_
    // is rebuilt.
    beginResetModel();
    rows_.clear();
    for (size_t i = 0; i < catalogue_.size(); ++i) {
      if (BarcodeHelper::matchesQuery(catalogue_[i], needle)) rows_.push_back(i);
    }
    endResetModel();
  }
  // Turns a row in the view into an item in two steps: with rows_ holding 2 and 5, row 1 is
  // catalogue item 5. A row out of range gives null, which callers must check.
  const Item* at(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) ? &catalogue_[rows_[static_cast<size_t>(row)]] : nullptr;
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const Item* item = at(index.row());
    if (!item) return {};
    if (role == Qt::DisplayRole) return item->name;
    if (role == Qt::ToolTipRole) return infoLine(*item);
    return {};
  }
  QString infoLine(const Item& item) const { return SaleItemScannerDialog::infoLine(item, info_); }

 private:
  // rows_ holds positions in this vector, so adding or removing items without running setQuery()
  // again would make them point at the wrong ones.
  const std::vector<Item>& catalogue_;
  SaleItemScannerDialog::InfoLine info_;
  std::vector<size_t> rows_;
};

// Paints a match with its name over its info line and a button at the right. The button is only
// drawn, so editorEvent() has to test clicks against buttonRect().
class MatchDelegate : public QStyledItemDelegate {
 public:
  MatchDelegate(const MatchModel* model, std::function<void(int)> add, QObject* parent)
      : QStyledItemDelegate(parent), model_(model), add_(std::move(add)) {}

  // Shared by painting and hit testing so the two cannot drift apart. In a row whose right edge is
  // 439, the button covers 335 to 430.
  static QRect buttonRect(const QRect& r) { return QRect(r.right() - 104, r.center().y() - 14, 96, 28); }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(400, 52); }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const Item* item = model_->at(index.row());
    if (!item) return;
    painter->save();
    const QRect r = option.rect;
    // The 116 cut from the right keeps the text clear of the button: with a right edge of 439 the
    // text ends at 323 and the button starts at 335.
    const QRect text = r.adjusted(10, 5, -116, -5);
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(theme::kText);
    painter->drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(item->name, Qt::ElideRight, text.width()));
    QFont small = option.font;
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter->setFont(small);
    painter->setPen(theme::kMutedText);
    painter->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      painter->fontMetrics().elidedText(model_->infoLine(*item), Qt::ElideRight, text.width()));
    const QRect button = buttonRect(r);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::kPrimary);
    painter->drawRoundedRect(button, 6, 6);
    painter->setFont(bold);
    painter->setPen(Qt::white);
    painter->drawText(button, Qt::AlignCenter, QStringLiteral("Add to Bill"));
    painter->setPen(theme::kBorder);
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
  }
  bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    // Events are not passed on to the base class; a click beside the button returns false and is
    // left to the view.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    if (!buttonRect(option.rect).contains(static_cast<QMouseEvent*>(event)->position().toPoint())) return false;
    const int row = index.row();
    // The call waits until the view has finished with this mouse event, so a receiver may change
    // the list or close the dialog without pulling it out from under the view. Only the row number
    // is carried over, and the item is looked up when the call runs.
    QMetaObject::invokeMethod(
        this, [this, row] { add_(row); }, Qt::QueuedConnection);
    return true;
  }

 private:
  const MatchModel* model_;
  std::function<void(int)> add_;
};

}  // namespace

QString SaleItemScannerDialog::infoLine(const Item& item, InfoLine kind) {
  if (kind == InfoLine::purchase) {
    // All four values go into one arg() call, so a percent sign followed by a digit in the unit is
    // not taken for another placeholder. The last percent sign is plain text after the rate.
    return QStringLiteral("Purchase: ₹%1 | Stock: %2 %3 | GST: %4%")
        .arg(formatIndianNumber(item.purchasePrice), shortestDecimal(item.stockQuantity), item.unit,
             shortestDecimal(item.taxRate));
  }
  // An item without a code gets one made from its id: id 42 shows "ITM42", and an item with no id
  // yet shows just "ITM".
  const QString code = item.itemCode && !item.itemCode->isEmpty()
                           ? *item.itemCode
                           : QStringLiteral("ITM") + (item.id ? QString::number(*item.id) : QString());
  return QStringLiteral("Price: ₹%1 | Stock: %2 %3 | Code: %4")
      .arg(formatIndianNumber(item.salePrice), shortestDecimal(item.stockQuantity), item.unit, code);
}

SaleItemScannerDialog::SaleItemScannerDialog(const std::vector<Item>& catalogue, const QString& search, int windowWidth,
                                             QWidget* parent, InfoLine info)
    : QDialog(parent), catalogue_(catalogue) {
  setObjectName(QStringLiteral("sale:itemScanner"));
  setWindowTitle(QStringLiteral("Barcode / Item Scanner"));
  // A window of 700 or more gets the fixed 480. Below that the dialog leaves 32 pixels in total,
  // so 500 gives 468, but it never goes under 240.
  setFixedWidth(windowWidth >= 700 ? 480 : std::max(240, windowWidth - 32));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 14, 18, 16);
  layout->setSpacing(10);

  auto* head = new QHBoxLayout;
  auto* mark = new QLabel;
  mark->setPixmap(symbolPixmap(Symbol::barcode, theme::kPrimary, 22, devicePixelRatioF()));
  auto* title = new QLabel(QStringLiteral("Barcode / Item Scanner"));
  theme::setRole(title, "title");
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("sale:scannerClose"));
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  head->addWidget(mark);
  head->addWidget(title, 1);
  head->addWidget(close);
  layout->addLayout(head);

  search_ = new QLineEdit(search);
  search_->setObjectName(QStringLiteral("sale:scannerSearch"));
  search_->setPlaceholderText(QStringLiteral("Scan barcode or search item name / code..."));
  search_->addAction(symbolIcon(Symbol::search, theme::kMutedText, 16), QLineEdit::LeadingPosition);
  QAction* camera = search_->addAction(symbolIcon(Symbol::barcode, theme::kPrimary, 16), QLineEdit::TrailingPosition);
  camera->setToolTip(QStringLiteral("Open Camera Scanner"));
  connect(camera, &QAction::triggered, this, &SaleItemScannerDialog::scanIntoSearch);
  layout->addWidget(search_);

  auto* caption = new QLabel(QStringLiteral("Available Inventory Matches:"));
  caption->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::kMutedText.name()));
  layout->addWidget(caption);

  // Takes the member catalogue_, not the constructor's parameter, because the model keeps a
  // reference after the constructor returns.
  auto* model = new MatchModel(catalogue_, info, this);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("sale:scannerMatches"));
  list_->setModel(model);
  // Holds because the delegate's sizeHint() is the same for every row, and spares the view from
  // measuring a long catalogue.
  list_->setUniformItemSizes(true);
  list_->setItemDelegate(new MatchDelegate(
      model, [this](int row) { addMatchToBill(row); }, list_));
  auto* none = new QLabel(QStringLiteral("No item found matching query."));
  none->setObjectName(QStringLiteral("sale:scannerNoMatch"));
  none->setAlignment(Qt::AlignCenter);
  none->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kMutedText.name()));
  // refilter() switches pages by number, so the list must stay page 0 and the label page 1. The
  // fixed height keeps the dialog from resizing between them.
  listOrEmpty_ = new QStackedWidget;
  listOrEmpty_->addWidget(list_);
  listOrEmpty_->addWidget(none);
  listOrEmpty_->setFixedHeight(200);
  layout->addWidget(listOrEmpty_);

  connect(search_, &QLineEdit::textChanged, this, &SaleItemScannerDialog::refilter);
  // The starting text was set before the signal was connected, so the first filtering has to be
  // run by hand.
  refilter();
  search_->setFocus();
}

QAbstractItemModel* SaleItemScannerDialog::matches() const { return list_->model(); }

void SaleItemScannerDialog::refilter() {
  // The cast relies on the constructor having given the list a MatchModel; putting a proxy in
  // between would break it here and in addMatchToBill().
  auto* model = static_cast<MatchModel*>(list_->model());
  model->setQuery(search_->text());
  listOrEmpty_->setCurrentIndex(model->rowCount() == 0 ? 1 : 0);
}

void SaleItemScannerDialog::addMatchToBill(int row) {
  const Item* item = static_cast<MatchModel*>(list_->model())->at(row);
  // Sends a copy, so the receiver can change the item without touching the catalogue. A row that
  // is no longer there adds nothing.
  if (item) emit addToBill(Item(*item));
}

void SaleItemScannerDialog::scanIntoSearch() {
  const std::optional<QString> code = BarcodeHelper::scanBarcodeHalfScreen(this, QStringLiteral("Scan Barcode"));
  // Setting the text triggers refilter() through textChanged. A cancelled or blank scan leaves the
  // earlier search in place.
  if (code && !code->trimmed().isEmpty()) search_->setText(code->trimmed());
}

}  // namespace zelk

#include "moc_sale_item_scanner_dialog.cpp"
