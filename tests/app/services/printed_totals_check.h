#pragma once

// Reads a printed document's text layer back and checks that it adds up as printed: its lines'
// cells, the rate and HSN tables, the summary rows and the grand total.

#include "services/pdf_invoice_service.h"

#include "invoice_fixtures.h"
#include "support/pdf_tools.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace printed_totals {

using invoice_fixtures::shreeTraders;
using invoice_fixtures::squeezed;

// Amounts in paise, as printed (whole rupees where the print drops the decimals).
using Paise = long long;
inline Paise paise(QString figure) {
  figure.remove(',');
  return std::llround(figure.toDouble() * 100);
}

inline const QString kFigure = QStringLiteral("-?[\\d,]+(?:\\.\\d+)?");

// The amount printed right after `label` (a sign before or after the currency); none when the
// label is not printed.
inline std::optional<Paise> labelled(const QString& text, const QString& label) {
  const QRegularExpression re(label + QStringLiteral(":?\\s+(-\\s?)?(?:Rs\\.\\s|INR\\s)?(") + kFigure + u')');
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const Paise value = paise(m.captured(2));
  return m.capturedLength(1) > 0 ? -value : value;
}

// The amounts of the text line that holds `name` (of the next line when the name stands alone):
// those after a currency, or every bare figure for the layouts that print none. With `above`,
// those of the line above it instead (a cell of two lines puts its amount above the others).
inline std::vector<Paise> amountsAfter(const QStringList& lines, const QRegularExpression& where, bool prefixed,
                                bool above = false) {
  static const QRegularExpression withPrefix(QStringLiteral("(?:Rs\\.|INR)\\s(") + kFigure + u')');
  static const QRegularExpression bare(QStringLiteral("(?<![\\w.%(/-])(") + kFigure + QStringLiteral(")(?![\\w%.])"));
  for (int i = 0; i < lines.size(); ++i) {
    const auto at = where.match(lines[i]);
    if (!at.hasMatch()) continue;
    QString rest = lines[i].mid(at.capturedEnd());
    if (rest.trimmed().isEmpty() && i + 1 < lines.size()) rest = lines[i + 1];
    if (above) rest = i > 0 ? lines[i - 1] : QString();
    std::vector<Paise> out;
    auto it = (prefixed ? withPrefix : bare).globalMatch(rest);
    while (it.hasNext()) out.push_back(paise(it.next().captured(1)));
    return out;
  }
  return {};
}

struct Printed {
  QString text;
  QStringList lines;
  Paise subtotal = -1, discount = 0, tax = 0, freight = 0, charges = 0, roundOff = 0, grandTotal = -1;
};

inline Printed read(const QByteArray& pdf, const QString& theme) {
  Printed p;
  p.text = squeezed(zelk::test::pdf::text(pdf));
  p.lines = p.text.split('\n');
  const QString& t = p.text;
  const bool theme2 = theme == "GST Theme 2";
  p.subtotal = labelled(t, theme2 ? QStringLiteral("Sub Total") : QStringLiteral("Subtotal")).value_or(-1);
  p.discount = std::abs(labelled(t, QStringLiteral("Discount")).value_or(0));
  p.tax = labelled(t, theme2 ? QStringLiteral("Tax Amount") : QStringLiteral("Total (?:GST|Tax \\(GST\\))")).value_or(0);
  p.freight = labelled(t, QStringLiteral("Freight(?: \\([^)]*\\))?")).value_or(0);
  p.charges = p.freight + labelled(t, QStringLiteral("Additional Charge")).value_or(0) +
              labelled(t, QStringLiteral("Other Charges")).value_or(0);
  p.roundOff = labelled(t, QStringLiteral("Round Off")).value_or(0);
  p.grandTotal =
      labelled(t, QStringLiteral("(?:TOTAL AMOUNT|GRAND TOTAL|Grand Total|(?<!Sub )\\bTotal(?= Rs\\.))")).value_or(-1);
  return p;
}

inline Paise sum(const std::vector<Paise>& v) {
  Paise s = 0;
  for (Paise x : v) s += x;
  return s;
}

// What the document says beside its print, to check the print against itself.
struct Expect {
  bool headsEqual = true;  // new documents; older ones may carry an odd paisa on the central head
  Paise freightTax = 0;    // the GST of the freight, which no line shows
};

