/*
 * Opens the choice boxes of the editors and checks that a user could read each list. A table names
 * the editors, the window size for each, a function that builds it, and the boxes and grid cells
 * that must turn up. For each entry the test builds and shows the window, passes its visible,
 * filled boxes to `popupProblem`, then opens the listed grid cells and checks the boxes that
 * appear in them. `popupProblem` measures the real popup, so the window must be shown and its
 * events processed before it is called.
 */
#include "sale_editor_fixture.h"

#include "screens/company/company_dialog.h"
#include "screens/items/add_item_dialog.h"
#include "screens/items/edit_item_dialog.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/parties/edit_party_dialog.h"
#include "screens/payments/create_payment_out_screen.h"
#include "screens/payments/payment_in_screen.h"
#include "screens/purchases/add_item_to_purchase_screen.h"
#include "screens/purchases/create_purchase_screen.h"
#include "screens/purchases/purchase_rows_model.h"
#include "screens/sales/add_item_to_sale_screen.h"
#include "screens/sales/create_sale_screen.h"
#include "screens/sales/sale_items_model.h"
#include "screens/settings/business_profile_dialog.h"
#include "widgets/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace zelk::test {
namespace {

// What is wrong with the open list of `box` as a user would see it; empty when every entry can
// be read: the list is shown, holds the box's entries, and each entry is a row at least a line
// of text high that lies inside the list once scrolled to.
QString popupProblem(QComboBox* box) {
  box->showPopup();
  // The popup gets its final geometry while events are handled; the measurements below would
  // otherwise read sizes from before the layout.
  QApplication::processEvents();
  QAbstractItemView* view = box->view();
  QWidget* popup = view->window();
  QString problem;
  // Keeps only the first problem, so a later failure that merely follows from it does not hide the
  // cause.
  const auto fail = [&problem](const QString& text) {
    if (problem.isEmpty()) problem = text;
  };
  // An open list lives in a popup window of its own. If the view's window is the box's own window,
  // no popup was made.
  if (!view->isVisible() || popup == box->window()) fail(QStringLiteral("the list is not shown"));
  // A box may show the children of one model index, so rows are counted and looked up under that
  // root and not at the top of the model.
  const QModelIndex root = box->rootModelIndex();
  if (view->model()->rowCount(root) != box->count()) fail(QStringLiteral("the list does not hold the entries"));
  const int lineHeight = view->fontMetrics().height();
  int entriesHeight = 0;
  // Stops at the first problem. `entriesHeight` is therefore a full sum only when nothing has
  // failed, which is why the height checks below test `problem` again.
  for (int row = 0; row < box->count() && problem.isEmpty(); ++row) {
    const QModelIndex index = view->model()->index(row, box->modelColumn(), root);
    // `visualRect` is relative to the current scroll position, so a row far down a long list would
    // count as outside unless it is scrolled to first.
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    // The rectangle is in viewport coordinates and has to be moved into the popup's before the two
    // can be compared.
    const QRect shown(view->viewport()->mapTo(popup, rect.topLeft()), rect.size());
    entriesHeight += rect.height();
    if (rect.height() < lineHeight)
      fail(QStringLiteral("\"%1\" is %2 px high, below a line of %3")
               .arg(box->itemText(row))
               .arg(rect.height())
               .arg(lineHeight));
    else if (!popup->rect().contains(shown))
      fail(QStringLiteral("\"%1\" lies outside the list").arg(box->itemText(row)));
  }
  // The list's own frame and margins aside, it is no taller than its entries or the screen.
  const int frame = popup->height() - view->viewport()->height();
  // Catches blank space under the entries: three rows of 20 px allow a viewport of up to 60 px,
  // and 80 px would fail. A shorter viewport is fine, as the list can scroll.
  if (problem.isEmpty() && view->viewport()->height() > entriesHeight)
    fail(QStringLiteral("the list is %1 px high for %2 px of entries")
             .arg(view->viewport()->height())
             .arg(entriesHeight));
  if (problem.isEmpty() && popup->height() > popup->screen()->availableGeometry().height())
    fail(QStringLiteral("the list is taller than the screen"));
  // The frame is whatever the popup's height has beyond the viewport. With a text line of 16 px it
  // may take up to 64 px.
  if (problem.isEmpty() && frame > 4 * lineHeight) fail(QStringLiteral("the list's frame takes %1 px").arg(frame));
  // Closed again, with its events handled, so that the next box is not measured while this popup
  // is still open.
  box->hidePopup();
  QApplication::processEvents();
  return problem;
}

// Every choice box of the item, bill, payment, party and company editors, in a wide window and
// in a 600 px one.
class ChoicePopupsTest : public SaleEditorTest {
 protected:
  void SetUp() override {
    SaleEditorTest::SetUp();
    theme::apply();
  }

