/*
 * Drives the sale editor at its narrow widths as a user would, by typing, clicking, tapping cards
 * and dragging, and checks both what the widgets show and what the draft behind them holds. Each
 * test opens the editor through the fixture, finds widgets by object name, acts on them and lets
 * queued events run before it looks at anything that closes or rebuilds. The draft in the screen's
 * state is the shared truth: edits in a field, on the add-item page or in a dialog end there, and
 * the cards and totals are read back from it. Modal dialogs need their answer scheduled before the
 * click that opens them.
 */
#include "narrow_sale_fixture.h"

#include "screens/sales/add_item_to_sale_screen.h"
#include "screens/sales/sale_cards_model.h"
#include "screens/sales/sale_choice_sheet.h"
#include "screens/sales/sale_narrow_items_section.h"
#include "screens/sales/sale_narrow_top_section.h"
#include "screens/sales/transport_details_dialog.h"
#include "services/private_share_folder.h"
#include "support/mouse_drag.h"
#include "widgets/confirmation_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace zelk::test {
namespace {

// Replaces a field's text as typed, so the field's edit signals run.
void type(QLineEdit* field, const QString& text) {
  // A fatal assertion leaves only this helper, so with a null field the calling test records the
  // failure and still runs on.
  ASSERT_NE(field, nullptr);
  field->setFocus();
  field->selectAll();
  // Emptying comes first, as its own edit, so an empty `text` still clears the field. The
  // characters then arrive one by one, and the field's handlers see each partial value: "150"
  // passes through "1" and "15".
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, text);
}

class NarrowSaleBodyTest : public NarrowSaleTest {
 protected:
  SaleNarrowItemsSection* items() const { return find<SaleNarrowItemsSection>("sale:narrowItems"); }
  // Null means that no add-item page is open, and the tests use exactly that to tell whether the
  // page has closed. A page may be replaced after a save, so look it up again instead of keeping
  // the pointer.
  AddItemToSaleScreen* page() const { return items() ? items()->addItemPage() : nullptr; }
  template <typename Widget>
  Widget* onPage(const char* name) const {
    // Searches below the open page only, so a widget of the same name elsewhere in the window
    // cannot answer for it.
    return page() ? page()->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
  }
  QString pageText(const char* name) const {
    // The placeholder keeps a missing label apart from one whose text is empty.
    auto* label = onPage<QLabel>(name);
    return label ? label->text() : QStringLiteral("<none>");
  }
  // The add-item page filled with a line typed by hand.
  void fillPage(const QString& name, const QString& qty, const QString& rate, const QString& percent = {}) {
    ASSERT_NE(page(), nullptr);
    type(onPage<QLineEdit>("addItem:name"), name);
    type(onPage<QLineEdit>("addItem:quantity"), qty);
    type(onPage<QLineEdit>("addItem:rate"), rate);
    // An empty percent leaves the discount field untouched instead of typing an empty value into
    // it.
    if (!percent.isEmpty()) type(onPage<QLineEdit>("addItem:discountPercent"), percent);
  }
  // `n` counts cards, not draft rows: a bill whose single row is still unnamed has a draft row but
  // no card.
  QString card(int n, int role) const { return items()->cardsModel()->index(n).data(role).toString(); }
  // The rectangle is in viewport coordinates, which is why the mouse events built from it go to
  // the list's viewport and not to the list itself.
  QRect cardRect(int n) const { return items()->cards()->visualRect(items()->cardsModel()->index(n)); }
  QString count() const { return find<QLabel>("sale:billedItems")->text(); }
  // The open sheet of that name; a dismissed one lingers hidden until it is deleted.
  SaleChoiceSheet* openSheet(const char* name) const {
    for (auto* sheet : window->findChildren<SaleChoiceSheet*>(QString::fromLatin1(name)))
      if (sheet->isVisible()) return sheet;
    return nullptr;
  }
};

