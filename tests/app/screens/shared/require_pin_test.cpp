/*
 * Checks that guarded actions wait for the PIN, first through pinGuards() and requirePin() alone
 * and then through the registers, settings, restore and company pages. The prompt blocks in a
 * modal loop, so answerNextPrompt() has to be called before the action and answers from a timer
 * while the action waits. Two stored settings decide whether a prompt appears: the PIN itself and
 * a switch that concerns documents only. The tests then compare the number of prompts and the
 * stored data after a cancelled, a wrong and a right PIN.
 */
#include "screens/shared/require_pin.h"

#include "../auth/auth_fixture.h"
#include "core/utils/passcode_guard.h"
#include "screens/shared/pin_prompt_dialog.h"
#include "screens/company/manage_companies_screen.h"
#include "screens/expenses/expenses_screen.h"
#include "screens/payments/payment_editor.h"
#include "screens/payments/payment_side.h"
#include "screens/purchases/purchases_screen.h"
#include "screens/sales/sales_screen.h"
#include "screens/settings/general_settings_page.h"
#include "screens/settings/settings_services.h"
#include "screens/settings/settings_session.h"
#include "screens/sync_backup/sync_backup_screen.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/document_details_dialog.h"
#include "support/fake_clock.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace zelk::test {
namespace {

// What the person at the PC does with the prompt when it appears.
enum class Answer { right, wrong, cancel, none };

class RequirePinTest : public AuthTest {
 protected:
  void SetUp() override {
    AuthTest::SetUp();
    // The same PIN that answerPrompt() types for Answer::right.
    registerWithPin("1234");
    state->unlockPasscode();
  }
  void TearDown() override {
    AuthTest::TearDown();
    state.reset();
  }
  // Settings are stored as text, hence "true" and "false".
  void switchDocumentGuard(bool on) {
    ASSERT_TRUE(state->updateSetting("tx_passcode_edit_delete", on ? "true" : "false"));
  }

  // Answers the next prompt as `answer`, from inside its modal loop; counts the prompts seen.
  // It looks for the prompt every 10 ms for two seconds without a loop of its own, so a
  // question that comes before the prompt can still be answered meanwhile.
  void answerNextPrompt(Answer answer) {
    // Owned by watch_, so a timer still looking at the end of a test goes with the fixture.
    auto* look = new QTimer(&watch_);
    // Shared with the lambda, which keeps counting after this function has returned.
    auto looks = std::make_shared<int>(0);
    QObject::connect(look, &QTimer::timeout, &watch_, [this, answer, look, looks] {
      PinPromptDialog* prompt = topLevel<PinPromptDialog>("pinPromptDialog");
      if (!prompt) {
        // The timer removes itself on the 201st look without a prompt, so it doesn't linger to
        // answer the prompt of a much later step.
        if (++*looks > 200) look->deleteLater();
        return;
      }
      // deleteLater() alone wouldn't do: answerPrompt() runs an event loop while it waits, and the
      // timer would tick in there and answer the same prompt again.
      look->stop();
      look->deleteLater();
      answerPrompt(prompt, answer);
    });
    look->start(10);
  }
  // A right PIN closes the prompt and returns early. If the PIN is refused, the prompt stays open
  // with an error, which is noted before the prompt is cancelled, so the blocked action gets its
  // refusal and the test goes on.
  void answerPrompt(PinPromptDialog* prompt, Answer answer) {
    ++prompts;
    shownTexts << prompt->findChild<QLabel*>("pinPromptAction")->text();
    if (answer == Answer::right || answer == Answer::wrong) {
      prompt->pinField()->setText(answer == Answer::right ? "1234" : "9999");
      prompt->confirmButton()->click();
      // The check may take a while, so this waits up to 5 seconds for one of its two outcomes: the
      // prompt closes or an error text appears.
      const bool settled =
          QTest::qWaitFor([&] { return !prompt->isVisible() || !prompt->errorText().isEmpty(); }, 5000);
      if (!prompt->isVisible()) return;
      errors << (settled ? prompt->errorText() : QStringLiteral("<no answer>"));
    }
    prompt->findChild<QPushButton*>("pinPromptCancel")->click();
  }
  // Read from the stored setting, so it shows the count that is carried from one prompt to the
  // next.
  int failedAttempts() { return setting(PasscodeGuard::kFailedAttemptsKey).toInt(); }