  // A page alone in a window of `size`, shown.
  static std::unique_ptr<QWidget> inWindow(QWidget* page, QSize size) {
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the page to the window's layout makes the window its parent, so the returned pointer
    // owns both. The caller shows the window.
    layout->addWidget(page);
    return window;
  }
};

TEST_F(ChoicePopupsTest, EveryChoiceBoxOfTheEditorsListsItsEntries) {
  AppProvider& state = *app;
  Item cement;
  cement.id = 1;
  cement.name = QStringLiteral("Cement");
  cement.salePrice = 400;
  Party buyer = asha;
  // A dialog sizes itself after the window it opens over.
  QWidget context;
  struct Editor {
    const char* name;
    QSize size;
    // Builds the editor anew for the given size and hands over ownership; the loop destroys it
    // before the next entry starts.
    std::function<std::unique_ptr<QWidget>(QSize)> make;
    std::vector<const char*> boxes;  // the boxes that must be among the shown ones
    // A grid's cell whose choice box opens when it is edited: the grid, the column and the box.
    std::vector<std::tuple<const char*, int, const char*>> cells = {};
  };
  const auto sale = [&](QSize size) {
    auto* page = new CreateSaleScreen(state, SaleEditorInputs{}, services());
    auto window = inWindow(page, size);
    window->show();
    QApplication::processEvents();
    // The cells listed for this editor are opened in row 0, so that row is given an item.
    setRow(page->state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
    return window;
  };
  const auto purchase = [&](QSize size) {
    auto* page = new CreatePurchaseScreen(state, QStringLiteral("Purchase Bills"));
    // Relies on the new purchase editor already having a first row, the one whose cells are opened
    // later.
    page->editor().rows()[0].name = QStringLiteral("Cement");
    return inWindow(page, size);
  };
  const auto dialog = [&](auto make) {
    // `make` is copied because the parameter is gone once this function returns, while `context`
    // is captured by reference and lives as long as the test. The resize comes before `make()`,
    // since a dialog reads the size as it is built.
    return [&context, make](QSize size) {
      context.resize(size);
      return std::unique_ptr<QWidget>(make());
    };
  };
  const QSize wide(1366, 768), narrow(600, 768);
  // An empty list of boxes does not switch the check off: the editor must still show at least one
  // filled box, and each one shown is examined.
  const std::vector<Editor> editors = {
      {"item editor", wide,
       dialog([&] { return new AddItemDialog(state, wide, AddItemOptions{}, ItemEditorHooks{}); }),
       {}},
      {"item editor", narrow,
       dialog([&] { return new AddItemDialog(state, narrow, AddItemOptions{}, ItemEditorHooks{}); }),
       {}},
      {"item edit dialog", wide, dialog([&] { return new EditItemDialog(state, cement); }), {}},
      {"sale editor", wide, sale, {"sale:paymentType"},
       {{"sale:itemsTable", SaleItemsModel::unit, "sale:unitCell"},
        {"sale:itemsTable", SaleItemsModel::taxRate, "sale:taxCell"}}},
      {"sale editor", narrow, sale, {}},
      {"sale add-item page", narrow,
       [&](QSize size) { return inWindow(new AddItemToSaleScreen(state, AddItemToSaleInputs{}), size); },
       {"addItem:unit"}},
      {"purchase editor", wide, purchase, {"purchase:paymentType", "purchase:itc"},
       {{"purchase:grid", PurchaseRowsModel::Unit, "purchase:unit"},
        {"purchase:grid", PurchaseRowsModel::Tax, "purchase:gst"}}},
      {"purchase add-item page", narrow,
       [&](QSize size) { return inWindow(new AddItemToPurchaseScreen(state, AddItemInputs{}), size); },
       {"addItem:unit"}},
      {"payment in", wide, [&](QSize size) { return inWindow(new CreatePaymentInScreen(state), size); }, {}},
      {"payment in", narrow, [&](QSize size) { return inWindow(new CreatePaymentInScreen(state), size); }, {}},
      {"payment out", wide, [&](QSize size) { return inWindow(new CreatePaymentOutScreen(state), size); }, {}},
      {"party editor", wide,
       dialog([&] { return new AddPartyDialog(&context, state, QString(), PartyType::customer, nullptr); }), {}},
      {"party edit dialog", wide,
       dialog([&] {
         return new EditPartyDialog(&context, state, buyer, EditPartyDialog::Variant::partiesPage, nullptr);
       }),
       {}},
      {"company editor", wide,
       dialog([&] { return new CompanyDialog(&context, state, QStringLiteral("9876543210"), std::nullopt); }),
       {"company:state"}},
      {"company profile", wide,
       dialog([&] { return new BusinessProfileDialog(&context, state, state.currentBusiness()); }),
       {"profile:state"}},
      {"company profile", narrow,
       dialog([&] { return new BusinessProfileDialog(&context, state, state.currentBusiness()); }),
       {"profile:state"}},
  };
  for (const Editor& editor : editors) {
    SCOPED_TRACE(std::string(editor.name) + " at " + std::to_string(editor.size.width()) + " px");
    const std::unique_ptr<QWidget> window = editor.make(editor.size);
    window->show();
    // Handling events can post further ones, such as layout requests, so several rounds let the
    // window settle.
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    int checked = 0;
    QStringList shown;
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
      // `isVisibleTo` leaves out boxes on hidden parts of the editor. Boxes without entries are
      // passed over too, as they have no list to read.
      if (!box->isVisibleTo(window.get()) || box->count() == 0) continue;
      shown << box->objectName();
      EXPECT_EQ(popupProblem(box).toStdString(), "")
          << box->objectName().toStdString() << " " << box->currentText().toStdString();
      ++checked;
    }
    // Without this an editor that showed no boxes would pass with nothing examined.
    EXPECT_GT(checked, 0);
    for (const char* name : editor.boxes)
      EXPECT_TRUE(shown.contains(QString::fromLatin1(name))) << name << " is not shown";
    for (const auto& [gridName, column, boxName] : editor.cells) {
      auto* grid = window->findChild<QTableView*>(QString::fromLatin1(gridName));
      ASSERT_TRUE(grid) << gridName;
      const QModelIndex cell = grid->model()->index(0, column);
      // A grid that edits on a change of the current cell has opened the box already.
      grid->setCurrentIndex(cell);
      QApplication::processEvents();
      // Cell editors are created inside the grid, so the search starts there and not at the
      // window. A null here means that making the cell current did not open an editor, and `edit`
      // is then called explicitly.
      auto* box = grid->findChild<QComboBox*>(QString::fromLatin1(boxName));
      if (!box) {
        grid->edit(cell);
        QApplication::processEvents();
        box = grid->findChild<QComboBox*>(QString::fromLatin1(boxName));
      }
      // Ends the whole test on failure, so the lines below do not use a null box; the remaining
      // editors are then not run.
      ASSERT_TRUE(box && box->isVisible()) << boxName;
      EXPECT_GT(box->count(), 0) << boxName;
      EXPECT_EQ(popupProblem(box).toStdString(), "") << boxName;
    }
  }
}

}  // namespace
}  // namespace zelk::test
