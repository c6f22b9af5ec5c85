#include "services/private_share_folder.h"

#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(PrivateShareFolderTest, EachFileIsNewAndOnlyTheOwnerReachesIt) {
  const QString first = private_share_folder::writeFile(QStringLiteral("INV-001.pdf"), "%PDF-1");
  const QString second = private_share_folder::writeFile(QStringLiteral("INV-001.pdf"), "%PDF-2");
  EXPECT_NE(first, second);
  EXPECT_EQ(QFileInfo(first).fileName(), "INV-001.pdf");
  QFile a(first), b(second);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), "%PDF-1");
  EXPECT_EQ(b.readAll(), "%PDF-2");

  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_EQ(QFile::permissions(first) & others, 0);
  EXPECT_EQ(QFile::permissions(private_share_folder::folderPath()) & others, 0);
  EXPECT_EQ(QFile::permissions(QFileInfo(first).absolutePath()) & others, 0);
  EXPECT_FALSE(private_share_folder::folderPath().endsWith("zelkbooks-share"));  // a random name

  EXPECT_THROW(private_share_folder::writeFile(QStringLiteral("../escape.pdf"), "x"), std::runtime_error);
  EXPECT_THROW(private_share_folder::writeFile(QString(), "x"), std::runtime_error);
}

}  // namespace