// Runs at 800 pixels, wide enough for the tab strip but still without the desktop body. The second
// godown is stored before the editor opens, so that the sheet has something to choose.
TEST_F(NarrowSaleBodyTest, TheTopStripGodownRowAndTermsOfANewSale) {
  Godown store;
  store.name = QStringLiteral("Back Store");
  app->addGodown(store);
  openEditor({800, 900});
  EXPECT_TRUE(screen->showsTabStrip());
  EXPECT_FALSE(screen->showsDesktopBody());
  EXPECT_TRUE(find<QPushButton>("sale:numberChip")->text().startsWith("INV-001"));
  EXPECT_EQ(find<QPushButton>("sale:dateChip")->text(), "10/01/2026") << "the form of the due date beside it";
  EXPECT_EQ(find<QLabel>("sale:godownName")->text(), "Main Godown");
  EXPECT_EQ(find<QComboBox>("sale:narrowTerms")->currentText(), "Due on Receipt");
  EXPECT_EQ(find<QPushButton>("sale:dueChip")->text(), "10/01/2026");
  EXPECT_TRUE(find<QPushButton>("sale:timeChip")->isVisible());
  screenshot("narrow_sale_800x900");

  // The sheet offers the company's godowns, the current one ticked; a choice shows in the row
  // and is stored with the bill.
  find<QPushButton>("sale:godownRow")->click();
  auto* sheet = openSheet("sale:godownSheet");
  ASSERT_NE(sheet, nullptr);
  screenshot("narrow_sale_godown_sheet");
  QStringList names;
  QPushButton* back = nullptr;
  // The entries share one object name, so they are told apart by their text; the order in which
  // they are found is checked as well, as the order of the sheet.
  for (QPushButton* entry : sheet->findChildren<QPushButton*>("sale:godownSheet:entry")) {
    names << entry->text();
    if (entry->text() == "Back Store") back = entry;
    EXPECT_EQ(entry->isChecked(), entry->text() == "Main Godown");
  }
  EXPECT_EQ(names, QStringList({"Main Godown", "Back Store"}));
  ASSERT_NE(back, nullptr);
  back->click();
  settle();
  EXPECT_EQ(find<QLabel>("sale:godownName")->text(), "Back Store");
  EXPECT_EQ(screen->state().draft().godown, "Back Store");

  // Terms set the due date from the bill's date; a later date moves it by as many days.
  auto* terms = find<QComboBox>("sale:narrowTerms");
  // The signal is emitted by hand because QComboBox sends activated() for a user's choice, not for
  // an index set by code. 30 days from 10 January: 21 days reach the 31st and 9 more give
  // 09/02/2026. From 20 January, 11 and 19 days give 19/02/2026.
  emit terms->activated(terms->findText("Net 30 Days"));
  EXPECT_EQ(find<QPushButton>("sale:dueChip")->text(), "09/02/2026");
  screen->state().setInvoiceDate(QDate(2026, 1, 20));
  EXPECT_EQ(find<QPushButton>("sale:dueChip")->text(), "19/02/2026");

  // The number dialog takes the trimmed text.
  whenOpen<QDialog>([](QDialog* d) {
    d->findChild<QLineEdit*>("sale:numberField")->setText("  105 ");
    d->findChild<QPushButton*>("sale:numberOk")->click();
  });
  find<QPushButton>("sale:numberChip")->click();
  EXPECT_EQ(screen->state().fullNumber(), "INV-105");

  // The setting changes while the editor is open. touch() follows so that the check is made on a
  // refreshed screen, without opening the editor again.
  ASSERT_TRUE(app->updateSetting("tx_add_time_on_tx", "false"));
  screen->state().touch();
  EXPECT_FALSE(find<QPushButton>("sale:timeChip")->isVisible());
}

TEST_F(NarrowSaleBodyTest, ThePhoneWidthShowsTheAppBarWithItsSwitchAndSettings) {
  openEditor({400, 800});
  EXPECT_FALSE(screen->showsTabStrip());
  EXPECT_FALSE(screen->showsDesktopBody());
  EXPECT_TRUE(find<QWidget>("sale:appBar")->isVisible());
  EXPECT_TRUE(find<QPushButton>("sale:barSwitch:credit")->isVisible());
  EXPECT_TRUE(find<QPushButton>("sale:barSwitch:cash")->isVisible());
  EXPECT_TRUE(find<QWidget>("sale:barSettings")->isVisible());
  screenshot("narrow_sale_400x800");
}

