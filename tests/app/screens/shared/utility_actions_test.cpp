/*
 * Runs the import, export, template and financial-year actions from the shell's sidebar and menu,
 * and checks the resulting messages, records and files. A test sets the file chooser if it needs
 * one, builds the shell, arms a timer that will answer the dialog, and then taps the entry. The
 * timer comes before the tap because the tap can be held up by the dialog it opens. The fake
 * desktop supplies the target folders and lists the files revealed to the user, which is how the
 * tests find what was written.
 */
#include "../shell/shell_fixture.h"

#include "screens/shared/utility_actions.h"
#include "support/fake_platform.h"

#include "core/database/db_helper.h"
#include "screens/shared/financial_year_utility.h"
#include "widgets/message_bar.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace zelk::test {
namespace {

// The shell over books in a database file, so the import's transaction reaches the state.
class UtilityActionsTest : public ShellTest {
 protected:
  ScopedDesktop desktop;
  // Titles of the import dialogs that answerImportDialog has answered, in order; a test reads them
  // to confirm which dialog came up.
  QStringList dialogTitles;

  void SetUp() override {
    ShellTest::SetUp();
    desktop.shell.downloads = QDir::homePath() + "/Downloads";
    desktop.shell.documents = QDir::homePath() + "/Documents";
    state = std::make_unique<AppProvider>(scriptedServices(sync, identity, drive, clock, timers));
    // The state made by the base fixture has just been replaced, so statePtr has to be pointed at
    // the new object before anything uses it.
    statePtr = state.get();
    state->loadAllData();
  }

  // Opening with WriteOnly truncates, so writing the same name again replaces the old content. The
  // file is closed when the function returns, and the bytes are then on disk for the import to
  // read.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = QDir::homePath() + "/Documents/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // Answers the import dialog with the button of `name` as soon as it shows.
  void answerImportDialog(const QString& name) {
    // The timer belongs to the window and searches it, so makeShell has to run before this helper.
    auto* timer = new QTimer(window.get());
    QObject::connect(timer, &QTimer::timeout, [this, timer, name] {
      auto* dialog = window->findChild<CsvImportDialog*>();
      if (!dialog || !dialog->isVisible()) return;
      // Stopped before the click, because the click may start further event processing in which
      // another tick would answer the dialog a second time.
      timer->stop();
      dialogTitles << dialog->windowTitle();
      dialog->findChild<QPushButton*>(name)->click();
    });
    timer->start(10);
  }

