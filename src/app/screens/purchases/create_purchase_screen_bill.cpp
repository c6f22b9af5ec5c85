// The purchase editor's bill: the grid of rows (or the narrow cards), the totals and the action bar.
#include "screens/purchases/create_purchase_screen.h"

#include "core/billing/document_extras.h"
#include "core/billing/supply_state.h"
#include "core/database/posting_rules.h"
#include "core/utils/clock.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "models/document_rights.h"
#include "providers/app_provider.h"
#include "screens/items/add_item_dialog.h"
#include "screens/purchases/add_item_to_purchase_screen.h"
#include "screens/purchases/purchase_cards_model.h"
#include "screens/purchases/purchase_grid_delegate.h"
#include "screens/purchases/purchase_rows_model.h"
#include "screens/shared/require_pin.h"
#include "services/pdf_invoice_service.h"
#include "services/whatsapp_service.h"
#include "utils/money_format.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/customize_columns_dialog.h"
#include "widgets/full_screen_toggle.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/page_escape.h"
#include "widgets/share_notice.h"
#include "widgets/swipe_gesture.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace zelk {

namespace {

// Builds the widgets of the purchase bill: the item rows as a wide grid or as a list of cards, the
// totals card and the action bar. Each builder returns a new widget without a parent, which the
// caller has to place in a layout or otherwise own. Handlers that change the bill write to the
// shared editor_ or its draft, have it recalculate where amounts depend on the change, and then
// tell rowsModel_ to update. So editor_, rowsModel_ and cardsModel_ must be set before the
// builders run. Result labels such as the grand total and the balance are created empty here.
QFrame* billSectionCard() {
  auto* frame = new QFrame;
  theme::setRole(frame, "card");
  return frame;
}

}  // namespace

