/*
 * Checks which sample picture a theme name leads to, how it is scaled and what it says. build()
 * turns a kind and its inputs into a tree of nodes and, when given a list, also notes the texts it
 * places; most tests compare that list and draw nothing. They start from the same full company
 * with default choices and change only what a case is about. The last two tests work on the tree
 * itself: they measure it, and one paints it into image files.
 */
#include "core/pdf/pdf_document.h"
#include "screens/settings/invoice_preview_picture.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace zelk {
namespace {

using Kind = InvoicePreviewPicture::Kind;

// The GSTIN begins with 10, the code of Bihar, and so agrees with the state; a case about another
// state has to change both. The bank fields are left unset, and the footer cases depend on that.
Business company() {
  Business b;
  b.name = QStringLiteral("Sharma Traders");
  b.address = QStringLiteral("12 MG Road, Patna");
  b.email = QStringLiteral("sharma@traders.in");
  b.phone = QStringLiteral("9876543210");
  b.gstin = QStringLiteral("10ABCDE1234F1Z5");
  b.state = QStringLiteral("Bihar");
  b.terms = QStringLiteral("Our own terms apply.");
  return b;
}

// The reader answers every settings key with an empty string, so no stored setting plays a part in
// the details and the company is their only other source. Passing std::nullopt gives the inputs of
// a page without a company.
PreviewInputs inputs(std::optional<Business> firm = company()) {
  PreviewInputs in;
  in.company = firm;
  in.details = PrintDetails::resolve([](const QString&) { return QString(); }, firm);
  return in;
}

// Each entry is one whole text as it was placed, and contains() on the list compares whole
// entries. "Total" is therefore not found in "Total Tax", and a joined line has to be given in
// full, down to a space at its end.
QStringList textsFor(Kind kind, const PreviewInputs& in) {
  QStringList texts;
  InvoicePreviewPicture::build(kind, in, &texts);
  return texts;
}

// Makes a real PNG in memory, 40 by 40 in one colour, and returns it as base64, the form in which
// the choices hold the logo and the signature.
QString pngBase64(const QColor& colour) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QString::fromLatin1(bytes.toBase64());
}

TEST(InvoicePreviewPicture, TheExactThemeNameChoosesThePictureAndItsFrame) {
  struct Case {
    const char* theme;
    Kind kind;
    const char* format;
    double reference;
  };
  // Names are compared exactly, case included: "gst theme 4" is not "GST Theme 4" and gets the
  // picture of GST Theme 2, as other names without a picture do. The kind and the frame are
  // decided separately, which the last row shows.
  const Case cases[] = {
      {"GST Theme 4", Kind::gstTheme4, "Format: A4 Portrait", 420},
      {"GST Theme 1", Kind::gstTheme1, "Format: A4 Portrait", 420},
      {"GST Theme 3", Kind::gstTheme3, "Format: A4 Portrait", 420},
      {"Landscape Theme 2", Kind::landscape, "Format: A4 Landscape", 600},
      {"GST Theme 2", Kind::gstTheme2, "Format: A4 Portrait", 420},
      {"Simple Theme", Kind::gstTheme2, "Format: A4 Portrait", 420},
      {"Thermal 3-Inch (80mm)", Kind::gstTheme2, "Format: A4 Portrait", 420},
      {"Thermal Roll", Kind::gstTheme2, "Format: A4 Portrait", 420},
      {"gst theme 4", Kind::gstTheme2, "Format: A4 Portrait", 420},
      // Another landscape name: the landscape frame, but no picture of its own.
      {"GST Theme 2 (Landscape)", Kind::gstTheme2, "Format: A4 Landscape", 600},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InvoicePreviewPicture::kindFor(c.theme), c.kind) << c.theme;
    EXPECT_EQ(InvoicePreviewPicture::formatText(c.theme), c.format) << c.theme;
    EXPECT_EQ(InvoicePreviewPicture::referenceWidth(c.theme), c.reference) << c.theme;
  }
}