// Follows one customer field through its states: suggestions on focus, a filter while typing, a
// choice by mouse, the clear action and the Enter key.
TEST_F(NarrowSaleBodyTest, CustomerSuggestionsChoiceClearAndLoyaltyStrip) {
  const QStringList names{"Bharat", "Chetan", "Deepa", "Esha", "Farhan", "Gita"};
  // Paired with the names by index. Bharat's is the one number in this list that contains "98";
  // the rest start with 70 so that they stay out of that search.
  const QStringList phones{"9811100000", "7000000001", "7000000002", "7000000003", "7000000004", "7000000005"};
  for (int i = 0; i < names.size(); ++i) {
    Party p;
    p.name = names[i];
    p.phone = phones[i];
    p.type = PartyType::customer;
    p.address = names[i] + " Road";
    app->addParty(p);
  }
  Party rich;
  rich.name = "Ritu 98";
  rich.phone = "7000000006";
  rich.type = PartyType::customer;
  // The fraction shows that the worth is worked out before rounding: 120.6 × 0.5 is 60.30, while
  // the label rounds the points to 121. Rounding first would give 60.50.
  rich.loyaltyPoints = 120.6;
  app->addParty(rich);
  ASSERT_TRUE(app->updateSetting("loyalty_redeem_rate", "0.5"));
  openEditor({400, 800});

  auto* field = find<QLineEdit>("sale:customerField");
  auto* list = find<QListView>("sale:customerSuggestions");
  field->setFocus();
  settle();
  ASSERT_TRUE(field->hasFocus());
  // More than six customers exist, six from the loop and Ritu among them, so this is the limit of
  // the list for an empty field, not the number of customers.
  EXPECT_EQ(list->model()->rowCount(), 6);
  QTest::keyClicks(field, "98");
  QStringList listed;
  for (int r = 0; r < list->model()->rowCount(); ++r) listed << list->model()->index(r, 0).data().toString();
  // Asha (+91 98765…) and Bharat by phone, Ritu by name.
  EXPECT_EQ(listed, QStringList({"Asha", "Bharat", "Ritu 98"}));

  const int ritu = listed.indexOf("Ritu 98");
  // The row is found through its text, then clicked at the centre of its rectangle in the
  // viewport, so the choice takes the same path as a user's click.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(ritu, 0)).center());
  settle();
  EXPECT_EQ(field->text(), "Ritu 98");
  EXPECT_EQ(find<QLineEdit>("sale:narrowBillingName")->text(), "Ritu 98");
  EXPECT_EQ(find<QLineEdit>("sale:narrowPhone")->text(), "7000000006");
  EXPECT_TRUE(find<QWidget>("sale:loyaltyStrip")->isVisible());
  EXPECT_EQ(find<QLabel>("sale:loyaltyPoints")->text(), "Loyalty Points: 121 pts");
  EXPECT_EQ(find<QLabel>("sale:loyaltyWorth")->text(), "Worth ₹60.30");
  screenshot("narrow_sale_customer");

  screen->state().chooseCustomer(app->customers()[1], false);  // Bharat, who has an address
  EXPECT_EQ(screen->state().draft().billingAddress, "Bharat Road");
  EXPECT_FALSE(find<QWidget>("sale:loyaltyStrip")->isVisible());
  // Clearing has to take along everything the choice filled in. Bharat was chosen just before
  // because his address makes the check on the billing address mean something.
  find<QAction>("sale:customerClear")->trigger();
  settle();
  EXPECT_FALSE(screen->state().draft().selectedParty.has_value());
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(find<QLineEdit>("sale:narrowBillingName")->text(), "");
  EXPECT_EQ(find<QLineEdit>("sale:narrowPhone")->text(), "");
  EXPECT_EQ(screen->state().draft().billingAddress, "");

  // Enter picks the one customer the typed text finds; among several it picks none, and it
  // never saves the bill.
  const std::size_t bills = app->invoices().size();
  struct Case {
    const char* typed;
    const char* chosen;  // nullptr: nobody
  };
  // "98" finds the three customers listed above, so Enter has no single answer. "ritu" finds one,
  // and in lower case, so the match does not depend on case.
  for (const Case& c : {Case{"98", nullptr}, Case{"ritu", "Ritu 98"}}) {
    // Each round starts from an empty field, because keyClicks() adds to the text that is already
    // there.
    find<QAction>("sale:customerClear")->trigger();
    field->setFocus();
    settle();
    QTest::keyClicks(field, QString::fromLatin1(c.typed));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    const auto& chosen = screen->state().draft().selectedParty;
    EXPECT_EQ(chosen.has_value(), c.chosen != nullptr) << c.typed;
    // An EXPECT does not stop the test, so both sides are checked again here before they are
    // dereferenced.
    if (chosen && c.chosen) {
      EXPECT_EQ(chosen->name, QString::fromLatin1(c.chosen)) << c.typed;
    }
    EXPECT_EQ(app->invoices().size(), bills) << c.typed;
  }
}

