/*
 * Turns the optional fields kept with a document into labelled text lines, puts them in a details
 * dialog and lists the attached files as buttons that open them. The dialog filler takes its text
 * from the line builder, then asks the application state for the attachments by document id. A
 * click hands the file's record to the opener, which fetches the bytes if needed, writes them to
 * the private folder and passes that path to the desktop. Standard exceptions on the way end as a
 * label or a message bar instead of reaching the caller.
 */
#include "screens/billing_shared/document_extras_view.h"

#include "core/billing/notes_tags.h"
#include "core/utils/debug_log.h"
#include "models/date_format.h"
#include "models/shown_date.h"
#include "platform/desktop_shell.h"
#include "providers/app_provider.h"
#include "services/private_share_folder.h"
#include "utils/file_size_text.h"
#include "widgets/message_bar.h"
#include "widgets/plain_label.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace zelk {

QStringList documentExtraLines(const Invoice& document) {
  QStringList lines;
  auto add = [&lines](const char* label, const std::optional<QString>& value, bool date = false) {
    // An unset field and one holding just spaces both come out empty, so neither leaves a label
    // without a value.
    const QString text = value.value_or(QString()).trimmed();
    if (!text.isEmpty()) lines << QString::fromLatin1(label) + (date ? shownDate(text) : text);
  };
  add("Payment Terms: ", document.paymentTerms);
  add("Due Date: ", document.dueDate, true);
  add("PO No.: ", document.poNumber);
  add("PO Date: ", document.poDate, true);
  add("Reference No.: ", document.referenceNo);
  add("Godown: ", document.godown);
  // The SAC code tells the freight's tax; a bill without freight has no use for it.
  if (billing::takeChargeTags(document.notes.value_or(QString())).charges.freight != 0)
    add("Freight SAC: ", document.freightSac);
  // An invalid time drops the line, so a document without a usable time shows nothing here.
  if (const QTime time = storedTimeOfDay(document.time, QString()); time.isValid())
    lines << QStringLiteral("Time: ") + shownTime(time);
  return lines;
}

void addDocumentExtras(QVBoxLayout* rows, QWidget* dialog, AppProvider& state, const Invoice& document) {
  auto line = [rows](const QString& text, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    rows->addWidget(label);
    return label;
  };
  for (const QString& text : documentExtraLines(document)) line(text, QStringLiteral("details:extra"));
  // Attachments are looked up by id, so a document without one gets its text lines alone.
  if (!document.id) return;
  std::vector<DocumentAttachment> files;
  try {
    files = state.documentAttachments(*document.id);
  } catch (const std::exception& e) {
    // The text lines added above stay; the problem label takes the place of the file list.
    debugLog(QStringLiteral("Error reading the document's attachments: "), e);
    line(QStringLiteral("The attached files could not be read: ") + QString::fromUtf8(e.what()),
         QStringLiteral("details:attachmentsProblem"));
    return;
  }
  if (files.empty()) return;
  line(QStringLiteral("Attachments"), QStringLiteral("details:attachments"))
      ->setStyleSheet(QStringLiteral("font-weight: 700;"));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const DocumentAttachment& file = files[i];
    // A push button reads "&" as a shortcut mark, so a name such as "A&B.pdf" needs its ampersand
    // made literal. The tooltip takes the name as it is.
    auto* entry = new QPushButton(symbolIcon(Symbol::document, theme::kPrimary, 16),
                                  literalAmpersands(file.fileName + QStringLiteral("  (") + kilobytesText(file.size) + u')'));
    entry->setObjectName(QStringLiteral("details:attachment:%1").arg(i));
    entry->setToolTip(QStringLiteral("Open ") + file.fileName);
    entry->setFlat(true);
    entry->setCursor(Qt::PointingHandCursor);
    // Push buttons in a QDialog are auto-default otherwise, and Enter could then open a file.
    entry->setAutoDefault(false);
    entry->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; color: %1; padding: 4px 0; }").arg(theme::kPrimary.name()));
    QPointer<QWidget> shown(dialog);
    // The lambda keeps its own copy of `file`, because `files` ends with this function. `state` is
    // held by reference and must outlive the dialog.
    QObject::connect(entry, &QPushButton::clicked, dialog, [shown, &state, file] {
      if (shown) openAttachment(shown, state, file);
    });
    rows->addWidget(entry);
  }
}

bool openAttachment(QWidget* context, AppProvider& state, const DocumentAttachment& file) {
  try {
    // Content already in the record is used as it is; an empty one with an id is read from the
    // state. Without an id, empty content is written out as an empty file.
    std::optional<QByteArray> bytes =
        file.content.isEmpty() && file.id ? state.attachmentContent(*file.id) : std::optional<QByteArray>(file.content);
    if (!bytes) throw std::runtime_error("it is no longer kept with the document");
    // A bare name: whatever folders the name once carried stay out of the private folder.
    QString name = file.fileName.section(u'/', -1).section(u'\\', -1).trimmed();
    // A name such as "scans/" has nothing after its last separator, and "." or ".." names a
    // folder, so these get a fixed name.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
      name = QStringLiteral("attachment");
    const QString path = private_share_folder::writeFile(name, *bytes);
    // Thrown so that a refusal by the desktop takes the same log and message path as a failed read
    // or write.
    if (!desktopShell().openWithSystem(QUrl::fromLocalFile(path)))
      throw std::runtime_error("no program on this PC opens it");
    return true;
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Error opening an attachment: "), e);
    // Without a context the failure is still logged and answered with false.
    if (context)
      showMessageBar(context->window(),
                     QStringLiteral("\"") + file.fileName + QStringLiteral("\" could not be opened: ") +
                         QString::fromUtf8(e.what()),
                     MessageKind::Error);
    return false;
  }
}

}  // namespace zelk
