/*
 * Builds a small SQLite database in a temporary folder and hands it out in three forms: the raw
 * file bytes, a ZIP archive in memory, or an archive written to a folder. The constructor creates
 * the tables empty, and row() fills them and returns the object, so calls can be chained. bytes()
 * closes and reopens the connection around its read, so rows may be added before and after it.
 * writeArchive() packs what bytes() returns through the static archive(), which touches no state
 * of the object.
 */
#pragma once

#include "core/database/sqlite.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace zelk::test {

// A backup of the other accounting product as a test builds it: its tables with the columns the
// reader asks for, filled row by row, then taken as the database's bytes or packed into an
// archive.
class ForeignBackup {
 public:
  // The database file is made inside the object's own temporary folder, so two backups in one test
  // never share a file. No table has keys, defaults or constraints: a test may leave columns out,
  // which then hold NULL, or repeat an id.
  ForeignBackup() : path_(dir_.filePath("books.vyp")), db_(path_.toStdString()) {
    db_.exec(
        "CREATE TABLE kb_prefix (prefix_id INTEGER, prefix_value TEXT, prefix_is_default INTEGER);"
        "CREATE TABLE kb_paymentTypes (paymentType_id INTEGER, paymentType_type TEXT, paymentType_name TEXT, "
        "  paymentType_bankName TEXT, paymentType_accountNumber TEXT, pt_bank_ifsc_code TEXT, pt_bank_upi_id TEXT, "
        "  paymentType_opening_balance REAL);"
        "CREATE TABLE kb_firms (firm_name TEXT, firm_phone TEXT, firm_email TEXT, firm_address TEXT, "
        "  firm_gstin_number TEXT, firm_state TEXT, firm_invoice_prefix TEXT);"
        "CREATE TABLE kb_item_categories (item_category_id INTEGER, item_category_name TEXT);"
        "CREATE TABLE kb_item_categories_mapping (item_id INTEGER, category_id INTEGER);"
        "CREATE TABLE kb_item_units (unit_id INTEGER, unit_short_name TEXT, unit_name TEXT);"
        "CREATE TABLE kb_tax_code (tax_code_id INTEGER, tax_rate REAL);"
        "CREATE TABLE kb_items (item_id INTEGER, item_name TEXT, item_code TEXT, item_hsn_sac_code TEXT, "
        "  base_unit_id INTEGER, item_sale_unit_price REAL, item_purchase_unit_price REAL, item_tax_id INTEGER, "
        "  item_stock_quantity REAL, item_min_stock_quantity REAL, item_description TEXT, item_mrp REAL, "
        "  item_wholesale_price REAL);"
        "CREATE TABLE kb_names (name_id INTEGER, full_name TEXT, phone_number TEXT, email TEXT, address TEXT, "
        "  name_gstin_number TEXT, name_type INTEGER, name_customer_type INTEGER, amount REAL);"
        "CREATE TABLE kb_lineitems (lineitem_id INTEGER, lineitem_txn_id INTEGER, item_id INTEGER, "
        "  lineitem_description TEXT, quantity REAL, priceperunit REAL, total_amount REAL, lineitem_tax_amount REAL, "
        "  lineitem_discount_amount REAL, lineitem_tax_id INTEGER);"
        "CREATE TABLE txn_payment_mapping (txn_id INTEGER, payment_id INTEGER);"
        "CREATE TABLE kb_txn_links (txn_links_txn_1_id INTEGER, txn_links_txn_2_id INTEGER, txn_links_amount REAL);"
        "CREATE TABLE kb_transactions (txn_id INTEGER, txn_type INTEGER, txn_ref_number_char TEXT, "
        "  txn_name_id INTEGER, txn_date TEXT, txn_cash_amount REAL, txn_balance_amount REAL, txn_tax_amount REAL, "
        "  txn_discount_amount REAL, txn_round_off_amount REAL, txn_payment_status INTEGER, txn_description TEXT, "
        "  txn_return_ref_number TEXT, txn_sub_type INTEGER, txn_prefix_id INTEGER, txn_invoice_prefix TEXT, "
        "  mobile_no TEXT, txn_ac1_amount REAL, ac1_name TEXT, ac1_tax_amount REAL, ac1_tax_id INTEGER, "
        "  txn_ac2_amount REAL, ac2_name TEXT, ac2_tax_amount REAL, ac2_tax_id INTEGER, txn_ac3_amount REAL, "
        "  ac3_name TEXT, ac3_tax_amount REAL, ac3_tax_id INTEGER);");
  }