// Puts three lines on one bill in turn: one with a discount, one through "Save & New" and one
// priced without tax. It then edits the middle one, so later checks rely on the order Pen, Pencil,
// Stapler.
TEST_F(NarrowSaleBodyTest, TheAddItemPagePutsCardsOnTheBill) {
  openEditor({400, 800});
  find<QPushButton>("sale:addItems")->click();
  ASSERT_NE(page(), nullptr);
  fillPage("Pen", "2", "50", "10");
  // 2 × 50 is 100, and 10% of it is 10.00. Typing the percent fills the amount field by itself.
  EXPECT_EQ(onPage<QLineEdit>("addItem:discountAmount")->text(), "10.00");
  // Tax is rounded per piece and then multiplied. One piece costs 45.00 with 18% tax inside, of
  // which 6.86 is tax, so two hold 13.72 and 76.28 is left. Taking the tax out of 90.00 in one
  // step would give 13.73 instead.
  EXPECT_EQ(pageText("addItem:subtotal"), "₹ 76.28");  // 90.00 holds 2 × 6.86 in paise
  EXPECT_EQ(pageText("addItem:tax"), "₹ 13.72");
  EXPECT_EQ(pageText("addItem:total"), "₹ 90.00");
  screenshot("narrow_sale_add_item_page");

  onPage<QPushButton>("addItemPage:save")->click();
  settle();
  EXPECT_EQ(page(), nullptr);
  ASSERT_EQ(screen->state().draft().rows.size(), 1u);  // in place of the empty row
  ASSERT_EQ(items()->cardsModel()->rowCount(), 1);
  EXPECT_EQ(card(0, SaleCardsModel::SubtotalLineRole), "2 Pcs x 50.00 = ₹ 100.00");
  EXPECT_EQ(card(0, SaleCardsModel::DiscountLabelRole), "Discount (10.0%)");
  EXPECT_EQ(card(0, SaleCardsModel::DiscountAmountRole), "- ₹ 10.00");
  EXPECT_EQ(card(0, SaleCardsModel::TaxLineRole), "Tax GST@18.0%");
  EXPECT_EQ(card(0, SaleCardsModel::TotalRole), "₹ 90.00");
  EXPECT_TRUE(count().contains("Billed Items (1)"));

  // "Save & New" adds the line and opens an empty page; going back from it adds nothing.
  find<QPushButton>("sale:addItems")->click();
  fillPage("Pencil", "3", "10");
  onPage<QPushButton>("addItemPage:saveAndNew")->click();
  settle();
  // "Save & New" leaves a page open, unlike "Save". Its fields are looked up afresh below, since
  // nothing here promises that it is the same page object.
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(onPage<QLineEdit>("addItem:name")->text(), "");
  onPage<QToolButton>("addItemPage:back")->click();
  settle();
  EXPECT_EQ(page(), nullptr);
  EXPECT_EQ(items()->cardsModel()->rowCount(), 2);

  // A rate without tax on a bill with tax keeps the total the page showed.
  find<QPushButton>("sale:addItems")->click();
  // Saving the untouched page is refused with a message. The page has to stay open, because the
  // next lines go on to fill it.
  onPage<QPushButton>("addItemPage:save")->click();
  EXPECT_EQ(message(), "Please enter an item name");
  ASSERT_NE(page(), nullptr);
  fillPage("Stapler", "1", "118");
  auto* mode = onPage<QComboBox>("addItem:taxMode");
  // Setting the index from code does not emit activated(), so the signal that stands for the
  // user's choice follows by hand. The tax is then added on top: 18% of 118.00 is 21.24, which
  // gives 139.24.
  mode->setCurrentIndex(1);
  emit mode->activated(1);
  EXPECT_EQ(pageText("addItem:subtotal"), "₹ 118.00");
  EXPECT_EQ(pageText("addItem:tax"), "₹ 21.24");
  EXPECT_EQ(pageText("addItem:total"), "₹ 139.24");
  onPage<QPushButton>("addItemPage:save")->click();
  settle();
  ASSERT_EQ(items()->cardsModel()->rowCount(), 3);
  EXPECT_EQ(card(2, SaleCardsModel::TotalRole), "₹ 139.24");
  // 90 + 30 + 139.24 is 259.24. The small tolerance allows for floating-point sums, not for a
  // paisa of difference.
  EXPECT_NEAR(screen->state().totals().itemsTotalAmount, 90 + 30 + 139.24, 1e-9);
  // The row is stored as tax-inclusive although its rate was typed without tax, so whoever reads
  // the row's price must treat the tax as already inside it.
  EXPECT_TRUE(screen->state().draft().rows[2].priceIncludesTax);

  // A tap on card #2 opens its line; the change lands in place.
  mouse(items()->cards()->viewport(), QEvent::MouseButtonPress, cardRect(1).center());
  mouse(items()->cards()->viewport(), QEvent::MouseButtonRelease, cardRect(1).center());
  settle();
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(onPage<QLineEdit>("addItem:name")->text(), "Pencil");
  EXPECT_EQ(onPage<QLineEdit>("addItem:quantity")->text(), "3");
  type(onPage<QLineEdit>("addItem:quantity"), "4");
  onPage<QPushButton>("addItemPage:save")->click();
  settle();
  ASSERT_EQ(items()->cardsModel()->rowCount(), 3);
  EXPECT_EQ(screen->state().draft().rows[1].name, "Pencil");
  EXPECT_EQ(card(1, SaleCardsModel::SubtotalLineRole), "4 Pcs x 10.00 = ₹ 40.00");
  // The neighbour after the edited line must still be in its place; a line removed and appended
  // again would have moved it.
  EXPECT_EQ(card(2, Qt::DisplayRole), "Stapler");
  screenshot("narrow_sale_cards");
}

