/*
 * Drives the sale editor through a real shell window and checks when it asks before leaving, how
 * often a bill is stored, what the print preview shows and which layout a window width gives. A
 * test builds the shell once, opens the editor on top of it, types a row into its state, then
 * sends keys or clicks and lets the event queue drain before looking at the result. The page on
 * top of the shell is the shared state: an editor there means the bill is still open, none means
 * it has left. The leave question is answered from leaveAnswer and counted in leaveAsks, so both
 * must be set before the action that may ask. Dialogs are answered by a callback that has to be
 * armed before the click that opens them.
 */
#include "sale_editor_fixture.h"

#include "screens/sales/create_sale_screen.h"
#include "screens/sales/sale_item_cell_editor.h"
#include "screens/sales/sale_items_model.h"
#include "screens/shell/shell_screen.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/invoice_print_preview_dialog.h"
#include "widgets/theme.h"
#include "support/pdf_tools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk::test {
namespace {

class CreateSaleScreenTest : public SaleEditorTest {
 protected:
  // Owns the whole widget tree. The shell becomes a child of this window when it is added to the
  // layout, so the plain shell pointer is good only as long as the window lives.
  std::unique_ptr<QWidget> window;
  ShellScreen* shell = nullptr;

  void SetUp() override {
    SaleEditorTest::SetUp();
    theme::apply();
  }
  void TearDown() override { window.reset(); }

  // Has to run before editor() or find(), which both go through shell. The size decides the layout
  // under test: 1366 wide gives the desktop body, 800 the narrow body with the tab strip, 700 the
  // narrow body without it.
  ShellScreen& makeShell(QSize size) {
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    ShellScreen::Services s;
    s.checkForUpdates = [](QWidget*, bool) {};
    s.saleEditor = services();
    shell = new ShellScreen(*app, s);
    layout->addWidget(shell);
    window->show();
    // QApplication::focusWidget() is null unless a window of the program is active, and several
    // tests send their keys to that widget.
    window->activateWindow();
    settle();
    return *shell;
  }

  void settle() {
    // Handling one event can post others, such as a focus change that opens a cell editor, so a
    // few passes are made instead of one.
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
  }

  // Null when another page, or none, is on top. The tests use this as their check for whether the
  // editor is still open.
  CreateSaleScreen* editor() const { return qobject_cast<CreateSaleScreen*>(shell->topFullPage()); }

  template <typename Widget>
  Widget* find(const char* name) const {
    // Gives null both when the editor is closed and when no child has that name and type, so a
    // test asserts that the editor is open before it uses the result directly.
    return editor() ? editor()->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
  }

  // Runs `act` on the next modal dialog of type D once it is open.
  template <typename D>
  static void whenOpen(std::function<void(D*)> act) {
    // The timer fires the next time events are processed, which is normally inside the loop the
    // dialog runs. It fires once: a settle() between arming and clicking would spend it, and if no
    // visible D is found then, act is not called. Callers therefore record something in act and
    // check it afterwards. The lambda copies act because whenOpen has returned by the time it
    // runs.
    QTimer::singleShot(0, [act] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) {
          act(d);
          return;
        }
      }
    });
  }

  void screenshot(QWidget* widget, const QString& name) {
    const QString dir = outputDir() + "/sales";
    QDir().mkpath(dir);
    const QImage image = widget->grab().toImage();
    // A failed save ends only this helper; the calling test carries on with the failure recorded.
    ASSERT_TRUE(image.save(dir + "/" + name + ".png"));
    // Not blank: the page draws more than its background.
    QSet<QRgb> colours;
    // Every seventh pixel in both directions is enough to tell a drawn page from an empty one. A
    // 1366 by 768 image gives 196 columns and 110 rows, 21560 samples, of which at least nine must
    // differ in colour.
    for (int y = 0; y < image.height(); y += 7)
      for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
  }
};

