/*
 * Carries out the utility commands: import and export of items and parties, the barcode generator,
 * and opening or closing a financial year. `run` maps a command's key to its method, and the
 * access check comes before any work. An import passes from an explanatory dialog to the file
 * choice and then to a background job, whose answer closes the progress dialog and becomes a
 * message. Exports run directly and report at once.
 */
#include "screens/shared/utility_actions.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "providers/csv_import.h"
#include "screens/shared/financial_year_utility.h"
#include "services/csv_transfer_service.h"
#include "services/file_download_service.h"
#include "widgets/message_bar.h"
#include "widgets/plain_label.h"
#include "widgets/theme.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace zelk {
namespace {

// The texts hold bullets and check marks, so they are read with fromUtf8; fromLatin1 would garble
// them.
struct ImportTexts {
  const char* title;
  const char* explanation;
  const char* columns;
  const char* templateMessage;
};

const ImportTexts& textsOf(CsvImportDialog::Kind kind) {
  // Static, because the function returns a reference that must outlive the call.
  static const ImportTexts items{
      "Import Items from Excel / CSV",
      "Upload an Excel (.xlsx) or CSV (.csv) file containing your products or inventory items.",
      "• Item Name (Required)\n• Sale Price\n• Purchase Price\n• Opening Stock\n• Unit (e.g. PCS, BOX)\n• HSN Code / GST Rate",
      "✓ Sample template downloaded to your device!"};
  static const ImportTexts parties{
      "Import Parties (Customers / Suppliers)",
      "Upload a CSV file containing your customer and supplier contact details.",
      "• Party Name (Required)\n• Phone Number (Required)\n• Type (Customer / Supplier)\n• Opening Balance\n• GSTIN\n• Address",
      "✓ Sample parties template downloaded!"};
  return kind == CsvImportDialog::Kind::items ? items : parties;
}

}  // namespace

CsvImportDialog::CsvImportDialog(Kind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
  const ImportTexts& texts = textsOf(kind);
  setObjectName(QStringLiteral("csvImportDialog"));
  setWindowTitle(QString::fromUtf8(texts.title));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(22, 18, 22, 16);
  layout->setSpacing(10);
  auto* title = new QLabel(QString::fromUtf8(texts.title));
  title->setObjectName(QStringLiteral("importTitle"));
  theme::setRole(title, "heading");
  auto* explanation = new QLabel(QString::fromUtf8(texts.explanation));
  explanation->setWordWrap(true);
  theme::setRole(explanation, "muted");
  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("columnsBox"));
  // The object name in the selector matters: QLabel is itself a QFrame, so a bare QFrame rule
  // would also draw the border around the labels inside the box.
  box->setStyleSheet(QStringLiteral("QFrame#columnsBox { background: %1; border: 1px solid %2; border-radius: 10px; }")
                         .arg(theme::kBackground.name(), theme::kBorder.name()));
  auto* boxLayout = new QVBoxLayout(box);
  auto* heading = new QLabel(QStringLiteral("Expected Columns:"));
  heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
  auto* columns = new QLabel(QString::fromUtf8(texts.columns));
  columns->setObjectName(QStringLiteral("columnList"));
  boxLayout->addWidget(heading);
  boxLayout->addWidget(columns);
  layout->addWidget(title);
  layout->addWidget(explanation);
  layout->addWidget(box);
  auto* buttons = new QHBoxLayout;
  template_ = new QPushButton(QStringLiteral("Download Sample Template"));
  template_->setObjectName(QStringLiteral("downloadTemplate"));
  theme::setRole(template_, "outline");
  cancel_ = new QPushButton(QStringLiteral("Cancel"));
  cancel_->setObjectName(QStringLiteral("cancelImport"));
  // A button takes a lone ampersand as a shortcut mark, hence the detour for a text that is meant
  // to show one.
  import_ = new QPushButton(literalAmpersands(QStringLiteral("Select File & Import")));
  import_->setObjectName(QStringLiteral("selectFileAndImport"));
  theme::setRole(import_, "primary");
  import_->setDefault(true);
  buttons->addWidget(template_);
  buttons->addStretch(1);
  buttons->addWidget(cancel_);
  buttons->addWidget(import_);
  layout->addLayout(buttons);
  connect(template_, &QPushButton::clicked, this, &CsvImportDialog::downloadTemplate);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Accepting only closes the dialog. The file is chosen afterwards, in `importFile`, so this
  // class never handles a path.
  connect(import_, &QPushButton::clicked, this, &QDialog::accept);
  setMinimumWidth(460);
}