// Cells and header are wired separately: a click on a cell acts on that row, a click on a header
// section starts an action that belongs to no single row. After a change that can add or drop rows
// the handlers call reload(); where only values changed they call refreshAll().
QWidget* CreatePurchaseScreen::buildGrid() {
  auto* frame = billSectionCard();
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  grid_ = new QTableView;
  grid_->setObjectName(QStringLiteral("purchase:grid"));
  grid_->setModel(rowsModel_);
  PurchaseGridDelegate::Hooks hooks;
  hooks.addNewItem = [this](int row, const QString& initialName) {
    // The first item saved fills the row; more from "Save & New" fill the next free rows.
    auto first = std::make_shared<bool>(true);
    // This callback can run several times for one item editor, so the flag is held by a
    // shared_ptr: copies of the lambda then see the same flag, where a plain captured bool would
    // be copied along with each. Opened from row 2, the first save fills row 2 and the second goes
    // to placeCreatedItem().
    openItemEditor(initialName, [this, row, first](const Item& item) {
      // The row is checked again at save time, because the bill may have become shorter since the
      // editor was opened. With row 2 and only two rows left, 2 < 2 fails and the item is placed
      // like a later one.
      if (*first && row < static_cast<int>(editor_->rows().size())) {
        *first = false;
        editor_->selectItem(row, item);
      } else {
        editor_->placeCreatedItem(item);
      }
      rowsModel_->reload();
    });
  };
  hooks.chooseItem = [this](int row, int catalogueIndex) {
    // catalogueIndex is a position in state_.items(), not an item id, so it has to be counted in
    // the same order as that list. An index at or past the end is ignored and the row stays as it
    // was.
    if (catalogueIndex < static_cast<int>(state_.items().size())) {
      editor_->selectItem(row, state_.items()[catalogueIndex]);
      rowsModel_->refreshAll();
    }
  };
  // A Qt view does not take ownership of the delegate set on it. The delegate works on the same
  // editor_ as the handlers here, so both see one set of rows.
  grid_->setItemDelegate(new PurchaseGridDelegate(*editor_, hooks, grid_));
  grid_->verticalHeader()->hide();
  // With the vertical scroll bar switched off below, the grid has to be made tall enough for its
  // rows. One fixed row height lets that be worked out from the row count.
  grid_->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
  grid_->horizontalHeader()->setMinimumHeight(44);
  // sectionClicked is emitted for clickable sections only, and the scan, add item, column and tax
  // actions of the header hang on that signal.
  grid_->horizontalHeader()->setSectionsClickable(true);
  grid_->horizontalHeader()->setStretchLastSection(false);
  for (int c = 0; c < PurchaseRowsModel::ColumnCount; ++c) {
    // Fixed sections cannot be dragged by the user, so columnWidth() stays the single source of
    // the widths. When they add up to more than the view, the horizontal scroll bar appears.
    grid_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
    grid_->setColumnWidth(c, PurchaseRowsModel::columnWidth(c));
  }
  // Serial and the three columns after it can be hidden. columnShown_[i] belongs to column Serial
  // + i, so the order of the column enum and of this array must stay in step: columnShown_[2]
  // governs Serial + 2.
  for (int i = 0; i < 4; ++i) grid_->setColumnHidden(PurchaseRowsModel::Serial + i, !columnShown_[i]);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With every trigger on, a single click or a move to a cell by keyboard starts editing, provided
  // the model marks that cell as editable.
  grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == PurchaseRowsModel::Remove) {
      editor_->removeRow(index.row());
      rowsModel_->reload();
    } else if (index.column() == PurchaseRowsModel::Serial) {
      openSerialNoDialog(index.row());
    }
  });
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    // The same column means two things: in a row it removes that row, in the header it starts the
    // camera scan. A change to the column order therefore has to use the enum in both handlers.
    if (section == PurchaseRowsModel::Remove) {
      scanBarcodeDirectlyWithCamera();
    } else if (section == PurchaseRowsModel::ItemName) {
      addItemFromHeader();
    } else if (section == PurchaseRowsModel::Customize) {
      openCustomizeColumnsDialog();
    } else if (section == PurchaseRowsModel::Price) {
      QMenu menu(this);
      menu.setToolTip(QStringLiteral("Toggle Tax Inclusive/Exclusive"));
      const bool on = editor_->draft().priceIncludesTax;
      QAction* with = menu.addAction(QStringLiteral("With Tax ") + (on ? QStringLiteral("✓") : QString()));
      QAction* without = menu.addAction(QStringLiteral("Without Tax ") + (on ? QString() : QStringLiteral("✓")));
      // exec() blocks until the menu closes and returns null when it is dismissed. Null matches
      // neither action, so the tax mode is then left alone. The menu lives on the stack and owns
      // both actions, so they are compared before it goes out of scope.
      QAction* chosen = menu.exec(QCursor::pos());
      if (chosen == with) setPriceIncludesTax(true);
      if (chosen == without) setPriceIncludesTax(false);
    }
  });
  column->addWidget(grid_);

  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(12, 6, 12, 6);
  auto* addRow = new QPushButton(QStringLiteral("ADD ROW"));
  addRow->setObjectName(QStringLiteral("purchase:addRow"));
  theme::setRole(addRow, "outline");
  connect(addRow, &QPushButton::clicked, this, [this] {
    editor_->addNewRow();
    rowsModel_->reload();
  });
  footer_ = new QLabel;
  footer_->setObjectName(QStringLiteral("purchase:footer"));
  theme::setRole(footer_, "heading");
  footer->addWidget(addRow);
  footer->addStretch(1);
  footer->addWidget(footer_);
  column->addLayout(footer);
  return frame;
}