  QObject watch_;
  // Moved by hand, so a lock-out can run down without the test waiting for it.
  ManualClock pinClock;
  // Counts up across prompts; tests set it back to 0 before each step they check.
  int prompts = 0;
  QStringList shownTexts;
  // One entry for each PIN that didn't close its prompt, so last() is the message of the latest
  // refusal.
  QStringList errors;
};

TEST_F(RequirePinTest, GuardsDocumentsOnlyWhileTheSwitchIsOnAndTheRestWheneverAPinIsSet) {
  struct Case {
    PinAction action;
    bool document;
  };
  // `document` marks the actions that depend on the switch; the other three depend on the PIN
  // alone.
  const Case actions[] = {{PinAction::editDocument, true},       {PinAction::cancelDocument, true},
                          {PinAction::deleteDocument, true},     {PinAction::resetTransactions, false},
                          {PinAction::restoreBackup, false},     {PinAction::deleteCompany, false}};
  for (const bool pinSet : {true, false}) {
    // An empty setting stands for no PIN, and then nothing is guarded, whatever the switch says.
    ASSERT_TRUE(state->updateSetting("passcode_pin", pinSet ? PinRecord::make("1234", kCheapPin) : QString()));
    for (const bool switchOn : {true, false}) {
      switchDocumentGuard(switchOn);
      for (const Case& c : actions) {
        // With a PIN set and the switch off, for example, editDocument goes unguarded while
        // restoreBackup is still guarded.
        EXPECT_EQ(pinGuards(*state, c.action), pinSet && (switchOn || !c.document))
            << "pin " << pinSet << " switch " << switchOn << " action " << int(c.action);
      }
    }
  }
}

TEST_F(RequirePinTest, OnlyTheRightPinLetsTheActionGoAndWrongOnesCountTowardsTheLockOut) {
  switchDocumentGuard(true);
  struct Case {
    const char* name;
    Answer answer;
    bool allowed;
    int failedAfter;
  };
  // The order matters, because the cases share the stored count: a wrong PIN raises it to 1,
  // cancelling leaves it there and the right PIN sets it back to 0.
  const Case cases[] = {
      {"right PIN", Answer::right, true, 0},
      {"wrong PIN, then cancelled", Answer::wrong, false, 1},
      {"cancelled", Answer::cancel, false, 1},
      {"right PIN clears the count", Answer::right, true, 0},
  };
  for (const Case& c : cases) {
    prompts = 0;
    answerNextPrompt(c.answer);
    // Each call gets the same manual clock, so the lock-out further down is measured against it.
    EXPECT_EQ(requirePin(nullptr, *state, PinAction::deleteDocument, &pinClock), c.allowed) << c.name;
    EXPECT_EQ(prompts, 1) << c.name;
    EXPECT_EQ(failedAttempts(), c.failedAfter) << c.name;
  }

  // Four wrong PINs lock; while the lock runs not even the right PIN is tried.
  for (int i = 0; i < 4; ++i) {
    answerNextPrompt(Answer::wrong);
    EXPECT_FALSE(requirePin(nullptr, *state, PinAction::resetTransactions, &pinClock));
  }
  // The table ended with a count of 0, so these four refusals alone bring on the lock-out, and the
  // fourth already shows its message.
  EXPECT_TRUE(errors.last().startsWith("Too many attempts")) << errors.last().toStdString();
  answerNextPrompt(Answer::right);
  EXPECT_FALSE(requirePin(nullptr, *state, PinAction::resetTransactions, &pinClock));
  EXPECT_TRUE(errors.last().startsWith("Too many attempts"));
  // 41 seconds are enough for this lock-out to end, after which the right PIN is accepted again.
  pinClock.advance(41000);
  answerNextPrompt(Answer::right);
  EXPECT_TRUE(requirePin(nullptr, *state, PinAction::resetTransactions, &pinClock));
}

TEST_F(RequirePinTest, NoPromptWhereNothingGuardsTheAction) {
  switchDocumentGuard(false);
  // Set to cancel, so that a prompt appearing against expectation would be counted and refused
  // instead of blocking the test.
  answerNextPrompt(Answer::cancel);
  EXPECT_TRUE(requirePin(nullptr, *state, PinAction::editDocument));
  QTest::qWait(50);  // the answering step finds no prompt
  EXPECT_EQ(prompts, 0);
}

// The stored documents' actions as the registers run them.
class RequirePinEntryTest : public RequirePinTest {
 protected:
  // The documents need the registered state, so the base set-up has to run first. Their ids are
  // kept for the actions of the tests.
  void SetUp() override {
    RequirePinTest::SetUp();
    sale = add(InvoiceType::sale, "INV-1");
    purchase = add(InvoiceType::purchase, "PUR-1");
    expense = add(InvoiceType::expense, "EXP-1");
  }
  qint64 add(InvoiceType type, const char* number) {
    Invoice d;
    d.type = type;
    d.invoiceNumber = QString::fromLatin1(number);
    d.partyName = QStringLiteral("Asha Stores");
    d.date = QStringLiteral("2025-06-01");
    // Total and paid amount are both 100, so the document has nothing outstanding.
    d.subtotal = d.grandTotal = d.paidAmount = 100;
    return state->createInvoice(d);
  }
  // Null once the document is deleted. The pointer leads into the state's own list, so callers
  // look it up afresh after an action instead of keeping it.
  const Invoice* stored(qint64 id) {
    for (const Invoice& d : state->invoices())
      if (d.id == id) return &d;
    return nullptr;
  }
  qint64 sale = 0, purchase = 0, expense = 0;
};

TEST_F(RequirePinEntryTest, EveryRegisterActionWaitsForTheRightPinAndACancelledPromptChangesNothing) {
  // Every confirmation question is answered with yes, so only the PIN can hold an action back.
  auto yes = [](QWidget*, const Invoice&) { return true; };
  SalesScreen::Hooks salesHooks;
  salesHooks.confirmCancel = yes;
  salesHooks.confirmDelete = yes;
  SalesScreen sales(*state, QStringLiteral("Sale Invoices"), salesHooks);
  PurchasesScreen::Hooks purchaseHooks;
  purchaseHooks.confirmCancel = yes;
  purchaseHooks.confirmDelete = yes;
  PurchasesScreen purchases(*state, QStringLiteral("Purchase Bills"), purchaseHooks);
  ExpensesScreen::Hooks expenseHooks;
  expenseHooks.confirmDelete = [](QWidget*, const QString&) { return true; };
  ExpensesScreen expenses(*state, [] {}, expenseHooks);

  struct Entry {
    const char* name;
    std::function<void()> run;
    qint64 id;
    bool cancels;  // else it deletes
  };
  // Cancelling has to come before deleting, because both use the same sale and the same purchase:
  // a cancelled document is still stored, a deleted one is gone.
  const Entry entries[] = {
      {"sale cancel", [&] { sales.cancelDocument(sale); }, sale, true},
      {"purchase cancel", [&] { purchases.cancelDocument(purchase); }, purchase, true},
      {"sale delete", [&] { sales.deleteDocument(sale); }, sale, false},
      {"purchase delete", [&] { purchases.deleteDocument(purchase); }, purchase, false},
      {"expense delete", [&] { expenses.deleteExpense(expense); }, expense, false},
  };
  // A cancelled document stays in the list with its flag set, while a deleted one can't be found
  // any more.
  auto done = [&](const Entry& e) {
    const Invoice* d = stored(e.id);
    return e.cancels ? d && d->isCancelled : d == nullptr;
  };
  for (const Entry& e : entries) {
    switchDocumentGuard(true);
    // The refusals come before the right PIN, which uses the document up.
    for (const Answer answer : {Answer::cancel, Answer::wrong}) {
      prompts = 0;
      answerNextPrompt(answer);
      e.run();
      EXPECT_EQ(prompts, 1) << e.name;
      EXPECT_FALSE(done(e)) << e.name << ": nothing changes without the right PIN";
    }
    prompts = 0;
    // The right PIN also clears the count of failed attempts, so the one wrong PIN of each entry
    // never adds up to a lock-out.
    answerNextPrompt(Answer::right);
    e.run();
    EXPECT_EQ(prompts, 1) << e.name;
    EXPECT_TRUE(done(e)) << e.name;
  }

  // With the switch off the same actions ask nothing.
  switchDocumentGuard(false);
  // The earlier sale is already deleted, so this step needs a document of its own.
  const qint64 other = add(InvoiceType::sale, "INV-2");
  prompts = 0;
  answerNextPrompt(Answer::cancel);
  sales.deleteDocument(other);
  QTest::qWait(50);
  EXPECT_EQ(prompts, 0);
  EXPECT_EQ(stored(other), nullptr);
}

// The other guarded steps as their pages run them: an edit of a stored payment (with the switch
// on), and the reset, a restore and a company delete (whenever a PIN is set).
TEST_F(RequirePinEntryTest, PaymentEditsResetsRestoresAndCompanyDeletesWaitForTheRightPin) {
  AppProvider::PaymentArgs args;
  args.date = QStringLiteral("2025-06-02");
  args.partyName = QStringLiteral("Asha Stores");
  args.amount = 100;
  const qint64 payment = state->recordPaymentIn(args);
  Business other;
  other.name = QStringLiteral("Gupta Stores");
  const qint64 gupta = state->addBusiness(other);
  ASSERT_GT(gupta, 0);
  state->switchBusiness(1);  // only a company that is not the active one can be deleted

  auto yes = [](QWidget*, const QString&, const QString&, const QString&) { return true; };
  // Declared out here because the editor is created inside an entry's action and has to outlive
  // it. Each run replaces the one before.
  std::unique_ptr<PaymentEditor> editor;
  SettingsServices settingsServices;
  settingsServices.confirm = yes;
  SettingsSession session(*state);
  GeneralSettingsPage settings(session, settingsServices);
  SyncBackupScreen::Services syncServices;
  syncServices.confirm = yes;
  syncServices.drive = &drive;
  syncServices.sync = &sync;
  SyncBackupScreen restore(*state, QStringLiteral("Restore Backup"), false, syncServices);
  ManageCompaniesScreen companies(*state);
  // Asks the database itself. Only the backup below contains this category name, so one row means
  // the restore has written.
  auto categoryRestored = [&] {
    return db().queryOne("SELECT COUNT(*) AS n FROM categories WHERE name = 'Pin Marker'")["n"].get<int>() == 1;
  };
  auto companyGone = [&] {
    return std::none_of(state->businesses().begin(), state->businesses().end(),
                        [gupta](const Business& b) { return b.id == gupta; });
  };

  struct Entry {
    const char* name;
    std::function<void()> run;
    std::function<bool()> done;
    bool document;  // asks only while the switch is on
  };
  // The reset has to stay last, since it removes the transactions that the payment edit works on.
  const Entry entries[] = {
      {"payment edit",
       [&] {
         // A copy, because saving changes the state's list while the editor is in use.
         std::optional<Invoice> stored;
         for (const Invoice& d : state->invoices())
           if (d.id == payment) stored = d;
         ASSERT_TRUE(stored.has_value());
         // A new editor for each answer starts from the stored 100, so nothing typed before a
         // refused PIN is carried over.
         editor = std::make_unique<PaymentEditor>(*state, PaymentSide::received(), std::nullopt, *stored, false,
                                                  nullptr, nullptr);
         editor->findChild<QLineEdit*>(PaymentSide::received().amountObject)->setText(QStringLiteral("150"));
         editor->findChild<QPushButton*>(QStringLiteral("savePayment"))->click();
       },
       [&] {
         for (const Invoice& d : state->invoices())
           if (d.id == payment) return d.grandTotal == 150;
         return false;
       },
       true},
      {"json restore",
       [&] {
         restore.setBackupJson(QStringLiteral(
             R"({"tables": {"categories": [{"id": 77, "name": "Pin Marker", "business_id": 1,)"
             R"( "createdAt": "2025-06-01T10:00:00"}]}})"));
         restore.confirmAndRestoreBackup();
       },
       categoryRestored, false},
      {"company delete",
       [&] {
         // Queued before confirmDelete() blocks, so it fires inside the question's event loop and
         // confirms it. The PIN prompt follows and is answered by the timer of answerNextPrompt().
         QTimer::singleShot(0, [] {
           if (auto* question = qobject_cast<ConfirmationDialog*>(QApplication::activeModalWidget()))
             question->confirmButton()->click();
         });
         for (const Business& b : state->businesses())
           if (b.id == gupta) companies.confirmDelete(b);
       },
       companyGone, false},
      {"reset", [&] { settings.findChild<QPushButton*>(QStringLiteral("resetAllTransactions"))->click(); },
       [&] { return stored(sale) == nullptr; }, false},
  };
  for (const Entry& e : entries) {
    switchDocumentGuard(e.document);  // the rest ask even with the switch off
    for (const Answer answer : {Answer::cancel, Answer::wrong}) {
      prompts = 0;
      answerNextPrompt(answer);
      e.run();
      QApplication::processEvents();
      EXPECT_EQ(prompts, 1) << e.name;
      EXPECT_FALSE(e.done()) << e.name << ": nothing changes without the right PIN";
    }
    prompts = 0;
    answerNextPrompt(Answer::right);
    e.run();
    QApplication::processEvents();
    EXPECT_EQ(prompts, 1) << e.name;
    // The restore writes on a worker; its answer comes back through the event loop, and the
    // page has finished with it once it is no longer restoring.
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.done() && !restore.isRestoring(); }, 10000)) << e.name;
  }
}

