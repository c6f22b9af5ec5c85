/*
 * Drives the shell with the dashboard as its first page: the quick chips open editors or are
 * refused, a recent bill is shared through a wa.me link, and the insights page appears both as a
 * shell page and pushed over it. Tests fill the in-memory store first, then call makeShell, then
 * act on widgets found by object name. Clicks are followed by settle, so that queued work is done
 * before the shell is inspected.
 */
#include "shell_fixture.h"

#include "screens/dashboard/business_dashboard_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/shell/shell_state.h"
#include "support/fake_platform.h"
#include "widgets/message_bar.h"

#include <QFrame>
#include <QPushButton>
#include <QToolButton>

namespace zelk::test {
namespace {

class ShellDashboardTest : public ShellTest {
 protected:
  // The base setup applies the theme; the store is then given a single company whose id matches
  // the company(1) books used below.
  void SetUp() override {
    ShellTest::SetUp();
    Business b;
    b.id = 1;
    b.name = QStringLiteral("Ravi Stores");
    store.companies = {b};
  }
  // Gives null when the current page is of another type, so tests assert on it before use. It
  // needs makeShell to have run.
  DashboardScreen* home() const { return qobject_cast<DashboardScreen*>(shell->currentPage()); }
};

TEST_F(ShellDashboardTest, PageZeroIsTheDashboardAndItsChipsOpenTheEditors) {
  makeShell();
  ASSERT_NE(home(), nullptr);
  home()->findChild<QToolButton*>("chip:purchase")->click();
  settle();
  ASSERT_NE(shell->topFullPage(), nullptr);
  EXPECT_EQ(shell->topFullPage()->property("title").toString(), "Purchase Bill");
  // Without this the purchase page would still be on top when the second chip is checked.
  shell->popFullPage();
  home()->findChild<QToolButton*>("chip:pos")->click();
  settle();
  ASSERT_NE(shell->topFullPage(), nullptr);
  EXPECT_EQ(shell->topFullPage()->property("title").toString(), "ZelkBooks POS");
}

TEST_F(ShellDashboardTest, AStaffUserWithoutCreateGetsTheShellsRefusal) {
  // The limited user is put in the stored session before makeShell, so the shell starts with that
  // user rather than switching to it later.
  store.session = staffWith({{"Sale", {"view"}}});
  makeShell();
  ASSERT_NE(home(), nullptr);
  home()->findChild<QToolButton*>("chip:sale")->click();
  settle();
  EXPECT_EQ(shell->topFullPage(), nullptr);
  EXPECT_EQ(messageBarText(), accessDeniedMessage("Create Sale Invoice"));
}

// The chat icon of a recent bill tries the Cloud API, then a wa.me link; when no program takes
// the link the user is told so.
TEST_F(ShellDashboardTest, TheChatIconSaysSoWhenNoWhatsAppOpens) {
  // The id 7 also forms the object name "recent:7" by which the bill's row is found below.
  Invoice bill = invoiceOf(InvoiceType::sale, 7, QStringLiteral("2026-12-10"));
  bill.invoiceNumber = QStringLiteral("INV-7");
  bill.partyName = QStringLiteral("Asha Stores");
  bill.partyPhone = QStringLiteral("9876512345");
  bill.grandTotal = bill.balanceDue = 1180;
  store.company(1).invoices.push_back(bill);
  ScopedFakePlatform platform;
  makeShell();
  ASSERT_NE(home(), nullptr);
  // The pass that opens the link comes first because it expects an empty message bar, while the
  // failing pass leaves text in it.
  for (const bool opens : {true, false}) {
    SCOPED_TRACE(opens);
    platform.urls->answer = opens;
    home()->findChild<QFrame*>(QStringLiteral("recent:7"))->findChild<QToolButton*>(QStringLiteral("share"))->click();
    settle();
    ASSERT_FALSE(platform.urls->launched.isEmpty());
    // Both passes add to the same list of launched links, so the newest one is checked.
    EXPECT_EQ(platform.urls->launched.last().host(), "wa.me");
    EXPECT_EQ(messageBarText(), opens ? QString()
                                      : QStringLiteral("WhatsApp could not be opened: no program on this PC opened "
                                                       "the wa.me link."));
  }
}

TEST_F(ShellDashboardTest, PageElevenIsTheInsightsPageWithoutABackArrow) {
  makeShell();
  shell->shell().setSelectedIndex(kPageBusinessAnalytics);
  settle();
  auto* page = qobject_cast<BusinessDashboardScreen*>(shell->currentPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->findChild<QWidget*>("insightsBack"), nullptr);

  // Pushed over the shell it has its own back arrow, which closes it.
  shell->openBusinessInsights();
  settle();
  auto* pushed = qobject_cast<BusinessDashboardScreen*>(shell->topFullPage());
  ASSERT_NE(pushed, nullptr);
  pushed->findChild<QToolButton*>("insightsBack")->click();
  settle();
  // The processEvents calls in settle do not by themselves guarantee delivery of deferred deletes,
  // so these are sent explicitly before the page is expected to be gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shell->topFullPage(), nullptr);
}

}  // namespace
}  // namespace zelk::test
