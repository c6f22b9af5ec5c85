#include "screens/purchases/supplier_search_dialog.h"

#include "screens/purchases/supplier_search_model.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

// A party row: the round avatar, the name, and under it the phone and the balance chip.
class SupplierRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(300, 60); }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    if (index.data(SupplierSearchModel::SelectedRole).toBool()) painter->fillRect(r, theme::tint(theme::kInfo, 0.10));
    const auto tone = static_cast<SupplierBalanceChip::Tone>(index.data(SupplierSearchModel::ChipToneRole).toInt());
    const bool payable = tone == SupplierBalanceChip::Tone::payable;
    const QColor avatarInk = payable ? theme::kRose : theme::kInfo;
    const QRect avatar(r.left() + 10, r.center().y() - 17, 34, 34);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::tint(avatarInk, 0.15));
    painter->drawEllipse(avatar);
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(avatarInk);
    painter->drawText(avatar, Qt::AlignCenter, index.data(SupplierSearchModel::AvatarRole).toString());

    const int left = avatar.right() + 12;
    const QRect nameRect(left, r.top() + 8, r.right() - left - 8, 20);
    painter->setPen(theme::kText);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, nameRect.width()));
    QFont small = option.font;
    small.setPointSizeF(small.pointSizeF() * 0.85);
    painter->setFont(small);
    int x = left;
    const int lineY = r.top() + 32;
    const QString phone = index.data(SupplierSearchModel::PhoneRole).toString();
    if (!phone.isEmpty()) {
      painter->setPen(theme::kMutedText);
      const int w = painter->fontMetrics().horizontalAdvance(phone);
      painter->drawText(QRect(x, lineY, w + 2, 20), Qt::AlignLeft | Qt::AlignVCenter, phone);
      x += w + 10;
    }
    const QString chip = index.data(SupplierSearchModel::ChipRole).toString();
    const QColor chipInk = tone == SupplierBalanceChip::Tone::advance ? theme::kSuccess
                           : payable                                  ? theme::kDanger
                                                                      : theme::kMutedText;
    const QRect chipRect(x, lineY + 1, painter->fontMetrics().horizontalAdvance(chip) + 14, 18);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::tint(chipInk, 0.12));
    painter->drawRoundedRect(chipRect, 9, 9);
    painter->setPen(chipInk);
    painter->drawText(chipRect, Qt::AlignCenter, chip);
    painter->setPen(theme::kBorder);
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
  }
};

}  // namespace

SupplierSearchDialog::SupplierSearchDialog(const std::vector<Party>& parties, std::optional<qint64> selectedId,
                                           QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("purchase:supplierSearch"));
  setWindowTitle(QStringLiteral("Select Supplier / Vendor"));
  setMaximumSize(500, 600);
  resize(500, 560);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 14);
  auto* head = new QHBoxLayout;
  auto* mark = new QLabel;
  mark->setPixmap(symbolPixmap(Symbol::company, theme::kPrimary, 22, devicePixelRatioF()));
  auto* title = new QLabel(QStringLiteral("Select Supplier / Vendor"));
  theme::setRole(title, "title");
  auto* addNew = new QPushButton(QStringLiteral("+ Add New"));
  addNew->setObjectName(QStringLiteral("purchase:supplierAddNew"));
  addNew->setFlat(true);
  addNew->setAutoDefault(false);
  connect(addNew, &QPushButton::clicked, this, &SupplierSearchDialog::askAddNew);
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("purchase:supplierSearchClose"));
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  head->addWidget(mark);
  head->addWidget(title, 1);
  head->addWidget(addNew);
  head->addWidget(close);
  layout->addLayout(head);

  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("purchase:supplierQuery"));
  search_->setPlaceholderText(QStringLiteral("Search supplier by name, phone or GSTIN..."));
  search_->addAction(symbolIcon(Symbol::search, theme::kMutedText, 16), QLineEdit::LeadingPosition);
  layout->addWidget(search_);

  model_ = new SupplierSearchModel(parties, selectedId, this);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("purchase:supplierList"));
  list_->setModel(model_);
  list_->setUniformItemSizes(true);
  list_->setItemDelegate(new SupplierRowDelegate(list_));
  list_->setFrameShape(QFrame::NoFrame);
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
  // Enter on a row reached with the arrows picks it, as a click does.
  connect(list_, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });

  auto* empty = new QWidget;
  empty->setObjectName(QStringLiteral("purchase:noSuppliers"));
  auto* emptyColumn = new QVBoxLayout(empty);
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::people, theme::kMutedText, 40, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  auto* none = new QLabel(QStringLiteral("No suppliers found"));
  none->setAlignment(Qt::AlignCenter);
  theme::setRole(none, "muted");
  auto* create = new QPushButton(QStringLiteral("+ Create Supplier"));
  create->setObjectName(QStringLiteral("purchase:createSupplier"));
  create->setProperty("role", "primary");
  create->setAutoDefault(false);
  connect(create, &QPushButton::clicked, this, &SupplierSearchDialog::askCreate);
  emptyColumn->addStretch(1);
  emptyColumn->addWidget(icon);
  emptyColumn->addWidget(none);
  emptyColumn->addWidget(create, 0, Qt::AlignCenter);
  emptyColumn->addStretch(1);
  listOrEmpty_ = new QStackedWidget;
  listOrEmpty_->addWidget(list_);
  listOrEmpty_->addWidget(empty);
  layout->addWidget(listOrEmpty_, 1);

  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    model_->setQuery(text);
    refresh();
  });
  // Enter in the search picks the one supplier it finds; among several it picks none.
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    if (model_->rowCount() == 1) choose(0);
  });
  refresh();
  search_->setFocus();
}

void SupplierSearchDialog::refresh() { listOrEmpty_->setCurrentIndex(model_->rowCount() == 0 ? 1 : 0); }

void SupplierSearchDialog::choose(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const Party party = model_->partyAt(row);
  accept();
  emit chosen(party);
}

void SupplierSearchDialog::askAddNew() {
  const QString typed = search_->text().trimmed();
  accept();
  emit addNewAsked(typed);
}

void SupplierSearchDialog::askCreate() {
  const QString typed = search_->text().trimmed();
  accept();
  emit createAsked(typed);
}

}  // namespace zelk

#include "moc_supplier_search_dialog.cpp"
