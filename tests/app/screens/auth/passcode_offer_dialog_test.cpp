#include "screens/auth/passcode_offer_dialog.h"

#include "support/test_env.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Labels of a dialog that show less than their text: a single line wider than its box, or
// wrapped lines taller than it.
QStringList cutLabels(QWidget* dialog) {
  QStringList found;
  for (auto* label : dialog->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull()) continue;
    const QRect box = label->contentsRect();
    const bool cut = label->wordWrap() ? label->heightForWidth(box.width()) > box.height()
                                       : label->fontMetrics().horizontalAdvance(label->text()) > box.width();
    if (cut) found << label->text();
  }
  return found;
}

TEST(PasscodeOfferDialogTest, EveryLineIsShownWholeInTheFixedWidth) {
  theme::apply();
  for (const bool codeReset : {false, true}) {
    SCOPED_TRACE(codeReset ? "reset by code" : "no cloud address");
    PasscodeOfferDialog dialog(codeReset);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(cutLabels(&dialog), QStringList());
    const QString dir = outputDir() + "/auth";
    QDir().mkpath(dir);
    dialog.grab().save(dir + (codeReset ? "/passcode_offer_code.png" : "/passcode_offer_no_cloud.png"));
  }
}

}  // namespace
}  // namespace zelk::test
