#include "core/billing/notes_tags.h"

#include "core/database/posting_rules.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace billing;

TEST(BankTag, TheLastTagWinsOverABareMention) {
  const std::pair<std::optional<QString>, const char*> cases[] = {
      {QStringLiteral("Customer says: Bank: ICICI\n[Bank: HDFC]"), "HDFC"},
      {QStringLiteral("[Bank: SBI]\nBank: ICICI later"), "SBI"},
      {QStringLiteral("[Bank: SBI]\n[Bank:  HDFC Current ]"), "HDFC Current"},
      {QStringLiteral("Advance | Bank: HDFC Current | Ref: 42"), "HDFC Current"},
      {QStringLiteral("Bank: HDFC | Settled Invoices: INV-1 (₹10)"), "HDFC"},
      {QStringLiteral("Bank:\n  Axis"), "Axis"},
      {QStringLiteral("Paid in cash"), ""},
      {std::nullopt, ""},
  };
  for (const auto& [notes, bank] : cases) {
    SCOPED_TRACE(notes.value_or("(none)").toStdString());
    EXPECT_EQ(bankTagName(notes), bank);
    EXPECT_EQ(posting::bankTagName(notes), bank);  // posting reads the same bank
  }
}

TEST(SaleNotes, TagsFollowTheTextInOrder) {
  SaleNoteTags tags;
  tags.bank = QStringLiteral("State Bank");
  const QString first = appendSaleTags(" Paid ", tags);
  EXPECT_EQ(first, "Paid\n[Bank: State Bank]");
  EXPECT_EQ(appendSaleTags(first, tags), first);  // no second tag for the same bank
  tags.bank = QStringLiteral("HDFC");
  EXPECT_EQ(appendSaleTags(first, tags), "Paid\n[Bank: State Bank]\n[Bank: HDFC]");
  // A bare mention in the customer's text is no tag.
  EXPECT_EQ(appendSaleTags("Bank: HDFC please", tags), "Bank: HDFC please\n[Bank: HDFC]");

  SaleNoteTags all;
  all.bank = QStringLiteral("SBI");
  all.billDescription = QStringLiteral("Diwali order");
  all.vehicle = QStringLiteral(" BR01 1234 ");
  all.loyaltyDiscountAmount = 10;
  all.redeemedPoints = 20;
  EXPECT_EQ(appendSaleTags("", all),
            "[Bank: SBI]\n[Description: Diwali order]\n[Vehicle: BR01 1234]\n"
            "[Loyalty Discount: ₹10.00 (20 pts redeemed)]");
  EXPECT_EQ(appendSaleTags("", SaleNoteTags{}), "");
}

TEST(ChargeTags, WrittenOnlyWhenNotZeroAndReadBackOut) {
  QString notes = QStringLiteral("Paid\n[Bank: SBI]");
  appendChargeTags(notes, {100, QStringLiteral("GST@12%"), 50, 20});
  EXPECT_EQ(notes, "Paid\n[Bank: SBI]\n[Freight: 100.0, GST@12%]\n[Additional Charge: 50.0]\n[Other Charges: 20.0]");
  ReadCharges read = takeChargeTags(notes);
  EXPECT_EQ(read.notes, "Paid\n[Bank: SBI]");
  EXPECT_EQ(read.charges.freight, 100);
  EXPECT_EQ(read.charges.freightGstOption, "GST@12%");
  EXPECT_EQ(read.charges.additionalCharges, 50);
  EXPECT_EQ(read.charges.otherCharges, 20);

  QString onlyOther;
  appendChargeTags(onlyOther, {0, QStringLiteral("None"), 0, -12.5});
  EXPECT_EQ(onlyOther, "[Other Charges: -12.5]");
  read = takeChargeTags("[Freight: 40.25, None]\n[Other Charges: -12.5]");
  EXPECT_EQ(read.notes, "");
  EXPECT_EQ(read.charges.freight, 40.25);
  EXPECT_EQ(read.charges.freightGstOption, "None");
  EXPECT_EQ(read.charges.otherCharges, -12.5);

  // Text that only looks like a tag stays.
  read = takeChargeTags("[Freight: free, GST@5%]\nThanks");
  EXPECT_EQ(read.notes, "[Freight: free, GST@5%]\nThanks");
  EXPECT_EQ(read.charges.freight, 0);
  EXPECT_EQ(read.charges.freightGstOption, "GST@18%");
}

