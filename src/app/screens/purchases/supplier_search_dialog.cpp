/*
 * Builds the window in which a supplier is looked up and turns what the user does there into one
 * of three signals. Each keystroke goes to the model, and the number of rows it leaves decides
 * whether the list or the "No suppliers found" page shows. A click, an activated row and Enter in
 * the search all end in `choose`; the two buttons for a new supplier have paths of their own.
 * These paths close the dialog with accept() before they emit, while the close button rejects and
 * emits none of the three.
 */
#include "screens/purchases/supplier_search_dialog.h"

#include "screens/billing_shared/party_search_delegate.h"
#include "screens/purchases/supplier_search_model.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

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
  // Push buttons in a dialog are auto-default, so without this Enter in the search field would
  // press one of them as well as reach returnPressed.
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

  // The model takes the parties by value, so the caller's vector need not outlive this
  // constructor.
  model_ = new SupplierSearchModel(parties, selectedId, this);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("purchase:supplierList"));
  list_->setModel(model_);
  // The view measures one row and uses its size for the rest, which keeps a long list quick but
  // needs a delegate whose rows are all equally high.
  list_->setUniformItemSizes(true);
  list_->setItemDelegate(new PartySearchDelegate(list_));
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
  // The order of adding matters: `refresh` shows page 0 for the list and page 1 for the empty
  // notice.
  listOrEmpty_ = new QStackedWidget;
  listOrEmpty_->addWidget(list_);
  listOrEmpty_->addWidget(empty);
  layout->addWidget(listOrEmpty_, 1);

  // The query has to reach the model first, since `refresh` reads the row count it leaves.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    model_->setQuery(text);
    refresh();
  });
  // Enter in the search picks the one supplier it finds; among several it picks none.
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    if (model_->rowCount() == 1) choose(0);
  });
  // Sets the page before anything is typed, so a dialog given no parties opens on the empty
  // notice.
  refresh();
  search_->setFocus();
}

void SupplierSearchDialog::refresh() { listOrEmpty_->setCurrentIndex(model_->rowCount() == 0 ? 1 : 0); }

// A row outside the list is ignored without closing the dialog; `partyAt` itself does no range
// check.
void SupplierSearchDialog::choose(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  // A copy, because accept() runs the slots connected to the dialog's closing at once, and the
  // signal must still carry the party picked before them.
  const Party party = model_->partyAt(row);
  accept();
  emit chosen(party);
}

// The list is filtered by the text as typed, but the signal carries it trimmed: "  steel " is
// handed on as "steel", and blanks alone as an empty string.
void SupplierSearchDialog::askAddNew() {
  const QString typed = search_->text().trimmed();
  accept();
  emit addNewAsked(typed);
}

// Works as `askAddNew` does but has its own signal, so a receiver can tell the empty page's button
// from the one in the header.
void SupplierSearchDialog::askCreate() {
  const QString typed = search_->text().trimmed();
  accept();
  emit createAsked(typed);
}

}  // namespace zelk

#include "moc_supplier_search_dialog.cpp"
