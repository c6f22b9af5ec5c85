/*
 * Lets the user pick a payment's party from a filtered list, take the walk-in party or ask for a
 * new one. Typing rebuilds the model's index of matching parties, after which the empty-result
 * widgets and the highlight follow. A click or Enter ends in choose(), which stores the party and
 * accepts. The walk-in button sets its flag and accepts, whereas the two add buttons set theirs
 * and reject, so a caller has to look at addPartyAsked() after a rejected dialog.
 */
#include "screens/payments/payment_party_picker.h"

#include "utils/money_format.h"
#include "widgets/dialog_keys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

// Holds references to the side and the parties instead of copies: both must outlive the model, and
// the vector must keep its order and size while shown_ stores positions into it.
PartyPickerModel::PartyPickerModel(const PaymentSide& side, const std::vector<Party>& parties, QObject* parent)
    : QAbstractListModel(parent), side_(side), parties_(parties) {
  setQuery({});
}

int PartyPickerModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant PartyPickerModel::data(const QModelIndex& index, int role) const {
  // partyAt() does not check its row, so a stale or foreign index has to be stopped here.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Party& p = partyAt(index.row());
  if (role == Qt::DisplayRole) {
    QStringList below;
    if (!p.phone.isEmpty()) below << p.phone;
    if (p.address && !p.address->isEmpty()) below << *p.address;
    QString text = p.name + QStringLiteral("    ") + side_.dueText(p.currentBalance);
    if (!below.isEmpty()) text += "\n" + below.join(QStringLiteral(" • "));
    return text;
  }
  // Red marks money still owed on this side; a zero balance or an advance keeps the view's default
  // colour.
  const bool owed = side_.owedOf(p.currentBalance) > 0;
  if (role == Qt::ForegroundRole && owed) return QColor(0xB9, 0x1C, 0x1C);
  return {};
}

// Refills shown_ with the positions of matching parties, in their original order; an empty query
// matches them all. The begin and end calls must enclose the whole change, because the reset tells
// attached views to drop the indexes they hold.
void PartyPickerModel::setQuery(const QString& query) {
  beginResetModel();
  shown_.clear();
  const QString q = query.toLower();
  for (std::size_t i = 0; i < parties_.size(); ++i) {
    const Party& p = parties_[i];
    if (q.isEmpty() || p.name.contains(q, Qt::CaseInsensitive) || p.phone.contains(q) ||
        (p.gstin && p.gstin->contains(q, Qt::CaseInsensitive))) {
      shown_.push_back(i);
    }
  }
  endResetModel();
}

PaymentPartyPicker::PaymentPartyPicker(const PaymentSide& side, const std::vector<Party>& parties, QWidget* parent)
    : QDialog(parent) {
  const bool in = side.moneyIn;
  const QString title = in ? QStringLiteral("Select Customer") : QStringLiteral("Select Supplier");
  setObjectName(QStringLiteral("paymentPartyPicker"));
  setWindowTitle(title);
  resize(560, 520);
  auto* layout = new QVBoxLayout(this);
  auto* header = new QHBoxLayout;
  auto* heading = new QLabel(title);
  heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
  auto* add = new QPushButton(in ? QStringLiteral("Add Party") : QStringLiteral("Add Supplier"));
  header->addWidget(heading, 1);
  header->addWidget(add);
  layout->addLayout(header);
  search_ = new QLineEdit;
  search_->setPlaceholderText(in ? QStringLiteral("Search Customer by name, phone or GSTIN...")
                                 : QStringLiteral("Search Supplier by name, phone or GSTIN..."));
  layout->addWidget(search_);
  auto* walkIn = new QPushButton(in ? QStringLiteral("Cash Customer (Walk-in)  —  Direct cash receipt without ledger")
                                    : QStringLiteral("Cash Supplier (Walk-in)  —  Direct cash payment without ledger"));
  walkIn->setObjectName(QStringLiteral("walkIn"));
  layout->addWidget(walkIn);
  model_ = new PartyPickerModel(side, parties, this);
  list_ = new QListView;
  list_->setModel(model_);
  list_->setUniformItemSizes(true);
  layout->addWidget(list_, 1);
  auto* empty = new QLabel(QStringLiteral("No parties found matching search"));
  auto* create = new QPushButton(QStringLiteral("+ Create this Party now"));
  layout->addWidget(empty);
  layout->addWidget(create);
  const auto refresh = [this, empty, create] {
    const bool none = model_->rowCount() == 0;
    empty->setVisible(none);
    create->setVisible(none);
  };
  refresh();
  connect(search_, &QLineEdit::textChanged, this, [this, refresh](const QString& text) {
    model_->setQuery(text);
    refresh();
    // Has to come after setQuery(), whose reset clears the view's current index. Blank text passes
    // -1, leaving Enter nothing to pick; otherwise row 0 is asked for, which highlight() turns
    // into a clear when nothing matched.
    highlight(text.trimmed().isEmpty() ? -1 : 0);
  });
  // Rejecting keeps chosen_ empty, and the flag tells this case from a plain cancel.
  const auto askAdd = [this] {
    addParty_ = true;
    reject();
  };
  connect(add, &QPushButton::clicked, this, askAdd);
  connect(create, &QPushButton::clicked, this, askAdd);
  connect(walkIn, &QPushButton::clicked, this, [this] {
    walkIn_ = true;
    accept();
  });
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
  setMainButton(*this, nullptr);
  search_->setFocus();
}

void PaymentPartyPicker::highlight(int row) {
  // Any row outside the list, -1 included, means no highlight.
  if (row < 0 || row >= model_->rowCount()) {
    list_->setCurrentIndex({});
    list_->clearSelection();
    return;
  }
  list_->setCurrentIndex(model_->index(row));
  list_->scrollTo(list_->currentIndex());
}

void PaymentPartyPicker::keyPressEvent(QKeyEvent* event) {
  // The keys of the search and the list; a focused button keeps Space and no default.
  const QModelIndex current = list_->currentIndex();
  const bool searching = focusWidget() == search_ || focusWidget() == list_;
  // With the focus elsewhere the switch sees 0, which matches no case, so the event goes to
  // QDialog untouched.
  switch (searching ? event->key() : 0) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (current.isValid()) choose(current.row());
      return;
    case Qt::Key_Down:
    case Qt::Key_Up:
      // Only the search's arrows arrive here: the list keeps its own.
      if (model_->rowCount() > 0) {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        // Stops at the ends without wrapping: with 3 rows and row 2 current, Down gives clamp(3,
        // 0, 2) = 2. Without a highlight, either arrow starts at row 0.
        highlight(current.isValid() ? std::clamp(current.row() + step, 0, model_->rowCount() - 1) : 0);
      }
      return;
    default: QDialog::keyPressEvent(event);
  }
}

// The row must be a valid one of the model, as it is not checked here. The party is copied, so the
// result does not depend on the filter afterwards.
void PaymentPartyPicker::choose(int row) {
  chosen_ = model_->partyAt(row);
  accept();
}

}  // namespace zelk

#include "moc_payment_party_picker.cpp"