TEST(InvoicePreviewPicture, ANarrowRoomScalesTheReferenceWidthDownAndAWideOneNeverUp) {
  struct Case {
    double room;
    const char* theme;
    double scale;
    double laidOut;
  };
  // The scale is the room divided by the reference width, but at most 1, and the layout is never
  // narrower than the reference. A room of 300 for GST Theme 2 is laid out at 420 and drawn at
  // 300/420, about 0.71, so it fills the 300 exactly. A room of 700 keeps scale 1 and is laid out
  // at 700.
  const Case cases[] = {
      {300, "GST Theme 2", 300.0 / 420, 420},
      {420, "GST Theme 2", 1, 420},
      {700, "GST Theme 4", 1, 700},
      {300, "Landscape Theme 2", 300.0 / 600, 600},
      {480, "Landscape Theme 2", 480.0 / 600, 600},
      {900, "Landscape Theme 2", 1, 900},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(InvoicePreviewPicture::scaleFor(c.room, c.theme), c.scale) << c.room << " " << c.theme;
    EXPECT_DOUBLE_EQ(InvoicePreviewPicture::layoutWidth(c.room, c.theme), c.laidOut) << c.room << " " << c.theme;
  }
}

TEST(InvoicePreviewPicture, GstTheme2ObeysItsSwitches) {
  struct Case {
    const char* what;
    std::function<void(PreviewChoices&)> set;
    // Both lists are needed: a switch must take its own text away and leave its neighbours, so a
    // case often names a text that stays, such as "For : Sharma Traders" when the header lines go.
    QStringList present;
    QStringList absent;
  };
  const Case cases[] = {
      {"defaults",
       [](PreviewChoices&) {},
       {"ORIGINAL FOR RECIPIENT", "TAX INVOICE", "Sharma Traders", "12 MG Road, Patna",
        "Ph. no.: 9876543210 Email: sharma@traders.in", "GSTIN : 10ABCDE1234F1Z5  ·  State : Bihar", "2 + 1",
        "Tax type", "Received", "Balance", "You Saved", "Payment Mode: Cash / UPI", "Terms and conditions",
        "Our own terms apply.", "For : Sharma Traders", "Authorized Signatory"},
       {}},
      {"phone on, e-mail off",
       [](PreviewChoices& c) { c.email = false; },
       {"Ph. no.: 9876543210 "},
       {"Ph. no.: 9876543210 Email: sharma@traders.in"}},
      {"phone off, e-mail on", [](PreviewChoices& c) { c.phone = false; }, {"Email: sharma@traders.in"}, {}},
      {"header lines off",
       [](PreviewChoices& c) { c.companyName = c.address = c.phone = c.email = c.gstin = false; },
       {"For : Sharma Traders"},
       {"Sharma Traders", "12 MG Road, Patna", "Email: sharma@traders.in",
        "GSTIN : 10ABCDE1234F1Z5  ·  State : Bihar"}},
      {"copy label off", [](PreviewChoices& c) { c.originalDuplicate = false; }, {}, {"ORIGINAL FOR RECIPIENT"}},
      {"own copy label",
       [](PreviewChoices& c) { c.copyOriginalText = "CUSTOMER COPY"; },
       {"CUSTOMER COPY"},
       {"ORIGINAL FOR RECIPIENT"}},
      {"total quantity off", [](PreviewChoices& c) { c.totalQty = false; }, {"Total", "₹ 45.80"}, {"2 + 1"}},
      {"tax details off",
       [](PreviewChoices& c) { c.taxDetails = false; },
       {"Sub Total"},
       {"Tax type", "Tax amount", "₹ 50.20", "₹ 2.52"}},
      {"received, balance and you-saved off",
       [](PreviewChoices& c) { c.receivedAmount = c.balanceAmount = c.youSaved = false; },
       {"Total", "₹ 42.32"},
       {"Received", "Balance", "You Saved", "₹ 12.00", "₹ 30.32"}},
      {"payment mode off", [](PreviewChoices& c) { c.paymentMode = false; }, {}, {"Payment Mode: Cash / UPI"}},
      {"terms and signature off",
       [](PreviewChoices& c) { c.terms = c.signature = false; },
       {"Bank Details", "UPI PAY"},
       {"Terms and conditions", "Our own terms apply.", "For : Sharma Traders", "Authorized Signatory"}},
      {"own designation",
       [](PreviewChoices& c) { c.signatureText = "Proprietor"; },
       {"Proprietor"},
       {"Authorized Signatory"}},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh inputs, so the switches of one do not carry over into the next.
    PreviewInputs in = inputs();
    c.set(in.choices);
    const QStringList texts = textsFor(Kind::gstTheme2, in);
    for (const QString& t : c.present) EXPECT_TRUE(texts.contains(t)) << c.what << ": missing " << t.toStdString();
    for (const QString& t : c.absent) EXPECT_FALSE(texts.contains(t)) << c.what << ": shows " << t.toStdString();
  }
  // The sample figures stay as given, however little they add up.
  const QStringList texts = textsFor(Kind::gstTheme2, inputs());
  for (const char* figure : {"Discount (12%)", "₹ 5.50", "Tax (5%)", "₹ 2.02", "₹ 42.32", "₹ 2.52", "₹ 10.40",
                             "Forty Two Rupees and Thirty Two Paisa only", "Sale Description"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(figure))) << figure;
}