  // Opens the utilities section if needed and clicks the entry with this key. Any dialog the entry
  // opens must already have its answer armed, or the click could wait on it. On return the
  // import's progress dialog is gone, so the state and the message bar can be checked.
  void tapSidebarUtility(const QString& key) {
    // toggle would close a section that is already open, hence the check first.
    if (!shell->shell().isExpanded(ShellState::Utilities)) shell->shell().toggle(ShellState::Utilities);
    auto* button = shell->findChild<QPushButton*>("sidebar:utilities/" + key);
    ASSERT_NE(button, nullptr) << key.toStdString();
    button->click();
    settle();
    QTest::qWait(30);
    // An import reads on a worker; its dialog goes once the rows are in.
    QTRY_VERIFY_WITH_TIMEOUT(!window->findChild<QProgressDialog*>(QStringLiteral("importProgress")), 10000);
    settle();
  }
};

TEST_F(UtilityActionsTest, SidebarImportItemsReadsTheChosenFile) {
  const QString path = writeFile("stock.csv", "Item Name,Sale Price,Purchase Price,Opening Stock,Unit\n"
                                              "\"Rice, Basmati\",450,380,50,BAG\n"
                                              ",10,5\n"
                                              "Sugar\n");
  QStringList chooserTitles;
  chooseImportFile = [&](QWidget*, const QString& title) {
    chooserTitles << title;
    return std::optional<QString>(path);
  };
  makeShell();
  answerImportDialog(QStringLiteral("selectFileAndImport"));
  tapSidebarUtility(QStringLiteral("import_items_excel"));
  EXPECT_EQ(dialogTitles, QStringList({"Import Items from Excel / CSV"}));
  EXPECT_EQ(chooserTitles.size(), 1);
  ASSERT_EQ(state->items().size(), 2u);
  QStringList names;
  for (const Item& item : state->items()) names << item.name;
  // Sorted so that the check does not depend on the order in which the state lists its items.
  names.sort();
  EXPECT_EQ(names, QStringList({"Rice, Basmati", "Sugar"}));
  EXPECT_TRUE(messageBarText().startsWith("✓ Successfully imported 2 items from \"stock.csv\"!\nSkipped 1 line(s): line 3"))
      << messageBarText().toStdString();
}

TEST_F(UtilityActionsTest, CancelledOrEmptyImportsAddNothing) {
  struct Case {
    const char* key;
    const char* button;
    bool chosen;
    QByteArray bytes;
    QString message;
  };
  // The first two cases use a file with a good row, so an empty result shows that cancelling, or
  // choosing no file, stops the import. A file of no bytes and a file with just a header add
  // nothing either, but each has its own message. An empty message here means that no text is
  // expected.
  const Case cases[] = {
      {"import_items_excel", "cancelImport", true, "Sugar\n", {}},
      {"import_items_excel", "selectFileAndImport", false, "Sugar\n", {}},
      {"import_items_excel", "selectFileAndImport", true, "", "The file \"empty.csv\" is empty: nothing was imported."},
      {"import_parties_excel", "selectFileAndImport", true, "", "The file \"empty.csv\" is empty: nothing was imported."},
      {"import_items_excel", "selectFileAndImport", true, "Item Name,Sale Price\n",
       "No items were imported from \"empty.csv\": it holds no rows to add."},
  };
  for (const Case& c : cases) {
    const QString path = writeFile("empty.csv", c.bytes);
    int chooserCalls = 0;
    chooseImportFile = [&](QWidget*, const QString&) {
      ++chooserCalls;
      return c.chosen ? std::optional<QString>(path) : std::nullopt;
    };
    makeShell();
    answerImportDialog(QString::fromLatin1(c.button));
    tapSidebarUtility(QString::fromLatin1(c.key));
    // Cancelling closes the import dialog before the chooser is reached; the other button asks for
    // a file exactly once, even if none is then chosen.
    EXPECT_EQ(chooserCalls, QLatin1String(c.button) == "cancelImport" ? 0 : 1) << c.key << c.button;
    EXPECT_TRUE(state->items().empty());
    EXPECT_TRUE(state->parties().empty());
    EXPECT_EQ(messageBarText(), c.message) << c.key << c.button;
  }
}

TEST_F(UtilityActionsTest, UtilitiesAskForTheRightThatGovernsThem) {
  // This user can view items but not create them, so the item import is refused. For parties, view
  // and create allow the import but not the export, and neither financial-year action is covered
  // by these rights.
  state->setCurrentUser(staffWith({{"Items", {"view"}}, {"Parties", {"view", "create"}}}));
  int chooserCalls = 0;
  chooseImportFile = [&](QWidget*, const QString&) {
    ++chooserCalls;
    // Returning no file is enough: the test needs to know that the chooser was reached, not that
    // anything was imported.
    return std::optional<QString>();
  };
  makeShell();
  const std::pair<const char*, const char*> refused[] = {
      {"import_items_excel", "Import Items"},
      {"export_parties_excel", "Export Parties"},
      {"open_financial_year", "Open Financial Year"},
      {"close_financial_year", "Close Financial Year"},
  };
  for (const auto& [key, action] : refused) {
    // No answer is armed for these taps, because a refused action has to stop with its message
    // before any dialog opens.
    tapSidebarUtility(QString::fromLatin1(key));
    EXPECT_EQ(messageBarText(),
              QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"") + action + "\".") << key;
  }
  EXPECT_EQ(chooserCalls, 0);
  // The parties import is allowed: its dialog shows.
  answerImportDialog(QStringLiteral("selectFileAndImport"));
  tapSidebarUtility(QStringLiteral("import_parties_excel"));
  EXPECT_EQ(dialogTitles, QStringList({"Import Parties (Customers / Suppliers)"}));
  EXPECT_EQ(chooserCalls, 1);
}

