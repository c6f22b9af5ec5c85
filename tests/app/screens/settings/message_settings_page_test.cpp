/*
 * Checks the transaction message page and the text it previews. messagePreview() is tested first
 * without a window, as it turns a kind and a balance flag into lines of text. The page tests then
 * open the TRANSACTION MESSAGE category at a wide or a narrow size and follow clicks into
 * store.settings. Several controls write a second key beginning with wa_ next to their own, so
 * those tests check both keys of the pair.
 */
#include "settings_screen_fixture.h"
#include "support/qt_printers.h"

#include "screens/settings/message_preview.h"
#include "screens/settings/message_settings_page.h"
#include "widgets/checkbox_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace zelk::test {
namespace {

// A preview has two sides: outline lines, which mostly hold {placeholders}, and sample lines with
// example values. The table fixes both sides for each kind, so a changed wording has to be changed
// here too.
TEST(MessagePreview, EachKindHasItsLinesAndOnlySomeABalance) {
  struct Case {
    const char* kind;
    const char* firstHeading;
    const char* document;
    const char* amount;
    const char* balance;  // with balances on; nullptr: none
    const char* sampleAmount;
    const char* sampleBalance;
  };
  // The balance slot isn't always a balance: Estimate and Proforma Invoice use it for "Valid
  // Till", and Delivery Challan and Cancelled Invoice leave it empty even with balances on.
  // Purchase is the one row with the same plain figures on both sides.
  const Case cases[] = {
      {"Sales", "Thanks for your purchase with us!!", "Sale Invoice:", "Invoice Amount: {Invoice_Amount}",
       "Balance: {Balance_Due}", "Invoice Amount: ₹ [Total Amount]", "Balance: ₹ [Balance Due]"},
      {"Purchase", "We have made a purchase with you.", "Purchase Invoice:", "Amount: 792", "Balance: 492",
       "Amount: 792", "Balance: 492"},
      {"Sales Return", "Your sales return has been processed.", "Credit Note No: {Credit_Note_No}",
       "Return Amount: {Return_Amount}", "Updated Balance: {Balance_Due}", "Return Amount: ₹ 450.00",
       "Balance: ₹ [Balance Due]"},
      {"Purchase Return", "We have returned items against purchase.", "Debit Note No: {Debit_Note_No}",
       "Return Amount: {Return_Amount}", "Updated Balance: {Balance_Due}", "Return Amount: ₹ 450.00",
       "Balance: ₹ [Balance Due]"},
      {"Payment In", "Dear customer, we have received your payment with thanks.", "Receipt No: {Receipt_No}",
       "Received Amount: {Received_Amount}", "Remaining Balance: {Balance_Due}", "Received Amount: ₹ 5,000.00",
       "Remaining Balance: ₹ 2,500.00"},
      {"Payment Out", "We have made payment to you with thanks.", "Payment Receipt: {Payment_No}",
       "Paid Amount: {Paid_Amount}", "Remaining Balance: {Balance_Due}", "Paid Amount: ₹ 3,200.00",
       "Remaining Balance: ₹ 1,800.00"},
      {"Sale Order", "Thanks for your order with us!!", "Sale Order No: {Order_No}", "Order Amount: {Order_Amount}",
       "Balance: {Balance_Due}", "Order Amount: ₹ 12,400.00", "Balance: ₹ [Balance Due]"},
      {"Purchase Order", "Please find our purchase order details:", "PO Number: {PO_No}",
       "Order Amount: {Order_Amount}", "Balance: {Balance_Due}", "Order Amount: ₹ 12,400.00",
       "Balance: ₹ [Balance Due]"},
      {"Estimate", "Dear customer, please find your quotation / estimate details:", "Estimate No: {Estimate_No}",
       "Estimate Amount: {Estimate_Amount}", "Valid Till: {Expiry_Date}", "Estimate Amount: ₹ 8,500.00",
       "Valid Till: 30 Days"},
      {"Proforma Invoice", "Please find Proforma Invoice details for your reference:", "Proforma No: {Proforma_No}",
       "Estimate Amount: {Estimate_Amount}", "Valid Till: {Expiry_Date}", "Estimate Amount: ₹ 8,500.00",
       "Valid Till: 30 Days"},
      {"Delivery Challan", "Goods dispatched. Please find Delivery Challan details:", "Challan No: {Challan_No}",
       "Total Quantity: {Total_Qty} Items", nullptr, "Dispatched Qty: 45 Pcs", nullptr},
      {"Cancelled Invoice", "Notice: The following invoice has been cancelled:", "Cancelled Invoice: {Invoice_No}",
       "Void Amount: {Invoice_Amount}", nullptr, "Cancelled Amount: ₹ 1,200.00", nullptr},
      // A kind none of the twelve names: the Sales lines.
      {"Job Work", "Thanks for your purchase with us!!", "Sale Invoice:", "Invoice Amount: {Invoice_Amount}",
       "Balance: {Balance_Due}", "Invoice Amount: ₹ [Total Amount]", "Balance: ₹ [Balance Due]"},
  };
  // Collects the kinds in table order for the comparison with messageKinds(). A new kind therefore
  // needs a row at the matching place, while "Job Work" is left out because it isn't a listed
  // kind.
  QStringList kinds;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    if (QString(c.kind) != "Job Work") kinds << c.kind;
    const MessagePreview on = messagePreview(c.kind, true);
    // value(0) gives an empty text for an empty list, so a missing heading fails the check instead
    // of stopping the program.
    EXPECT_EQ(on.heading.value(0), QString::fromUtf8(c.firstHeading));
    EXPECT_EQ(on.documentLine, QString::fromUtf8(c.document));
    EXPECT_EQ(on.amountLine, QString::fromUtf8(c.amount));
    EXPECT_EQ(on.sampleAmount, QString::fromUtf8(c.sampleAmount));
    // The word "none" stands for an absent line on both sides, which lets one comparison cover the
    // text and its absence.
    EXPECT_EQ(on.balanceLine.value_or("none"), c.balance ? QString::fromUtf8(c.balance) : QString("none"));
    EXPECT_EQ(on.sampleBalance.value_or("none"),
              c.sampleBalance ? QString::fromUtf8(c.sampleBalance) : QString("none"));
    // Tests whether the optionals are set, not what they hold, so an empty line would fail as
    // well. The validity lines of Estimate and Proforma Invoice have to go too.
    const MessagePreview off = messagePreview(c.kind, false);
    EXPECT_FALSE(off.balanceLine || off.sampleBalance) << "no balance while the switch is off";
  }
  EXPECT_EQ(messageKinds(), kinds);
  // The table compares the first heading only; these two checks add that Sales has a second one
  // and Estimate doesn't.
  EXPECT_EQ(messagePreview("Sales", true).heading,
            QStringList({"Thanks for your purchase with us!!", "Purchase Details:"}));
  EXPECT_EQ(messagePreview("Estimate", true).heading.size(), 1);
}