// Sends raw mouse events to the list's viewport to tell four gestures apart: a held press, a short
// drag, a long drag and a tap on the delete mark. What counts is how long the press lasts, how far
// it moves and where it lands.
TEST_F(NarrowSaleBodyTest, SwipeLongPressAndDeleteMarkOnACard) {
  openEditor({400, 800});
  setRow(screen->state(), 0, "Pen", "1", "100");
  settle();
  QWidget* viewport = items()->cards()->viewport();

  // A long press offers the three entries; the context menu does the same.
  const QPoint middle = cardRect(0).center();
  mouse(viewport, QEvent::MouseButtonPress, middle);
  // Holds the press 150 ms past the threshold. qWait() keeps the event loop running meanwhile, so
  // the sheet can open while the button is still down.
  QTest::qWait(SaleNarrowItemsSection::kLongPressMs + 150);
  mouse(viewport, QEvent::MouseButtonRelease, middle);
  auto* sheet = openSheet("sale:cardSheet");
  ASSERT_NE(sheet, nullptr);
  QStringList entries;
  for (QPushButton* e : sheet->findChildren<QPushButton*>("sale:cardSheet:entry")) entries << e->text();
  EXPECT_EQ(entries, QStringList({"Edit Pen", "Add / Manage Serial Numbers", "Delete Item"}));
  EXPECT_EQ(page(), nullptr);  // the press held was no tap
  // The first sheet has to be gone before the context menu is tried, or the check after it could
  // find the old sheet and pass without a new one.
  sheet->dismiss();
  settle();
  ASSERT_EQ(openSheet("sale:cardSheet"), nullptr);
  QContextMenuEvent context(QContextMenuEvent::Mouse, middle, viewport->mapToGlobal(middle));
  QApplication::sendEvent(viewport, &context);
  ASSERT_NE(openSheet("sale:cardSheet"), nullptr);
  // Its "Edit" entry closes the sheet and opens the line, as a tap does.
  openSheet("sale:cardSheet")->findChildren<QPushButton*>("sale:cardSheet:entry").front()->click();
  settle();
  EXPECT_EQ(openSheet("sale:cardSheet"), nullptr);
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(onPage<QLineEdit>("addItem:name")->text(), "Pen");
  onPage<QToolButton>("addItemPage:back")->click();
  settle();

  // A short drag back is no swipe.
  const QRect r = cardRect(0);
  // Starts 60 pixels in from the right edge and at mid-height. That leaves room to drag left and
  // keeps the press off the delete mark, which is pressed near the top corner further down.
  const QPoint start(r.right() - 60, r.center().y());
  mouse(viewport, QEvent::MouseButtonPress, start);
  mouse(viewport, QEvent::MouseMove, start - QPoint(r.width() / 6, 0));
  mouse(viewport, QEvent::MouseButtonRelease, start - QPoint(r.width() / 6, 0));
  EXPECT_EQ(items()->cardsModel()->rowCount(), 1);
  // A drag that falls short must not end as a tap either, so no page may open on the release.
  EXPECT_EQ(page(), nullptr);

  // Across a third of the card it removes the row.
  mouse(viewport, QEvent::MouseButtonPress, start);
  // Stops at a fifth of the width with the button still down, to picture the card on its way; the
  // same press then goes on past the limit.
  mouse(viewport, QEvent::MouseMove, start - QPoint(r.width() / 5, 0));
  screenshot("narrow_sale_swiping");
  // The division drops the fraction, so a third alone could fall just short: 376 / 3 gives 125 for
  // 125.33. Four extra pixels put the drag clearly beyond it.
  mouse(viewport, QEvent::MouseMove, start - QPoint(r.width() / 3 + 4, 0));
  mouse(viewport, QEvent::MouseButtonRelease, start - QPoint(r.width() / 3 + 4, 0));
  settle();
  EXPECT_EQ(message(), "✓ Pen removed from bill");
  EXPECT_EQ(items()->cardsModel()->rowCount(), 0);
  EXPECT_TRUE(count().contains("Billed Items (0)"));
  // With its last line removed the bill keeps one unnamed row. The cards leave it out, so the
  // model is empty while the draft is not.
  ASSERT_EQ(screen->state().draft().rows.size(), 1u);
  EXPECT_FALSE(screen->state().draft().rows[0].isNamed());

  // The delete mark says "deleted".
  setRow(screen->state(), 0, "Pen", "1", "100");
  settle();
  // Taken again because the card is new. The mark is then pressed by its offset from the card's
  // top right corner, 26 pixels in and 20 down, so a change to the card's layout has to be
  // followed here.
  const QRect again = cardRect(0);
  const QPoint mark(again.right() - 26, again.top() + 20);
  mouse(viewport, QEvent::MouseButtonPress, mark);
  mouse(viewport, QEvent::MouseButtonRelease, mark);
  settle();
  EXPECT_EQ(message(), "✓ Pen deleted from bill");
  EXPECT_EQ(items()->cardsModel()->rowCount(), 0);
}

