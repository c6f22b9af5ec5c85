/*
 * Saves the drawn widget as an image and decodes it again, so the check covers what a scanner
 * would read; without text there is no code, yet the size hint stays.
 */
#include "widgets/qr_code_view.h"

#include "support/pdf_tools.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

TEST(QrCodeView, GrabbedWidgetScansBackToItsText) {
  const QString text = QStringLiteral("upi://pay?pa=shop@okbank&pn=Tea%20%26%20Snacks&am=183.00&cu=INR");
  QrCodeView view(text, 210);
  view.resize(view.sizeHint());
  ASSERT_TRUE(view.hasCode());
  const QString png = homeDir() + "/qr_view.png";
  ASSERT_TRUE(view.grab().save(png));
  EXPECT_EQ(pdf::decodeQr(png), QStringList{text});

  // A new text replaces the symbol instead of drawing over it.
  view.setText(QStringLiteral("second"));
  // Overwrites the first image; the decoded list must then hold the new text alone.
  ASSERT_TRUE(view.grab().save(png));
  EXPECT_EQ(pdf::decodeQr(png), QStringList{"second"});
}

TEST(QrCodeView, EmptyTextDrawsNoCode) {
  QrCodeView view;
  EXPECT_FALSE(view.hasCode());
  EXPECT_EQ(view.sizeHint(), QSize(210, 210));
}

}  // namespace
}  // namespace zelk::test
