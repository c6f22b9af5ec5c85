/*
 * Builds the page's information dialogs and returns them without showing them. All but the
 * activity log turn their input into a list of text lines, which linesDialog() lays out in a
 * scroll area over one closing button. The activity log shows a table on the caller's model
 * instead. The results of a restore or an import arrive as loosely typed maps, so each value's
 * type is checked before it is read, and a missing count is shown as 0.
 */
#include "screens/sync_backup/sync_backup_dialogs.h"

#include "screens/sync_backup/backup_file_sniffer.h"
#include "screens/sync_backup/sync_backup_models.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace zelk {

namespace {

// A map that is no object, a missing key and a value that is no number all give 0, so callers can
// ask for a count without checking first.
qint64 countIn(const RowMap& map, const char* key) {
  if (!map.is_object()) return 0;
  const auto it = map.find(key);
  return it != map.end() && it->is_number() ? it->get<qint64>() : 0;
}

// Gives plain digits without group separators: 12500 becomes "12500".
QString n(qint64 value) { return QString::number(value); }

// A titled dialog of text lines with one closing button.
QDialog* linesDialog(QWidget* parent, const char* objectName, const QString& title, const QStringList& lines,
                     const QString& button, int width = 420) {
  // The parent owns the dialog; the widgets made below without a parent get one when they are put
  // into its layouts or the scroll area.
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QString::fromLatin1(objectName));
  dialog->setWindowTitle(title);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(22, 20, 22, 16);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("dialogTitle"));
  theme::setRole(heading, "heading");
  layout->addWidget(heading);
  auto* scroll = new QScrollArea;
  // Lets the body follow the width of the scroll area, so that long lines wrap instead of running
  // out to the side.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 6, 0, 6);
  for (const QString& line : lines) {
    auto* label = new QLabel(line);
    label->setWordWrap(true);
    // Lines can carry file names, company names and failure texts. As plain text, a name such as
    // "<b>A</b>" is shown as typed and not taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("dialogLine"));
    bodyLayout->addWidget(label);
  }
  // Takes up the spare height below the last line, so a short list stays together at the top.
  bodyLayout->addStretch(1);
  scroll->setWidget(body);
  scroll->setMinimumWidth(width);
  // The scroll area gets the extra height, and the button row below it stays in view however many
  // lines there are.
  layout->addWidget(scroll, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* ok = new QPushButton(button);
  ok->setObjectName(QStringLiteral("dialogOk"));
  theme::setRole(ok, "primary");
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  row->addWidget(ok);
  layout->addLayout(row);
  return dialog;
}

}  // namespace

QDialog* knowMoreDialog(QWidget* parent) {
  return linesDialog(
      parent, "knowMoreDialog", QStringLiteral("ZelkBooks Sync & Share"),
      {QStringLiteral("Sync & Share lets your entire team collaborate simultaneously in real time:"),
       QStringLiteral(
           "• Multiple Users: Assign Salesman, Biller, Admin, or Stock Manager roles with granular permissions."),
       QStringLiteral(
           "• Offline-First Engine: Continue billing and creating vouchers even when the internet drops. Data "
           "automatically synchronizes when reconnected."),
       QStringLiteral("• Audit Trail & Activity: Track who created, edited, or deleted any invoice or item.")},
      QStringLiteral("Got It"), 480);
}

// The table reads `activities` directly and does not own it, so the model must outlive the dialog.
// Whether the table or the "no logs" text appears is settled here once; rows that arrive later do
// not replace the text.
QDialog* userActivityDialog(QWidget* parent, UserActivityModel& activities) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("userActivityDialog"));
  dialog->setWindowTitle(QStringLiteral("User Activity Logs"));
  auto* layout = new QVBoxLayout(dialog);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::clock, theme::kPrimary, 20, dialog->devicePixelRatioF()));
  auto* title = new QLabel(QStringLiteral("User Activity Logs"));
  theme::setRole(title, "heading");
  auto* close = new QPushButton(QStringLiteral("✕"));
  close->setObjectName(QStringLiteral("dialogClose"));
  close->setFlat(true);
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  top->addWidget(icon);
  top->addWidget(title, 1);
  top->addWidget(close);
  layout->addLayout(top);
  if (activities.rowCount() == 0) {
    auto* empty = new QLabel(QStringLiteral("No recorded activity logs yet."));
    empty->setObjectName(QStringLiteral("noActivity"));
    empty->setAlignment(Qt::AlignCenter);
    // The same size as the table below, so the dialog is equally large with and without entries.
    empty->setFixedSize(550, 380);
    layout->addWidget(empty);
    return dialog;
  }
  auto* table = new QTableView;
  table->setObjectName(QStringLiteral("activityTable"));
  // The model comes before the column settings: the header has no sections to size until the model
  // gives it columns.
  table->setModel(&activities);
  table->setFixedSize(550, 380);
  table->verticalHeader()->hide();
  table->horizontalHeader()->hide();
  table->setShowGrid(false);
  table->setWordWrap(true);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setColumnWidth(UserActivityModel::kInitial, 36);
  // The entry column takes what the two fixed ones leave: at most 550 - 36 - 150 = 364 pixels,
  // less when a vertical scroll bar shows.
  table->horizontalHeader()->setSectionResizeMode(UserActivityModel::kEntry, QHeaderView::Stretch);
  table->setColumnWidth(UserActivityModel::kTime, 150);
  // Rows have a fixed height and do not grow with their text, so a wrapped entry has 48 pixels to
  // fit into.
  table->verticalHeader()->setDefaultSectionSize(48);
  // With the grid switched off, this bottom border is what separates the rows.
  table->setStyleSheet(QStringLiteral("QTableView { border: none; } QTableView::item { border-bottom: 1px solid %1; }")
                           .arg(theme::kBorder.name()));
  layout->addWidget(table);
  return dialog;
}

