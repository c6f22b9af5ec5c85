/*
 * Follows sale-side documents through a whole save: an editor is opened and filled, the save is
 * run, and then the stored document, the stock, the messages and the loyalty points are checked,
 * often followed by an edit or a copy of what was stored. The app, database, clock and recording
 * helpers come from the fixture, so what one step stores or sends is still there for the next step
 * of the same test. Quantities written straight into draft() are followed by recalculateAll()
 * before a save, and rows changed by SQL by loadAllData(), so that editor and app work with the
 * new values.
 */
#include "sale_editor_fixture.h"

#include "models/document_status.h"
#include "widgets/message_bar.h"

#include <cmath>

namespace zelk::test {
namespace {

using Status = CreateSaleScreenState::SaveOutcome::Status;

TEST_F(SaleEditorTest, ANewSaleIsStoredAndAnEditUpdatesTheSameDocument) {
  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  EXPECT_EQ(editor->draft().numberPrefix, "INV-");
  EXPECT_EQ(editor->draft().number, "001");
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  const auto saved = saveAndSettle(*editor);
  ASSERT_EQ(saved.status, Status::saved) << saved.message.toStdString();
  EXPECT_EQ(saved.message, "Sale Invoice INV-001 saved successfully!");

  const Invoice sale = onlyDocument(InvoiceType::sale);
  EXPECT_DOUBLE_EQ(sale.grandTotal, 100);
  EXPECT_DOUBLE_EQ(sale.taxAmount, 15.26);  // 2 × 7.63: 100 with 18 % in it, each head in paise
  // No customer was chosen, and the bill is stored under this name.
  EXPECT_EQ(sale.partyName, "Credit Customer");
  ASSERT_EQ(sale.items.size(), 1u);
  // One Pen sold from a stock of 10.
  EXPECT_DOUBLE_EQ(app->items().front().stockQuantity, 9);

  auto reopened = edit(sale);
  EXPECT_EQ(reopened->draft().number, "001");
  ASSERT_FALSE(reopened->draft().rows.empty());
  EXPECT_EQ(reopened->draft().rows[0].name, "Pen");
  EXPECT_EQ(reopened->draft().rows[0].qty, "1");
  EXPECT_EQ(reopened->draft().rows[0].rate, "100.00");
  reopened->draft().rows[0].qty = QStringLiteral("2");
  // The quantity was written straight into the draft, so the totals are worked out again before
  // the save: 2 × 100 = 200.
  reopened->recalculateAll();
  const auto updated = saveAndSettle(*reopened);
  EXPECT_EQ(updated.message, "Sale Invoice INV-001 updated successfully!");
  EXPECT_DOUBLE_EQ(onlyDocument(InvoiceType::sale).grandTotal, 200);
}

// The save message names the document by its own kind, new or edited.
TEST_F(SaleEditorTest, TheSaveMessageNamesEachKindByItsOwnName) {
  struct Case {
    const char* label;
    InvoiceType type;
    const char* saved;
    const char* updated;
  };
  // The name in the message can be shorter than the label: "Estimate / Quotation" is saved as
  // "Estimate". Numbers run separately for each kind, so all six documents are 001 although they
  // share one database.
  const Case cases[] = {
      {"Sale Invoice", InvoiceType::sale, "Sale Invoice INV-001 saved successfully!",
       "Sale Invoice INV-001 updated successfully!"},
      {"Estimate / Quotation", InvoiceType::estimate, "Estimate EST-001 saved successfully!",
       "Estimate EST-001 updated successfully!"},
      {"Proforma Invoice", InvoiceType::proforma, "Proforma Invoice PI-001 saved successfully!",
       "Proforma Invoice PI-001 updated successfully!"},
      {"Sale Order", InvoiceType::saleOrder, "Sale Order SO-001 saved successfully!",
       "Sale Order SO-001 updated successfully!"},
      {"Delivery Challan", InvoiceType::deliveryChallan, "Delivery Challan DC-001 saved successfully!",
       "Delivery Challan DC-001 updated successfully!"},
      {"Sale Return / Credit Note", InvoiceType::saleReturn, "Credit Note CN-001 saved successfully!",
       "Credit Note CN-001 updated successfully!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto editor = openLabel(QString::fromUtf8(c.label));
    setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
    const auto saved = saveAndSettle(*editor);
    ASSERT_EQ(saved.status, Status::saved) << saved.message.toStdString();
    EXPECT_EQ(saved.message.toStdString(), c.saved);
    const Invoice stored = onlyDocument(c.type);
    auto reopened = edit(stored, QString::fromUtf8(c.label));
    // Nothing was changed since the document was opened, and the save still reports an update.
    const auto updated = saveAndSettle(*reopened);
    EXPECT_EQ(updated.message.toStdString(), c.updated);
  }
}

TEST_F(SaleEditorTest, AStoredBillSavedUnchangedStaysAsStored) {
  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  // Price without tax, so each part adds up in the open: 1000 - 15 = 985, 18 % on it is 177.30,
  // freight of 100 with 12 % is 112, other charges are 5, together 1279.30. With rounding off, the
  // 30 paise stay in the total.
  editor->draft().priceIncludesTax = false;
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("1000"));
  editor->draft().rows[0].discountAmount = QStringLiteral("15");
  editor->draft().freight = QStringLiteral("100");
  editor->draft().freightGstOption = QStringLiteral("GST@12%");
  editor->draft().otherCharges = QStringLiteral("5");
  editor->draft().roundOffEnabled = false;
  editor->setCashSale(true);
  editor->draft().received = QStringLiteral("500");
  editor->recalculateAll();
  editor->draft().received = QStringLiteral("500");  // typed after the switch filled in the total
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  const Invoice first = onlyDocument(InvoiceType::sale);
  EXPECT_NEAR(first.grandTotal, 1279.30, 1e-9);
  EXPECT_DOUBLE_EQ(first.paidAmount, 500);

  auto reopened = edit(first);
  // Saved without a touch. The reopened editor works from the texts in its fields, so these have
  // to lead back to the same figures, or a bill would drift with every opening.
  ASSERT_EQ(saveAndSettle(*reopened).status, Status::saved);
  const Invoice again = onlyDocument(InvoiceType::sale);
  EXPECT_EQ(again.invoiceNumber, first.invoiceNumber);
  EXPECT_EQ(again.partyName, first.partyName);
  EXPECT_EQ(again.date, first.date);
  EXPECT_DOUBLE_EQ(again.subtotal, first.subtotal);
  EXPECT_DOUBLE_EQ(again.discountAmount, first.discountAmount);
  EXPECT_DOUBLE_EQ(again.taxAmount, first.taxAmount);
  EXPECT_DOUBLE_EQ(again.roundOff, first.roundOff);
  EXPECT_DOUBLE_EQ(again.grandTotal, first.grandTotal);
  EXPECT_DOUBLE_EQ(again.paidAmount, first.paidAmount);
  EXPECT_DOUBLE_EQ(again.balanceDue, first.balanceDue);
  EXPECT_EQ(again.paymentMode, first.paymentMode);
  EXPECT_EQ(again.notes, first.notes);
  ASSERT_EQ(again.items.size(), first.items.size());
  // The line is compared too: the bill's totals could agree while price, discount and tax within
  // the line had shifted against each other.
  const InvoiceItem& a = again.items[0];
  const InvoiceItem& b = first.items[0];
  EXPECT_EQ(a.itemName, b.itemName);
  EXPECT_EQ(a.itemId, b.itemId);
  EXPECT_DOUBLE_EQ(a.quantity, b.quantity);
  EXPECT_DOUBLE_EQ(a.unitPrice, b.unitPrice);
  EXPECT_DOUBLE_EQ(a.discount, b.discount);
  EXPECT_DOUBLE_EQ(a.taxRate, b.taxRate);
  EXPECT_DOUBLE_EQ(a.taxAmount, b.taxAmount);
  EXPECT_DOUBLE_EQ(a.totalAmount, b.totalAmount);
}

TEST_F(SaleEditorTest, AnEditKeepsTheTimeOfDayTheBillWasMadeAt) {
  const QDate day = QDate::currentDate();
  // The 12 seconds show that the stored time stops at the minute.
  editorClock = QDateTime(day, QTime(4, 37, 12));
  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  const Invoice made = onlyDocument(InvoiceType::sale);
  EXPECT_EQ(made.date, day.toString(Qt::ISODate)) << "the date stays a plain day for every reader";
  EXPECT_EQ(made.time, QStringLiteral("04:37"));

  // The clock moves on before the bill is opened again. A time taken from the opening would show
  // as 04:41 and be stored over 04:37.
  editorClock = QDateTime(day, QTime(4, 41));
  auto reopened = edit(made);
  EXPECT_EQ(reopened->display().invoiceTime, QTime(4, 37));
  reopened->draft().rows[0].qty = QStringLiteral("2");
  reopened->recalculateAll();
  ASSERT_EQ(saveAndSettle(*reopened).status, Status::saved);
  EXPECT_EQ(onlyDocument(InvoiceType::sale).time, QStringLiteral("04:37"));
  EXPECT_EQ(edit(onlyDocument(InvoiceType::sale))->display().invoiceTime, QTime(4, 37));

  // A time the user picks is what is kept.
  auto picked = edit(onlyDocument(InvoiceType::sale));
  picked->setInvoiceTime(QTime(18, 5));
  ASSERT_EQ(saveAndSettle(*picked).status, Status::saved);
  EXPECT_EQ(onlyDocument(InvoiceType::sale).time, QStringLiteral("18:05"));

  // Documents stored before the time was kept: a date stored as a moment shows its time; a
  // plain day has none to show and opens at the time of opening.
  struct Older {
    const char* date;
    QTime shown;
  };
  // The clock still stands at 04:41, which is therefore what the plain day has to show.
  for (const Older& older : {Older{"2026-03-10T09:15:00", QTime(9, 15)}, Older{"2026-03-10", QTime(4, 41)}}) {
    SCOPED_TRACE(older.date);
    Invoice stored = onlyDocument(InvoiceType::sale);
    stored.date = QString::fromLatin1(older.date);
    // With its own time cleared, only the date text can supply one. The changed copy goes to
    // edit() without being stored first.
    stored.time.reset();
    EXPECT_EQ(edit(stored)->display().invoiceTime, older.shown);
  }
}

TEST_F(SaleEditorTest, AnEditedDocumentKeepsItsKindAndACopyTakesTheLabels) {
  // Stored without an editor, so number and amounts are exactly those set here. An edit has to
  // keep EST-005 and not draw a fresh number.
  Invoice estimate;
  estimate.type = InvoiceType::estimate;
  estimate.invoiceNumber = QStringLiteral("EST-005");
  estimate.date = QStringLiteral("2026-11-02");
  estimate.items.push_back(InvoiceItem{});
  estimate.items[0].itemName = QStringLiteral("Pen");
  estimate.items[0].quantity = 1;
  estimate.items[0].unitPrice = 100;
  estimate.items[0].taxRate = 18;
  estimate.items[0].totalAmount = 100;
  estimate.subtotal = estimate.grandTotal = 100;
  estimate.paymentMode = PaymentMode::credit;
  app->createInvoice(estimate);

  // No label is passed, so the kind has to come from the document itself.
  auto editor = edit(onlyDocument(InvoiceType::estimate));
  EXPECT_EQ(editor->documentKind(), InvoiceType::estimate);
  EXPECT_EQ(editor->fullNumber(), "EST-005");
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  EXPECT_EQ(onlyDocument(InvoiceType::estimate).invoiceNumber, "EST-005");
  // The edited estimate must not have turned into a sale or left one beside it.
  EXPECT_TRUE(app->sales().empty());

  Invoice sale = estimate;
  sale.type = InvoiceType::sale;
  sale.invoiceNumber = QStringLiteral("INV-007");
  app->createInvoice(sale);
  const Invoice source = onlyDocument(InvoiceType::sale);
  // The last argument asks for a copy. Its kind follows the label and its number the credit notes'
  // own series, so it becomes CN-001 with an id of its own and takes nothing from INV-007.
  auto credit = edit(source, QStringLiteral("Sale Return"), true);
  ASSERT_EQ(saveAndSettle(*credit).status, Status::saved);
  const Invoice note = onlyDocument(InvoiceType::saleReturn);
  EXPECT_EQ(note.invoiceNumber, "CN-001");
  EXPECT_NE(note.id, source.id);
  // The source has to be as it was: copying must not write back to it.
  const Invoice after = onlyDocument(InvoiceType::sale);
  EXPECT_EQ(after.invoiceNumber, "INV-007");
  EXPECT_DOUBLE_EQ(after.grandTotal, source.grandTotal);
}

TEST_F(SaleEditorTest, ACancelledDocumentCannotBeEditedButItsCopyIsLive) {
  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  app->cancelInvoice(*onlyDocument(InvoiceType::sale).id);
  const Invoice cancelled = onlyDocument(InvoiceType::sale);
  ASSERT_TRUE(cancelled.isCancelled);

  auto reopened = edit(cancelled);
  EXPECT_EQ(reopened->openingNotice().value_or(QString()), "A cancelled document cannot be edited.");
  // The document opens with a notice and its draft still takes changes. It is the save that
  // refuses, so the stored total stays 100 instead of 300.
  reopened->draft().rows[0].qty = QStringLiteral("3");
  reopened->recalculateAll();
  const auto refused = saveAndSettle(*reopened);
  EXPECT_EQ(refused.status, Status::refused);
  EXPECT_EQ(refused.message, "A cancelled document cannot be edited.");
  EXPECT_DOUBLE_EQ(onlyDocument(InvoiceType::sale).grandTotal, 100);

  // Copying does not carry the cancellation over: of the two sales now stored, one is live.
  auto copy = edit(cancelled, QStringLiteral("Sale Invoice"), true);
  ASSERT_EQ(saveAndSettle(*copy).status, Status::saved);
  ASSERT_EQ(app->sales().size(), 2u);
  int live = 0;
  for (const Invoice& doc : app->sales()) live += doc.isCancelled ? 0 : 1;
  EXPECT_EQ(live, 1);
}

TEST_F(SaleEditorTest, AnOnlineOrderFillsTheBillAndReportsItsConversion) {
  // This customer's name differs from the one in the order, and the phone is written with a
  // country code and other spacing. Only a comparison of the phone digits can bring the two
  // together.
  Party online;
  online.name = QStringLiteral("Order Customer");
  online.phone = QStringLiteral("+91 9876543210");
  online.type = PartyType::customer;
  app->addParty(online);
  QVariantMap order{{"id", "42"},
                    {"orderNo", "ORD-9"},
                    {"customerName", "Ravi"},
                    {"customerPhone", "98765 43210"},
                    {"deliveryAddress", "Boring Road, Patna"},
                    {"pincode", 800001},
                    {"deliveryCharge", 40},
                    {"paymentMethod", "ONLINE_UPI"},
                    {"grandTotal", 287.2},
                    {"items", QVariantList{QVariantMap{{"name", "pen"}, {"quantity", 1}, {"price", 100}},
                                           QVariantMap{{"name", "Ink"}, {"quantity", 2}, {"price", 50}, {"taxRate", 5}}}}};
  SaleEditorInputs in;
  in.onlineOrder = order;
  auto editor = open(in);
  // The order gives one address and a separate PIN code. Both addresses of the bill end with that
  // PIN.
  EXPECT_TRUE(editor->draft().billingAddress.endsWith("(PIN: 800001)"));
  EXPECT_TRUE(editor->draft().shippingAddress.endsWith("(PIN: 800001)"));
  EXPECT_EQ(editor->draft().freight, "40.00");
  EXPECT_EQ(editor->draft().paymentType, "UPI / Online");
  ASSERT_TRUE(editor->draft().selectedParty);
  EXPECT_EQ(editor->draft().selectedParty->phone, "+91 9876543210");
  ASSERT_EQ(editor->draft().rows.size(), 2u);
  EXPECT_TRUE(editor->draft().rows[0].item.has_value());  // linked to "Pen" by name
  // The order line names no tax rate, so this one comes from the linked item.
  EXPECT_DOUBLE_EQ(editor->draft().rows[0].taxRate, 18);
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  // One entry, with the order's id and not its orderNo, then the new status and a phone of ten
  // digits.
  EXPECT_EQ(orders.updates, QStringList{"42|CONVERTED_TO_SALE|9876543210"});

  // No order id, or no company phone: no store is told anything.
  order.remove("id");
  order.remove("orderNo");
  in.onlineOrder = order;
  auto anonymous = open(in);
  ASSERT_EQ(saveAndSettle(*anonymous).status, Status::saved);
  order.insert("id", "43");
  // Changed in the database directly, so loadAllData() has to run before the app works with the
  // empty phone. The order has an id again, which leaves the phone as the only reason to report
  // nothing.
  db().execute("UPDATE businesses SET phone = '' WHERE id = 1");
  app->loadAllData();
  in.onlineOrder = order;
  auto phoneless = open(in);
  ASSERT_EQ(saveAndSettle(*phoneless).status, Status::saved);
  // Still the single entry from the first order.
  EXPECT_EQ(orders.updates.size(), 1);
}

TEST_F(SaleEditorTest, ANewSaleHandsItsPdfToWhatsApp) {
  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  choose(*editor, asha);
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  ASSERT_EQ(transport.business.size(), 1u);
  // A PDF file begins with these bytes, so the message carries the document itself and not just a
  // text about it.
  EXPECT_TRUE(transport.business[0].pdfBytes.startsWith("%PDF"));
  EXPECT_EQ(transport.business[0].pdfFileName, "INV-001.pdf");
  EXPECT_EQ(transport.business[0].phone, asha.phone);
  EXPECT_EQ(ratings, 1);
  ASSERT_EQ(history().size(), 1);
  EXPECT_TRUE(history()[0].toObject()["isSent"].toBool());
  EXPECT_EQ(history()[0].toObject()["invoiceNumber"].toString(), "INV-001");

  auto slashed = openLabel(QStringLiteral("Sale Invoice"));
  choose(*slashed, asha);
  // Slashes would split a file name into folders, so they are replaced: INV/24-25/007 is sent as
  // INV_24-25_007.pdf.
  slashed->draft().numberPrefix = QStringLiteral("INV/24-25/");
  slashed->draft().number = QStringLiteral("007");
  setRow(*slashed, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  ASSERT_EQ(saveAndSettle(*slashed).status, Status::saved);
  ASSERT_EQ(transport.business.size(), 2u);
  EXPECT_EQ(transport.business[1].pdfFileName, "INV_24-25_007.pdf");

  // An edit sends the bill again while update messages are on, and starts no rating.
  auto reopened = edit(app->sales().front());
  ASSERT_EQ(saveAndSettle(*reopened).status, Status::saved);
  EXPECT_EQ(transport.business.size(), 3u);
  EXPECT_EQ(ratings, 2);
}

TEST_F(SaleEditorTest, EachKindSendsItsOwnNoticeOrNone) {
  struct Case {
    const char* label;
    const char* documentType;  // empty: nothing is sent
  };
  const Case cases[] = {{"Estimate / Quotation", "Estimate"},
                        {"Sale Return / Credit Note", "Credit Note"},
                        {"Delivery Challan", ""},
                        {"Proforma Invoice", ""}};
  for (const Case& c : cases) {
    // The transport keeps collecting through the whole test, so it is emptied for the count to
    // belong to one kind.
    transport.business.clear();
    auto editor = openLabel(QString::fromUtf8(c.label));
    choose(*editor, asha);
    setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
    ASSERT_EQ(saveAndSettle(*editor).status, Status::saved) << c.label;
    // The first character of an empty string is its terminating zero, so this is the case without
    // a notice.
    if (!*c.documentType) {
      EXPECT_TRUE(transport.business.empty()) << c.label;
      continue;
    }
    ASSERT_EQ(transport.business.size(), 1u) << c.label;
    EXPECT_EQ(transport.business[0].documentType, c.documentType);
    // These notices are text only, unlike a sale, which brings its PDF along.
    EXPECT_TRUE(transport.business[0].pdfBytes.isEmpty()) << c.label;
    EXPECT_TRUE(transport.business[0].text.startsWith("Hi Asha,\n")) << c.label;
  }
}

// An edit sends the notice again while "Send Transaction Update Message" is on, and not once it
// is off; a new document sends it either way.
TEST_F(SaleEditorTest, AnEditSendsItsNoticeAgainOnlyWhileUpdateMessagesAreOn) {
  for (const char* updates : {"true", "false"}) {
    SCOPED_TRACE(updates);
    app->updateSetting(QStringLiteral("msg_send_update"), QString::fromLatin1(updates));
    transport.business.clear();
    auto editor = openLabel(QStringLiteral("Estimate / Quotation"));
    choose(*editor, asha);
    setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
    ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
    ASSERT_EQ(transport.business.size(), 1u);
    Invoice stored;
    // By the second round the first round's estimate is stored as well, so the highest id is
    // picked. `stored` starts without an id, and an empty optional compares less than any value,
    // so the first document found is taken.
    for (const Invoice& doc : app->invoicesOfKind(InvoiceType::estimate))
      if (doc.id > stored.id) stored = doc;
    auto reopened = edit(stored, QStringLiteral("Estimate / Quotation"));
    reopened->draft().rows[0].qty = QStringLiteral("2");
    reopened->recalculateAll();
    ASSERT_EQ(saveAndSettle(*reopened).status, Status::saved);
    // Not emptied between the two saves: one message for the new document and, with the setting
    // on, a second for the edit. The std::string makes this a comparison of texts and not of
    // pointers.
    EXPECT_EQ(transport.business.size(), std::string(updates) == "true" ? 2u : 1u);
  }
}

TEST_F(SaleEditorTest, TheSwitchesAndThePhoneDecideWhetherAMessageGoesAndIsLogged) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    const char* phone;
    bool succeed;
    int sent;
    int logged;  // -1: nothing logged; 0: logged as not sent; 1: logged as sent
  };
  // One sales switch is on and the other off in the first case, so a single one that is off stops
  // the message. The failing send is the odd one out: it is attempted, so it counts as 1 in
  // `sent`, and the log keeps it as not sent.
  const Case cases[] = {
      {"partner switch off", {{"wa_auto_sales", "true"}, {"msg_trigger_sales", "false"}}, "9876501234", true, 0, -1},
      {"sending to parties off", {{"msg_send_to_party", "false"}}, "9876501234", true, 0, -1},
      {"nine digits", {}, "987650123", true, 0, -1},
      {"failing send", {}, "9876501234", false, 1, 0},
  };
  for (const Case& c : cases) {
    // The rounds share one database. Without this a switch turned off earlier would also silence
    // the later cases, and an old log entry would be counted again.
    db().execute("DELETE FROM app_settings WHERE key IN ('wa_auto_sales', 'msg_trigger_sales', 'msg_send_to_party', "
                 "'whatsapp_msg_history')");
    for (const auto& [key, value] : c.settings) helper.setSetting(key, value);
    db().execute("UPDATE parties SET phone = ? WHERE id = ?", {std::string(c.phone), *asha.id});
    // Settings and phone were written past the app, which has to load them before the editor is
    // opened.
    app->loadAllData();
    transport.business.clear();
    transport.succeed = c.succeed;
    auto editor = openLabel(QStringLiteral("Sale Invoice"));
    // `asha` still holds the phone from before the update, so the customer is looked up again by
    // id to give the editor the phone of this round.
    choose(*editor, *[&] {
      for (const Party& p : app->parties())
        if (p.id == asha.id) return std::optional<Party>(p);
      return std::optional<Party>();
    }());
    setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
    // The bill is stored whatever becomes of its message, even when sending fails.
    ASSERT_EQ(saveAndSettle(*editor).status, Status::saved) << c.name;
    EXPECT_EQ(int(transport.business.size()), c.sent) << c.name;
    const QJsonArray log = history();
    if (c.logged < 0) {
      EXPECT_TRUE(log.isEmpty()) << c.name;
    } else {
      ASSERT_EQ(log.size(), 1) << c.name;
      EXPECT_EQ(log[0].toObject()["isSent"].toBool(), c.logged == 1) << c.name;
    }
  }
}

TEST_F(SaleEditorTest, ATypedPhoneGetsNoAutomaticMessage) {
  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  // Name and phone are typed and no customer is selected. The phone has ten digits, so it is the
  // absence of a registered customer and not the number that keeps the message back.
  editor->draft().partyName = QStringLiteral("Walk-in");
  editor->draft().phone = QStringLiteral("9876501234");
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  EXPECT_TRUE(transport.business.empty());
  EXPECT_TRUE(history().isEmpty());
}

TEST_F(SaleEditorTest, ABillEarnsItsLoyaltyPointsOnce) {
  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  choose(*editor, asha);
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("1062"));
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  EXPECT_DOUBLE_EQ(pointsOf(*asha.id), 10);
  // Three saves in all: the new bill, the same page again, and the reopened document. If each of
  // them earned, the customer would have 30 points by the end.
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  auto reopened = edit(onlyDocument(InvoiceType::sale));
  ASSERT_EQ(saveAndSettle(*reopened).status, Status::saved);
  EXPECT_DOUBLE_EQ(pointsOf(*asha.id), 10);
}

