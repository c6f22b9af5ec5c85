#include "utils/barcode_helper.h"

#include "platform/barcode_scanner.h"
#include "support/scripted_barcode_scanner.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <gtest/gtest.h>

namespace {

using zelk::test::ScriptedBarcodeScanner;

Item item(std::optional<qint64> id, const QString& name, std::optional<QString> code = {}) {
  Item i;
  i.id = id;
  i.name = name;
  i.itemCode = std::move(code);
  return i;
}

// One catalogue on which every pass has something to find and something to lose against.
std::vector<Item> catalogue() {
  std::vector<Item> items;
  items.push_back(item(1, "Laptop Stand", QStringLiteral("SKU-12345")));
  items.push_back(item(2, "USB Cable", QStringLiteral("12345")));
  items.push_back(item(3, "Pen Drive", QStringLiteral("abc-01")));
  items.push_back(item(12, "Notebook"));
  Item serial = item(20, "Phone", QStringLiteral("PH"));
  serial.serialNumbers = QStringLiteral("SN001, sn002 ,SN003");
  items.push_back(serial);
  Item batch = item(21, "Syrup", QStringLiteral("SY"));
  batch.batchNumber = QStringLiteral(" B-77 ");
  items.push_back(batch);
  Item hsn = item(22, "Desktop", QStringLiteral("DT"));
  hsn.hsnCode = QStringLiteral("8471");
  items.push_back(hsn);
  items.push_back(item(23, "Lapel Mic", QStringLiteral("LM")));
  items.push_back(item(24, "Zero Pad", QStringLiteral("Z-000")));
  items.push_back(item(std::nullopt, "Unsaved", QStringLiteral("0012345")));
  return items;
}

TEST(BarcodeHelperLookup, PassesFindTheFirstItemInTheirOrder) {
  const auto items = catalogue();
  struct Case {
    const char* code;
    std::optional<qint64> id;  // none: no item; -1: the unsaved item
  };
  const Case cases[] = {
      {"   ", std::nullopt},
      {"  ABC-01 ", 3},       // exact code, case and blanks ignored
      {"0012345", -1},        // exact code beats the digits pass
      {"00012345", 1},        // digits without leading zeros: SKU-12345 is first
      {"12", 12},             // fewer than three digits: straight to the id
      {"A12", std::nullopt},  // not a code, not an id, no name starts with it
      {"ITM12", 12},
      {"itm 12", 12},
      {"000", 24},       // all zeros on both sides
      {"SN002", 20},     // one of the serial numbers
      {"b-77", 21},      // batch number
      {"8471", 22},      // HSN code
      {"usb cable", 2},  // whole name
      {"lap", 1},        // name prefix: the earlier of Laptop and Lapel
      {"lape", 23},
  };
  for (const Case& c : cases) {
    const Item* found = BarcodeHelper::findMatchingItem(items, QString::fromUtf8(c.code));
    if (!c.id) {
      EXPECT_EQ(found, nullptr) << c.code;
    } else if (*c.id == -1) {
      ASSERT_NE(found, nullptr) << c.code;
      EXPECT_FALSE(found->id) << c.code;
    } else {
      ASSERT_NE(found, nullptr) << c.code;
      EXPECT_EQ(found->id, c.id) << c.code;
    }
  }
}

TEST(BarcodeHelperLookup, OfTwoItemsWithOneCodeTheEarlierIsAnswered) {
  const std::vector<Item> items = {item(5, "First", QStringLiteral("X1")), item(6, "Second", QStringLiteral("x1"))};
  EXPECT_EQ(BarcodeHelper::findMatchingItem(items, "X1"), &items[0]);
}

TEST(BarcodeHelperFilter, KeepsMatchesInListOrder) {
  const auto items = catalogue();
  struct Case {
    const char* query;
    std::vector<qint64> ids;  // the unsaved item shows as 0
  };
  const Case cases[] = {
      {"itm", {1, 2, 3, 12, 20, 21, 22, 23, 24}},  // every item with an id
      {"t", {1, 2, 3, 12, 20, 21, 22, 23, 24}},    // "itm…" contains t; the unsaved one has no t
      {"8471", {22}},
      {"ITM 12", {12}},
      {"2", {1, 2, 12, 20, 21, 22, 23, 24, 0}},
      {"12345", {1, 2, 0}},
      {"b-77", {}},   // batch numbers are not searched
      {"sn002", {}},  // nor serial numbers
  };
  for (const Case& c : cases) {
    std::vector<qint64> ids;
    for (const Item& i : BarcodeHelper::filterMatchingItems(items, QString::fromUtf8(c.query)))
      ids.push_back(i.id.value_or(0));
    EXPECT_EQ(ids, c.ids) << c.query;
  }
}

TEST(BarcodeHelperFilter, ABlankQueryGivesTheListAsItIs) {
  const auto items = catalogue();
  const auto kept = BarcodeHelper::filterMatchingItems(items, "   ");
  ASSERT_EQ(kept.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(kept[i].name, items[i].name);
}

TEST(BarcodeHelperScan, AnswersTheTrimmedCodeOrNone) {
  ScriptedBarcodeScanner scanner;
  scanner.answers = {QStringLiteral(" 8901 "), QStringLiteral("-1"), QStringLiteral("  "), std::nullopt};
  EXPECT_EQ(BarcodeHelper::scanBarcodeHalfScreen(nullptr, "Scan Barcode"), QStringLiteral("8901"));
  EXPECT_EQ(BarcodeHelper::scanBarcodeHalfScreen(nullptr, "Scan Barcode"), std::nullopt);
  EXPECT_EQ(BarcodeHelper::scanBarcodeHalfScreen(nullptr, "Scan Barcode"), std::nullopt);
  EXPECT_EQ(BarcodeHelper::scanBarcodeHalfScreen(nullptr, "Scan Serial Number"), std::nullopt);
  scanner.fail = true;
  EXPECT_EQ(BarcodeHelper::scanBarcodeHalfScreen(nullptr, "Scan Barcode"), std::nullopt);
  EXPECT_EQ(scanner.titles.last(), QStringLiteral("Scan Barcode"));
}

QImage barcodePicture(const char* text, ZXing::BarcodeFormat format) {
  const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(10).encode(std::string(text), 400, 120);
  QImage image(bits.width(), bits.height(), QImage::Format_Grayscale8);
  for (int y = 0; y < bits.height(); ++y) {
    for (int x = 0; x < bits.width(); ++x) image.setPixel(x, y, bits.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  }
  return image;
}

TEST(BarcodeScannerDialog, ReadsTypedCodesAndPictures) {
  EXPECT_EQ(zelk::decodeBarcodeImage(barcodePicture("8901063010130", ZXing::BarcodeFormat::EAN13)),
            QStringLiteral("8901063010130"));
  EXPECT_EQ(zelk::decodeBarcodeImage(barcodePicture("ITM-48213", ZXing::BarcodeFormat::Code128)),
            QStringLiteral("ITM-48213"));
  QImage blank(200, 80, QImage::Format_Grayscale8);
  blank.fill(Qt::white);
  EXPECT_EQ(zelk::decodeBarcodeImage(blank), std::nullopt);

  // The dialog a USB reader types into: Enter confirms, Cancel answers "-1".
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QLineEdit*>("scannedCode");
    field->setText(" 4006381333931 ");
    emit field->returnPressed();
  });
  EXPECT_EQ(BarcodeHelper::scanBarcodeHalfScreen(nullptr, "Scan Barcode"), QStringLiteral("4006381333931"));
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    for (auto* b : dialog->findChildren<QPushButton*>()) {
      if (b->text() == "Cancel") b->click();
    }
  });
  EXPECT_EQ(zelk::barcodeScanner().scan(nullptr, "Scan Barcode"), QStringLiteral("-1"));
}

}  // namespace