// A customer's or an online order's text that holds what looks like a charge tag is not a
// charge: the brackets are escaped when the notes are written and the text reads back as typed.
TEST(ChargeTags, UserTextNeverBecomesACharge) {
  const QString typed = QStringLiteral("Please add [Freight: 500, GST@18%] to the next bill\n[Other Charges: 9]");
  QString notes = appendSaleTags(typed, {});
  appendChargeTags(notes, {100, QStringLiteral("GST@5%"), 0, 0});
  const ReadCharges read = takeChargeTags(notes);
  EXPECT_EQ(read.charges.freight, 100);
  EXPECT_EQ(read.charges.freightGstOption, "GST@5%");
  EXPECT_EQ(read.charges.otherCharges, 0);
  EXPECT_EQ(read.notes, typed);

  // Saved again unchanged, the stored notes are the same.
  QString again = appendSaleTags(read.notes, {});
  appendChargeTags(again, read.charges);
  EXPECT_EQ(again, notes);

  // The description and the vehicle are user text too.
  const QString tagged = appendSaleTags("", {.billDescription = QStringLiteral("[Additional Charge: 5]"),
                                             .vehicle = QStringLiteral("[Other Charges: 7]")});
  EXPECT_EQ(takeChargeTags(tagged).charges.additionalCharges, 0);
  EXPECT_EQ(takeChargeTags(tagged).charges.otherCharges, 0);
  const QStringList texts = {"a \\[Freight: 1, x] b", "[Freight:", "plain"};
  for (const QString& text : texts)
    EXPECT_EQ(unescapeChargeBrackets(escapeChargeBrackets(text)), text) << text.toStdString();
}

// Each tag is read back whole and once: a description over several lines, the doubled tags of
// older saves, and user text after the tags.
TEST(Tags, AreTakenOutWholeAndOnce) {
  struct Case {
    const char* what;
    const char* notes;
    const char* head;
    std::optional<QString> value;
    const char* rest;
  };
  const Case cases[] = {
      {"one tag", "Thanks\n[Vehicle: MH12AB1234]", kVehicleTag, "MH12AB1234", "Thanks"},
      {"written twice by older saves", "Thanks\n[Vehicle: MH12AB1234]\n[Vehicle: MH12AB1234]", kVehicleTag,
       "MH12AB1234", "Thanks"},
      {"the last one counts", "[Vehicle: OLD 1]\nThanks\n[Vehicle: NEW 2]", kVehicleTag, "NEW 2", "Thanks"},
      {"a description on two lines", "Thanks\n[Description: Rack 4\nsecond shelf]\n[Vehicle: BR01]",
       kDescriptionTag, "Rack 4\nsecond shelf", "Thanks\n[Vehicle: BR01]"},
      {"an unclosed line before the next tag is text", "[Description: Rack 4\n[Vehicle: BR01]", kDescriptionTag,
       std::nullopt, "[Description: Rack 4\n[Vehicle: BR01]"},
      {"text typed after the tag", "[Vehicle: BR01]\nCall before delivery", kVehicleTag, "BR01",
       "Call before delivery"},
      {"an unclosed tag is text", "[Vehicle: BR01\nmore", kVehicleTag, std::nullopt, "[Vehicle: BR01\nmore"},
      {"a mention is no tag", "Vehicle: BR01", kVehicleTag, std::nullopt, "Vehicle: BR01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString notes = QString::fromUtf8(c.notes);
    EXPECT_EQ(takeTag(notes, QLatin1String(c.head)), c.value);
    EXPECT_EQ(notes, QString::fromUtf8(c.rest));
  }
}

// What a printed or shown document says: no tag in brackets, each field once.
TEST(Tags, ReadableNotesShowNoTagRaw) {
  SaleNoteTags tags;
  tags.bank = QStringLiteral("SBI");
  tags.billDescription = QStringLiteral("Diwali order");
  tags.vehicle = QStringLiteral("MH12AB1234");
  tags.loyaltyDiscountAmount = 10;
  tags.redeemedPoints = 20;
  QString sale = appendSaleTags(QStringLiteral("Thanks"), tags);
  appendChargeTags(sale, {100, QStringLiteral("GST@12%"), 0, 0});
  // An older document saved twice before its tags were read back.
  const QString doubled = QStringLiteral("Thanks\n[Vehicle: MH12AB1234]\n[Vehicle: MH12AB1234]");
  const QString purchase =
      QStringLiteral("Terms\n[ITC: Eligible for ITC - Input]\n[Description: Rack 4]\n[PO No: PO-7]\n[Bank: HDFC]");
  const std::pair<QString, const char*> cases[] = {
      {sale, "Thanks\nDiwali order\nVehicle: MH12AB1234"},
      {doubled, "Thanks\nVehicle: MH12AB1234"},
      {purchase, "Terms\nRack 4\nPO No: PO-7"},
      {QStringLiteral("Plain notes"), "Plain notes"},
      {QString(), ""},
  };
  for (const auto& [notes, shown] : cases) {
    SCOPED_TRACE(notes.toStdString());
    EXPECT_EQ(readableNotes(notes), QString::fromUtf8(shown));
  }
}

}  // namespace
