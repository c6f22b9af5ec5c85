#include "sale_editor_fixture.h"

#include "models/document_status.h"
#include "providers/report_inputs.h"
#include "screens/dashboard/dashboard_figures.h"
#include "screens/dashboard/mobile_dashboard_rows.h"
#include "screens/purchases/purchase_editor.h"
#include "screens/purchases/purchases_register_rows.h"
#include "screens/purchases/supplier_search_model.h"
#include "screens/reports/report_gst_views.h"
#include "screens/sales/sales_register_columns.h"
#include "services/party_ledger.h"
#include "services/period_gst.h"
#include "services/report_data.h"
#include "utils/report_cells.h"

#include <QDateTime>

namespace zelk::test {
namespace {

using report_cells::amount;

// The first day of a GST shop in Maharashtra, as a new user walks it: two items, a buyer in
// Karnataka (inter-state, IGST) and a walk-in buyer in the state, a sale in each tax mode, a part
// payment and a purchase; every figure checked against the sums below, worked by hand.
//
//   Cement 1200 incl. 5 %, bought at 1000 incl.; Paint 1180 incl. 18 %, bought at 944 incl.
//   S1  10 Cement to Karnataka Traders, "With Tax", on credit: 12000.00 = 11428.57 + IGST 571.43
//   S2  2 Paint to Ravi, "Without Tax": rate 1180 / 1.18 = 1000.00, 2000 + CGST 180 + SGST 180
//       = 2360, paid in cash
//   P1  8000 received from Karnataka Traders against S1: S1 part paid, 4000 due
//   B1  10 Cement from Shree Cement (27, intra-state), "With Tax", paid: 10000 = 9523.81
//       + CGST 238.10 + SGST 238.09
//   Profit: sales 13428.57 taxable; cost 10 x 952.38 + 2 x 800 = 11123.80; gross 2304.77;
//   GST collected 931.43, paid 476.19.
//   3B: the halves add up to the bill's rounded tax, the odd paisa to CGST, so the credit is
//   CGST 238.10 + SGST 238.09 = 476.19; IGST 571.43 less the CGST and SGST credit left after
//   their own heads (58.10 + 58.09) = 455.24 payable; CGST and SGST 0.
class FirstDayWalkTest : public SaleEditorTest {
 protected:
  Item cement, paint;
  Party karnataka, ravi, supplier;

  void SetUp() override {
    SaleEditorTest::SetUp();
    clock.set(QDateTime::currentMSecsSinceEpoch());
    db().execute("UPDATE businesses SET gstin = '27AAPFU0939F1ZV', state = 'Maharashtra' WHERE id = 1");
    app->loadAllData();
    cement = addItem("Cement", 1200, 1000, 5, 0);
    paint = addItem("Paint", 1180, 944, 18, 5);
    karnataka = addParty("Karnataka Traders", "29AABCK1234L1Z5", PartyType::customer);
    ravi = addParty("Ravi", "", PartyType::customer);
    supplier = addParty("Shree Cement", "27AACCS5678M1Z3", PartyType::supplier);
  }

  Item addItem(const char* name, double sale, double purchase, double rate, double stock) {
    Item i;
    i.name = QString::fromLatin1(name);
    i.salePrice = sale;
    i.purchasePrice = purchase;
    i.taxRate = rate;
    i.stockQuantity = stock;
    i.id = app->addItem(i);
    return i;
  }
  Party addParty(const char* name, const char* gstin, PartyType type) {
    Party p;
    p.name = QString::fromLatin1(name);
    p.phone = QStringLiteral("98450 1234%1").arg(int(app->parties().size()));
    if (*gstin) p.gstin = QString::fromLatin1(gstin);
    p.type = type;
    return app->addParty(p);
  }
  const Party& partyNamed(const QString& name) {
    for (const Party& p : app->parties())
      if (p.name == name) return p;
    throw std::runtime_error("no party");
  }
  const Invoice& document(const QString& number) {
    for (const Invoice& d : app->invoices())
      if (d.invoiceNumber == number) return d;
    throw std::runtime_error("no document");
  }