// Goes through one bill of 590.00 step by step. Each block starts from the discount, payment type
// and received amount the block before it left, so the order of the steps matters.
TEST_F(NarrowSaleBodyTest, DiscountsPaymentAndReceivedFollowTheBill) {
  openEditor({400, 800});
  setRow(screen->state(), 0, "Pen", "5", "118");  // 590 with tax
  settle();
  auto* percent = find<QLineEdit>("sale:narrowDiscountPercent");
  auto* amount = find<QLineEdit>("sale:narrowDiscountAmount");
  // The discount is of the taxable value, 500.
  type(percent, "10");
  EXPECT_EQ(amount->text(), "50.00");
  type(amount, "50");
  EXPECT_EQ(percent->text(), "10.0");
  type(amount, "");
  EXPECT_EQ(percent->text(), "");
  EXPECT_EQ(find<QLabel>("sale:narrowTotal")->text(), "₹ 590.00");

  auto* payment = find<QComboBox>("sale:narrowPaymentType");
  // Looked up by its data, since the text shown for "Cash" is "Cash in Hand".
  EXPECT_EQ(payment->itemText(payment->findData("Cash")), "Cash in Hand");
  emit payment->activated(payment->findData("Cash"));
  auto* received = find<QLineEdit>("sale:narrowReceived");
  EXPECT_EQ(received->text(), "590");
  EXPECT_TRUE(find<QCheckBox>("sale:narrowReceivedTick")->isChecked());

  // A discount recalculates the bill, so a cash sale's received amount follows its total.
  type(percent, "10");
  EXPECT_EQ(find<QLabel>("sale:narrowTotal")->text(), "₹ 531.00");
  EXPECT_EQ(received->text(), "531");
  EXPECT_EQ(find<QLabel>("sale:narrowBalance")->text(), "₹ 0.00");
  auto* tick = find<QCheckBox>("sale:narrowReceivedTick");
  // The tick is a shortcut for all or nothing: off writes 0, on writes the full total. It follows
  // the field too, so typing 0 takes it off.
  tick->click();
  EXPECT_EQ(received->text(), "0");
  tick->click();
  EXPECT_EQ(received->text(), "531.00");
  type(received, "0");
  EXPECT_FALSE(tick->isChecked());

  // A typed amount is what was received: no payment type replaces it.
  type(received, "500");
  emit payment->activated(payment->findData("UPI / QR"));
  EXPECT_EQ(received->text(), "500");
  EXPECT_EQ(find<QLabel>("sale:narrowBalance")->text(), "₹ 31.00");
  emit payment->activated(payment->findData("Credit"));
  EXPECT_EQ(received->text(), "500");
  EXPECT_TRUE(tick->isChecked());
  EXPECT_EQ(find<QLabel>("sale:narrowBalance")->text(), "₹ 31.00");

  EXPECT_FALSE(find<QWidget>("sale:narrowProfit")->isVisible());
  ASSERT_TRUE(app->updateSetting("tx_show_profit_sale_invoice", "true"));
  screen->state().touch();
  EXPECT_TRUE(find<QWidget>("sale:narrowProfit")->isVisible());
  EXPECT_EQ(find<QLabel>("sale:narrowProfitLabel")->text(), "↗ Estimated Profit (100.0%)");
  auto* scroll = find<QWidget>("sale:narrowBody")->findChild<QScrollArea*>();
  // A grab shows only the part of the body that is scrolled into view, so each lower section is
  // brought up before its picture.
  scroll->ensureWidgetVisible(find<QWidget>("sale:narrowTransport"));
  screenshot("narrow_sale_totals");
  scroll->ensureWidgetVisible(find<QWidget>("sale:narrowTermsToggle"));
  screenshot("narrow_sale_remarks");
  // Attachments are kept in the books: the note under the button says so.
  EXPECT_EQ(find<QLabel>("sale:narrowDocumentNote")->text(), "Kept in your books, no internet needed");
}