  // One row: column names and values, bound, never spliced.
  ForeignBackup& row(const std::string& table, const std::vector<std::pair<std::string, RowMap>>& cells) {
    // Names and marks grow side by side, one mark per value in the same order. Cells for unit_id
    // and unit_name give "unit_id, unit_name" and "?, ?". At least one cell is needed, as SQLite
    // does not accept an empty column list.
    std::string columns;
    std::string marks;
    std::vector<RowMap> values;
    for (const auto& [name, value] : cells) {
      columns += (columns.empty() ? "" : ", ") + name;
      marks += marks.empty() ? "?" : ", ?";
      values.push_back(value);
    }
    // Table and column names become part of the statement text, so they must be valid SQL as they
    // stand; the values go in through the marks.
    db_.execute("INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")", values);
    return *this;
  }
  sql::Connection& db() { return db_; }

  // The database file's bytes.
  QByteArray bytes() {
    // The file is read while this object has no connection open on it. Reopening the same path
    // afterwards keeps db() and row() usable.
    db_.close();
    QFile file(path_);
    file.open(QIODevice::ReadOnly);
    const QByteArray content = file.readAll();
    db_.open(path_.toStdString());
    return content;
  }

  using Entry = std::pair<std::string, QByteArray>;
  // A ZIP archive of the entries, in this order.
  static QByteArray archive(const std::vector<Entry>& entries) {
    // The folder and the archive in it are removed on return, so the result has to be the bytes
    // and not a path.
    QTemporaryDir dir;
    const QString path = dir.filePath("backup.vyb");
    int error = 0;
    zip_t* zip = zip_open(path.toStdString().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // An archive that cannot be opened gives empty bytes, unlike an empty entry list, which gives
    // 22 bytes.
    if (!zip) return {};
    for (const auto& [name, content] : entries) {
      // libzip reads the buffers at close, so each one must outlive the loop.
      void* copy = malloc(static_cast<size_t>(content.size()) + 1);
      // The buffer is one byte larger than the content so that an empty entry does not ask malloc
      // for zero bytes, which may answer null.
      memcpy(copy, content.constData(), static_cast<size_t>(content.size()));
      // The last argument, 1, gives the buffer to libzip, which releases it with free; that is why
      // it comes from malloc and is not freed here.
      zip_source_t* source = zip_source_buffer(zip, copy, static_cast<zip_uint64_t>(content.size()), 1);
      // With the overwrite flag, a later entry of the same name replaces the earlier one instead
      // of being refused.
      zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE);
    }
    if (entries.empty()) {
      // libzip writes no file for an empty archive: its bare end record stands in.
      zip_discard(zip);
      return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    }
    // libzip writes the archive to disk only at this point, so the file must be read after it.
    zip_close(zip);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }

  // The archive holding this database under `name`, written as a file in `folder`.
  QString writeArchive(const QString& folder, const std::string& name = "backup.vyp") {
    // The file on disk has the same name whatever `name` is, so a second call for one folder
    // replaces the first archive. `name` is only the entry's name inside it.
    const QString path = QDir(folder).filePath("backup.vyb");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(archive({{name, bytes()}}));
    return path;
  }

 private:
  // The order of these members matters: the path is built from the folder and the connection opens
  // the path. Destruction runs backwards, so the database is closed before its folder is removed.
  QTemporaryDir dir_;
  QString path_;
  sql::Connection db_;
};

}  // namespace zelk::test
