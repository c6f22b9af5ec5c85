/*
 * Runs the document actions from the user's choice to the result, through the menu and the details
 * dialog, on the parties page and on a party's own page. Each test posts documents into the
 * application state, opens a page, triggers an action and then checks three places: what the hooks
 * noted in "recorded" (editors, previews, questions, links), the message shown on the page, and
 * the document as it is stored afterwards. WhatsApp messages end in "transport" instead. Handlers
 * started from a menu are queued, so turn() has to run before their outcome can be checked.
 */
#include "party_documents_fixture.h"
#include "screens/parties/party_document_details_dialog.h"
#include "screens/parties/party_ledger_view.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace zelk::test {
namespace {

class PartyDocumentFlowTest : public PartyDocumentsTest {
 protected:
  // Chooses a menu entry the way a user does: the menu built for the document, its action
  // triggered, the queued handler run.
  void choose(PartyDocumentActions& actions, qint64 id, const QString& value) {
    // The menu has no parent, so the unique_ptr owns it and keeps it and its actions alive until
    // turn() has run the queued handler. The document is read again on each call, so a second
    // choice sees what the first one changed.
    std::unique_ptr<QMenu> menu(actions.buildMenu(stored(id), nullptr));
    QAction* action = menu->findChild<QAction*>(value);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_TRUE(action) << value.toStdString();
    action->trigger();
    turn();
  }

  static PartyDocumentDetailsDialog* openDialog() {
    // Only a visible dialog counts, so one that is closed but not yet deleted is passed over, and
    // null means that no details are open.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<PartyDocumentDetailsDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
  }

  // Each reject() hides one dialog, so the search finds the next one until none is left.
  void closeDialogs() {
    while (PartyDocumentDetailsDialog* d = openDialog()) d->reject();
    turn();
  }

  // An unknown item gives -1, which can't be confused with the stocks of 8 and 10 the tests
  // expect.
  double stockOf(qint64 itemId) const {
    for (const Item& i : state->items())
      if (i.id == itemId) return i.stockQuantity;
    return -1;
  }

  // A sale of 2 pieces of an item with stock 10: total 500, 200 received.
  qint64 saleOfTwo(const Party& p, qint64* itemId) {
    Item item;
    item.name = "Steel Bottle";
    item.salePrice = 250;
    item.stockQuantity = 10;
    *itemId = state->addItem(item);
    Invoice sale;
    sale.type = InvoiceType::sale;
    sale.invoiceNumber = "INV-041";
    sale.partyId = p.id;
    sale.partyName = p.name;
    sale.date = "2025-03-05";
    InvoiceItem line;
    // The id from addItem ties the line to the item, which is how the sale comes to take 2 pieces
    // from its stock.
    line.itemId = *itemId;
    line.itemName = item.name;
    line.quantity = 2;
    line.unitPrice = 250;
    line.taxRate = 0;
    line.totalAmount = 500;
    sale.items = {line};
    // 2 x 250 without tax makes 500; less the 200 received, 300 stays due, and that is the party
    // balance the cancel test starts from.
    sale.subtotal = sale.grandTotal = 500;
    sale.paidAmount = 200;
    sale.balanceDue = 300;
    return state->createInvoice(sale);
  }
};

TEST_F(PartyDocumentFlowTest, ViewEditOpensTheEditorOfTheOwnKindOrTheDetails) {
  const Party p = party("Mehta Stores");
  const qint64 estimate = post(p, InvoiceType::estimate, 900);
  const qint64 jobWork = post(p, InvoiceType::jobWork, 400);
  const qint64 purchase = post(p, InvoiceType::purchase, 1200);
  PartiesScreen& page = openParties();
  page.openParty(*p.id);
  // Editing hands over the stored document under its own id with saveAsNew off, in contrast to the
  // return and the copy below.
  choose(page.documentActions(), estimate, "view_edit");
  ASSERT_EQ(recorded.sales.size(), 1u);
  EXPECT_EQ(recorded.sales[0].documentLabel, "Estimate / Quotation");
  EXPECT_EQ(recorded.sales[0].invoice->id, estimate);
  EXPECT_FALSE(recorded.sales[0].saveAsNew);

  // Job work has no editor target, so the same menu entry falls back to the details dialog, which
  // then has no edit button either.
  choose(page.documentActions(), jobWork, "view_edit");
  PartyDocumentDetailsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog) << "job work has no editor here";
  EXPECT_EQ(dialog->document().id, jobWork);
  EXPECT_FALSE(dialog->findChild<QPushButton*>("details:edit"));
  closeDialogs();