TEST_F(UtilityActionsTest, ExportsSaveToTheDownloadsFolderOrSayThereIsNothing) {
  makeShell();
  tapSidebarUtility(QStringLiteral("export_items_excel"));
  EXPECT_EQ(messageBarText(), QStringLiteral("No items found to export. Add items first."));
  tapSidebarUtility(QStringLiteral("export_parties_excel"));
  EXPECT_EQ(messageBarText(), QStringLiteral("No parties found to export. Add customers or suppliers first."));
  // With no records there is no file to reveal. The list grows over the whole test, so the items
  // export is entry 0 and the parties export entry 1 further down.
  EXPECT_TRUE(desktop.shell.revealed.isEmpty());

  Item sugar;
  sugar.name = QStringLiteral("Sugar");
  state->addItem(sugar);
  Party ravi;
  ravi.name = QStringLiteral("Ravi");
  ravi.phone = QStringLiteral("9876543210");
  state->addParty(ravi);
  tapSidebarUtility(QStringLiteral("export_items_excel"));
  ASSERT_EQ(desktop.shell.revealed.size(), 1);
  const QString itemsFile = QFileInfo(desktop.shell.revealed[0]).fileName();
  EXPECT_TRUE(desktop.shell.revealed[0].startsWith(desktop.shell.downloads));
  // Just the start of the name is fixed here; the rest is taken from the revealed path and must
  // reappear in the message.
  EXPECT_TRUE(itemsFile.startsWith("ZelkBooks_Items_")) << itemsFile.toStdString();
  EXPECT_EQ(messageBarText(), "✓ Inventory (1 items) exported to " + itemsFile + " successfully!");
  tapSidebarUtility(QStringLiteral("export_parties_excel"));
  ASSERT_EQ(desktop.shell.revealed.size(), 2);
  EXPECT_TRUE(QFileInfo(desktop.shell.revealed[1]).fileName().startsWith("ZelkBooks_Parties_"));
  EXPECT_EQ(messageBarText(), QStringLiteral("✓ Parties list (1 records) exported successfully!"));
  QFile exported(desktop.shell.revealed[1]);
  ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
  // The party was added without setting a type, and it is exported as "Customer".
  EXPECT_TRUE(exported.readAll().contains("\"Ravi\",\"9876543210\",\"Customer\""));
}

TEST_F(UtilityActionsTest, TemplateDownloadKeepsTheDialogOpen) {
  makeShell();
  bool stillOpen = false;
  QString templateMessage;
  // answerImportDialog presses one button and is done, while this test needs two: the template
  // button, then Cancel. Visibility and message are read between the two clicks and checked after
  // the tap, since an ASSERT inside the lambda would leave just the lambda.
  auto* timer = new QTimer(window.get());
  QObject::connect(timer, &QTimer::timeout, [&] {
    auto* dialog = window->findChild<CsvImportDialog*>();
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    dialog->templateButton()->click();
    stillOpen = dialog->isVisible();
    auto* bar = dialog->findChild<QLabel*>(QStringLiteral("messageBar"));
    templateMessage = bar ? bar->text() : QString();
    // Closes the dialog so that the tap that opened it can finish.
    dialog->cancelButton()->click();
  });
  timer->start(10);
  tapSidebarUtility(QStringLiteral("import_parties_excel"));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(templateMessage, QStringLiteral("✓ Sample parties template downloaded!"));
  ASSERT_EQ(desktop.shell.revealed.size(), 1);
  EXPECT_TRUE(desktop.shell.revealed[0].endsWith("ZelkBooks_Sample_Parties_Template.csv"));
}