class MessageSettingsPageTest : public SettingsScreenTest {
 protected:
  // The base set-up runs first; the company is then put in the store before a test opens the page,
  // because its phone number fills the notification field while no number is stored.
  void SetUp() override {
    SettingsScreenTest::SetUp();
    store.companies = {company(1, QStringLiteral("Shree Traders"), QStringLiteral("9876543210"))};
  }
  MessageSettingsPage* page() const { return qobject_cast<MessageSettingsPage*>(screen->categoryPage()); }
  // Reads the dynamic property "chosen" of the card's button; a property that isn't set reads as
  // false.
  bool chosen(const char* route) const {
    return find<QPushButton>(QStringLiteral("route:") + route)->property("chosen").toBool();
  }
  // Turns a hidden label into "(hidden)", so a test can't pass on text that is still in the label
  // but no longer shown.
  QString line(const char* name) const {
    auto* label = find<QLabel>(QString::fromLatin1(name));
    return label->isVisible() ? label->text() : QStringLiteral("(hidden)");
  }
};

TEST_F(MessageSettingsPageTest, ScreenshotsShowSettingsBesideOrAboveThePreview) {
  for (int width : {1366, 600}) {
    open({width, 1100}, QStringLiteral("TRANSACTION MESSAGE"));
    ASSERT_NE(page(), nullptr);
    // The two widths lie on either side of 900, where the page changes between its desktop and its
    // narrow layout.
    EXPECT_EQ(page()->isDesktop(), width >= 900);
    QWidget* settings = find<QWidget>(QStringLiteral("message:settings"));
    QWidget* preview = find<QWidget>(QStringLiteral("message:preview"));
    if (width >= 900) {
      // Subtracting 1 gives the last pixel of the settings part. With x 0 and width 500 that is
      // 499, so a preview starting at 500 passes and an overlapping one at 499 fails.
      EXPECT_GT(preview->x(), settings->x() + settings->width() - 1) << "side by side";
    } else {
      EXPECT_GT(preview->y(), settings->y() + settings->height() - 1) << "one below the other";
    }
    // The comparison works both ways: the chip must exist at 600 and must not exist at all, hidden
    // or not, at 1366.
    EXPECT_EQ(find<QWidget>(QStringLiteral("trigger:msg_trigger_sales")) != nullptr, width < 900)
        << "chips only in the narrow layout";
    EXPECT_EQ(line("outline:document"), "Sale Invoice:");
    // The recipients two to a line on the desktop: the update switch beside "Send Message to Party".
    auto* toParty = find<QWidget>(QStringLiteral("setting:msg_send_to_party"));
    auto* updates = find<CheckboxRow>(QStringLiteral("setting:msg_send_update"));
    ASSERT_NE(updates, nullptr);
    EXPECT_EQ(updates->label(), "Send Transaction Update Message");
    EXPECT_TRUE(updates->toolTip().startsWith("When a saved bill, estimate, note or payment is edited"));
    // Both positions are mapped to the window because y() counts from a widget's own parent, and
    // the two rows need not share one.
    EXPECT_EQ(updates->mapTo(window.get(), QPoint()).y() == toParty->mapTo(window.get(), QPoint()).y(), width >= 900);
    screenshot(window.get(), QStringLiteral("message_%1").arg(width));
  }
}

