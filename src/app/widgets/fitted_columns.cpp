#include "widgets/fitted_columns.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zelk {

namespace {

// A content column cut short never goes below this (or its own need, when that is less).
constexpr int kContentFloor = 56;
// A text column's least when its column names none.
constexpr int kTextLeast = 120;
// Rows read for what a column asks: enough to find the long names and the wide amounts of a
// register without reading 100,000 of them at every change.
constexpr int kSampledRows = 150;
// Room beside a cell's text, so neighbouring columns do not run into each other.
constexpr int kCellSpacing = 12;

// The widths, each between its least and its need, that add up to `budget` (sum of leasts <=
// budget <= sum of needs): the columns that ask less keep it, the longest share the rest.
std::vector<int> levelled(const std::vector<int>& least, const std::vector<int>& needs, int budget) {
  const auto filled = [&](int level) {
    int sum = 0;
    for (size_t i = 0; i < needs.size(); ++i) sum += std::clamp(level, least[i], needs[i]);
    return sum;
  };
  int low = 0, high = *std::max_element(needs.begin(), needs.end());
  while (low < high) {
    const int mid = (low + high + 1) / 2;
    if (filled(mid) <= budget) low = mid;
    else high = mid - 1;
  }
  std::vector<int> widths(needs.size());
  int left = budget;
  for (size_t i = 0; i < needs.size(); ++i) left -= widths[i] = std::clamp(low, least[i], needs[i]);
  for (size_t i = 0; i < needs.size() && left > 0; ++i)
    if (widths[i] < needs[i]) ++widths[i], --left;
  return widths;
}

}  // namespace

std::vector<int> fittedColumnWidths(const std::vector<FittedColumn>& columns, const std::vector<int>& needs, int room) {
  const size_t count = columns.size();
  std::vector<int> widths(count, 0);
  std::vector<size_t> texts, contents;
  int fixedSum = 0, contentSum = 0;
  for (size_t c = 0; c < count; ++c) {
    const int need = c < needs.size() ? needs[c] : 0;
    switch (columns[c].kind) {
      case FittedColumn::fixed: fixedSum += widths[c] = columns[c].width; break;
      case FittedColumn::content: contentSum += widths[c] = need; contents.push_back(c); break;
      case FittedColumn::text: texts.push_back(c); break;
    }
  }
  std::vector<int> textNeeds, textLeast;
  for (size_t t : texts) {
    const int need = t < needs.size() ? needs[t] : 0;
    textNeeds.push_back(need);
    textLeast.push_back(std::min(need, columns[t].width > 0 ? columns[t].width : kTextLeast));
  }
  const int forTexts = room - fixedSum - contentSum;
  const int textNeed = std::accumulate(textNeeds.begin(), textNeeds.end(), 0);
  const int textMinimum = std::accumulate(textLeast.begin(), textLeast.end(), 0);
  if (texts.empty()) return widths;
  if (forTexts >= textNeed) {
    // Room to spare: the text columns share it.
    const int spare = forTexts - textNeed;
    for (size_t i = 0; i < texts.size(); ++i)
      widths[texts[i]] = textNeeds[i] + spare / int(texts.size()) + (i + 1 == texts.size() ? spare % int(texts.size()) : 0);
  } else if (forTexts >= textMinimum) {
    const std::vector<int> shared = levelled(textLeast, textNeeds, forTexts);
    for (size_t i = 0; i < texts.size(); ++i) widths[texts[i]] = shared[i];
  } else {
    // Too short even for the texts' least: the content columns give up the same share.
    for (size_t i = 0; i < texts.size(); ++i) widths[texts[i]] = textLeast[i];
    const int forContents = std::max(0, room - fixedSum - textMinimum);
    const double share = contentSum > 0 ? std::min(1.0, double(forContents) / contentSum) : 1.0;
    for (size_t c : contents)
      widths[c] = std::max(std::min(kContentFloor, widths[c]), int(std::floor(widths[c] * share)));
  }
  return widths;
}

namespace {

class ColumnFitter : public QObject {
 public:
  static constexpr const char* kName = "columnFitter";

  ColumnFitter(QTableView* table, std::vector<FittedColumn> columns)
      : QObject(table), table_(table), viewport_(table->viewport()), columns_(std::move(columns)) {
    setObjectName(QString::fromLatin1(kName));
    viewport_->installEventFilter(this);
    QHeaderView* head = table->horizontalHeader();
    head->setStretchLastSection(false);
    for (int c = 0; c < int(columns_.size()); ++c) head->setSectionResizeMode(c, QHeaderView::Interactive);
    remeasure_.setSingleShot(true);
    remeasure_.setInterval(0);
    connect(&remeasure_, &QTimer::timeout, this, [this] {
      measure();
      fit();
    });
    follow();
    measure();
    fit();
  }