  // The return is prepared in memory: the kind becomes purchaseReturn while the id is still the
  // purchase's. saveAsNew is therefore what tells the editor to store a new document and not to
  // overwrite the purchase.
  choose(page.documentActions(), purchase, "return");
  ASSERT_EQ(recorded.purchases.size(), 1u);
  EXPECT_EQ(recorded.purchases[0].label, "Purchase Return");
  EXPECT_EQ(recorded.purchases[0].document->type, InvoiceType::purchaseReturn);
  EXPECT_EQ(recorded.purchases[0].document->id, purchase) << "the copy keeps the source's values";
  EXPECT_TRUE(recorded.purchases[0].saveAsNew);

  // Sale and purchase editors are counted together, so a copy opened in either one would show.
  const size_t before = recorded.sales.size() + recorded.purchases.size();
  page.documentActions().duplicate(stored(jobWork));
  EXPECT_EQ(recorded.sales.size() + recorded.purchases.size(), before) << "job work is never copied";
  page.documentActions().duplicate(stored(estimate));
  EXPECT_EQ(recorded.sales.back().documentLabel, "Sale Invoice") << "an estimate is copied as a sale";
  EXPECT_TRUE(recorded.sales.back().saveAsNew);
}

TEST_F(PartyDocumentFlowTest, PreviewAsDeliveryChallanShowsACopyAndStoresNothing) {
  const Party p = party("Mehta Stores");
  const qint64 sale = post(p, InvoiceType::sale, 700);
  PartiesScreen& page = openParties();
  page.openParty(*p.id);
  // Counted before the preview, so a challan stored along the way would change the number.
  const size_t documents = state->invoices().size();
  choose(page.documentActions(), sale, "challan");
  ASSERT_EQ(recorded.previews.size(), 1u);
  // The kind is changed on a copy: the preview sees a delivery challan with the sale's number,
  // while the stored document is still a sale.
  EXPECT_EQ(recorded.previews[0].type, InvoiceType::deliveryChallan);
  EXPECT_EQ(recorded.previews[0].invoiceNumber, stored(sale).invoiceNumber);
  EXPECT_EQ(state->invoices().size(), documents);
  EXPECT_EQ(stored(sale).type, InvoiceType::sale);
}