// Enter in a document's details closes them: it never presses the button that cancels the
// document or opens its editor. Cancelling from the details still asks the PIN.
TEST_F(RequirePinEntryTest, EnterClosesTheDetailsAndTheirCancelWaitsForThePin) {
  const qint64 receipt = add(InvoiceType::paymentIn, "PAY-1");
  int cancelAsks = 0, editorsOpened = 0;
  bool confirms = false;  // a stray question is refused, so no PIN prompt waits unanswered
  SalesScreen::Hooks salesHooks;
  // Reads `confirms` by reference, so changing it later also changes the answer for screens that
  // are already built.
  salesHooks.confirmCancel = [&](QWidget*, const Invoice&) {
    ++cancelAsks;
    return confirms;
  };
  salesHooks.openPaymentIn = [&](std::optional<Invoice>, bool) { ++editorsOpened; };
  SalesScreen sales(*state, QStringLiteral("Sale Invoices"), salesHooks);
  SalesScreen receipts(*state, QStringLiteral("Payment-In"), salesHooks);
  PurchasesScreen::Hooks purchaseHooks;
  // The same hook, so questions from purchases add to the same counter.
  purchaseHooks.confirmCancel = salesHooks.confirmCancel;
  PurchasesScreen purchases(*state, QStringLiteral("Purchase Bills"), purchaseHooks);
  switchDocumentGuard(true);

  struct Case {
    const char* name;
    QWidget* page;
    const char* dialog;
    std::function<void()> show;
  };
  const Case cases[] = {
      {"sale", &sales, "sales:details", [&] { sales.showDetails(sale); }},
      {"payment-in", &receipts, "sales:details", [&] { receipts.showDetails(receipt); }},
      {"purchase", &purchases, "purchases:details", [&] { purchases.showDetails(purchase); }},
  };
  // Searched under its own page, because both sales screens give their details dialog the same
  // object name.
  auto details = [](const Case& c) { return c.page->findChild<DocumentDetailsDialog*>(QString::fromLatin1(c.dialog)); };
  for (const Case& c : cases) {
    c.show();
    // Turns null if the dialog deletes itself on closing, so the checks after the key press accept
    // either a deleted or a hidden dialog.
    QPointer<DocumentDetailsDialog> dialog = details(c);
    ASSERT_TRUE(dialog) << c.name;
    // Lets the dialog be shown and take the focus, which the key press below depends on.
    QApplication::processEvents();
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      EXPECT_EQ(b->isDefault(), b->objectName() == "details:close") << c.name << ": " << b->text().toStdString();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && focused->window() == dialog) << c.name;
    // Sent to the focused widget, as a real key press would be. That is why both the default
    // button and the focus are checked first.
    QTest::keyClick(focused, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(!dialog || !dialog->isVisible()) << c.name << ": Enter closes the details";
    // Deleting a null pointer does nothing, so this also works if the dialog is already gone.
    delete dialog.data();
  }
  EXPECT_EQ(cancelAsks, 0);
  EXPECT_EQ(editorsOpened, 0);
  EXPECT_FALSE(stored(sale)->isCancelled);

  // Now the question is answered with yes, so the cancel goes on to the PIN prompt.
  confirms = true;

  cases[0].show();
  QPointer<DocumentDetailsDialog> dialog = details(cases[0]);
  ASSERT_TRUE(dialog);
  // Set up before the click, since the prompt may block inside it.
  answerNextPrompt(Answer::right);
  dialog->findChild<QPushButton*>(QStringLiteral("details:cancel"))->click();
  // Waits for the prompt itself instead of relying on click() to have run the whole cancel.
  EXPECT_TRUE(QTest::qWaitFor([&] { return prompts > 0; }, 3000));
  QApplication::processEvents();
  EXPECT_EQ(cancelAsks, 1);
  EXPECT_EQ(prompts, 1) << "cancelling from the details asks the PIN";
  EXPECT_TRUE(stored(sale)->isCancelled);
}

}  // namespace
}  // namespace zelk::test