TEST_F(UtilityActionsTest, AFailedWriteShowsARedMessageNamingWhatFailed) {
  // The downloads folder is a file: nothing can be written under it.
  const QString blocked = QDir::homePath() + "/not-a-folder";
  {
    // The inner scope closes the file, leaving an empty one at the path that is then used as the
    // downloads folder.
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  desktop.shell.downloads = blocked;
  // An item and a party are needed to get past the "nothing to export" messages and reach the
  // write itself.
  Item sugar;
  sugar.name = QStringLiteral("Sugar");
  state->addItem(sugar);
  Party ravi;
  ravi.name = QStringLiteral("Ravi");
  state->addParty(ravi);
  makeShell();
  // Takes the last bar in child order, since the bar from an earlier export may still be in the
  // window. The kind is needed as well as the text, so this returns the label itself.
  const auto lastBar = [this]() -> QLabel* {
    const auto bars = window->findChildren<QLabel*>(QStringLiteral("messageBar"));
    return bars.isEmpty() ? nullptr : bars.last();
  };
  for (const auto& [key, start] : {std::pair{"export_items_excel", "Could not export the items: "},
                                   std::pair{"export_parties_excel", "Could not export the parties: "}}) {
    tapSidebarUtility(QString::fromLatin1(key));
    QLabel* bar = lastBar();
    ASSERT_NE(bar, nullptr) << key;
    EXPECT_TRUE(bar->text().startsWith(QString::fromLatin1(start))) << bar->text().toStdString();
    EXPECT_TRUE(bar->text().contains("Cannot write")) << bar->text().toStdString();
    EXPECT_EQ(bar->property("kind").toInt(), int(MessageKind::Error)) << key;
  }
  EXPECT_TRUE(desktop.shell.revealed.isEmpty());

  QString templateMessage;
  // Stays at -1 if the dialog shows no message bar; the text then stays empty and fails its check
  // as well.
  int templateKind = -1;
  auto* timer = new QTimer(window.get());
  QObject::connect(timer, &QTimer::timeout, [&] {
    auto* dialog = window->findChild<CsvImportDialog*>();
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    dialog->templateButton()->click();
    if (auto* bar = dialog->findChild<QLabel*>(QStringLiteral("messageBar"))) {
      templateMessage = bar->text();
      templateKind = bar->property("kind").toInt();
    }
    dialog->cancelButton()->click();
  });
  timer->start(10);
  tapSidebarUtility(QStringLiteral("import_items_excel"));
  EXPECT_TRUE(templateMessage.startsWith("Could not save the sample template: ")) << templateMessage.toStdString();
  EXPECT_EQ(templateKind, int(MessageKind::Error));
}

TEST_F(UtilityActionsTest, MenuOpensAndClosesAFinancialYear) {
  Business business;
  business.name = QStringLiteral("Sharma Traders");
  state->addBusiness(business);
  state->loadAllData();
  // A narrow window, with the actions reached through the menu page and its utilities section
  // instead of the sidebar.
  makeShell({420, 900});
  shell->shell().setSelectedIndex(kPageMenu);
  shell->shell().toggleMenu(ShellState::MenuUtilities);
  // Answers the date picker and then the confirmation as each one shows.
  auto answer = [this](QDate date, QString remarks) {
    // One timer serves both dialogs: it keeps ticking after the date is picked and stops once the
    // confirmation shows. Each call answers one run through the two dialogs, so it is made again
    // before every tapped row.
    auto* timer = new QTimer(window.get());
    QObject::connect(timer, &QTimer::timeout, [timer, date, remarks] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      if (auto* confirm = qobject_cast<FinancialYearDialog*>(modal)) {
        timer->stop();
        confirm->remarksField()->setText(remarks);
        confirm->confirmButton()->click();
      } else if (auto* calendar = modal->findChild<QCalendarWidget*>(); calendar && calendar->selectedDate() != date) {
        // A tick acts on the picker only while it shows another date, so OK is not pressed again
        // on later ticks. The date passed in must therefore differ from the one the picker opens
        // with.
        calendar->setSelectedDate(date);
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      }
    });
    timer->start(10);
  };
  auto tapRow = [this](const QString& title) {
    // The row is looked up on the current page, so the menu page has to be selected and its
    // utilities section open.
    auto* row = shell->currentPage()->findChild<QPushButton*>(QStringLiteral("menuSub:") + title);
    ASSERT_NE(row, nullptr) << title.toStdString();
    row->click();
    settle();
    QTest::qWait(30);
  };
  answer(QDate(2025, 4, 1), QStringLiteral("   "));
  tapRow(QStringLiteral("Open Financial Year"));
  auto year = DBHelper::instance().getCurrentFinancialYear();
  ASSERT_TRUE(year.has_value());
  EXPECT_EQ(year->startDate.date(), QDate(2025, 4, 1));
  // A year opened on 1 April 2025 ends the day before the same date in 2026. The invoice prefix
  // takes the last two digits of both years, giving "INV-25-26-".
  EXPECT_EQ(year->endDate.date(), QDate(2026, 3, 31));
  EXPECT_EQ(year->remarks, std::nullopt);  // blanks are no remarks
  EXPECT_EQ(state->currentBusiness()->invoicePrefix, QStringLiteral("INV-25-26-"));

  answer(QDate(2025, 3, 31), QString());
  tapRow(QStringLiteral("Close Financial Year"));
  // Closing leaves no current year at all; the next one is not opened by itself.
  EXPECT_FALSE(DBHelper::instance().getCurrentFinancialYear().has_value());
}

}  // namespace
}  // namespace zelk::test