TEST(InvoicePreviewPicture, TheFooterFallsBackToSampleBankAndTermsByCompanyValue) {
  // Set to an empty string, which is not the same as left unset. An empty name counts as given and
  // prints "Bank Name: " with nothing behind it, while company() as it stands gets the sample
  // bank.
  Business emptyBank = company();
  emptyBank.bankName = QString();
  Business ownBank = company();
  ownBank.bankName = QStringLiteral("Canara Bank");
  ownBank.bankAccountNo = QStringLiteral("1111");
  ownBank.bankIfsc = QStringLiteral("CNRB0000001");
  struct Case {
    const char* what;
    // Without a value there is no company at all, and then the terms come from the sample as well
    // as the bank.
    std::optional<Business> firm;
    QStringList present;
  };
  const Case cases[] = {
      {"no company", std::nullopt,
       {"Bank Name: HDFC Bank", "IFSC: HDFC0001234", "1. Goods once sold will not be returned.\n2. Subject to local jurisdiction."}},
      {"no bank name", company(), {"Bank Name: HDFC Bank", "Our own terms apply."}},
      {"an empty bank name", emptyBank, {"Bank Name: "}},
      {"its own bank", ownBank, {"Bank Name: Canara Bank", "A/C: 1111", "IFSC: CNRB0000001"}},
  };
  for (const Case& c : cases) {
    const QStringList texts = textsFor(Kind::gstTheme2, inputs(c.firm));
    for (const QString& t : c.present) EXPECT_TRUE(texts.contains(t)) << c.what << ": missing " << t.toStdString();
  }
}