// The bill and its customer's points are one write: when the points cannot be written the bill
// is not stored, the draft stays new, and the next save stores both.
TEST_F(SaleEditorTest, APointsFailureStoresNoBillAndTheNextSaveStoresBoth) {
  // SQLite now refuses any insert into loyalty_transactions with the text 'full', while the bill's
  // own tables still accept theirs. Only a shared transaction can then leave the sales empty. The
  // text is looked for in the message below.
  db().exec("CREATE TRIGGER refuse_points BEFORE INSERT ON loyalty_transactions BEGIN SELECT RAISE(ABORT, 'full'); END");
  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  choose(*editor, asha);
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("1062"));
  const auto first = saveAndSettle(*editor);
  EXPECT_EQ(first.status, Status::refused);
  EXPECT_EQ(first.messageKind, int(MessageKind::Error));
  EXPECT_TRUE(first.message.contains("full")) << first.message.toStdString();
  // An editor that had taken over the id of the undone bill would try to update a document that
  // does not exist on the next save.
  EXPECT_FALSE(editor->isEditingStored());
  EXPECT_TRUE(app->sales().empty());
  db().exec("DROP TRIGGER refuse_points");
  const auto second = saveAndSettle(*editor);
  EXPECT_EQ(second.status, Status::saved);
  EXPECT_FALSE(second.updated);
  const Invoice& stored = onlyDocument(InvoiceType::sale);
  // The repeated save leaves one points entry for the bill, and nothing remains of the failed
  // attempt.
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM loyalty_transactions WHERE invoiceId = ?", {*stored.id})["n"], 1);
}

