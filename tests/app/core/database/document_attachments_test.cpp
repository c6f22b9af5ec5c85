#include "core/database/document_attachments.h"

#include "core/database/json_backup.h"

#include "posting_fixture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

using namespace zelk::test;

DocumentAttachment file(const char* kind, const QString& name, const QByteArray& bytes) {
  DocumentAttachment a;
  a.kind = QString::fromLatin1(kind);
  a.fileName = name;
  a.size = bytes.size();
  a.content = bytes;
  return a;
}

// A picture's bytes hold zeros; text binding would cut them there.
const QByteArray kPhoto = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const QByteArray kOrder("%PDF-1.4 order");

class DocumentAttachmentsTest : public ::testing::Test {
 protected:
  DBHelper& books = DBHelper::instance();
  sql::Connection& db() { return books.database(); }

  qint64 saleWith(const QString& number, std::vector<DocumentAttachment> files) {
    Invoice sale = documentOf(InvoiceType::sale, number, std::nullopt, 100, 100);
    sale.attachments = std::move(files);
    return books.createInvoice(sale);
  }
  std::vector<DocumentAttachment> filesOf(qint64 id, bool withContent = true) {
    return books.getDocumentAttachments(id, withContent);
  }
};

TEST_F(DocumentAttachmentsTest, AStoredDocumentKeepsChangesAndLosesItsFiles) {
  const qint64 sale = saleWith("INV-1", {file("photo", "bill.png", kPhoto), file("document", "po.pdf", kOrder)});
  std::vector<DocumentAttachment> stored = filesOf(sale);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].kind, "photo");
  EXPECT_EQ(stored[0].fileName, "bill.png");
  EXPECT_EQ(stored[0].content, kPhoto);
  EXPECT_EQ(stored[0].size, kPhoto.size());
  EXPECT_EQ(stored[1].content, kOrder);
  // The list alone reads no bytes.
  EXPECT_TRUE(filesOf(sale, false)[0].content.isEmpty());
  EXPECT_EQ(books.getAttachmentContent(*stored[1].id), kOrder);

  // An edit that leaves the files untouched rewrites nothing; none leaves them as they are.
  Invoice edited = documentOf(InvoiceType::sale, "INV-1", std::nullopt, 120, 120);
  edited.id = sale;
  books.updateInvoiceWithReversal(edited, edited);
  EXPECT_EQ(filesOf(sale).size(), 2u);
  // Keeping the photo and a new document drops the old document.
  edited.attachments = std::vector<DocumentAttachment>{stored[0], file("document", "po-v2.pdf", "v2")};
  books.updateInvoiceWithReversal(edited, edited);
  stored = filesOf(sale);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].fileName, "bill.png");
  EXPECT_EQ(stored[1].fileName, "po-v2.pdf");
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM document_attachments"), 2);

  // A copy of the document takes its own copy of the files, also when only their ids are given.
  DocumentAttachment byId = stored[0];
  byId.content.clear();
  const qint64 copy = saleWith("INV-2", {byId});
  ASSERT_EQ(filesOf(copy).size(), 1u);
  EXPECT_EQ(filesOf(copy)[0].content, kPhoto);
  EXPECT_NE(filesOf(copy)[0].id, stored[0].id);

  EXPECT_EQ(books.deleteInvoice(sale), 1);
  EXPECT_TRUE(filesOf(sale).empty());
  EXPECT_EQ(filesOf(copy).size(), 1u) << "the copy's files are its own";
  // Clearing a company's transactions takes their files too.
  books.resetAllTransactions();
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM document_attachments"), 0);
}

TEST_F(DocumentAttachmentsTest, AFileAboveTheLimitIsRefusedAndTheDocumentWithIt) {
  const QByteArray big(kMaxAttachmentBytes + 1, 'x');
  EXPECT_THROW(saleWith("INV-9", {file("photo", "huge.jpg", big)}), std::runtime_error);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoices WHERE invoiceNumber = 'INV-9'"), 0);
  // Exactly the limit is taken.
  const qint64 sale = saleWith("INV-10", {file("photo", "edge.jpg", QByteArray(kMaxAttachmentBytes, 'y'))});
  EXPECT_EQ(filesOf(sale, false).at(0).size, kMaxAttachmentBytes);
}

TEST_F(DocumentAttachmentsTest, TheBooksFileCarriesThemAndAJsonBackupDoesNot) {
  const qint64 sale = saleWith("INV-1", {file("photo", "bill.png", kPhoto)});
  const QString copyPath = QDir(homeDir()).filePath("copy.db");
  books.backupDatabaseTo(copyPath);
  {
    sql::Connection copy(copyPath.toStdString());
    EXPECT_EQ(document_attachments::list(copy, sale, 1, true).at(0).content, kPhoto);
  }

  const std::string text = JsonBackup(db()).exportFullDatabaseJson();
  EXPECT_EQ(text.find("document_attachments"), std::string::npos);
  EXPECT_EQ(text.find("bill.png"), std::string::npos);
  // The restored books replace the documents, whose files go with them.
  const RowMap result = JsonBackup(db()).restoreDatabaseFromJson(text);
  ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM invoices WHERE invoiceNumber = 'INV-1'"), 1);
  EXPECT_EQ(countOf("SELECT COUNT(*) FROM document_attachments"), 0);
}

}  // namespace