TEST(InvoicePreviewPicture, TheOtherPicturesShowTheirOwnSamplesAndFewSwitches) {
  // Switches off every part the pictures might obey, so that a text still found afterwards is one
  // the picture shows regardless.
  PreviewInputs allOff = inputs();
  PreviewChoices& off = allOff.choices;
  off.originalDuplicate = off.companyLogo = off.companyName = off.address = off.phone = off.email = off.gstin = false;
  off.totalQty = off.taxDetails = off.receivedAmount = off.balanceAmount = off.youSaved = off.paymentMode = false;
  off.terms = off.signature = false;

  // GST Theme 1 keeps its company lines, terms and summary whatever the switches say.
  const QStringList theme1 = textsFor(Kind::gstTheme1, allOff);
  for (const char* t : {"Sharma Traders", "12 MG Road, Patna", "Phone: 9876543210 · Email: sharma@traders.in",
                        "GSTIN: 10ABCDE1234F1Z5  |  State: Bihar", "Invoice #: INV-101", "Place of Supply: Karnataka",
                        "Cotton Shirt Regular Fit", "₹ 2,045.00",
                        "Three Thousand Seven Hundred Twenty Five Rupees Only", "Bank: State Bank of India",
                        "Payment Mode: Cash / UPI", "Our own terms apply.", "TOTAL", "₹ 3,725.00", "Balance Due:"})
    EXPECT_TRUE(theme1.contains(QString::fromUtf8(t))) << "GST Theme 1: " << t;
  // The signature is the exception in this picture: its line goes with the switch, and the next
  // check shows that it is there by default.
  EXPECT_FALSE(theme1.contains("For : Sharma Traders"));
  EXPECT_TRUE(textsFor(Kind::gstTheme1, inputs()).contains("For : Sharma Traders"));

  // GST Theme 3 obeys nothing and always shows its fixed terms line.
  const QStringList theme3On = textsFor(Kind::gstTheme3, inputs());
  // Comparing the complete lists proves more than single texts would: with all switches off,
  // nothing is missing, added or moved.
  EXPECT_EQ(textsFor(Kind::gstTheme3, allOff), theme3On);
  for (const char* t : {"SHARMA TRADERS", "GSTIN: 10ABCDE1234F1Z5 · State: Bihar", "Place of Supply: Karnataka",
                        "Organic Green Tea (250g)", "₹ 472.50", "Pure Wild Honey (500g)", "Bank: SBI Bank · A/C: 123456789",
                        "IFSC: SBIN0001 · Mode: Cash / UPI", "Terms: Goods once sold will not be returned.", "2 (5 Units)",
                        "₹ 1,072.50"})
    EXPECT_TRUE(theme3On.contains(QString::fromUtf8(t))) << "GST Theme 3: " << t;
  // The company has terms of its own, and this picture still prints its fixed line instead.
  EXPECT_FALSE(theme3On.contains("Our own terms apply."));

  // GST Theme 4: its HSN table, the state in the invoice box, the tagline after the name.
  PreviewInputs tagged = inputs();
  tagged.company->tagline = QStringLiteral("Wholesale since 1990");
  const QStringList theme4 = textsFor(Kind::gstTheme4, tagged);
  const QStringList hsn{"HSN/SAC",       "Taxable Value", "IGST Amt", "Total Tax", "1234",           "₹ 19.90",
                        "₹ 1.00 (5.0%)", "₹ 1.00",        "6325",     "₹ 30.00",   "₹ 5.40 (18.0%)", "₹ 5.40"};
  for (const QString& t : hsn) EXPECT_TRUE(theme4.contains(t)) << "GST Theme 4: " << t.toStdString();
  // Texts are noted in the order they are placed, so the tagline must come directly after the
  // name: with the name at 3 it has to be at 4. The name is looked for in capitals, as this
  // picture writes it.
  EXPECT_EQ(theme4.indexOf("Wholesale since 1990"), theme4.indexOf("SHARMA TRADERS") + 1);
  for (const char* t :
       {"ORIGINAL FOR RECIPIENT", "Phone: 9876543210 · Email: sharma@traders.in", "GSTIN: 10ABCDE1234F1Z5",
        "Place of Supply: Karnataka", "Fifty Six Rupees and Thirty Paisa only", "₹ 56.30",
        "Round Off:", "For Sharma Traders", "Authorized Signatory"})
    EXPECT_TRUE(theme4.contains(QString::fromUtf8(t))) << "GST Theme 4: " << t;
  PreviewInputs emailOnly = inputs();
  emailOnly.choices.phone = false;
  emailOnly.choices.gstin = false;
  const QStringList theme4b = textsFor(Kind::gstTheme4, emailOnly);
  EXPECT_TRUE(theme4b.contains("· Email: sharma@traders.in"));
  EXPECT_FALSE(theme4b.contains("GSTIN: 10ABCDE1234F1Z5"));
  // The place of supply stays although the GSTIN was switched off, since it belongs to the sample
  // bill and not to the company lines.
  EXPECT_TRUE(theme4b.contains("Place of Supply: Karnataka"));
  // No tagline is set here, so nothing may take its place.
  EXPECT_FALSE(textsFor(Kind::gstTheme4, inputs()).contains("Wholesale since 1990"));

  // The landscape picture is a header strip only, without e-mail or state.
  const QStringList land = textsFor(Kind::landscape, inputs());
  // The whole list is compared, so a text too many fails as well; that is how the missing e-mail
  // and state are checked.
  EXPECT_EQ(land, QStringList({"Sharma Traders", "12 MG Road, Patna · Ph: 9876543210 · GSTIN: 10ABCDE1234F1Z5",
                               "TAX INVOICE (LANDSCAPE)", "Invoice: INV-101 · Date: 02/07/2026",
                               "Party: Classic Enterprises · GSTIN: 29AAAAA0000A1Z5", "Total: ₹ 4,500.00"}));
}