TEST_F(SaleEditorTest, BlockingSettingsAndRightsStoreNothing) {
  struct Case {
    const char* name;
    // Null for the rule that applies without a switch. The refusal then comes as
    // MessageKind::Error, while one caused by a setting comes as Blocking.
    const char* setting;
    const char* rowName;
    const char* qty;
    const char* message;
  };
  // 11 against a stock of 10 is the smallest quantity that goes below zero. " Eraser " appears in
  // its message without the blanks around it.
  const Case cases[] = {
      {"no named row", nullptr, "  ", "1", "Please add at least one item with a name."},
      {"stock", "stop_sale_negative_stock", "Pen", "11",
       "Sale blocked: \"Pen\" has only 10 in stock (required: 11). \"Stop Sale on Negative Stock\" is active."},
      {"new item", "block_new_items_txn", " Eraser ", "1",
       "Sale blocked: \"Eraser\" is not in Items master. \"Block New Items from Txn Form\" is active."},
      {"party", "block_new_parties_txn", "Pen", "1",
       "Sale blocked: Please select a registered party. \"Block New Parties from Txn Form\" is active."},
  };
  for (const Case& c : cases) {
    // In LIKE the underscore matches any one character, so '%_txn' takes in both block_new
    // switches. Each case then runs with its own switch alone.
    db().execute("DELETE FROM app_settings WHERE key LIKE '%_txn' OR key = 'stop_sale_negative_stock'");
    if (c.setting) helper.setSetting(c.setting, "true");
    app->loadAllData();
    auto editor = openLabel(QStringLiteral("Sale Invoice"));
    setRow(*editor, 0, QString::fromUtf8(c.rowName), QString::fromUtf8(c.qty), QStringLiteral("100"));
    const auto outcome = saveAndSettle(*editor);
    EXPECT_EQ(outcome.status, Status::refused) << c.name;
    EXPECT_EQ(outcome.message, QString::fromUtf8(c.message)) << c.name;
    EXPECT_EQ(outcome.messageKind, int(c.setting ? MessageKind::Blocking : MessageKind::Error)) << c.name;
    EXPECT_TRUE(app->sales().empty()) << c.name;
  }

  SyncUser staff;
  staff.id = 7;
  staff.name = QStringLiteral("Ravi");
  staff.phone = QStringLiteral("9811122233");
  staff.role = QStringLiteral("Salesman");
  // Viewing is the one right granted, so making a new sale has to be refused.
  staff.permissions = PermissionMap{{"Sale", ActionPermissions{{"view", true}}}};
  // The switch of the last case is cleared first, so the refusal below can only come from the
  // user's rights.
  db().execute("DELETE FROM app_settings WHERE key LIKE '%_txn' OR key = 'stop_sale_negative_stock'");
  app->loadAllData();
  // The inserted row's id replaces the 7 set above before the user becomes the current one.
  staff.id = helper.insertSyncUser(staff);  // signed-in team users are rows of this PC
  app->setCurrentUser(staff);
  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  const auto denied = saveAndSettle(*editor);
  EXPECT_EQ(denied.status, Status::refused);
  EXPECT_EQ(denied.deniedAction, "Create Sale Invoice");
  EXPECT_TRUE(denied.message.contains("Access Denied"));
  EXPECT_TRUE(app->sales().empty());
}