TEST_F(PartyDocumentFlowTest, CancellingASaleRestoresStockAndBalanceAndAFailingStoreChangesNothing) {
  const Party p = party("Mehta Stores");
  qint64 itemId = 0;
  const qint64 sale = saleOfTwo(p, &itemId);
  // The starting point: 10 pieces less the 2 sold. Without it, the later checks for "unchanged"
  // and "restored" would prove nothing.
  ASSERT_EQ(stockOf(itemId), 8);
  ASSERT_DOUBLE_EQ(stored(p).currentBalance, 300);
  PartiesScreen& page = openParties();
  page.openParty(*p.id);

  // The store refuses every change of the documents.
  db().execute("CREATE TRIGGER refuse_update BEFORE UPDATE ON invoices BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
  // RAISE(ABORT) makes the statement fail and undoes what it did, so cancel and delete each meet
  // an error that comes from the database itself.
  db().execute("CREATE TRIGGER refuse_delete BEFORE DELETE ON invoices BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
  choose(page.documentActions(), sale, "cancel");
  EXPECT_TRUE(messageIn(&page).startsWith("Failed to cancel invoice: ")) << messageIn(&page).toStdString();
  choose(page.documentActions(), sale, "delete");
  EXPECT_TRUE(messageIn(&page).startsWith("Failed to delete invoice: ")) << messageIn(&page).toStdString();
  // Reads everything back from the database, so the checks below cover what was stored and not
  // just what was left in memory.
  state->loadAllData();
  EXPECT_EQ(stockOf(itemId), 8);
  EXPECT_DOUBLE_EQ(stored(p).currentBalance, 300);
  EXPECT_FALSE(stored(sale).isCancelled);
  // With the triggers gone, the same cancel on the same sale can go through.
  db().execute("DROP TRIGGER refuse_update");
  db().execute("DROP TRIGGER refuse_delete");

  // Drops the questions of the failed attempts, so that the count of one belongs to this cancel
  // alone.
  recorded.questions.clear();
  choose(page.documentActions(), sale, "cancel");
  ASSERT_EQ(recorded.questions.size(), 1u);
  EXPECT_EQ(recorded.questions[0].text,
            "Are you sure you want to cancel invoice \"INV-041\"? This will mark it cancelled and restore balances.");
  EXPECT_EQ(recorded.questions[0].keepLabel, "No, Keep");
  EXPECT_EQ(recorded.questions[0].confirmLabel, "Yes, Cancel");
  EXPECT_EQ(messageIn(&page), "Invoice INV-041 has been cancelled.");
  // The 2 pieces return to the 8 in stock, and the 300 the sale left open disappears from the
  // party's balance.
  EXPECT_EQ(stockOf(itemId), 10);
  EXPECT_DOUBLE_EQ(stored(p).currentBalance, 0);
  // A cancelled sale isn't removed from the ledger: its row stays and only the status tells the
  // difference.
  const PartyLedgerModel& ledger = page.ledgerView()->model();
  ASSERT_EQ(ledger.rowCount(), 1);
  EXPECT_EQ(ledger.index(0, PartyLedgerModel::Status).data().toString(), "Cancelled");
}

TEST_F(PartyDocumentFlowTest, AStaffUserWithoutSaleDeleteIsRefusedAndTheSaleStays) {
  const Party p = party("Mehta Stores");
  const qint64 sale = post(p, InvoiceType::sale, 700);
  // Every listed right on Sale is granted except "delete", so the refusal can only come from that
  // one.
  signInStaff("Sale", {{"view", true}, {"create", true}, {"edit", true}, {"delete", false}, {"share", true}});
  PartiesScreen& page = openParties();
  page.openParty(*p.id);
  // The right is checked before the user is asked, so a refused delete leaves no question behind.
  choose(page.documentActions(), sale, "delete");
  EXPECT_EQ(messageIn(&page), accessDeniedMessage("Delete Invoice"));
  EXPECT_TRUE(recorded.questions.empty()) << "no question is asked";
  EXPECT_EQ(stored(sale).invoiceNumber, "sale1");
  // "create" on Sale is granted, yet the return is refused: it makes a credit note, and that is
  // the module whose right counts.
  choose(page.documentActions(), sale, "return");
  EXPECT_EQ(messageIn(&page), accessDeniedMessage("Create Credit Note")) << "the return needs its own module's right";
  EXPECT_TRUE(recorded.sales.empty());
}

TEST_F(PartyDocumentFlowTest, OpenPdfAndPaymentShareReportTheirOutcome) {
  const Party p = party("Mehta Stores");
  const qint64 sale = post(p, InvoiceType::sale, 700);
  const qint64 payment = pay(p, true, 500);
  PartiesScreen& page = openParties();
  page.openParty(*p.id);
  choose(page.documentActions(), sale, "open_pdf");
  EXPECT_EQ(messageIn(&page), "PDF downloaded: sale1");
  // From here on the download hook reports this failure, and its text has to reach the user behind
  // the fixed prefix.
  recorded.downloadFailure = "no room";
  choose(page.documentActions(), sale, "open_pdf");
  EXPECT_EQ(messageIn(&page), "Failed to download PDF: no room");

  // A link is noted as phone and text joined by "|". The signature is the name of the business,
  // not the "Our Business" used when there is none.
  choose(page.documentActions(), payment, "share_whatsapp");
  ASSERT_EQ(recorded.links.size(), 1);
  EXPECT_TRUE(recorded.links[0].startsWith("9800000001|Dear Mehta Stores,")) << "the selected party's phone";
  EXPECT_TRUE(recorded.links[0].endsWith("Thank you,\nSharma Traders"));

  // The payment editor gets the party but no payment, so it starts a new receipt and doesn't edit
  // an old one.
  choose(page.documentActions(), sale, "receive_payment");
  ASSERT_EQ(recorded.payments.size(), 1u);
  EXPECT_EQ(recorded.payments[0].party->id, p.id);
  EXPECT_FALSE(recorded.payments[0].payment);
}

// The buttons of each variant, by kind, cancel flag and due.
TEST_F(PartyDocumentFlowTest, TheDetailsDialogsButtonsFollowTheVariant) {
  const Party p = party("Mehta Stores");
  const qint64 sale = post(p, InvoiceType::sale, 700, 100);
  const qint64 order = post(p, InvoiceType::saleOrder, 300);
  const qint64 payment = pay(p, true, 200);
  const qint64 cancelled = post(p, InvoiceType::sale, 400);
  // Cancelled directly in the state, without the page, so no question or message is involved.
  state->cancelInvoice(cancelled);
  // On the parties page a sale can be edited and, while something is due, paid. On the party's own
  // page it can be cancelled instead, and there is no Close. Payments keep "edit" on both pages. A
  // cancelled sale loses the button for receiving money on the one page and the one for cancelling
  // on the other.
  const struct {
    bool detailPage;
    qint64 id;
    QStringList buttons;
  } cases[] = {
      {false, sale, {"details:edit", "details:receivePayment", "details:print", "details:close"}},
      {false, order, {"details:print", "details:close"}},
      {false, payment, {"details:edit", "details:print", "details:close"}},
      {false, cancelled, {"details:edit", "details:print", "details:close"}},
      {true, sale, {"details:cancelTxn", "details:print", "details:whatsapp"}},
      {true, payment, {"details:edit", "details:print", "details:whatsapp"}},
      {true, cancelled, {"details:print", "details:whatsapp"}},
  };
  PartiesScreen& page = openParties();
  page.openParty(*p.id);
  for (const auto& c : cases) {
    // The same screen hosts both variants; only the Page argument differs, so any difference in
    // the buttons comes from it.
    PartyDocumentActions actions(*state, &page,
                                 c.detailPage ? PartyDocumentActions::Page::detail : PartyDocumentActions::Page::parties,
                                 recorded.hooks());
    PartyDocumentDetailsDialog dialog(actions, *state, stored(c.id), p, window.get());
    QStringList buttons;
    // Buttons without the "details:" prefix are left out. The rest are compared in the order
    // findChildren returns them, so a change in the order in which the dialog creates its buttons
    // can fail this test.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->objectName().startsWith("details:")) buttons << b->objectName();
    EXPECT_EQ(buttons, c.buttons) << c.detailPage << " " << stored(c.id).invoiceNumber.toStdString();
    // The cancelled mark belongs to the party's own page and the menu to the parties page,
    // whatever the document is.
    EXPECT_EQ(dialog.findChild<QWidget*>("details:cancelled") != nullptr, c.detailPage && c.id == cancelled);
    EXPECT_EQ(dialog.findChild<QWidget*>("details:menu") != nullptr, !c.detailPage);
  }
}

TEST_F(PartyDocumentFlowTest, TheDetailsShowTheAmountRowsAndTheDetailPageCancelsFromThem) {
  const Party p = party("Mehta Stores");
  Invoice bill;
  bill.type = InvoiceType::sale;
  bill.invoiceNumber = "INV-100";
  bill.partyId = p.id;
  bill.partyName = p.name;
  bill.partyPhone = QStringLiteral("9800000001");
  bill.date = "2025-03-04";
  InvoiceItem line;
  line.itemName = "Rice 25kg bag";
  line.quantity = 1.5;
  line.unit = "Bag";
  line.taxRate = 0;
  line.totalAmount = 1200;
  bill.items = {line};
  bill.subtotal = 1200;
  bill.grandTotal = 1200;
  // 1200 less 1199.99 leaves 0.01, the smallest amount shown with two decimals. It must still
  // appear as due and in the danger colour.
  bill.paidAmount = 1199.99;
  bill.balanceDue = 0.01;
  const qint64 id = state->createInvoice(bill);
  PartyDetailScreen& page = openDetail(stored(p));

  // Lists the amount labels as "name=text". mid(7) cuts off "amount:", so "amount:Subtotal"
  // becomes "Subtotal=₹ 1,200.00".
  auto amounts = [](QDialog& dialog) {
    QStringList out;
    for (QLabel* l : dialog.findChildren<QLabel*>())
      if (l->objectName().startsWith("amount:")) out << l->objectName().mid(7) + "=" + l->text();
    return out;
  };
  {
    // The whole list is compared, so it also proves that a bill without discount or tax gets no
    // rows for them. The block destroys the dialog at its end, and openDialog() can't find it
    // later.
    PartyDocumentDetailsDialog dialog(page.actions(), *state, stored(id), p, window.get());
    EXPECT_EQ(amounts(dialog), (QStringList{"Subtotal=₹ 1,200.00", "Grand Total=₹ 1,200.00", "Paid Amount=₹ 1,199.99",
                                            "Balance Due=₹ 0.01"}));
    EXPECT_EQ(dialog.findChild<QLabel*>("amount:Balance Due")->property("valueColour").toString(), theme::kDanger.name());
    EXPECT_EQ(dialog.findChild<QLabel*>("details:qty")->text(), "1.5 Bag") << "the quantity keeps its fraction";
    EXPECT_EQ(dialog.findChild<QLabel*>("details:date")->text(), "04 Mar, 2025");
    dialog.show();
    screenshot(dialog, "party_document_details");
  }
  // Changed on a copy only: the dialog shows the document it was given and doesn't read the stored
  // one. The discount appears with a minus sign, the tax without.
  Invoice discounted = stored(id);
  discounted.discountAmount = 10;
  discounted.taxAmount = 36;
  {
    PartyDocumentDetailsDialog dialog(page.actions(), *state, discounted, p, window.get());
    EXPECT_TRUE(amounts(dialog).contains("Discount=- ₹ 10.00"));
    EXPECT_TRUE(amounts(dialog).contains("GST Tax=₹ 36.00"));
  }

  // Opened by the page itself this time, so that the cancel button works through the page's own
  // actions and its message arrives there.
  page.actions().showDetails(stored(id));
  PartyDocumentDetailsDialog* dialog = openDialog();
  ASSERT_TRUE(dialog);
  // The click closes the details first and then asks; turn() lets that sequence finish before
  // anything is checked.
  dialog->findChild<QPushButton*>("details:cancelTxn")->click();
  turn();
  EXPECT_FALSE(openDialog()) << "the details close before the question";
  ASSERT_EQ(recorded.questions.size(), 1u);
  EXPECT_EQ(recorded.questions[0].title, "Cancel Transaction");
  EXPECT_EQ(recorded.questions[0].text, "Are you sure you want to cancel INV-100?");
  EXPECT_TRUE(recorded.questions[0].notice.startsWith("• Document number is retained for audit records.\n"));
  EXPECT_EQ(messageIn(&page), "Transaction INV-100 cancelled. Stock and party balance restored.");
  // Read from the state again, because the dialog held its own copy of the document.
  EXPECT_TRUE(stored(id).isCancelled);
}

TEST_F(PartyDocumentFlowTest, TheDetailPagesWhatsAppSendsTheInvoiceNoticeUnderTheSwitchesAndSaysWhy) {
  const Party p = party("Mehta Stores");
  const qint64 purchase = post(p, InvoiceType::purchase, 900, 100);
  PartyDetailScreen& page = openDetail(stored(p));
  const QString number = stored(purchase).invoiceNumber;
  // Each of the first four rows fails for one reason: a switch, the other switch, a phone number
  // of 9 digits where 10 are needed, or a refusal by WhatsApp. The refused message still counts as
  // sent = 1, since it did reach the transport. The kind of the message bar differs too: a switch
  // only informs, a bad number blocks, a refusal is an error.
  const struct {
    const char* name;
    const char* autoSales;  // null: not stored
    const char* toParty;    // "Send Message to Party"
    const char* phone;      // of the document; the party has none
    bool accepts;
    int sent;
    QString told;
    MessageKind kind;
  } cases[] = {
      {"switched off", "false", "true", "9876501234", true, 0,
       "Automatic WhatsApp sending of sales is off (Settings, Transaction Message): nothing was sent on WhatsApp.",
       MessageKind::Info},
      {"not to the party", nullptr, "false", "9876501234", true, 0,
       "\"Send Message to Party\" is off in the message settings: nothing was sent on WhatsApp.", MessageKind::Info},
      {"nine digits", nullptr, "true", "987650123", true, 0,
       "The phone number of Mehta Stores has fewer than 10 digits: nothing was sent on WhatsApp.",
       MessageKind::Blocking},
      {"refused", nullptr, "true", "9876501234", false, 1,
       "WhatsApp did not accept the message: " + number + " was not sent.", MessageKind::Error},
      {"ten digits", nullptr, "true", "9876501234", true, 1, "✓ " + number + " sent to Mehta Stores on WhatsApp.",
       MessageKind::Success},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each row, so that the count and business[0] refer to this row's message.
    transport.business.clear();
    transport.accepts = c.accepts;
    // A null is written as "true" here, so the "false" of the first row doesn't carry over into
    // the next ones.
    state->updateSetting("wa_auto_sales", c.autoSales ? c.autoSales : "true");
    state->updateSetting("msg_send_to_party", c.toParty);
    Invoice d = stored(purchase);
    // The number is set on the copy given to the dialog; the stored purchase and the party stay as
    // they are.
    d.partyPhone = QString::fromLatin1(c.phone);
    PartyDocumentDetailsDialog dialog(page.actions(), *state, d, p, window.get());
    dialog.findChild<QPushButton*>("details:whatsapp")->click();
    ASSERT_EQ(int(transport.business.size()), c.sent);
    EXPECT_EQ(messageIn(&page), c.told);
    // Bars from earlier rows may still exist, so the last one is taken as the newest.
    const auto bars = page.window()->findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(bars.isEmpty());
    EXPECT_EQ(bars.last()->property("kind").toInt(), int(c.kind));
    // Rows that send nothing have no message to compare.
    if (!c.sent) continue;
    WhatsAppService::InvoiceMessageOptions options;
    options.partyPhone = c.phone;
    // The expected text comes from the formatter itself, so this checks the values handed to it,
    // such as 800 and 900, and not the wording.
    EXPECT_EQ(transport.business[0].text,
              WhatsAppService::formatInvoiceMessage("Sharma Traders", d.invoiceNumber, "Mehta Stores", 800, 900, options))
        << "a purchase sends the same invoice notice";
    // The type goes out as "Sale Invoice" although the document is a purchase.
    EXPECT_EQ(transport.business[0].documentType, "Sale Invoice");
    EXPECT_TRUE(transport.business[0].businessPhone.isEmpty());
  }
  transport.accepts = true;

  // Neither the document nor the party has a number.
  Party walkIn;
  walkIn.name = "Walk-in Trader";
  // Takes the party as addParty returns it, since the sale and the page below need its id.
  walkIn = state->addParty(walkIn);
  const qint64 sale = post(walkIn, InvoiceType::sale, 500);
  PartyDetailScreen& other = openDetail(stored(walkIn));
  // Cleared again, because the last row did send a message.
  transport.business.clear();
  PartyDocumentDetailsDialog dialog(other.actions(), *state, stored(sale), walkIn, window.get());
  dialog.findChild<QPushButton*>("details:whatsapp")->click();
  EXPECT_TRUE(transport.business.empty());
  EXPECT_EQ(messageIn(&other), "No phone number is saved for Walk-in Trader: nothing was sent on WhatsApp.");
}

// Enter in a document's details never cancels or edits it: on the parties page it presses
// Close, on the party's own page (no Close there) nothing.
TEST_F(PartyDocumentFlowTest, EnterInTheDetailsNeverCancelsOrEditsTheDocument) {
  const Party p = party("Mehta Stores");
  const qint64 sale = post(p, InvoiceType::sale, 700);
  struct Case {
    const char* page;
    bool closes;
  };
  const Case cases[] = {{"parties", true}, {"detail", false}};
  for (const Case& c : cases) {
    // The two pages build different dialogs for the same sale: only the one from the parties page
    // has a Close button for Enter to press.
    if (QLatin1String(c.page) == QLatin1String("parties")) {
      PartiesScreen& page = openParties();
      page.openParty(*p.id);
      page.documentActions().showDetails(stored(sale));
    } else {
      openDetail(stored(p)).actions().showDetails(stored(sale));
    }
    turn();
    PartyDocumentDetailsDialog* dialog = openDialog();
    ASSERT_TRUE(dialog) << c.page;
    // Qt lets Enter press a dialog's default button. Close must be the default where it exists,
    // and where it doesn't, no button may be, or Enter could cancel the sale.
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      EXPECT_EQ(b->isDefault(), b->objectName() == "details:close") << c.page << ": " << b->text().toStdString();
    // The key goes to the widget that really has the focus, as it would for a user. If the focus
    // were outside the dialog, the key would miss it and the checks below would pass for the wrong
    // reason.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && focused->window() == dialog) << c.page;
    QTest::keyClick(focused, Qt::Key_Return);
    turn();
    EXPECT_EQ(openDialog() == nullptr, c.closes) << c.page;
    EXPECT_TRUE(recorded.questions.empty()) << c.page << ": no cancel question";
    EXPECT_TRUE(recorded.sales.empty()) << c.page << ": no editor";
    EXPECT_FALSE(stored(sale).isCancelled);
    // On the party's own page Enter leaves the dialog open, so it is closed here before the test
    // goes on.
    closeDialogs();
  }
}

}  // namespace
}  // namespace zelk::test