// The kind picks both the content and the file name of the template. The early return in the
// handler keeps the success message from following a failure.
void CsvImportDialog::downloadTemplate() {
  const bool items = kind_ == Kind::items;
  try {
    FileDownloadService::downloadCsv(items ? csv_transfer::itemsTemplateCsv() : csv_transfer::partiesTemplateCsv(),
                                     QString::fromLatin1(items ? csv_transfer::kItemsTemplateFileName
                                                               : csv_transfer::kPartiesTemplateFileName));
  } catch (const std::exception& error) {
    // The dialog stays open for another try.
    debugLog(QStringLiteral("Template download error: "), error);
    showMessageBar(this, QStringLiteral("Could not save the sample template: ") + QString::fromUtf8(error.what()),
                   MessageKind::Error);
    return;
  }
  showMessageBar(this, QString::fromUtf8(textsOf(kind_).templateMessage), MessageKind::Success, 4000);
}

UtilityActions::UtilityActions(QWidget& shell, AppProvider& state, Hooks hooks)
    : shell_(&shell), state_(state), hooks_(std::move(hooks)) {
  // Filling in the default here lets `importFile` call the hook without a test. The other hooks
  // have no default and are tested before each call.
  if (!hooks_.chooseFile) hooks_.chooseFile = &UtilityActions::chooseWithDialog;
}

std::optional<QString> UtilityActions::chooseWithDialog(QWidget* parent, const QString& title) {
  const QString path = QFileDialog::getOpenFileName(parent, title, QString(),
                                                    QStringLiteral("Spreadsheets and text (*.csv *.xlsx *.txt)"));
  // Qt reports a cancelled choice as an empty path. Turned into no value, it makes `importFile`
  // end silently instead of complaining about an empty file.
  if (path.isEmpty()) return std::nullopt;
  return path;
}

// On refusal the user is told through the `deny` hook, when one is set, with `what` as the name of
// the refused function. Callers have nothing to report themselves and just stop.
bool UtilityActions::allowed(const QString& module, const QString& action, const QString& what) {
  if (state_.canAccess(module, action)) return true;
  if (hooks_.deny) hooks_.deny(what);
  return false;
}

// The answer says whether the key is known, not whether the work was done: a refused or cancelled
// command still gives true. False means that no branch matched and nothing happened.
bool UtilityActions::run(const QString& key) {
  if (key == QLatin1String("import_items_excel")) {
    openImportItems();
  } else if (key == QLatin1String("export_items_excel")) {
    exportItems();
  } else if (key == QLatin1String("import_parties_excel")) {
    openImportParties();
  } else if (key == QLatin1String("export_parties_excel")) {
    exportParties();
  } else if (key == QLatin1String("open_financial_year")) {
    openFinancialYear();
  } else if (key == QLatin1String("close_financial_year")) {
    closeFinancialYear();
  } else if (key == QLatin1String("Barcode Generator")) {
    if (!allowed(QStringLiteral("Items"), QStringLiteral("view"), QStringLiteral("Barcode Generator & Print"))) return true;
    if (hooks_.barcodeGenerator) hooks_.barcodeGenerator();
  } else {
    return false;
  }
  return true;
}

void UtilityActions::openImportItems() {
  if (allowed(QStringLiteral("Items"), QStringLiteral("create"), QStringLiteral("Import Items")))
    openImport(CsvImportDialog::Kind::items);
}

void UtilityActions::openImportParties() {
  if (allowed(QStringLiteral("Parties"), QStringLiteral("create"), QStringLiteral("Import Parties")))
    openImport(CsvImportDialog::Kind::parties);
}

void UtilityActions::openImport(CsvImportDialog::Kind kind) {
  if (!shell_) return;
  CsvImportDialog dialog(kind, shell_);
  if (dialog.exec() != QDialog::Accepted || !shell_) return;
  importFile(kind);
}