QWidget* CreatePurchaseScreen::buildCards() {
  auto* frame = billSectionCard();
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(8, 8, 8, 8);
  auto* head = new QHBoxLayout;
  cardsHead_ = new QLabel;
  cardsHead_->setObjectName(QStringLiteral("purchase:cardsHead"));
  theme::setRole(cardsHead_, "heading");
  cardsTaxMode_ = new QToolButton;
  cardsTaxMode_->setObjectName(QStringLiteral("purchase:cardsTaxMode"));
  cardsTaxMode_->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(cardsTaxMode_);
  // The menu is filled anew each time it opens, so the tick follows the draft even when the mode
  // was changed elsewhere. clear() also deletes the old actions, which belong to the menu.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    menu->clear();
    const bool on = editor_->draft().priceIncludesTax;
    menu->addAction(QStringLiteral("With Tax (Price includes GST) ") + (on ? QStringLiteral("✓") : QString()), this,
                    [this] { setPriceIncludesTax(true); });
    menu->addAction(QStringLiteral("Without Tax (GST added on price) ") + (on ? QString() : QStringLiteral("✓")), this,
                    [this] { setPriceIncludesTax(false); });
  });
  cardsTaxMode_->setMenu(menu);
  head->addWidget(cardsHead_, 1);
  head->addWidget(cardsTaxMode_);
  column->addLayout(head);
  cards_ = new QListView;
  cards_->setObjectName(QStringLiteral("purchase:cards"));
  cards_->setModel(cardsModel_);
  auto* delegate = new PurchaseCardDelegate(cards_);
  cards_->setItemDelegate(delegate);
  // The view measures one card and uses that size for all of them, so the delegate must give every
  // card the same size.
  cards_->setUniformItemSizes(true);
  cards_->setFrameShape(QFrame::NoFrame);
  cards_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cards_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cards_->setResizeMode(QListView::Adjust);
  auto* swipe = new CardSwipe(cards_, delegate);
  connect(swipe, &CardSwipe::swipedAway, this, [this](int card) { removeCard(card, true); });
  connect(swipe, &CardSwipe::tapped, this, [this](int card, QPoint at) {
    const QModelIndex index = cardsModel_->index(card, 0);
    // The delete area is a strip at the right edge of the card, found by distance and not by a
    // widget. If the card ended at x 359 and the strip were 40 wide, a tap at 330 gives 29 and
    // deletes, while a tap at 300 gives 59 and opens the item. visualRect() is in viewport
    // coordinates, so the tap position has to be as well.
    if (cards_->visualRect(index).right() - at.x() < PurchaseCardDelegate::kDeleteWidth) {
      removeCard(card);
      return;
    }
    // The position of a card is not taken as the row number. The model supplies the editor row
    // through RowIndexRole, and that is the row opened for editing.
    openAddItemScreen(index.data(PurchaseCardsModel::RowIndexRole).toInt());
  });
  column->addWidget(cards_);
  auto* add = new QPushButton(QStringLiteral("+ Add Items"));
  add->setObjectName(QStringLiteral("purchase:addItems"));
  theme::setRole(add, "primary");
  add->setMinimumHeight(40);
  connect(add, &QPushButton::clicked, this, [this] { openAddItemScreen(); });
  auto* voice = symbolButton(Symbol::microphone, QStringLiteral("Voice Billing"), QStringLiteral("purchase:cardsVoice"));
  connect(voice, &QToolButton::clicked, this, &CreatePurchaseScreen::openVoiceBillingDialog);
  auto* scan = symbolButton(Symbol::barcode, QStringLiteral("Scan Barcode"), QStringLiteral("purchase:cardsScan"));
  connect(scan, &QToolButton::clicked, this, &CreatePurchaseScreen::scanBarcodeDirectlyWithCamera);
  auto* addRow = new QHBoxLayout;
  addRow->addWidget(add, 1);
  addRow->addWidget(voice);
  addRow->addWidget(scan);
  column->addLayout(addRow);
  return frame;
}