TEST_F(SaleEditorTest, StartNewLeavesAnEmptyRowAndANewDocument) {
  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  choose(*editor, asha);
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  editor->draft().freight = QStringLiteral("20");
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  editor->resetNewInvoice();
  EXPECT_EQ(editor->draft().rows.size(), 1u);
  EXPECT_FALSE(editor->draft().rows[0].isNamed());
  EXPECT_FALSE(editor->draft().selectedParty);
  EXPECT_TRUE(editor->draft().freight.isEmpty());
  // 001 now belongs to the stored bill, so the emptied form offers the next number.
  EXPECT_EQ(editor->draft().number, "002");
  // Otherwise the save below would overwrite the first bill, and one sale would be stored instead
  // of two.
  EXPECT_FALSE(editor->isEditingStored());
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  EXPECT_EQ(app->sales().size(), 2u);
}

// The payment terms and due date, the order, the reference, the freight's SAC code and the
// godown are stored with the bill, shown again when it is opened, and carried to a copy.
TEST_F(SaleEditorTest, WhatTheEditorKeepsBesideTheBillIsStoredReadBackAndCopied) {
  // A second godown, so that choosing one can be told apart from keeping the default.
  Godown store;
  store.name = QStringLiteral("Back Store");
  app->addGodown(store);
  editorClock = QDateTime(QDate(2025, 1, 20), QTime(10, 0));
  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  EXPECT_EQ(editor->draft().paymentTerms, "Due on Receipt");
  // "Due on Receipt" makes the bill due on its own date.
  EXPECT_EQ(editor->draft().dueDate, QDate(2025, 1, 20));
  EXPECT_EQ(editor->godownChoices(), (QStringList{"Main Godown", "Back Store"}));
  EXPECT_EQ(editor->draft().godown, "Main Godown");  // the company's default godown
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  editor->choosePaymentTerms(QStringLiteral("Net 30"));
  // The blanks at the ends are gone once the bill is stored: the table below expects "PO-44".
  editor->draft().poNumber = QStringLiteral(" PO-44 ");
  editor->setPoDate(QDate(2025, 1, 18));
  editor->draft().referenceNo = QStringLiteral("UTR 7781");
  editor->setFreightSac(QStringLiteral("996511"));
  editor->setGodown(QStringLiteral("Back Store"));
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);

  const Invoice sale = onlyDocument(InvoiceType::sale);
  // Pointers to members let a single loop check all seven fields, here and again after the second
  // save.
  const std::pair<OptionalText Invoice::*, const char*> kept[] = {
      {&Invoice::paymentTerms, "Net 30"}, {&Invoice::dueDate, "2025-02-19"},   {&Invoice::poNumber, "PO-44"},
      {&Invoice::poDate, "2025-01-18"},   {&Invoice::referenceNo, "UTR 7781"}, {&Invoice::freightSac, "996511"},
      {&Invoice::godown, "Back Store"}};
  for (const auto& [field, value] : kept) EXPECT_EQ(sale.*field, QString::fromLatin1(value)) << value;
  // The due day itself is still in time, and the bill is overdue from the day after.
  EXPECT_EQ(documentStatus(sale, QDate(2025, 2, 19)), DocumentStatus::unpaid);
  EXPECT_EQ(documentStatus(sale, QDate(2025, 2, 20)), DocumentStatus::overdue);

  // Opened again, it shows them, has nothing to save, and a save keeps them.
  auto reopened = edit(sale);
  EXPECT_FALSE(reopened->isModified());
  EXPECT_EQ(reopened->draft().paymentTerms, "Net 30");
  EXPECT_EQ(reopened->draft().dueDate, QDate(2025, 2, 19));
  EXPECT_EQ(reopened->draft().poDate, QDate(2025, 1, 18));
  EXPECT_EQ(reopened->freightSac(), "996511");
  EXPECT_EQ(reopened->draft().godown, "Back Store");
  ASSERT_EQ(saveAndSettle(*reopened).status, Status::saved);
  for (const auto& [field, value] : kept) EXPECT_EQ(onlyDocument(InvoiceType::sale).*field, QString::fromLatin1(value));

  // A copy made a week later keeps the terms and falls due 30 days after its own date.
  editorClock = QDateTime(QDate(2025, 1, 27), QTime(9, 0));
  auto copy = edit(sale, QStringLiteral("Sale Invoice"), true);
  // The copy counts its 30 days from its own date: from the 27th they run past the end of January
  // to the 26th. The source stays due on the 19th.
  EXPECT_EQ(copy->draft().dueDate, QDate(2025, 2, 26));
  ASSERT_EQ(saveAndSettle(*copy).status, Status::saved);
  const auto& sales = app->sales();
  ASSERT_EQ(sales.size(), 2u);
  // Picked by number, so the test does not depend on the order in which sales() lists them.
  const Invoice& second = sales.front().invoiceNumber == "INV-002" ? sales.front() : sales.back();
  EXPECT_EQ(second.invoiceNumber, "INV-002");
  EXPECT_EQ(second.dueDate, "2025-02-26");
  // dueDate is not in this list, as the one kept field in which the copy differs from its source.
  for (const auto& field : {&Invoice::paymentTerms, &Invoice::poNumber, &Invoice::poDate, &Invoice::referenceNo,
                            &Invoice::freightSac, &Invoice::godown})
    EXPECT_EQ(second.*field, sale.*field);
}