  QString sell(const Party& party, const Item& item, const char* qty, bool withTax, bool cash) {
    auto editor = open();
    choose(*editor, party);
    editor->setPriceIncludesTax(withTax);
    editor->onItemSelect(0, item);
    editor->setRowText(0, CreateSaleScreenState::RowText::qty, QString::fromLatin1(qty));
    if (cash) {
      editor->choosePaymentType(QStringLiteral("Cash"));
    } else {
      editor->choosePaymentType(QStringLiteral("Credit"));
    }
    const auto outcome = saveAndSettle(*editor);
    EXPECT_EQ(outcome.status, CreateSaleScreenState::SaveOutcome::Status::saved) << outcome.message.toStdString();
    return outcome.document ? outcome.document->invoiceNumber : QString();
  }
};

TEST_F(FirstDayWalkTest, EveryScreenShowsWhatTheBooksOwe) {
  const QString s1 = sell(karnataka, cement, "10", true, false);
  const QString s2 = sell(ravi, paint, "2", false, true);
  {
    const Invoice& sale1 = document(s1);
    EXPECT_DOUBLE_EQ(sale1.grandTotal, 12000);
    EXPECT_NEAR(sale1.taxAmount, 571.43, 0.005);
    const Invoice& sale2 = document(s2);
    ASSERT_EQ(sale2.items.size(), 1u);
    EXPECT_DOUBLE_EQ(sale2.items[0].unitPrice, 1000);
    EXPECT_DOUBLE_EQ(sale2.grandTotal, 2360);
    EXPECT_DOUBLE_EQ(sale2.taxAmount, 360);
    EXPECT_DOUBLE_EQ(sale2.balanceDue, 0);
  }

  AppProvider::PaymentArgs payment;
  payment.date = QDate::currentDate().toString(Qt::ISODate);
  payment.partyId = karnataka.id;
  payment.partyName = karnataka.name;
  payment.amount = 8000;
  payment.allocations = RowList{RowMap{{"invoiceId", *document(s1).id}, {"invoiceNumber", s1.toStdString()},
                                       {"amount", 8000}, {"balanceDue", 12000}}};
  app->recordPaymentIn(payment);

  purchase::PurchaseEditor bill(QStringLiteral("Purchase Bills"), app->items());
  bill.draft().supplier = supplier;
  bill.draft().billDate = QDate::currentDate();
  bill.selectItem(0, cement);
  bill.rows()[0].qty = QStringLiteral("10");
  bill.setFullyPaid(true);
  bill.recalculateAll();
  ASSERT_FALSE(purchase::saveBlock(bill.draft()));
  Invoice purchase = purchase::buildPurchaseInvoice(bill.draft(), QStringLiteral("PB-1"), app->items(), {});
  EXPECT_DOUBLE_EQ(purchase.grandTotal, 10000);
  app->createInvoice(purchase);

  const Invoice& sale1 = document(s1);
  const Invoice& sale2 = document(s2);
  const QDate today = QDate::currentDate();
  EXPECT_EQ(documentStatus(sale1, today), DocumentStatus::partial);
  EXPECT_DOUBLE_EQ(sale1.balanceDue, 4000);
  EXPECT_EQ(documentStatus(sale2, today), DocumentStatus::paid);

  // Dashboard: the recent sales and the narrow cards.
  const auto figures = dashboard::figures(*app, ReportDateFilter::allTime());
  ASSERT_GE(figures.recent.size(), 2u);
  EXPECT_DOUBLE_EQ(figures.revenue, 14360);
  EXPECT_DOUBLE_EQ(figures.receivables, 4000);
  for (const auto& row : figures.recent) {
    if (row.subtitle.contains(s1)) {
      EXPECT_EQ(row.status, DocumentStatus::partial);
      EXPECT_EQ(row.due, "Due: ₹ 4,000.00");
    }
    if (row.subtitle.contains(s2)) {
      EXPECT_EQ(row.status, DocumentStatus::paid);
    }
  }
  EXPECT_EQ(mobile_dashboard::cardTag(mobile_dashboard::txnRow(sale1)).text, "SALE : PARTIAL");
  EXPECT_EQ(mobile_dashboard::detailsStatus(sale1).text, "PARTIAL");

  // Registers.
  EXPECT_EQ(salesRowStatus(sale1), "Partial");
  EXPECT_EQ(salesRowStatus(sale2), "Paid");
  EXPECT_EQ(purchaseRowStatus(document("PB-1"), false), "Paid");

  // The buyer's ledger: the running balance after each row, and the supplier picker's chip.
  const Party& buyer = partyNamed("Karnataka Traders");
  EXPECT_DOUBLE_EQ(buyer.currentBalance, 4000);
  std::vector<int> mine;
  for (int i = 0; i < int(app->invoices().size()); ++i)
    if (app->invoices()[i].partyId == buyer.id) mine.push_back(i);
  const auto ledger = party_ledger::buildLedger(buyer, app->invoices(), mine,
                                                {&app->paymentAllocations(), &app->paymentLinks()});
  ASSERT_EQ(ledger.rows.size(), 2u);
  EXPECT_EQ(ledger.rows[0].document.type, InvoiceType::sale);
  EXPECT_DOUBLE_EQ(ledger.rows[0].running, 12000);
  EXPECT_EQ(party_ledger::statusText(party_ledger::statusOf(ledger.rows[0].document, today)), "Partial");
  EXPECT_EQ(ledger.rows[1].document.type, InvoiceType::paymentIn);
  EXPECT_DOUBLE_EQ(ledger.rows[1].running, 4000);
  EXPECT_DOUBLE_EQ(ledger.closingBalance, buyer.currentBalance);
  EXPECT_EQ(supplierBalanceChip(buyer.currentBalance).text, "✓ Receivable: ₹4,000.00");

  // Profit, net of GST.
  const ReportInputs in = report_data::inputsFrom(*app, ReportDateFilter::allTime());
  const ProfitLossReport pnl = report_data::profitAndLoss(in);
  EXPECT_NEAR(pnl.totalSales, 13428.57, 0.005);
  EXPECT_NEAR(pnl.netPurchases, 9523.81, 0.005);
  EXPECT_NEAR(pnl.costOfGoodsSold, 11123.80, 0.005);
  EXPECT_NEAR(pnl.closingStock, 2400, 0.005);
  EXPECT_NEAR(pnl.grossProfit, 2304.77, 0.005);
  EXPECT_NEAR(pnl.netProfit, 2304.77, 0.005);
  const PeriodGst gst = report_data::periodGst(in);
  EXPECT_NEAR(gst.collected, 931.43, 0.005);
  EXPECT_NEAR(gst.paid, 476.19, 0.005);

  // The GST screens' cards.
  const auto card = [](const GstReturnPage& page, const char* label) {
    for (const ReportFigure& f : page.figures)
      if (f.label == QString::fromLatin1(label)) return f.value;
    return QStringLiteral("missing");
  };
  const GstReturnPage gstr1 = buildGstReturnPage(QStringLiteral("GSTR 1"), in);
  EXPECT_EQ(card(gstr1, "Total Invoice Value"), amount(14360));
  EXPECT_EQ(card(gstr1, "Taxable Value"), amount(13428.57));
  EXPECT_EQ(card(gstr1, "IGST Amount"), amount(571.43));
  EXPECT_EQ(card(gstr1, "CGST Amount"), amount(180));
  EXPECT_EQ(card(gstr1, "SGST Amount"), amount(180));
  EXPECT_EQ(card(gstr1, "Cess Amount"), amount(0));
  ASSERT_FALSE(gstr1.tables.empty());
  EXPECT_TRUE(gstr1.tables[0].headers.contains("IGST"));

  const GstReturnPage gstr3b = buildGstReturnPage(QStringLiteral("GSTR 3 B"), in);
  EXPECT_EQ(card(gstr3b, "Output Tax (Outward)"), amount(931.43));
  EXPECT_EQ(card(gstr3b, "Eligible ITC (Inward)"), amount(476.19));
  EXPECT_EQ(card(gstr3b, "Net IGST Payable"), amount(455.24));
  EXPECT_EQ(card(gstr3b, "Net CGST Payable"), amount(0));
  EXPECT_EQ(card(gstr3b, "Net SGST Payable"), amount(0));
  EXPECT_EQ(card(gstr3b, "Total Net Tax Payable"), amount(455.24));
}

}  // namespace
}  // namespace zelk::test
