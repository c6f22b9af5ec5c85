/*
 * Restores backup files of another product through AppProvider and checks what the books hold
 * afterwards. ForeignBackup builds an archive from table rows, a real BackupRestoreService reads
 * it, and the state takes over the result and reports it through a callback. One test follows
 * amounts from the rows to the finished sale; the other shows that an unreadable file leaves the
 * documents as they were.
 */
#include "database_state_fixture.h"
#include "services/backup_restore_service.h"
#include "support/foreign_backup.h"

#include <QDir>
#include <QTemporaryDir>

namespace zelk::test {
namespace {

class ForeignRestoreTest : public DatabaseStateTest {
 protected:
  QTemporaryDir temp;
  // Kept apart from the directory with the backup files, so that finding it empty shows that the
  // reader has removed its working copies.
  QTemporaryDir copies;
  // Initialised with the path of copies, so it must stay declared after it. The state below holds
  // a pointer to this reader and, declared later, is destroyed first.
  BackupRestoreService reader{BackupRestoreService::Limits{}, copies.path()};
  std::unique_ptr<AppProvider> state;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    AppProvider::Services services = databaseServices();
    services.backupRestore = &reader;
    state = std::make_unique<AppProvider>(services);
    state->loadAllData();
  }

  // Relies on the callback running before restoreFromBackupFile returns; otherwise the returned
  // map would be empty.
  RowMap restore(const QString& path) {
    RowMap result;
    state->restoreFromBackupFile(path, [&](const RowMap& r) { result = r; });
    return result;
  }
  const Invoice* document(const QString& number) const {
    for (const Invoice& doc : state->invoices())
      if (doc.invoiceNumber == number) return &doc;
    return nullptr;
  }
};

TEST_F(ForeignRestoreTest, AnArchiveOfTheOtherProductBecomesTheBooks) {
  ForeignBackup backup;
  backup.row("kb_firms", {{"firm_name", "Gupta Kirana"}, {"firm_state", "Punjab"}})
      .row("kb_item_categories", {{"item_category_id", 1}, {"item_category_name", "Spices"}})
      .row("kb_items", {{"item_id", 40}, {"item_name", "Turmeric"}, {"item_sale_unit_price", 90}})
      .row("kb_items", {{"item_id", 41}, {"item_name", "Chilli"}})
      .row("kb_names", {{"name_id", 7}, {"full_name", "Ravi"}})
      .row("kb_names", {{"name_id", 8}, {"full_name", "Proforma Buyer"}})
      .row("kb_transactions", {{"txn_id", 1}, {"txn_type", 1}, {"txn_name_id", 7}, {"txn_ref_number_char", "5"},
                               {"txn_cash_amount", 200}, {"txn_balance_amount", 800}})
      .row("kb_txn_links", {{"txn_links_txn_1_id", 1}, {"txn_links_amount", 300}})
      .row("kb_transactions", {{"txn_id", 2}, {"txn_type", 23}, {"txn_name_id", 8}, {"txn_balance_amount", 50}})
      .row("kb_lineitems", {{"lineitem_id", 1}, {"lineitem_txn_id", 1}, {"item_id", 40}, {"quantity", 4},
                            {"total_amount", 472}, {"lineitem_tax_amount", 72}});
  const RowMap result = restore(backup.writeArchive(temp.path()));

  EXPECT_EQ(result["success"], true) << result.dump();
  EXPECT_EQ(result["itemsImported"], 2);
  EXPECT_EQ(result["partiesImported"], 2);
  EXPECT_EQ(result["invoicesImported"], 2);
  ASSERT_TRUE(state->currentBusiness());
  EXPECT_EQ(state->currentBusiness()->name, "Gupta Kirana");
  EXPECT_EQ(state->items().size(), 2u);
  EXPECT_EQ(state->invoices().size(), 2u);
  const Invoice* sale = document("5");
  ASSERT_TRUE(sale);
  // The transaction has 200 in cash and 800 open. The linked payment of 300 moves from open to
  // paid, which makes 500 and 500.
  EXPECT_EQ(sale->paidAmount, 500);
  EXPECT_EQ(sale->balanceDue, 500);
  ASSERT_EQ(sale->items.size(), 1u);
  // The row gives no price: 472 less 72 tax is 400, and divided by 4 that is 100 apiece. The tax
  // of 72 on 400 gives the rate of 18.
  EXPECT_EQ(sale->items[0].unitPrice, 100);
  EXPECT_EQ(sale->items[0].taxRate, 18.0);
  for (const Party& party : state->parties()) EXPECT_EQ(party.type, PartyType::customer) << party.name.toStdString();
  EXPECT_TRUE(QDir(copies.path()).isEmpty());
}

TEST_F(ForeignRestoreTest, WhatIsNoBackupChangesNothing) {
  const qint64 documents = static_cast<qint64>(state->invoices().size());
  const QString shortFile = temp.filePath("short.vyp");
  QFile file(shortFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The length of 16 includes the closing zero byte, so the file has the complete SQLite signature
  // but nothing after it. A check of the signature alone would accept it.
  file.write(QByteArray("SQLite format 3", 16));
  file.close();
  const RowMap result = restore(shortFile);
  EXPECT_EQ(result["success"], false);
  EXPECT_EQ(result["message"], "Failed to read accounting backup file. Please check file format.");
  EXPECT_EQ(static_cast<qint64>(state->invoices().size()), documents);
  EXPECT_TRUE(QDir(copies.path()).isEmpty());
}

}  // namespace
}  // namespace zelk::test