TEST_F(MessageSettingsPageTest, EachRouteCardStoresItsPairOfValues) {
  // An unknown type, so that neither card starts out chosen and the first click has something to
  // change.
  store.settings.insert("message_type", "X");
  open({1366, 1000}, QStringLiteral("TRANSACTION MESSAGE"));
  EXPECT_FALSE(chosen("ZelkBooks"));
  EXPECT_FALSE(chosen("WhatsApp")) << "a stored type of neither card selects none";
  // For each card, the message_type and the wa_send_via_mode it stores; the WhatsApp card is the
  // one where the two texts differ. The repeated last row clicks a card that is already chosen,
  // which must keep it chosen and not switch it off.
  const std::tuple<const char*, const char*, const char*> cases[] = {{"WhatsApp", "WhatsApp", "DizaDivaruz"},
                                                                     {"ZelkBooks", "ZelkBooks", "ZelkBooks"},
                                                                     {"ZelkBooks", "ZelkBooks", "ZelkBooks"}};
  for (const auto& [card, type, mode] : cases) {
    find<QPushButton>(QStringLiteral("route:") + card)->click();
    EXPECT_EQ(store.settings.value("message_type"), type);
    EXPECT_EQ(store.settings.value("wa_send_via_mode"), mode);
    EXPECT_TRUE(chosen(card));
  }
  EXPECT_FALSE(chosen("WhatsApp"));
}