// Chooses and checks the file, then starts the job and wires it to a progress dialog. Results are
// reported in `done`, not by this method, so returning from here does not mean that the import has
// finished.
void UtilityActions::importFile(CsvImportDialog::Kind kind) {
  const bool items = kind == CsvImportDialog::Kind::items;
  // A weak copy that `done` can carry along. It turns null when the window is destroyed, and each
  // later step tests it before showing a message.
  QPointer<QWidget> shell = shell_;
  std::optional<QString> path;
  try {
    path = hooks_.chooseFile(shell, QString::fromUtf8(textsOf(kind).title));
  } catch (const std::exception& error) {
    if (shell) showMessageBar(shell, QStringLiteral("Import error: ") + QString::fromUtf8(error.what()), MessageKind::Error);
    return;
  }
  if (!path || !shell) return;
  const QString fileName = QFileInfo(*path).fileName();
  const QFileInfo info(*path);
  // An empty path, a missing file and a file of zero bytes all end here with the same message,
  // before a progress dialog exists or a job is started.
  if (path->isEmpty() || !info.exists() || info.size() == 0) {
    showMessageBar(shell, QStringLiteral("The file \"") + fileName + QStringLiteral("\" is empty: nothing was imported."),
                   MessageKind::Error);
    return;
  }
  // The file is read and stored on a worker; the window answers meanwhile, its books held
  // still by the dialog in front of it until the import is done.
  auto* progress = new QProgressDialog(QStringLiteral("Importing ") + (items ? "items" : "parties") +
                                           QStringLiteral(" from \"") + fileName + QStringLiteral("\"…"),
                                       QStringLiteral("Cancel"), 0, 100, shell);
  progress->setObjectName(QStringLiteral("importProgress"));
  progress->setWindowTitle(QString::fromUtf8(textsOf(kind).title));
  progress->setWindowModality(Qt::WindowModal);
  // By default QProgressDialog resets and hides itself on reaching its maximum. At 100 percent the
  // answer may still be on its way, so the dialog must stay up until `done` removes it.
  progress->setAutoClose(false);
  progress->setAutoReset(false);
  // Shows the dialog without Qt's usual waiting time, so that even a short import puts it in front
  // of the window.
  progress->setMinimumDuration(0);
  progress->setValue(0);
  // Captures copies and no `this`, so reporting does not depend on this object still existing.
  // Deleting the progress dialog also ends the timer and the connections below, which belong to
  // it.
  auto done = [shell, progress, items, fileName](const csv_transfer::ImportAnswer& answer) {
    progress->deleteLater();
    if (!shell) return;
    if (answer.cancelled) {
      showMessageBar(shell, QStringLiteral("Import cancelled: nothing was imported."), MessageKind::Info, 4000);
    } else if (!answer.outcome) {
      // Nothing is stored when the import fails (it is one transaction).
      showMessageBar(shell, QStringLiteral("Import error: ") + answer.failure, MessageKind::Error);
    } else {
      const csv_transfer::ImportOutcome& outcome = *answer.outcome;
      // With 10 rows added, none skipped and no GSTIN to check, the message is a success; with 2
      // skipped it is a warning. With none added it is an error, even if nothing was skipped.
      const bool clean = outcome.skippedCount == 0 && outcome.gstinsToCheck.empty();
      showMessageBar(shell,
                     csv_transfer::importMessage(outcome, items ? QStringLiteral("items") : QStringLiteral("parties"),
                                                 fileName),
                     outcome.added == 0 ? MessageKind::Error : clean ? MessageKind::Success : MessageKind::Warning,
                     clean ? 4000 : 8000);
    }
  };
  // The handlers below each hold a share of the job, which keeps it alive for as long as the
  // progress dialog they are connected to.
  const std::shared_ptr<csv_transfer::ImportJob> job =
      csv_transfer::startImport(items ? csv_transfer::ImportKind::items : csv_transfer::ImportKind::parties, *path,
                                state_, progress, std::move(done));
  // Cancelling is a request, and the answer given to `done` decides what is reported.
  // QProgressDialog hides itself when cancelled, so it is shown again to keep the window blocked
  // until then. Its button is removed because a second request would have no use.
  QObject::connect(progress, &QProgressDialog::canceled, progress, [job, progress] {
    job->cancel();
    progress->setLabelText(QStringLiteral("Cancelling…"));
    progress->setCancelButton(nullptr);
    progress->show();
  });
  // Progress is polled from the window's side, ten times a second. As a child of the dialog, the
  // timer stops when the dialog is deleted.
  auto* ticks = new QTimer(progress);
  QObject::connect(ticks, &QTimer::timeout, progress, [job, progress] {
    // Without a percentage the bar stays where it was.
    if (const std::optional<int> percent = job->percent()) progress->setValue(*percent);
  });
  ticks->start(100);
}