// The company section is left out when the list is empty, while the breakdown lines always appear,
// with whatever count the summary gives.
QDialog* computerBackupSummaryDialog(QWidget* parent, const QString& fileName, const QString& size,
                                     const BackupSummary& s, const QString& savedIn) {
  QStringList lines{fileName, QStringLiteral("Size: ") + size + QStringLiteral(" • ") + n(s.totalRecords) +
                                  QStringLiteral(" Total Records Backed Up")};
  if (!s.companies.isEmpty()) {
    lines << QStringLiteral("🏢 Companies Backed Up (") + n(s.companies.size()) + QStringLiteral("):");
    for (const QString& company : s.companies) lines << QStringLiteral("• ") + company;
  }
  lines << QStringLiteral("📦 Records Breakdown:")
        << QStringLiteral("• Invoices & Bills: ") + n(s.count("invoices")) + " (" + n(s.count("invoice_items")) +
               " line items)"
        << QStringLiteral("• Parties: ") + n(s.count("parties")) + " Customers & Suppliers"
        << QStringLiteral("• Products & Items: ") + n(s.count("items"))
        << QStringLiteral("• Bank Transactions: ") + n(s.count("bank_transactions")) + " across " +
               n(s.count("bank_accounts")) + " accounts"
        << QStringLiteral("• Categories: ") + n(s.count("categories")) + " | Godowns: " + n(s.count("godowns"))
        << QStringLiteral("• App Settings & Configurations: ") + n(s.count("app_settings")) + " settings"
        << QStringLiteral("Saved in: ") + savedIn + QStringLiteral(" folder");
  return linesDialog(parent, "backupSummaryDialog", QStringLiteral("✓ Complete Backup Created!"), lines,
                     QStringLiteral("OK"));
}

QDialog* jsonRestoreResultDialog(QWidget* parent, const RowMap& result) {
  // Gives an empty string for a missing key or a value that is not a string, so the checks below
  // need only isEmpty().
  const auto text = [&result](const char* key) {
    return result.is_object() && result.contains(key) && result[key].is_string()
               ? QString::fromStdString(result[key].get<std::string>())
               : QString();
  };
  // Only a boolean true counts as success. A missing flag, a number 1 or a result that is no
  // object leads to the "Not Restored" dialog.
  if (!(result.is_object() && result.contains("success") && result["success"].is_boolean() &&
        result["success"].get<bool>())) {
    QStringList lines{QStringLiteral("Nothing was changed: the books are as they were before the restore.")};
    // A named table goes first, together with its reason; the general message is used only when no
    // table is named. With neither, the opening line stands alone.
    if (!text("failedTable").isEmpty()) {
      lines << QStringLiteral("• Table: ") + text("failedTable") << QStringLiteral("• Reason: ") + text("failedReason");
    } else if (!text("message").isEmpty()) {
      lines << text("message");
    }
    return linesDialog(parent, "restoreResultDialog", QStringLiteral("Backup Not Restored"), lines,
                       QStringLiteral("OK"));
  }
  // A missing or wrongly typed summary becomes an empty object, so the lines below show zeros.
  const RowMap summary = result.is_object() && result.contains("summary") && result["summary"].is_object()
                             ? result["summary"]
                             : RowMap::object();
  // The record total is read from the result and not added up from the summary, while the table
  // count is the summary's number of keys, those with a count of 0 included. With recordsRestored
  // 42 and a summary of parties 12 and items 30 it reads "All 42 records restored across 2
  // tables."
  QStringList lines{QStringLiteral("All ") + n(countIn(result, "recordsRestored")) + " records restored across " +
                    n(static_cast<qint64>(summary.size())) + " tables."};
  // Companies and, further down, settings are named only when some were restored; the lines
  // between them appear even with 0.
  if (countIn(summary, "businesses") > 0) lines << "• " + n(countIn(summary, "businesses")) + " Companies Restored";
  lines << "• " + n(countIn(summary, "invoices")) + " Invoices (" + n(countIn(summary, "invoice_items")) + " items)"
        << "• " + n(countIn(summary, "parties")) + " Parties (Customers & Suppliers)"
        << "• " + n(countIn(summary, "items")) + " Inventory Products"
        << "• " + n(countIn(summary, "bank_transactions")) + " Bank Transactions";
  if (countIn(summary, "app_settings") > 0)
    lines << "• " + n(countIn(summary, "app_settings")) + " App Settings & Preferences";
  return linesDialog(parent, "restoreResultDialog", QStringLiteral("Data Restored Successfully!"), lines,
                     QStringLiteral("OK"));
}

// Looks at no success flag and its title always reports success, so it is meant for an import that
// went through. The business line is left out when the result holds no name as a string.
QDialog* importResultDialog(QWidget* parent, const RowMap& result) {
  QStringList lines;
  if (result.is_object() && result.contains("businessName") && result["businessName"].is_string())
    lines << QStringLiteral("Business: ") + QString::fromStdString(result["businessName"].get<std::string>());
  lines << "• " + n(countIn(result, "itemsImported")) + " Items Imported"
        << "• " + n(countIn(result, "partiesImported")) + " Parties Imported (Customers & Suppliers)"
        << "• " + n(countIn(result, "categoriesImported")) + " Categories Created"
        << "• " + n(countIn(result, "invoicesImported")) + " Invoices Loaded";
  return linesDialog(parent, "importResultDialog", QStringLiteral("Data Restore Successful!"), lines,
                     QStringLiteral("OK"));
}

}  // namespace zelk