TEST_F(NarrowSaleBodyTest, RedemptionIsHeldToThePartyAndTheBillAndDroppedOnAnotherParty) {
  Party rich;
  rich.name = "Ritu";
  rich.phone = "7000000006";
  rich.type = PartyType::customer;
  rich.loyaltyPoints = 120;
  // The party handed back by the app replaces the local one, so the customer chosen below is the
  // stored one.
  rich = app->addParty(rich);
  openEditor({400, 800});
  // The bill is larger than the 150 points typed later, at one rupee a point, so the 120 points
  // the party holds are the limit that takes effect.
  setRow(screen->state(), 0, "Pen", "1", "250");
  screen->state().chooseCustomer(rich, false);
  settle();
  ASSERT_TRUE(find<QWidget>("sale:narrowLoyalty")->isVisible());
  EXPECT_EQ(find<QLabel>("sale:narrowAvailable")->text(), "Available: 120 pts (₹120.00)");
  find<QCheckBox>("sale:narrowRedeem")->click();
  auto* points = find<QLineEdit>("sale:narrowRedeemPoints");
  EXPECT_EQ(points->text(), "120");
  // Ticking proposed all 120 points; typing more is cut back to them in the field itself, and the
  // discount is worked out from the corrected number.
  type(points, "150");
  EXPECT_EQ(points->text(), "120");
  EXPECT_EQ(find<QLabel>("sale:narrowLoyaltyDiscount")->text(), "- ₹120.00");
  screen->state().chooseCustomer(asha, false);
  EXPECT_FALSE(screen->state().draft().redeemLoyalty);
  EXPECT_FALSE(find<QWidget>("sale:narrowLoyalty")->isVisible());
}

// An estimate takes no money and earns no points: it shows neither a payment nor points to earn.
TEST_F(NarrowSaleBodyTest, AnEstimateOffersNoPaymentAndEarnsNoPoints) {
  // The sale invoice is the counter-check: the same three widgets must show there, so that finding
  // them hidden on the estimate means something.
  for (const char* label : {"Sale Invoice", "Estimate / Quotation"}) {
    SCOPED_TRACE(label);
    SaleEditorInputs in;
    in.documentLabel = QString::fromLatin1(label);
    // Opening again destroys the window of the round before, so no widget pointer may be carried
    // from one round to the next.
    openEditor({400, 800}, in);
    setRow(screen->state(), 0, "Pen", "5", "118");
    // With a customer and a priced line in both rounds, the kind of document is the one thing left
    // to decide whether the note on points shows.
    screen->state().chooseCustomer(asha, false);
    settle();
    const bool sale = QString::fromLatin1(label) == "Sale Invoice";
    EXPECT_EQ(find<QWidget>("sale:narrowPaymentType")->isVisible(), sale);
    EXPECT_EQ(find<QWidget>("sale:narrowReceived")->isVisible(), sale);
    EXPECT_EQ(find<QWidget>("sale:narrowEarnNote")->isVisible(), sale);
  }
}

// The same text is typed twice, first dismissed and then saved, so the way the dialog closes is
// the only difference. The draft is read straight after each click, which returns once the dialog
// has closed.
TEST_F(NarrowSaleBodyTest, TheTransportDialogChangesTheVehicleOnlyOnSave) {
  openEditor({400, 800});
  screen->state().draft().vehicle = "BR01 1234";
  whenOpen<TransportDetailsDialog>([](TransportDetailsDialog* d) {
    d->field()->setText("UP32 9999");
    d->reject();
  });
  find<QPushButton>("sale:narrowTransport")->click();
  EXPECT_EQ(screen->state().draft().vehicle, "BR01 1234");
  whenOpen<TransportDetailsDialog>([](TransportDetailsDialog* d) {
    d->field()->setText("UP32 9999");
    d->findChild<QPushButton*>("sale:transportSave")->click();
  });
  find<QPushButton>("sale:narrowTransport")->click();
  EXPECT_EQ(screen->state().draft().vehicle, "UP32 9999");
}

// Resizes a live editor across the limit between the two bodies and back. Both bodies show the
// same draft, so nothing may be lost on the way.
TEST_F(NarrowSaleBodyTest, SwitchingTheWidthKeepsEveryValue) {
  openEditor({1366, 800});
  ASSERT_TRUE(screen->showsDesktopBody());
  screen->state().chooseCustomer(asha, false);
  setRow(screen->state(), 0, "Pen", "2", "100");
  // These values go straight into the draft and not through a field, so a recalculation follows to
  // bring the totals in line before the width changes.
  screen->state().draft().poNumber = QStringLiteral("PO-7");
  screen->state().draft().billDiscountPercent = "5";
  screen->state().recalculateAll();
  window->resize(400, 800);
  settle();
  ASSERT_FALSE(screen->showsDesktopBody());
  EXPECT_EQ(find<QLineEdit>("sale:customerField")->text(), "Asha");
  EXPECT_EQ(find<QLineEdit>("sale:narrowPoNumber")->text(), "PO-7");
  EXPECT_EQ(find<QLineEdit>("sale:narrowDiscountPercent")->text(), "5");
  EXPECT_EQ(items()->cardsModel()->rowCount(), 1);
  // An edit made in the narrow body has to survive the way back too; it is checked in the draft,
  // which does not depend on the body on show.
  type(find<QLineEdit>("sale:narrowPhone"), "9000000000");
  window->resize(1366, 800);
  settle();
  ASSERT_TRUE(screen->showsDesktopBody());
  EXPECT_EQ(screen->state().draft().phone, "9000000000");
  EXPECT_EQ(screen->state().draft().rows[0].name, "Pen");
}