// A document stored before due dates were kept has none: it is never late, an edit keeps it
// without, and only a term or a date chosen gives it one.
TEST_F(SaleEditorTest, ADocumentStoredWithoutADueDateStaysWithoutUntilOneIsChosen) {
  // Neither paymentTerms nor dueDate is set. 40 of the 100 are paid, which leaves 60 owed and
  // makes the status partial.
  Invoice older;
  older.type = InvoiceType::sale;
  older.invoiceNumber = QStringLiteral("INV-050");
  older.date = QStringLiteral("2024-03-01");
  older.partyId = asha.id;
  older.partyName = asha.name;
  older.items.push_back(InvoiceItem{});
  older.items[0].itemName = QStringLiteral("Pen");
  older.items[0].quantity = 1;
  older.items[0].unitPrice = 100;
  older.items[0].taxRate = 18;
  older.items[0].totalAmount = 100;
  older.subtotal = older.grandTotal = 100;
  older.paidAmount = 40;
  older.balanceDue = 60;
  older.paymentMode = PaymentMode::credit;
  app->createInvoice(older);
  // However old the document is, without a due date an open balance does not make it overdue.
  EXPECT_EQ(documentStatus(onlyDocument(InvoiceType::sale)), DocumentStatus::partial);

  auto editor = edit(onlyDocument(InvoiceType::sale));
  EXPECT_EQ(editor->draft().paymentTerms, "");
  EXPECT_FALSE(editor->draft().dueDate.has_value());
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  // The save must not fill in "Due on Receipt", as a new bill would have it, or the old document
  // would be late at once.
  EXPECT_FALSE(onlyDocument(InvoiceType::sale).dueDate.has_value());
  EXPECT_FALSE(onlyDocument(InvoiceType::sale).paymentTerms.has_value());
  EXPECT_EQ(documentStatus(onlyDocument(InvoiceType::sale)), DocumentStatus::partial);

  auto termed = edit(onlyDocument(InvoiceType::sale));
  // The 15 days count from the document's own date, the 1st, and not from today, so the bill falls
  // due on the 16th.
  termed->choosePaymentTerms(QStringLiteral("Net 15"));
  ASSERT_EQ(saveAndSettle(*termed).status, Status::saved);
  EXPECT_EQ(onlyDocument(InvoiceType::sale).dueDate, "2024-03-16");
  // A day past that date it is overdue although part of it is paid: overdue takes precedence over
  // partial.
  EXPECT_EQ(documentStatus(onlyDocument(InvoiceType::sale), QDate(2024, 3, 17)), DocumentStatus::overdue);
}