TEST_F(MessageSettingsPageTest, TriggersWriteTheirKeyAndTheSendersPartner) {
  struct Case {
    bool desktop;
    const char* key;
    bool before;
    const char* partner;  // nullptr: none
  };
  // "before" is the trigger's value with nothing stored, and one click must store the opposite.
  // Payment in and purchase have a partner key, the two others have none, and each layout gets one
  // of both sorts.
  const Case cases[] = {
      {true, "msg_trigger_payment_in", true, "wa_auto_payment_in"},
      {true, "msg_trigger_sale_order", false, nullptr},
      {false, "msg_trigger_purchase", true, "wa_auto_purchase"},
      {false, "msg_trigger_delivery_challan", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Every row starts from an empty store and a new state; otherwise the keys written by the row
    // before would count as present.
    store.settings.clear();
    state.reset();
    open({c.desktop ? 1366 : 600, 1000}, QStringLiteral("TRANSACTION MESSAGE"));
    const QString key = QString::fromLatin1(c.key);
    // Taken after open() and before the click, so that keys present once the page is open are not
    // counted as written by it.
    const auto keysBefore = store.settings.keys();
    // The same trigger is a checkbox row on the desktop and a chip in the narrow layout, so the
    // click goes to whichever one exists.
    if (c.desktop)
      find<CheckboxRow>(QStringLiteral("setting:") + key)->box()->click();
    else
      find<QPushButton>(QStringLiteral("trigger:") + key)->click();
    const QString text = c.before ? "false" : "true";
    EXPECT_EQ(store.settings.value(key), text);
    if (c.partner) {
      EXPECT_EQ(store.settings.value(c.partner), text);
    }
    QStringList added = store.settings.keys();
    for (const QString& k : keysBefore) added.removeAll(k);
    // Counts what the click added: the trigger's own key, plus its partner if it has one. For
    // payment in that makes msg_trigger_payment_in and wa_auto_payment_in; a third key would fail.
    EXPECT_EQ(added.size(), c.partner ? 2 : 1) << added.join(",").toStdString();
    if (!c.desktop) {
      EXPECT_EQ(find<QPushButton>(QStringLiteral("trigger:") + key)->property("selected").toBool(), !c.before);
    }
  }
}

TEST_F(MessageSettingsPageTest, SaveStoresTheNumberThenTheCopySwitch) {
  open({1366, 1000}, QStringLiteral("TRANSACTION MESSAGE"));
  auto* field = find<QLineEdit>(QStringLiteral("selfPhone"));
  EXPECT_EQ(field->text(), "9876543210") << "the company's phone while none is stored";
  // Saving without typing stores the company's number under both keys, so from then on it is a
  // stored number and no longer a fallback.
  find<QPushButton>(QStringLiteral("selfPhoneSave"))->click();
  EXPECT_EQ(store.settings.value("msg_self_phone"), "9876543210");
  EXPECT_EQ(store.settings.value("wa_self_phone"), "9876543210");
  // The save also writes the copy switch's current value to its partner key. It is compared with
  // the session's flag, so the test doesn't depend on that switch's default.
  EXPECT_EQ(store.settings.value("wa_copy_to_self"),
            screen->session().flag("msg_send_copy_to_self") ? "true" : "false");
  EXPECT_EQ(message().first, "✓ Notification phone number updated to 9876543210!");

  auto* copy = find<CheckboxRow>(QStringLiteral("setting:msg_send_copy_to_self"));
  // Read at run time for the same reason: the checks below expect the opposite of this value,
  // whichever it is.
  const bool before = copy->value();
  copy->box()->click();
  EXPECT_EQ(copy->value(), !before);
  EXPECT_EQ(store.settings.value("msg_send_copy_to_self"), before ? "false" : "true");
  EXPECT_EQ(store.settings.value("wa_copy_to_self"), before ? "false" : "true");

  field->setText(" 91234 56789 ");
  find<QPushButton>(QStringLiteral("selfPhoneSave"))->click();
  EXPECT_EQ(store.settings.value("msg_self_phone"), " 91234 56789 ") << "kept as typed";
  EXPECT_EQ(store.settings.value("wa_self_phone"), " 91234 56789 ");
  // The second save keeps the value set by the click above. If it wrote the older one, the partner
  // key would no longer agree with msg_send_copy_to_self.
  EXPECT_EQ(store.settings.value("wa_copy_to_self"), before ? "false" : "true");

  // Opened again, the stored number wins over the company's phone.
  open({1366, 1000}, QStringLiteral("TRANSACTION MESSAGE"));
  EXPECT_EQ(find<QLineEdit>(QStringLiteral("selfPhone"))->text(), " 91234 56789 ");
}

TEST_F(MessageSettingsPageTest, ThePreviewFollowsTheKindAndTheBalanceSwitchWithoutStoring) {
  open({1366, 1000}, QStringLiteral("TRANSACTION MESSAGE"));
  auto* kinds = find<QComboBox>(QStringLiteral("previewKind"));
  // A copy of the settings as they are with the page open, for comparison once the kinds have been
  // changed.
  const auto before = store.settings;
  // The signal is called directly, as if the user had picked the entry; setting the index from
  // code wouldn't emit it.
  kinds->activated(kinds->findText("Purchase"));
  EXPECT_EQ(page()->previewKind(), "Purchase");
  EXPECT_EQ(line("outline:amount"), "Amount: 792");
  EXPECT_EQ(line("outline:balance"), "Balance: 492");
  EXPECT_EQ(line("sample:amount"), "Amount: 792");
  EXPECT_EQ(line("sample:balance"), "Balance: 492");
  kinds->activated(kinds->findText("Estimate"));
  EXPECT_EQ(line("outline:balance"), "Valid Till: {Expiry_Date}");
  EXPECT_EQ(line("sample:balance"), "Valid Till: 30 Days");
  EXPECT_EQ(store.settings, before) << "choosing a kind writes no key";

  // The switch starts out on, as this click stores "false". Estimate is still the chosen kind, so
  // the line that disappears from both sides is its "Valid Till".
  find<CheckboxRow>(QStringLiteral("setting:msg_party_balance"))->box()->click();
  EXPECT_EQ(store.settings.value("msg_party_balance"), "false");
  EXPECT_EQ(line("outline:balance"), "(hidden)");
  EXPECT_EQ(line("sample:balance"), "(hidden)");
  // The heading still belongs to Estimate, so switching the balance off redraws the lines without
  // going back to another kind.
  EXPECT_EQ(line("sample:heading"), "Dear customer, please find your quotation / estimate details:");
}

TEST_F(MessageSettingsPageTest, TheGatewayNoticeSaysWhetherTheCloudApiIsSetUp) {
  open({1366, 1000}, QStringLiteral("TRANSACTION MESSAGE"));
  EXPECT_EQ(find<QLabel>(QStringLiteral("gatewayStatus"))->text(),
            "WhatsApp Cloud API not set up: no message goes out automatically.");
  EXPECT_EQ(find<QLabel>(QStringLiteral("gatewayDetail"))->text(), "Phone number ID: not set · Access token: not set");
  // Goes through every label of the window, not just the gateway's, since such a text could turn
  // up in any part of the screen.
  for (QLabel* label : window->findChildren<QLabel*>()) {
    EXPECT_FALSE(label->text().contains("Last synced")) << "no sync time is made up";
    EXPECT_FALSE(label->text().contains("Unlimited")) << label->text().toStdString();
  }

  // Stores the phone number ID, the access token and the base address together; the page is then
  // opened again before the notice is read.
  state->updateSettings({{"whatsapp_phone_id", "1234567"},
                         {"whatsapp_access_token", "secret"},
                         {"whatsapp_api_base_url", "https://graph.example.com"}});
  open({1366, 1000}, QStringLiteral("TRANSACTION MESSAGE"));
  EXPECT_EQ(find<QLabel>(QStringLiteral("gatewayStatus"))->text(),
            "WhatsApp Cloud API set up: automatic messages go out through it.");
  // The detail line reports whether each value is set and doesn't show the values; the exact
  // comparison would fail if the ID or the token appeared in it.
  EXPECT_EQ(find<QLabel>(QStringLiteral("gatewayDetail"))->text(), "Phone number ID: set · Access token: set");
}

}  // namespace
}  // namespace zelk::test