  // The table's own members are not asked here unless it is still whole: while the table is
  // destroyed its viewport still sends events, and by then the table is no longer a table.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != viewport_) return false;
    switch (event->type()) {
      case QEvent::Resize: fit(); break;
      case QEvent::Show:
      case QEvent::FontChange:
      case QEvent::StyleChange: remeasure_.start(); break;
      case QEvent::ToolTip: return showCutText(static_cast<QHelpEvent*>(event));
      default: break;
    }
    return false;
  }

 private:
  // Measures again after any change of the rows or headings, once the burst is over.
  void follow() {
    QAbstractItemModel* model = table_->model();
    if (model == followed_) return;
    if (followed_) disconnect(followed_, nullptr, this, nullptr);
    followed_ = model;
    if (!model) return;
    const auto later = [this] { remeasure_.start(); };
    connect(model, &QAbstractItemModel::modelReset, this, later);
    connect(model, &QAbstractItemModel::layoutChanged, this, later);
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    connect(model, &QAbstractItemModel::rowsRemoved, this, later);
    connect(model, &QAbstractItemModel::dataChanged, this, later);
    connect(model, &QAbstractItemModel::headerDataChanged, this, later);
  }

  QStyleOptionViewItem cellOption() const {
    QStyleOptionViewItem option;
    option.initFrom(table_);
    option.widget = table_;
    option.font = table_->font();
    option.fontMetrics = table_->fontMetrics();
    option.textElideMode = table_->textElideMode();
    option.showDecorationSelected = true;
    const int icon = table_->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, table_);
    option.decorationSize = table_->iconSize().isValid() ? table_->iconSize() : QSize(icon, icon);
    return option;
  }

  int cellNeed(const QModelIndex& index, const QStyleOptionViewItem& option) const {
    QAbstractItemDelegate* delegate = table_->itemDelegateForIndex(index);
    return delegate ? delegate->sizeHint(option, index).width() : 0;
  }

  void measure() {
    follow();
    QAbstractItemModel* model = table_->model();
    needs_.assign(columns_.size(), 0);
    if (!model) return;
    const QStyleOptionViewItem option = cellOption();
    const int rows = std::min(model->rowCount(table_->rootIndex()), kSampledRows);
    QHeaderView* head = table_->horizontalHeader();
    for (int c = 0; c < int(columns_.size()) && c < model->columnCount(table_->rootIndex()); ++c) {
      if (columns_[size_t(c)].kind == FittedColumn::fixed) continue;
      int need = head->sectionSizeHint(c);
      for (int r = 0; r < rows; ++r)
        need = std::max(need, cellNeed(model->index(r, c, table_->rootIndex()), option) + kCellSpacing);
      needs_[size_t(c)] = need;
    }
  }

  void fit() {
    const std::vector<int> widths = fittedColumnWidths(columns_, needs_, table_->viewport()->width());
    for (int c = 0; c < int(widths.size()); ++c)
      if (table_->columnWidth(c) != widths[size_t(c)]) table_->setColumnWidth(c, widths[size_t(c)]);
  }

  // A cell whose text is cut shows it whole under the pointer, unless the model has a tip of
  // its own for it.
  bool showCutText(QHelpEvent* help) {
    const QModelIndex index = table_->indexAt(help->pos());
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid()) return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = table_->visualRect(index);
    if (!text.isEmpty() && cellNeed(index, cellOption()) > cell.width()) {
      QToolTip::showText(help->globalPos(), text, table_->viewport(), cell);
    } else {
      QToolTip::hideText();
      help->ignore();
    }
    return true;
  }

  QTableView* table_;
  QObject* viewport_;
  std::vector<FittedColumn> columns_;
  std::vector<int> needs_;
  QPointer<QAbstractItemModel> followed_;
  QTimer remeasure_;
};

}  // namespace

void fitColumnsToView(QTableView* table, std::vector<FittedColumn> columns) {
  // A new set of columns replaces the last one's fitter.
  delete table->findChild<QObject*>(QString::fromLatin1(ColumnFitter::kName), Qt::FindDirectChildrenOnly);
  new ColumnFitter(table, std::move(columns));
}

}  // namespace zelk