void UtilityActions::exportItems() {
  if (!allowed(QStringLiteral("Items"), QStringLiteral("share"), QStringLiteral("Export Items"))) return;
  const auto& items = state_.items();
  if (items.empty()) {
    showMessageBar(shell_, QStringLiteral("No items found to export. Add items first."), MessageKind::Info, 4000);
    return;
  }
  // One moment serves both the file name and the content, so the two cannot disagree when the
  // clock moves on between the calls.
  const QDateTime now = QDateTime::currentDateTime();
  const QString fileName = csv_transfer::itemsExportFileName(now);
  try {
    // Building the text and saving it share one try block, so a failure in either is logged, shown
    // to the user, and ends the export before the success message.
    FileDownloadService::downloadCsv(csv_transfer::itemsExportCsv(items, now), fileName);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Items export error: "), error);
    if (shell_)
      showMessageBar(shell_, QStringLiteral("Could not export the items: ") + QString::fromUtf8(error.what()),
                     MessageKind::Error);
    return;
  }
  if (shell_)
    showMessageBar(shell_, QStringLiteral("✓ Inventory (%1 items) exported to %2 successfully!").arg(items.size()).arg(fileName),
                   MessageKind::Success);
}

// Follows the same steps as `exportItems`: access, a check for an empty list, one timestamp, then
// the download.
void UtilityActions::exportParties() {
  if (!allowed(QStringLiteral("Parties"), QStringLiteral("share"), QStringLiteral("Export Parties"))) return;
  const auto& parties = state_.parties();
  if (parties.empty()) {
    showMessageBar(shell_, QStringLiteral("No parties found to export. Add customers or suppliers first."), MessageKind::Info,
                   4000);
    return;
  }
  const QDateTime now = QDateTime::currentDateTime();
  try {
    FileDownloadService::downloadCsv(csv_transfer::partiesExportCsv(parties, now), csv_transfer::partiesExportFileName(now));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Parties export error: "), error);
    if (shell_)
      showMessageBar(shell_, QStringLiteral("Could not export the parties: ") + QString::fromUtf8(error.what()),
                     MessageKind::Error);
    return;
  }
  if (shell_)
    showMessageBar(shell_, QStringLiteral("✓ Parties list (%1 records) exported successfully!").arg(parties.size()),
                   MessageKind::Success);
}

void UtilityActions::openFinancialYear() {
  if (!shell_ || !allowed(QStringLiteral("Settings"), QStringLiteral("edit"), QStringLiteral("Open Financial Year"))) return;
  // The callback captures the state's address instead of `this`, so it relies on the state alone,
  // which must outlive the call.
  AppProvider* state = &state_;
  financial_year_utility::openFinancialYear(shell_, QDate::currentDate(),
                                            [state](const QDateTime& start, const std::optional<QString>& remarks) {
                                              // Absent remarks are passed on as an empty string,
                                              // since the state takes a plain text.
                                              state->openFinancialYear(start, remarks.value_or(QString()));
                                            });
}

void UtilityActions::closeFinancialYear() {
  // The window is tested first, so without one the method ends before the access check and no
  // refusal is raised. Closing a year asks for the same right as opening one: "edit" on
  // "Settings".
  if (!shell_ || !allowed(QStringLiteral("Settings"), QStringLiteral("edit"), QStringLiteral("Close Financial Year"))) return;
  AppProvider* state = &state_;
  financial_year_utility::closeFinancialYear(shell_, QDate::currentDate(), [state] { state->closeFinancialYear(); });
}

}  // namespace zelk

#include "moc_utility_actions.cpp"
