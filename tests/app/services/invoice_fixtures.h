/*
 * Supplies the document tests with in-memory settings and parties, a sample company, and bills
 * whose totals agree with their lines. The test fixture installs the fake books as the service's
 * sources before each test and resets them afterwards. A test that edits a bill's lines has to
 * call `totalUp` again, since the totals are stored and not derived on reading.
 */
#pragma once

// Books, companies and bills that the document tests print.

#include "services/pdf_invoice_service.h"

#include <QBuffer>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace invoice_fixtures {

// Settings and parties as the service sees them, without a database.
struct FakeBooks {
  QMap<QString, QString> settings;
  std::vector<Party> parties;
  int partyReads = 0;

  // The lambdas keep a pointer to this object, so it must neither move nor die while the sources
  // are installed. They read the maps at call time, which lets a test change `settings` after the
  // installation.
  void install() {
    PdfInvoiceService::Sources s;
    // A missing key gives no value at all, which stays distinct from a key stored with an empty
    // text.
    s.setting = [this](const QString& key) -> std::optional<QString> {
      if (!settings.contains(key)) return std::nullopt;
      return settings.value(key);
    };
    s.partyById = [this](qint64 id) -> std::optional<Party> {
      ++partyReads;
      for (const Party& p : parties) {
        if (p.id == id) return p;
      }
      return std::nullopt;
    };
    s.allParties = [this] {
      ++partyReads;
      return parties;
    };
    PdfInvoiceService::setSources(s);
  }
};

class PdfInvoiceServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { books.install(); }
  // Runs before the fixture's members are destroyed, so the service lets go of the lambdas while
  // `books` still exists.
  void TearDown() override { PdfInvoiceService::resetSources(); }
  FakeBooks books;
};

// The GSTIN begins with 27, the code of the state named here; whether a bill counts as inter-state
// is tested against that.
inline Business shreeTraders() {
  Business b;
  b.id = 1;
  b.name = "Shree Traders";
  b.phone = "9876543210";
  b.email = "accounts@shreetraders.in";
  b.address = "12 MG Road, Pune";
  b.gstin = "27ABCDE1234F1Z5";
  b.state = "Maharashtra";
  b.upiId = "shreetraders@okhdfc";
  b.bankName = "HDFC Bank";
  b.bankAccountNo = "50100012345678";
  b.bankIfsc = "HDFC0001234";
  return b;
}

// `price` is before tax and `totalAmount` includes it: 2 × 500 at 18% gives 180 tax and 1180 in
// total.
inline InvoiceItem line(const QString& name, double qty, double price, double rate, const QString& unit = "Pcs") {
  InvoiceItem it;
  it.itemName = name;
  it.hsnCode = QStringLiteral("1006");
  it.quantity = qty;
  it.unit = unit;
  it.unitPrice = price;
  it.taxRate = rate;
  const double taxable = qty * price;
  it.taxAmount = taxable * rate / 100;
  it.totalAmount = taxable + it.taxAmount;
  return it;
}

// Rebuilds the totals from the lines, taking each taxable value as total minus tax. It ignores
// `roundOff` and overwrites `grandTotal`, so a rounding must be applied after this call.
inline void totalUp(Invoice& inv, double paid) {
  inv.subtotal = inv.taxAmount = 0;
  for (const InvoiceItem& it : inv.items) {
    inv.subtotal += it.totalAmount - it.taxAmount;
    inv.taxAmount += it.taxAmount;
  }
  inv.grandTotal = inv.subtotal + inv.taxAmount;
  inv.paidAmount = paid;
  inv.balanceDue = inv.grandTotal - paid;
}

// The buyer's GSTIN also begins with 27, making this an intra-state bill, and 1058 of it remains
// unpaid.
inline Invoice twoLineInvoice() {
  Invoice inv;
  inv.id = 7;
  inv.invoiceNumber = "INV-001";
  inv.type = InvoiceType::sale;
  inv.partyName = "Ramesh Kirana Store";
  inv.partyPhone = QStringLiteral("9123456780");
  inv.partyGstin = QStringLiteral("27PQRSX6789K1Z2");
  inv.billingAddress = QStringLiteral("45 Station Road, Nashik");
  inv.date = "2026-12-15";
  inv.items = {line("Basmati Rice 5kg", 2, 500, 18), line("Toor Dal 1kg", 3, 120, 5)};
  totalUp(inv, 500);  // 1000 + 180 + 360 + 18 = 1558
  inv.paymentMode = PaymentMode::upi;
  return inv;
}

inline QString pngBase64(const QSize& size, const QColor& color) {
  QImage img(size, QImage::Format_ARGB32);
  img.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return QString::fromLatin1(bytes.toBase64());
}

// pdftotext -layout keeps columns apart with runs of blanks; one blank is enough to compare.
inline QString squeezed(const QString& s) { return QString(s).replace(QRegularExpression("[ \t]+"), " "); }

}  // namespace invoice_fixtures