// The card is a grid of three columns, and row is moved on after each line: 0 discount, 1 freight,
// 2 ITC, 3 additional, 4 other charges, 5 round off and total, 6 paid, 7 the rule, 8 balance, 9
// change. A new line must advance row too, or it lands on top of the next one.
QWidget* CreatePurchaseScreen::buildTotals() {
  auto* frame = billSectionCard();
  frame->setObjectName(QStringLiteral("purchase:totals"));
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(12, 10, 12, 10);
  int row = 0;
  QLineEdit* percent =
      boundField(&purchase::PurchaseDraft::discountPercent, QStringLiteral("purchase:discountPercent"), true);
  percent->setPlaceholderText(QStringLiteral("%"));
  QLineEdit* amount =
      boundField(&purchase::PurchaseDraft::discountAmount, QStringLiteral("purchase:discountAmount"), true);
  amount->setPlaceholderText(QStringLiteral("₹"));
  // Only one kind of discount is held at a time.
  connect(percent, &QLineEdit::textEdited, this, [this, amount] {
    // clear() does not emit textEdited, so emptying the other field cannot set off its handler and
    // wipe what is being typed. For the same reason the draft value is cleared by hand on the next
    // line, before the recalculation reads it.
    amount->clear();
    editor_->draft().discountAmount.clear();
    editor_->recalculateAll();
    rowsModel_->refreshAll();
  });
  connect(amount, &QLineEdit::textEdited, this, [this, percent] {
    percent->clear();
    editor_->draft().discountPercent.clear();
    editor_->recalculateAll();
    rowsModel_->refreshAll();
  });
  grid->addWidget(new QLabel(state_.tr(QStringLiteral("discount"))), row, 0);
  grid->addWidget(percent, row, 1);
  grid->addWidget(amount, row, 2);
  ++row;
  freightGst_ = new QComboBox;
  freightGst_->setObjectName(QStringLiteral("purchase:freightGst"));
  freightGst_->addItems(purchase::freightGstOptions());
  // activated is emitted for a choice by the user only. Setting the box from the draft in code
  // does not come through here and so does not start a recalculation.
  connect(freightGst_, &QComboBox::activated, this, [this] {
    editor_->draft().freightGstOption = freightGst_->currentText();
    editor_->recalculateAll();
    rowsModel_->refreshAll();
  });
  QLineEdit* freight = boundField(&purchase::PurchaseDraft::freight, QStringLiteral("purchase:freight"), true);
  freight->setPlaceholderText(QStringLiteral("0"));
  auto* freightLabel = new QVBoxLayout;
  freightLabel->setSpacing(0);
  freightLabel->addWidget(new QLabel(QStringLiteral("Freight charges")));
  sacButton_ = new QPushButton;
  sacButton_->setObjectName(QStringLiteral("purchase:addSac"));
  sacButton_->setFlat(true);
  sacButton_->setStyleSheet(
      QStringLiteral("color: %1; font-weight: 600; text-align: left; padding: 0;").arg(theme::kInfo.name()));
  connect(sacButton_, &QPushButton::clicked, this, &CreatePurchaseScreen::openSacDialog);
  freightLabel->addWidget(sacButton_, 0, Qt::AlignLeft);
  grid->addLayout(freightLabel, row, 0);
  grid->addWidget(freightGst_, row, 1);
  grid->addWidget(freight, row, 2);
  ++row;
  itc_ = new QComboBox;
  itc_->setObjectName(QStringLiteral("purchase:itc"));
  itc_->addItems(purchase::itcOptions());
  // The choice is just stored in the draft. Unlike the freight GST above, nothing is recalculated
  // after it.
  connect(itc_, &QComboBox::activated, this, [this] { editor_->draft().itcEligibility = itc_->currentText(); });
  grid->addWidget(new QLabel(QStringLiteral("Eligible for ITC")), row, 0);
  grid->addWidget(itc_, row, 1, 1, 2);
  ++row;
  QLineEdit* additional =
      boundField(&purchase::PurchaseDraft::additionalCharges, QStringLiteral("purchase:additional"), true);
  additional->setPlaceholderText(QStringLiteral("0"));
  grid->addWidget(new QLabel(QStringLiteral("Additional Charge ...")), row, 0);
  grid->addWidget(additional, row, 2);
  ++row;
  QLineEdit* other = boundField(&purchase::PurchaseDraft::otherCharges, QStringLiteral("purchase:other"), true);
  other->setPlaceholderText(QStringLiteral("0"));
  grid->addWidget(new QLabel(QStringLiteral("Other Charges")), row, 0);
  grid->addWidget(other, row, 2);
  ++row;
  roundOff_ = new QCheckBox(state_.tr(QStringLiteral("round_off")));
  roundOff_->setObjectName(QStringLiteral("purchase:roundOff"));
  // clicked, unlike toggled, is not emitted by setChecked(), so code can set the box from the
  // draft without writing back to it.
  connect(roundOff_, &QCheckBox::clicked, this, [this](bool on) {
    editor_->draft().roundOffEnabled = on;
    editor_->recalculateAll();
    rowsModel_->refreshAll();
  });
  roundOffAmount_ = new QLabel;
  roundOffAmount_->setObjectName(QStringLiteral("purchase:roundOffAmount"));
  grandTotal_ = new QLabel;
  grandTotal_->setObjectName(QStringLiteral("purchase:grandTotal"));
  theme::setRole(grandTotal_, "heading");
  grid->addWidget(roundOff_, row, 0);
  grid->addWidget(roundOffAmount_, row, 1);
  grid->addWidget(grandTotal_, row, 2, Qt::AlignRight);
  ++row;
  fullyPaid_ = new QCheckBox(QStringLiteral("Paid"));
  fullyPaid_->setObjectName(QStringLiteral("purchase:fullyPaid"));
  connect(fullyPaid_, &QCheckBox::clicked, this, [this](bool on) {
    // This goes through the editor and not straight to the draft, and no recalculateAll() follows
    // here. setFullyPaid() therefore has to leave the amounts in order by itself before the rows
    // are refreshed.
    editor_->setFullyPaid(on);
    rowsModel_->refreshAll();
  });
  QLineEdit* paid = boundField(&purchase::PurchaseDraft::paid, QStringLiteral("purchase:paid"), false);
  grid->addWidget(fullyPaid_, row, 0);
  grid->addWidget(paid, row, 2);
  // An order takes no money: what is paid against it is the supplier's advance, a Payment-Out.
  fullyPaid_->setVisible(posting::takesPayment(editor_->draft().type));
  paid->setVisible(posting::takesPayment(editor_->draft().type));
  ++row;
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  grid->addWidget(line, row++, 0, 1, 3);
  balance_ = new QLabel;
  balance_->setObjectName(QStringLiteral("purchase:balance"));
  theme::setRole(balance_, "heading");
  grid->addWidget(new QLabel(QStringLiteral("Balance Due")), row, 0);
  grid->addWidget(balance_, row, 2, Qt::AlignRight);
  ++row;
  // Paid beyond the total: only the total is stored as paid, the rest comes back.
  changeLabel_ = new QLabel(state_.tr(QStringLiteral("change")));
  change_ = new QLabel;
  change_->setObjectName(QStringLiteral("purchase:change"));
  change_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(theme::kSuccess.name()));
  // A widget hidden explicitly stays hidden when its parent is shown, so both parts remain out of
  // sight until code shows them. They must be shown and hidden together.
  changeLabel_->hide();
  change_->hide();
  grid->addWidget(changeLabel_, row, 0);
  grid->addWidget(change_, row, 2, Qt::AlignRight);
  return frame;
}

