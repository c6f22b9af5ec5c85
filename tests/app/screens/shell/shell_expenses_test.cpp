/*
 * Checks that the expenses index shows the expense register and that the create entry opens a
 * visible expense dialog as a child of the shell.
 */
#include "shell_fixture.h"

#include "screens/expenses/expense_dialog.h"
#include "screens/shell/shell_state.h"

#include <QApplication>

namespace zelk::test {
namespace {

TEST_F(ShellTest, PageThirteenIsTheExpenseRegisterAndTheCreateEntryOpensTheDialog) {
  auto& screen = makeShell();
  screen.shell().setSelectedIndex(kPageExpenses);
  EXPECT_EQ(screen.currentPage()->objectName(), QStringLiteral("expensesScreen"));
  screen.runCreateAction(QStringLiteral("expense"));
  auto* dialog = screen.findChild<ExpenseDialog*>(QStringLiteral("expenseDialog"));
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  // Closes the dialog before the fixture tears down the window.
  dialog->reject();
}

}  // namespace
}  // namespace zelk::test