// One layout's print of `doc` adds up: the summary to its grand total, the lines to the summary,
// the rate and HSN tables to the tax, and every line's heads are equal.
inline void expectAddsUp(const Invoice& doc, const QString& theme, const Expect& expect) {
  SCOPED_TRACE(theme.toStdString());
  const Printed p = read(PdfInvoiceService::generateTaxInvoicePdf(shreeTraders(), doc, theme), theme);
  const std::string shown = p.text.toStdString();
  ASSERT_GE(p.subtotal, 0) << shown;
  ASSERT_GE(p.grandTotal, 0) << shown;
  EXPECT_EQ(p.subtotal - p.discount + p.tax + p.charges + p.roundOff, p.grandTotal) << shown;

  const bool prefixed = theme.startsWith("GST Theme") && !theme.contains("Landscape");
  Paise totals = 0, taxes = 0;
  std::vector<Paise> heads(3, 0);  // CGST, SGST, IGST
  for (const InvoiceItem& line : doc.items) {
    const std::vector<Paise> cells =
        amountsAfter(p.lines, QRegularExpression("\\b" + line.itemName + "\\b"), prefixed);
    ASSERT_FALSE(cells.empty()) << line.itemName.toStdString() << "\n" << shown;
    totals += cells.back();
    if (theme == "GST Theme 1" || theme.contains("Landscape")) {
      ASSERT_GE(cells.size(), 2u) << shown;
      taxes += cells[cells.size() - 2];
    } else if (theme == "GST Theme 4") {
      ASSERT_EQ(cells.size(), 3u) << shown;  // price, taxable value, total
      taxes += cells[2] - cells[1];
    } else if (theme == "GST Theme 2") {
      // Price, discount and amount; the heads over their rates stand a line above.
      ASSERT_EQ(cells.size(), 3u) << shown;
      const std::vector<Paise> lineHeads =
          amountsAfter(p.lines, QRegularExpression("\\b" + line.itemName + "\\b"), true, true);
      ASSERT_TRUE(lineHeads.size() == 1 || lineHeads.size() == 2) << shown;
      if (lineHeads.size() == 2) {
        if (expect.headsEqual) {
          EXPECT_EQ(lineHeads[0], lineHeads[1]) << line.itemName.toStdString() << "\n" << shown;
        }
        heads[0] += lineHeads[0];
        heads[1] += lineHeads[1];
      } else {
        heads[2] += lineHeads[0];
      }
      taxes += sum(lineHeads);
    }
  }
  // The lines hold the items' taxable value after the discount and their GST; the freight's
  // GST is the rest of the tax.
  if (theme == "GST Theme 3" || theme.startsWith("Thermal")) {
    EXPECT_EQ(totals, p.subtotal - p.discount + p.tax - expect.freightTax) << shown;
  } else {
    EXPECT_EQ(totals - taxes, p.subtotal - p.discount) << shown;
    EXPECT_EQ(p.tax - taxes, expect.freightTax) << shown;
  }

  if (theme == "GST Theme 2") {
    // The items table's total row sums its columns.
    const std::vector<Paise> row =
        amountsAfter(p.lines, QRegularExpression(QStringLiteral("^\\s*Total [\\d.]+(?= Rs\\.)")), true);
    ASSERT_GE(row.size(), 3u) << shown;
    EXPECT_EQ(row.back(), totals) << shown;
    if (row.size() == 4) {
      EXPECT_EQ(row[1], heads[0]) << shown;
      EXPECT_EQ(row[2], heads[1]) << shown;
    } else {
      EXPECT_EQ(row[1], heads[2]) << shown;
    }
    // The rate table: a rate's taxable value once (both its heads print it), its heads equal,
    // and the heads add up to the tax.
    static const QRegularExpression rateRow(QStringLiteral("\\b(SGST|CGST|IGST) Rs\\. (") + kFigure +
                                            QStringLiteral(") ([\\d.]+)% Rs\\. (") + kFigure + u')');
    Paise taxable = 0, tax = 0;
    std::map<QString, std::pair<Paise, Paise>> halves;
    for (auto it = rateRow.globalMatch(p.text); it.hasNext();) {
      const auto m = it.next();
      tax += paise(m.captured(4));
      if (m.captured(1) != "SGST") taxable += paise(m.captured(2));
      if (m.captured(1) == "CGST") halves[m.captured(3)].first = paise(m.captured(4));
      if (m.captured(1) == "SGST") halves[m.captured(3)].second = paise(m.captured(4));
    }
    EXPECT_EQ(tax, p.tax) << shown;
    EXPECT_EQ(taxable, p.subtotal - p.discount + (expect.freightTax != 0 ? p.freight : 0)) << shown;
    if (expect.headsEqual) {
      for (const auto& [rate, h] : halves) {
        EXPECT_EQ(h.first, h.second) << rate.toStdString() << "\n" << shown;
      }
    }
  }
  if (theme == "GST Theme 4") {
    // The HSN table (the freight under its SAC): taxable values, heads and their tax.
    static const QRegularExpression hsnRow(QStringLiteral("\\b(?:General|9965) Rs\\. (") + kFigure + QStringLiteral(") Rs\\. (") +
                                           kFigure + QStringLiteral(")(?: Rs\\. (") + kFigure + QStringLiteral("))? Rs\\. (") +
                                           kFigure + u')');
    Paise taxable = 0, tax = 0;
    int rows = 0;
    for (auto it = hsnRow.globalMatch(p.text); it.hasNext();) {
      const auto m = it.next();
      ++rows;
      taxable += paise(m.captured(1));
      tax += paise(m.captured(4));
      if (m.capturedLength(3) > 0) {
        if (expect.headsEqual) {
          EXPECT_EQ(paise(m.captured(2)), paise(m.captured(3))) << shown;
        }
        EXPECT_EQ(paise(m.captured(2)) + paise(m.captured(3)), paise(m.captured(4))) << shown;
      } else {
        EXPECT_EQ(paise(m.captured(2)), paise(m.captured(4))) << shown;
      }
    }
    EXPECT_GE(rows, 1) << shown;
    EXPECT_EQ(tax, p.tax) << shown;
    EXPECT_EQ(taxable, p.subtotal - p.discount + (expect.freightTax != 0 ? p.freight : 0)) << shown;
  }
}

}  // namespace printed_totals