// The sample buyer is registered in Karnataka: supplied there, and taxed as a real bill would be
// for the company the page shows, halves of CGST and SGST at home, IGST from another state.
TEST(InvoicePreviewPicture, TheSampleFollowsTheTaxRulesOfARealBill) {
  // Moves the company to the buyer's state by changing the GSTIN, which now begins with 29 for
  // Karnataka, together with the state name.
  Business home = company();
  home.gstin = QStringLiteral("29ABCDE1234F1Z5");
  home.state = QStringLiteral("Karnataka");
  struct Case {
    const char* what;
    Business firm;
    QStringList present;
    QStringList absent;
  };
  // The same tax is either charged whole or split in two: ₹ 0.50 at 5% as IGST becomes ₹ 0.25 at
  // 2.5% for each of CGST and SGST. "IGST" and "IGST Amt" are listed apart because only whole
  // texts match.
  const Case cases[] = {
      {"a company in Bihar",
       company(),
       {"IGST", "₹ 0.50 (5%)", "IGST Amt", "₹ 5.40 (18.0%)"},
       {"CGST", "SGST", "CGST Amt"}},
      {"a company in Karnataka", home, {"CGST", "SGST", "₹ 0.25 (2.5%)", "CGST Amt", "SGST Amt"}, {"IGST", "IGST Amt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Collects the texts of all four pictures. A text listed as present therefore has to be in at
    // least one of them, while one listed as absent must not be in any.
    QStringList texts;
    for (Kind kind : {Kind::gstTheme2, Kind::gstTheme1, Kind::gstTheme3, Kind::gstTheme4}) {
      const QStringList own = textsFor(kind, inputs(c.firm));
      EXPECT_TRUE(own.contains("Place of Supply: Karnataka")) << static_cast<int>(kind);
      EXPECT_TRUE(own.contains("TAX INVOICE")) << static_cast<int>(kind);
      EXPECT_FALSE(own.contains("Sale")) << static_cast<int>(kind);
      texts += own;
    }
    for (const QString& t : c.present) EXPECT_TRUE(texts.contains(t)) << "missing " << t.toStdString();
    for (const QString& t : c.absent) EXPECT_FALSE(texts.contains(t)) << "shows " << t.toStdString();
  }
}

TEST(InvoicePreviewPicture, ImagesThatDoNotDecodeAreLeftOutWithoutHarm) {
  // The first string has characters that base64 does not use. The second is made of base64
  // characters only, so it gets further and has to be dropped as an image.
  for (const char* stored : {"not base64 at all!", "aGVsbG8gd29ybGQ="}) {
    PreviewInputs in = inputs();
    in.choices.logoBase64 = QString::fromLatin1(stored);
    in.choices.signatureBase64 = QString::fromLatin1(stored);
    for (Kind kind : {Kind::gstTheme2, Kind::gstTheme1, Kind::gstTheme4}) {
      const pdf::NodePtr tree = InvoicePreviewPicture::build(kind, in);
      // The tree must still measure like a bill, so the rest of the picture is there although both
      // images were left out.
      EXPECT_GT(pdf::measureNode(tree, 420).height(), 100) << stored;
    }
  }
}

// Each picture at both reference widths, with a logo and a signature, for a person to look at.
TEST(InvoicePreviewPicture, ScreenshotsOfEveryPictureAtBothWidths) {
  PreviewInputs in = inputs();
  in.choices.logoBase64 = pngBase64(QColor(0x1e, 0x88, 0xe5));
  in.choices.signatureBase64 = pngBase64(QColor(0x33, 0x33, 0x33));
  const QString dir = test::outputDir() + "/settings";
  QDir().mkpath(dir);
  const std::pair<Kind, const char*> kinds[] = {{Kind::gstTheme2, "gst2"}, {Kind::gstTheme1, "gst1"},
                                                {Kind::gstTheme3, "gst3"}, {Kind::gstTheme4, "gst4"},
                                                {Kind::landscape, "landscape"}};
  for (const auto& [kind, name] : kinds) {
    // Every picture is laid out at both widths, also at the one that is not its own reference.
    for (int width : {420, 600}) {
      const pdf::NodePtr tree = InvoicePreviewPicture::build(kind, in);
      const double height = pdf::measureNode(tree, width).height();
      // Painted at twice the size for a sharper file. The cast cuts off the fraction, and the two
      // extra rows make up for it: a height of 300.7 gives 601 and then 603 rows, enough for the
      // 601.4 needed.
      QImage image(width * 2, static_cast<int>(height * 2) + 2, QImage::Format_ARGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.scale(2, 2);
      // The rectangle is in layout units, since the painter already doubles everything. Passing
      // the size of the image would draw it twice too large.
      tree->paint(painter, QRectF(0, 0, width, height));
      // Painting has to be finished before the pixels are read and the image is saved.
      painter.end();
      // Not blank: the picture draws ink over its white page.
      int ink = 0;
      // Looks at every fourth pixel in both directions, one in sixteen, and counts those darker
      // than middle grey. That is quick, and a page with only pale lines or nothing on it stays
      // below the limit.
      for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) ink += qGray(image.pixel(x, y)) < 128;
      EXPECT_GT(ink, 50) << name << " " << width;
      ASSERT_TRUE(image.save(QStringLiteral("%1/preview_%2_%3.png").arg(dir, QString::fromLatin1(name)).arg(width)));
    }
  }
}

}  // namespace
}  // namespace zelk