// The photo and the document are stored with the bill, read back on edit, copied with it, and
// deleted with it; a file above the limit is refused.
TEST_F(SaleEditorTest, AttachmentsAreKeptWithTheBillCopiedWithItAndGoWithIt) {
  // The length is given because the bytes contain zeros, and QByteArray would end at the first of
  // them without it: 8 + 4 + 4 = 16.
  const QByteArray photo("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  EXPECT_FALSE(editor->attachPhoto(QStringLiteral("bill.png"), photo));
  EXPECT_FALSE(editor->attachDocument(QStringLiteral("order.pdf"), "%PDF order"));
  // One byte above the limit, the smallest size that is refused.
  EXPECT_EQ(editor->attachDocument(QStringLiteral("huge.pdf"), QByteArray(kMaxAttachmentBytes + 1, 'x')),
            "\"huge.pdf\" is larger than 10 MB and was not attached.");
  // The refused file does not displace the document attached before it.
  EXPECT_EQ(editor->attachedDocument()->fileName, "order.pdf");
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  const qint64 id = *onlyDocument(InvoiceType::sale).id;
  // The calls that go on to compare content pass true here, while those that look only at names or
  // the count leave it out.
  auto files = app->documentAttachments(id, true);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].kind, "photo");
  EXPECT_EQ(files[0].content, photo);
  EXPECT_EQ(files[1].fileName, "order.pdf");

  // A second save from the same page keeps each file once.
  editor->draft().rows[0].qty = QStringLiteral("2");
  editor->recalculateAll();
  ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
  EXPECT_EQ(app->documentAttachments(id).size(), 2u);

  // Opened again, both are there; removing the document and saving leaves the photo.
  auto reopened = edit(onlyDocument(InvoiceType::sale));
  ASSERT_TRUE(reopened->hasPhoto());
  EXPECT_EQ(reopened->photo()->content, photo);
  EXPECT_FALSE(reopened->isModified());
  // Removing marks the page as modified, and the stored file goes with the save that follows.
  reopened->removeDocument();
  EXPECT_TRUE(reopened->isModified());
  ASSERT_EQ(saveAndSettle(*reopened).status, Status::saved);
  files = app->documentAttachments(id);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].fileName, "bill.png");

  // A copy takes a copy of the photo of its own, which outlives the original.
  auto copy = edit(onlyDocument(InvoiceType::sale), QStringLiteral("Sale Invoice"), true);
  EXPECT_TRUE(copy->hasPhoto());
  const auto copied = saveAndSettle(*copy);
  ASSERT_EQ(copied.status, Status::saved);
  // The id comes from the save's own outcome, because two sales are stored from here on and
  // onlyDocument() no longer fits.
  const qint64 copyId = *copied.document->id;
  // Deleting the original takes its files along. The copy must still have its photo, content
  // included, so the two cannot share one stored file.
  app->deleteInvoice(id);
  EXPECT_TRUE(app->documentAttachments(id).empty());
  files = app->documentAttachments(copyId, true);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].content, photo);
  EXPECT_NE(files[0].id, std::optional<qint64>());
}

}  // namespace
}  // namespace zelk::test