// The cases share one shell and one store, so their order matters. Each case first leaves an
// untouched bill and expects no question, then edits a bill and leaves again with the case's
// answer.
TEST_F(CreateSaleScreenTest, LeavingWithUnsavedChangesAsksFirst) {
  makeShell({1366, 768});
  struct Case {
    const char* how;
    LeaveChoice answer;
    bool stays;
    // Number of sales in the store after the case, counted over all cases so far: staying and
    // discarding keep it at 0, and the last case saves the first one.
    size_t stored;
  };
  const Case cases[] = {{"sale:close", LeaveChoice::stay, true, 0},
                        {"sale:tabClose", LeaveChoice::discard, false, 0},
                        {"sale:close", LeaveChoice::save, false, 1}};
  for (const Case& c : cases) {
    QTest::keyClick(window.get(), Qt::Key_F2);
    settle();
    ASSERT_NE(editor(), nullptr) << c.how;
    leaveAsks = 0;
    find<QToolButton>(c.how)->click();
    settle();
    // The untouched bill has closed, so a second editor is opened for the edited half of the case.
    // leaveAsks is still 0 here, which makes the later count of 1 belong to the edited bill alone.
    if (editor() == nullptr) {
      EXPECT_EQ(leaveAsks, 0) << "an untouched bill leaves without a question";
      QTest::keyClick(window.get(), Qt::Key_F2);
      settle();
      ASSERT_NE(editor(), nullptr);
    }
    setRow(editor()->state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
    leaveAnswer = c.answer;
    find<QToolButton>(c.how)->click();
    settle();
    EXPECT_EQ(leaveAsks, 1) << c.how;
    EXPECT_EQ(editor() != nullptr, c.stays) << c.how;
    EXPECT_EQ(app->invoicesOfKind(InvoiceType::sale).size(), c.stored) << c.how;
    // Reached when the answer was to stay. Discarding now clears the page, so the F2 of the next
    // case opens a fresh editor.
    if (editor()) {
      leaveAnswer = LeaveChoice::discard;
      QTest::keyClick(find<QWidget>("sale:close"), Qt::Key_Escape);
      settle();
      EXPECT_EQ(editor(), nullptr) << "Escape leaves as the close mark does";
    }
  }
}

// Escape from inside the item grid, and closing the window, reach the editor's question too.
TEST_F(CreateSaleScreenTest, EscapeInTheItemGridAndClosingTheWindowAskBeforeChangesGo) {
  makeShell({1366, 768});
  struct Case {
    // "cell": Escape in the item cell's editor; "quantity": in the quantity cell's; "table": in
    // the grid itself
    const char* how;
    LeaveChoice answer;
    bool stays;
  };
  const Case cases[] = {{"cell", LeaveChoice::stay, true},        {"cell", LeaveChoice::discard, false},
                        {"quantity", LeaveChoice::discard, false}, {"table", LeaveChoice::discard, false},
                        {"window", LeaveChoice::stay, true},
                        {"window", LeaveChoice::discard, false}};
  for (const Case& c : cases) {
    // After a case that stays, the editor is still open and the next case reuses it; F2 is pressed
    // only when the last one has gone.
    if (!editor()) QTest::keyClick(window.get(), Qt::Key_F2);
    settle();
    ASSERT_NE(editor(), nullptr) << c.how;
    setRow(editor()->state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
    settle();
    auto* table = find<QTableView>("sale:itemsTable");
    ASSERT_NE(table, nullptr);
    leaveAsks = 0;
    leaveAnswer = c.answer;
    bool accepted = true;
    if (QLatin1String(c.how) == QLatin1String("window")) {
      // The event goes straight to the shell, so its answer can be read from isAccepted() without
      // the window really closing.
      QCloseEvent close;
      QApplication::sendEvent(shell, &close);
      accepted = close.isAccepted();
      EXPECT_EQ(accepted, !c.stays) << "the window closes only when the editor may go";
    } else {
      table->setFocus();
      // A change of cell opens the item cell's editor afresh.
      table->setCurrentIndex(table->model()->index(0, SaleItemsModel::Column::qty));
      settle();
      // Setting an index that is already current changes nothing, which is why the selection goes
      // by way of the quantity column first.
      table->setCurrentIndex(table->model()->index(0, SaleItemsModel::Column::item));
      settle();
      QWidget* target = table;
      if (QLatin1String(c.how) == QLatin1String("cell")) {
        target = find<QLineEdit>("sale:itemCell");
        ASSERT_NE(target, nullptr) << "the item cell is being edited";
        target->setFocus();
        settle();
        // The cell shows its suggestions once it has the focus: the first Escape is theirs.
        QAbstractItemView* list = static_cast<SaleItemCellEditor*>(target)->suggestionList();
        ASSERT_TRUE(list && list->isVisible());
        // Keys go to the open list, as the window system sends them.
        QTest::keyClick(list, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(leaveAsks, 0) << "Escape closed the suggestions only";
        // The next Escape ends the cell's edit and still asks nothing.
        QTest::keyClick(target, Qt::Key_Escape);
        settle();
        EXPECT_EQ(leaveAsks, 0) << "Escape in the cell's editor ends the edit";
        EXPECT_EQ(QApplication::focusWidget(), table) << "the cell's editor is closed";
        // Delivers pending deleteLater() calls, so a closed cell editor is really gone before the
        // last Escape is sent.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      } else if (QLatin1String(c.how) == QLatin1String("quantity")) {
        table->setCurrentIndex(table->model()->index(0, SaleItemsModel::Column::qty));
        settle();
        // The item cell's list goes with its cell, as it does when a click moves on.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        settle();
        // The editor of the quantity cell is reached through the focus; the cast also proves that
        // a line edit, not the grid, has it.
        auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(cell, nullptr) << "the quantity cell is being edited";
        // With the old text selected, typing 5 replaces the 1; otherwise the quantity would become
        // 15 or 51.
        cell->selectAll();
        QTest::keyClicks(cell, QStringLiteral("5"));
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settle();
        EXPECT_EQ(leaveAsks, 0) << "Escape in the quantity cell ends the edit, no question";
        EXPECT_EQ(editor()->state().draft().rows[0].qty, "5") << "the cell keeps what was typed";
        EXPECT_EQ(QApplication::focusWidget(), table) << "the grid has the focus again, not " << QApplication::focusWidget()->metaObject()->className() << " " << QApplication::focusWidget()->objectName().toStdString();
      } else {
        // Ends the open cell edit from code, so that the Escape below starts at the grid and not
        // in a cell editor.
        table->closePersistentEditor(table->currentIndex());
        settle();
        // The closed cell's list goes with it, as it does when a click moves the focus.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        if (QWidget* open = QApplication::focusWidget(); open && open != table) table->setFocus();
      }
      settle();
      // By now no cell is being edited, so this is the Escape that reaches the page. In the "cell"
      // case it is the third one: the first closed the suggestions, the second ended the edit, and
      // only this one raises leaveAsks to 1.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      settle();
    }
    EXPECT_EQ(leaveAsks, 1) << c.how;
    EXPECT_EQ(editor() != nullptr, c.stays) << c.how;
  }
}

// Escape closes what is open over the page, a choice list or the item search's suggestions,
// and asks nothing; only the next Escape asks before leaving.
TEST_F(CreateSaleScreenTest, EscapeClosesAnOpenListBeforeThePageAsks) {
  makeShell({1366, 768});
  const char* const lists[] = {"choice", "suggestions"};
  for (const char* what : lists) {
    if (!editor()) QTest::keyClick(window.get(), Qt::Key_F2);
    settle();
    ASSERT_NE(editor(), nullptr) << what;
    setRow(editor()->state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
    settle();
    QWidget* list = nullptr;
    if (QLatin1String(what) == QLatin1String("choice")) {
      auto* box = find<QComboBox>("sale:paymentType");
      ASSERT_NE(box, nullptr);
      box->setFocus();
      box->showPopup();
      list = box->view();
    } else {
      auto* table = find<QTableView>("sale:itemsTable");
      table->setFocus();
      // A change of cell opens the item cell's editor afresh.
      table->setCurrentIndex(table->model()->index(0, SaleItemsModel::Column::qty));
      settle();
      table->setCurrentIndex(table->model()->index(0, SaleItemsModel::Column::item));
      settle();
      auto* cell = find<QLineEdit>("sale:itemCell");
      ASSERT_TRUE(qobject_cast<SaleItemCellEditor*>(cell)) << "the item cell is being edited";
      cell->setFocus();
      settle();
      // Typing over the selection leaves "Pe" in the cell instead of adding to "Pen", and the edit
      // brings up the suggestions.
      cell->selectAll();
      QTest::keyClicks(cell, QStringLiteral("Pe"));
      list = static_cast<SaleItemCellEditor*>(cell)->suggestionList();
    }
    settle();
    ASSERT_TRUE(list->isVisible()) << what;
    // The list may sit inside a popup window of its own, as a combo box's view does, so the key is
    // aimed at the popup and not at the list.
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << what;
    leaveAsks = 0;
    // Staying keeps the page open after the question, so the same editor can be left by a second
    // Escape at the end of the loop.
    leaveAnswer = LeaveChoice::stay;
    // Keys go to the open popup, as the window system sends them.
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(list->isVisible()) << what << ": Escape closes the list";
    EXPECT_EQ(leaveAsks, 0) << what << ": and asks nothing";
    ASSERT_NE(editor(), nullptr) << what;
    if (QLatin1String(what) == QLatin1String("suggestions")) {
      // The item cell is still being edited: the next Escape ends that edit.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      settle();
      EXPECT_EQ(leaveAsks, 0) << what << ": Escape ends the cell's edit first";
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(leaveAsks, 1) << what << ": the next Escape asks before leaving";
    // The page survived the question, so this Escape asks again and is now told to discard; the
    // next list starts from a new editor.
    leaveAnswer = LeaveChoice::discard;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
  }
}

TEST_F(CreateSaleScreenTest, TheFunctionKeysWorkAgainOnceThePrintPreviewCloses) {
  makeShell({1366, 768});
  QTest::keyClick(window.get(), Qt::Key_F2);
  settle();
  ASSERT_NE(editor(), nullptr);
  setRow(editor()->state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  bool previewed = false;
  whenOpen<InvoicePrintPreviewDialog>([&previewed](InvoicePrintPreviewDialog* d) {
    previewed = true;
    d->reject();
  });
  find<QPushButton>("sale:saveAndPrint")->click();
  settle();
  // Rejecting the preview does not undo the save: the bill is stored and its page closes all the
  // same.
  ASSERT_TRUE(previewed);
  ASSERT_EQ(editor(), nullptr) << "the saved bill's page closed";
  ASSERT_EQ(app->invoicesOfKind(InvoiceType::sale).size(), 1u);
  // No click into the window first: the keyboard is back in the shell.
  QTest::keyClick(window.get(), Qt::Key_F2);
  settle();
  EXPECT_NE(editor(), nullptr);
}

// The copy drop-down decides the mark of the print the editor sends.
TEST_F(CreateSaleScreenTest, SaveAndPrintPrintsTheChosenCopy) {
  makeShell({1366, 768});
  QTest::keyClick(window.get(), Qt::Key_F2);
  settle();
  ASSERT_NE(editor(), nullptr);
  setRow(editor()->state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  auto* copy = find<QComboBox>("sale:copyLabel");
  copy->setCurrentIndex(copy->findText(QStringLiteral("Duplicate")));
  // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex(), so
  // the test sends the signal itself.
  emit copy->activated(copy->currentIndex());
  QString shown;
  whenOpen<InvoicePrintPreviewDialog>([&shown](InvoicePrintPreviewDialog* d) {
    shown = zelk::test::pdf::text(d->shownPdf());
    d->reject();
  });
  find<QPushButton>("sale:saveAndPrint")->click();
  settle();
  EXPECT_TRUE(shown.contains("DUPLICATE FOR TRANSPORTER")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("ORIGINAL FOR RECIPIENT"));
}

TEST_F(CreateSaleScreenTest, F2OpensTheEditorAndItsBarSavesOnce) {
  makeShell({1366, 768});
  QTest::keyClick(window.get(), Qt::Key_F2);
  settle();
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(editor()->showsTabStrip());
  EXPECT_TRUE(editor()->showsDesktopBody());
  EXPECT_EQ(find<QLabel>("sale:tabText")->text(), "Sharma Traders");
  EXPECT_EQ(find<QLabel>("sale:title")->text(), app->tr(QStringLiteral("sale")));
  EXPECT_NE(find<QPushButton>("sale:save"), nullptr);
  EXPECT_NE(find<QPushButton>("sale:saveAndPrint"), nullptr);
  EXPECT_EQ(editor()->state().draft().number, "001");
  screenshot(window.get(), "create_sale_1366x768");

  // "+" asks first; "Start New" leaves a new bill's empty row and a new number.
  setRow(editor()->state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  QString asked;
  whenOpen<ConfirmationDialog>([&asked](ConfirmationDialog* d) {
    asked = d->windowTitle();
    // The title and every label are joined with "|", so the check finds the question wherever the
    // dialog shows it.
    for (QLabel* l : d->findChildren<QLabel*>()) asked += "|" + l->text();
    d->confirmButton()->click();
  });
  // No settle() follows, so the checks below rely on the click returning only after the dialog has
  // been answered.
  find<QToolButton>("sale:startNew")->click();
  EXPECT_TRUE(asked.contains("Start New Invoice?")) << asked.toStdString();
  EXPECT_EQ(editor()->state().draft().rows.size(), 1u);
  EXPECT_FALSE(editor()->state().draft().rows[0].isNamed());

  setRow(editor()->state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  // A double click: two presses before the page has gone.
  QPushButton* save = find<QPushButton>("sale:save");
  // Nothing drains the event queue between the two presses, and the button is looked up once, so
  // the second press lands on the same button. One stored sale shows that it did not save again.
  QTest::mouseClick(save, Qt::LeftButton);
  QTest::mouseClick(save, Qt::LeftButton);
  settle();
  EXPECT_EQ(app->sales().size(), 1u);
  EXPECT_EQ(editor(), nullptr);
  // Still number 001: the bill dropped by "Start New" was never stored and used up no number.
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("messageBar"))->text(), "Sale Invoice INV-001 saved successfully!");
}

TEST_F(CreateSaleScreenTest, SaveAndPrintOpensThePreviewInTheSelectedThemeAndClosesAfterIt) {
  makeShell({1366, 768});
  app->setSelectedPrintTheme(QStringLiteral("GST Theme 4"));
  shell->runCreateAction(QStringLiteral("sale"));
  settle();
  ASSERT_NE(editor(), nullptr);
  setRow(editor()->state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  QString theme;
  bool pageOpenDuringPreview = false;
  whenOpen<InvoicePrintPreviewDialog>([&](InvoicePrintPreviewDialog* d) {
    theme = d->selectedTheme();
    // Read while the preview is up: the page has to stay beneath it and close only once the
    // preview is done.
    pageOpenDuringPreview = editor() != nullptr;
    d->reject();
  });
  find<QPushButton>("sale:saveAndPrint")->click();
  settle();
  EXPECT_EQ(theme, "GST Theme 4");
  EXPECT_TRUE(pageOpenDuringPreview);
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(app->sales().size(), 1u);
}

TEST_F(CreateSaleScreenTest, ANarrowWindowShowsTheTabStripOverTheNarrowBody) {
  makeShell({800, 900});
  SaleEditorInputs in;
  // The label alone turns the editor into a credit note, seen in the CN-001 number and the short
  // "Credit Note" title.
  in.documentLabel = QStringLiteral("Sale Return / Credit Note");
  shell->openSaleEditor(in);
  settle();
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(editor()->showsTabStrip());
  EXPECT_FALSE(editor()->showsDesktopBody());
  EXPECT_EQ(editor()->state().fullNumber(), "CN-001");
  screenshot(window.get(), "create_sale_800x900");

  // Resizing the open editor must switch its layout live: the tab strip shown at 800 is gone at
  // 700, and the app bar title takes over.
  window->resize(700, 900);
  settle();
  EXPECT_FALSE(editor()->showsTabStrip());
  EXPECT_EQ(find<QLabel>("sale:appBarTitle")->text(), "Credit Note");
  screenshot(window.get(), "create_sale_700x900");
}

}  // namespace
}  // namespace zelk::test
