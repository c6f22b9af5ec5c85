/*
 * Feeds the preview dialog a register PDF built in memory and checks its pages, printing and
 * sharing. Printing ends in a fake held by the platform registry and sharing in a fake desktop
 * shell, so job name, paper size, bytes and file path can be read back.
 */
#include "widgets/pdf_preview_dialog.h"

#include "platform/platform_plugin.h"
#include "support/fake_platform.h"
#include "widgets/register_export.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Ninety rows are meant to overflow one landscape page; the test relies on at least two.
QByteArray twoPageRegister() {
  RegisterPdfTable table;
  table.heading = QStringLiteral("Sale Invoices REGISTER");
  table.infoLine = QStringLiteral("Generated on: 31/01/2025 17:45 | Total Records: 90");
  table.headers = {"Date", "Invoice No"};
  for (int i = 0; i < 90; ++i) table.rows.push_back({"2025-01-05", QStringLiteral("INV-%1").arg(i)});
  return registerPdf(table, std::nullopt);
}

class PdfPreviewDialogTest : public ::testing::Test {
 protected:
  PlatformRegistry registry;
  FakePrinting* printing = nullptr;
  ScopedDesktop desktop;
  void SetUp() override {
    auto p = std::make_unique<FakePrinting>();
    // The registry takes ownership on the next line, so the raw pointer is taken before the move
    // and is only borrowed.
    printing = p.get();
    registry.add(std::move(p));
    setPlatformRegistry(&registry);
  }
  // The registry is a member of the fixture, so the global pointer is cleared before it is
  // destroyed.
  void TearDown() override { setPlatformRegistry(nullptr); }
};

TEST_F(PdfPreviewDialogTest, ShowsEveryPageAndPrintsAndSharesUnderTheJobName) {
  const QByteArray pdf = twoPageRegister();
  PdfPreviewDialog dialog(pdf, {"Sale Invoices Register Preview", "Preparing Register Print Preview...",
                                "Sale_Invoices_Register.pdf"},
                          a4LandscapeFormat());
  EXPECT_EQ(dialog.findChild<QLabel*>("pdfPreview:preparing")->text(), "Preparing Register Print Preview...");
  EXPECT_EQ(dialog.findChild<QLabel*>("pdfPreview:title")->text(), "Sale Invoices Register Preview");
  dialog.renderNow();
  EXPECT_GE(dialog.shownPageCount(), 2);

  ASSERT_TRUE(dialog.printNow());
  EXPECT_EQ(printing->jobNames, QStringList{"Sale_Invoices_Register.pdf"});
  ASSERT_EQ(printing->formats.size(), 1);
  // A4 landscape in points: 297 mm / 25.4 * 72 = 841.89 and 210 mm / 25.4 * 72 = 595.28.
  EXPECT_EQ(printing->formats[0].sizePoints, QSizeF(841.89, 595.28));
  EXPECT_EQ(printing->printed[0], pdf);

  ASSERT_TRUE(dialog.share());
  ASSERT_EQ(desktop.shell.revealed.size(), 1);
  const QString path = desktop.shell.revealed[0];
  // The clipboard gets the job name without ".pdf" and with spaces for underscores.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Sale Invoices Register");
  EXPECT_EQ(QFileInfo(path).fileName(), "Sale_Invoices_Register.pdf");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), pdf);
  // Only the user may read what was handed out.
  EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

TEST_F(PdfPreviewDialogTest, BytesThatAreNoPdfSayTheyCannotBeShown) {
  PdfPreviewDialog dialog("not a pdf", {"T", "Preparing...", "t.pdf"}, a4LandscapeFormat());
  dialog.renderNow();
  EXPECT_EQ(dialog.shownPageCount(), 0);
  // The label that announced the preparation is reused for the failure message.
  EXPECT_EQ(dialog.findChild<QLabel*>("pdfPreview:preparing")->text(), "The document cannot be shown.");
}

}  // namespace
}  // namespace zelk::test