// The two layouts differ in more than looks: the wide one calls share() and save(), the narrow one
// saveAndShare() and saveBill(). Object names differ as well, so code that looks up a button by
// name has to know the layout.
QWidget* CreatePurchaseScreen::buildActionBar() {
  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  auto* column = new QVBoxLayout(bar);
  column->setContentsMargins(12, 8, 12, 8);
  // These two labels exist in the narrow layout only. They are set to null first so that code
  // filling them can test for that instead of using an unset pointer.
  summary_ = nullptr;
  dueBadge_ = nullptr;
  auto* buttons = new QHBoxLayout;
  auto button = [this](const QString& text, const char* name, const char* role) {
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    theme::setRole(b, role);
    b->setMinimumHeight(38);
    // Share and save buttons made by this lambda are collected in saveButtons_, so they can be
    // handled as a group. The upload button is created without it and stays out of the list.
    saveButtons_.push_back(b);
    return b;
  };
  if (!narrow_) {
    auto* upload = new QPushButton(symbolIcon(Symbol::upload, theme::kPrimary, 16), QStringLiteral("Upload Bill"));
    upload->setObjectName(QStringLiteral("purchase:uploadBill"));
    theme::setRole(upload, "outline");
    upload->setMinimumHeight(38);
    connect(upload, &QPushButton::clicked, this, &CreatePurchaseScreen::openAddImageDialog);
    buttons->addWidget(upload);
    buttons->addStretch(1);
    QPushButton* shareButton = button(QStringLiteral("Share ▾"), "purchase:share", "outline");
    QPushButton* saveButton = button(state_.tr(QStringLiteral("save")), "purchase:save", "primary");
    saveButton->setMinimumWidth(120);
    connect(shareButton, &QPushButton::clicked, this, &CreatePurchaseScreen::share);
    connect(saveButton, &QPushButton::clicked, this, &CreatePurchaseScreen::save);
    buttons->addWidget(shareButton);
    buttons->addWidget(saveButton);
  } else {
    auto* summaryRow = new QHBoxLayout;
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("purchase:summary"));
    theme::setRole(summary_, "heading");
    dueBadge_ = new QLabel;
    dueBadge_->setObjectName(QStringLiteral("purchase:dueBadge"));
    QFont bold = dueBadge_->font();
    bold.setBold(true);
    dueBadge_->setFont(bold);
    summaryRow->addWidget(summary_, 1);
    summaryRow->addWidget(dueBadge_);
    column->addLayout(summaryRow);
    auto* upload =
        symbolButton(Symbol::upload, QStringLiteral("Upload Bill / Image"), QStringLiteral("purchase:uploadBillIcon"));
    connect(upload, &QToolButton::clicked, this, &CreatePurchaseScreen::openAddImageDialog);
    buttons->addWidget(upload);
    // Qt reads a single & in button text as a shortcut mark, so it is doubled to show one: the
    // label reads Save & Share.
    QPushButton* shareButton = button(QStringLiteral("Save && Share"), "purchase:saveAndShare", "outline");
    QPushButton* saveButton = button(QStringLiteral("Save Bill"), "purchase:saveBill", "primary");
    connect(shareButton, &QPushButton::clicked, this, &CreatePurchaseScreen::saveAndShare);
    connect(saveButton, &QPushButton::clicked, this, &CreatePurchaseScreen::saveBill);
    buttons->addWidget(shareButton, 1);
    buttons->addWidget(saveButton, 1);
  }
  column->addLayout(buttons);
  return bar;
}

}  // namespace zelk