TEST_F(NarrowSaleBodyTest, SaveAndNewStartsAFreshBill) {
  openEditor({400, 800});
  setRow(screen->state(), 0, "Pen", "1", "100");
  // whenOpen() does nothing when no dialog turns up, so the flag is what proves that the question
  // was asked.
  bool asked = false;
  whenOpen<ConfirmationDialog>([&asked](ConfirmationDialog* d) {
    asked = true;
    d->confirmButton()->click();
  });
  find<QPushButton>("sale:narrowSaveAndNew")->click();
  settle();
  EXPECT_EQ(app->sales().size(), 1u);
  EXPECT_TRUE(asked);
  // More than one message bar may be up by now, so the text is searched for among all of them
  // instead of in the newest alone.
  const auto bars = window->findChildren<QLabel*>(QStringLiteral("messageBar"));
  QStringList texts;
  for (QLabel* bar : bars) texts << bar->text();
  EXPECT_TRUE(texts.contains("Sale Invoice INV-001 saved! Creating new sale invoice...")) << texts.join("|").toStdString();
  ASSERT_EQ(screen->state().draft().rows.size(), 1u);
  EXPECT_FALSE(screen->state().draft().rows[0].isNamed());
  EXPECT_EQ(screen->state().fullNumber(), "INV-002");
  // The same editor goes on with the next number; it must not ask to be closed as a plain save
  // does.
  EXPECT_EQ(closed, 0);

  // The first line after Start New takes the new bill's empty row.
  find<QPushButton>("sale:addItems")->click();
  fillPage("Pen", "1", "100");
  onPage<QPushButton>("addItemPage:save")->click();
  settle();
  EXPECT_EQ(screen->state().draft().rows.size(), 1u);
  EXPECT_EQ(items()->cardsModel()->rowCount(), 1);
}

TEST_F(NarrowSaleBodyTest, ShareSavesSharesFromThePrivateFolderAndCloses) {
  ScopedFakePlatform platform;
  ScopedDesktop desktop;
  openEditor({400, 800});
  setRow(screen->state(), 0, "Pen", "1", "100");
  find<QPushButton>("sale:narrowShare")->click();
  settle();
  EXPECT_EQ(app->sales().size(), 1u);
  ASSERT_EQ(desktop.shell.revealed.size(), 1);
  const QString path = desktop.shell.revealed[0];
  EXPECT_TRUE(path.endsWith("/INV-001.pdf")) << path.toStdString();
  EXPECT_TRUE(path.startsWith(private_share_folder::folderPath())) << path.toStdString();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Invoice #INV-001");
  auto* bar = window->findChild<QLabel*>(QStringLiteral("messageBar"));
  ASSERT_NE(bar, nullptr) << "the window tells it after the page closed";
  EXPECT_EQ(bar->text(), "The text \"Invoice #INV-001\" is on the clipboard and INV-001.pdf is shown in its folder.");
  EXPECT_EQ(closed, 1);
}

TEST_F(NarrowSaleBodyTest, SaveOfAnEditedBillSaysUpdatedAndADoubleTapStoresOnce) {
  openEditor({400, 800});
  setRow(screen->state(), 0, "Pen", "1", "100");
  QPushButton* save = find<QPushButton>("sale:narrowSave");
  // No settle() between the clicks: the second one arrives before the queued work of the first has
  // been run by the test. One stored sale and one close request show that it had no effect.
  QTest::mouseClick(save, Qt::LeftButton);
  QTest::mouseClick(save, Qt::LeftButton);
  settle();
  ASSERT_EQ(app->sales().size(), 1u);
  EXPECT_EQ(message(), "Sale Invoice INV-001 saved successfully!");
  EXPECT_EQ(closed, 1);

  SaleEditorInputs in;
  // An editor that is given a stored invoice edits it. Its save must replace that sale, so the
  // count stays at one and the message says "updated".
  in.invoice = app->sales().front();
  openEditor({400, 800}, in);
  setRow(screen->state(), 0, "Pen", "2", "100");
  find<QPushButton>("sale:narrowSave")->click();
  settle();
  EXPECT_EQ(app->sales().size(), 1u);
  EXPECT_EQ(message(), "Sale Invoice INV-001 updated successfully!");
}

}  // namespace
}  // namespace zelk::test
