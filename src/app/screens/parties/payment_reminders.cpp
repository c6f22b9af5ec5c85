/*
 * Builds the texts that ask a party to pay and hands them on through the clipboard, a notice or a
 * dialog. The text functions only compose strings; the three functions that show something call
 * them first and reach the clipboard and the URL opener through Hooks, where an empty hook falls
 * back to the real service. The detail reminder works in two stages: its dialog opens with the
 * text without the link, and the answer of the upload then decides whether the link is added.
 */
#include "screens/parties/payment_reminders.h"

#include "core/utils/debug_log.h"
#include "platform/platform_plugin.h"
#include "platform/url_launcher_plugin.h"
#include "providers/app_provider.h"
#include "screens/parties/live_passbook_dialog.h"
#include "services/file_download_service.h"
#include "services/whatsapp_service.h"
#include "utils/money_format.h"
#include "widgets/click_beside.h"
#include "widgets/message_bar.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QClipboard>
#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk::payment_reminders {

// A balance of exactly 0.01 is not due yet, 0.02 is; zero and negative balances never are.
bool isDue(double balance) { return balance > 0.01; }

QString companyName(const std::optional<Business>& company) {
  // A name of spaces only is trimmed to nothing and so also gives "Business".
  const QString name = company ? company->name.trimmed() : QString();
  return name.isEmpty() ? QStringLiteral("Business") : name;
}

QString whatsAppText(const Party& party, const std::optional<Business>& company) {
  const QString business = companyName(company);
  return QStringLiteral("Dear ") + party.name + QStringLiteral(",\nYour outstanding balance with ") + business +
         QStringLiteral(" is ") + formatPdfRupees(party.currentBalance) +
         QStringLiteral(". Kindly clear the pending dues.\nThank you!\n") + business;
}

QString smsText(const Party& party, const std::optional<Business>& company) {
  const QString business = companyName(company);
  return QStringLiteral("Dear ") + party.name + QStringLiteral(", your outstanding balance with ") + business +
         QStringLiteral(" is ") + formatPdfRupees(party.currentBalance) +
         QStringLiteral(". Kindly clear the dues. Thanks, ") + business;
}

static std::optional<QString> companyPhone(const std::optional<Business>& company) {
  if (!company) return std::nullopt;
  return company->phone;
}

QString detailText(const Party& party, const std::optional<Business>& company) {
  return WhatsAppService::formatPaymentReminderMessage(companyName(company), companyPhone(company), party.name,
                                                       party.phone, party.currentBalance);
}

// Derives the text from detailText instead of composing it again, so the two versions differ only
// in the removed lines. The search needs a whole line that equals the announcing one character for
// character; if that wording changes in the message, it must change here too, or the link stays in
// the text.
QString detailTextWithoutLink(const Party& party, const std::optional<Business>& company) {
  QStringList lines = detailText(party, company).split(QLatin1Char('\n'));
  // The link line and the line that announces it, and the blank line before them.
  const qsizetype at = lines.indexOf(QStringLiteral("🔗 View Live Khata & 1-Click Pay:"));
  if (at > 0) lines.remove(at - 1, 3);
  return lines.join(QLatin1Char('\n'));
}

QString link(const Party& party, const std::optional<Business>& company) {
  return WhatsAppService::generateLivePassbookUrl(companyPhone(company), party.name, party.phone);
}

namespace {

// A set hook replaces the clipboard entirely. Without one, the text is dropped silently when the
// application has no clipboard.
void copyText(const Hooks& hooks, const QString& text) {
  if (hooks.copy) return hooks.copy(text);
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

// Without a registered launcher the answer is false, which sends the caller to its clipboard
// fallback.
bool canOpen(const Hooks& hooks, const QString& url) {
  if (hooks.canOpen) return hooks.canOpen(url);
  auto* launcher = platformRegistry().get<UrlLauncherPlugin>(QString::fromLatin1(channels::kUrlLauncher));
  return launcher && launcher->canLaunch(QUrl(url));
}

void open(const Hooks& hooks, const QString& url) {
  if (hooks.open) return hooks.open(url);
  FileDownloadService::openUrl(url);
}

// Builds the shared frame of both reminder dialogs: a symbol and a title above an empty column.
// The dialog deletes itself on closing, so callers must not delete it. Its layout has to stay a
// QVBoxLayout, because the callers cast layout() back to that type without a check. A null page
// gives a dialog without parent.
QDialog* dialogOver(QWidget* page, const QString& objectName, Symbol symbol, const QString& title) {
  auto* dialog = new QDialog(page ? page->window() : nullptr);
  dialog->setObjectName(objectName);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  auto* column = new QVBoxLayout(dialog);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(symbol, theme::kSuccess, 22, dialog->devicePixelRatioF()));
  auto* heading = new QLabel(title);
  theme::setRole(heading, "heading");
  head->addWidget(icon);
  head->addWidget(heading, 1);
  column->addLayout(head);
  return dialog;
}

QLabel* plain(const QString& text, const QString& objectName) {
  auto* label = new QLabel(text);
  label->setObjectName(objectName);
  // Party names and typed data end up in these labels; as plain text, a name such as "<b>A</b>" is
  // shown literally instead of being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

void showWhatsAppReminder(QWidget* page, const Party& party, const std::optional<Business>& company, const Hooks& hooks) {
  const QString text = whatsAppText(party, company);
  copyText(hooks, text);
  QDialog* dialog = dialogOver(page, QStringLiteral("reminder:dialog"), Symbol::chat, QStringLiteral("WhatsApp Reminder"));
  auto* column = static_cast<QVBoxLayout*>(dialog->layout());
  // A phone of "-" marks a party without one, so the line then ends after "Sending to: ".
  const QString phone = party.phone == QLatin1String("-") ? QString() : party.phone;
  column->addWidget(plain(QStringLiteral("Sending to: ") + phone, QStringLiteral("reminder:to")));
  QLabel* bubble = plain(text, QStringLiteral("reminder:text"));
  bubble->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; padding: 10px;")
                            .arg(theme::tint(theme::kSuccess, 0.12).name()));
  column->addWidget(bubble);
  QLabel* copied = plain(QStringLiteral("✓ Text copied to clipboard! You can paste directly in WhatsApp."),
                         QStringLiteral("reminder:copied"));
  copied->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kSuccess.name()));
  column->addWidget(copied);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("reminder:close"));
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  column->addWidget(close, 0, Qt::AlignRight);
  // Sized after the last widget is added, so that the height hint counts all of them.
  dialog->resize(440, dialog->sizeHint().height());
  openClosingBeside(dialog);
}

void sendSmsReminder(QWidget* page, const Party& party, const std::optional<Business>& company, const Hooks& hooks) {
  const QString text = smsText(party, company);
  // The copy comes before the test of the page, so the text reaches the clipboard even when there
  // is no page to show the notice on.
  copyText(hooks, text);
  const QString phone = party.phone == QLatin1String("-") ? QString() : party.phone;
  if (page)
    showMessageBar(page, QStringLiteral("✓ SMS text copied for ") + phone + QStringLiteral(": \"") + text + '"',
                   MessageKind::Warning);
}

void showDetailReminder(QWidget* page, AppProvider& state, const Party& party, const Hooks& hooks) {
  const std::optional<Business> company = state.currentBusiness();
  // Both versions and the link are composed up front and captured by value below, so the button
  // handlers and the upload callback don't depend on the caller's party and hooks still existing.
  const QString withLink = detailText(party, company);
  const QString withoutLink = detailTextWithoutLink(party, company);
  const QString reminderLink = link(party, company);
  QDialog* dialog = dialogOver(page, QStringLiteral("reminder:detailDialog"), Symbol::chat,
                               QStringLiteral("WhatsApp Reminder & Passbook"));
  auto* column = static_cast<QVBoxLayout*>(dialog->layout());
  QLabel* forLine = plain(QStringLiteral("Reminder message for ") + party.name + QStringLiteral(":"),
                          QStringLiteral("reminder:for"));
  column->addWidget(forLine);
  // Starts without the link and changes only when the upload has answered. A reminder sent before
  // that goes out without the link.
  auto* box = new QPlainTextEdit(withoutLink);
  box->setObjectName(QStringLiteral("reminder:text"));
  box->setReadOnly(true);
  box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  box->setMinimumHeight(160);
  column->addWidget(box);
  QLabel* note = plain(QString::fromUtf8(kPassbookUploading), QStringLiteral("reminder:linkNote"));
  note->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 8px;")
                          .arg(theme::tint(theme::kWarning, 0.1).name(), theme::kWarning.darker(140).name()));
  column->addWidget(note);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("reminder:close"));
  auto* copy = new QPushButton(QStringLiteral("Copy Link"));
  copy->setObjectName(QStringLiteral("reminder:copyLink"));
  // Stays hidden until the upload succeeds, so a link cannot be copied while its books may not be
  // there yet.
  copy->hide();
  auto* send = new QPushButton(QStringLiteral("Send on WhatsApp"));
  send->setObjectName(QStringLiteral("reminder:send"));
  send->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 700; border: none;"
                                     " border-radius: 8px; padding: 6px 14px; }")
                          .arg(theme::kSuccess.name()));
  row->addWidget(close);
  row->addWidget(copy);
  row->addWidget(send);
  column->addLayout(row);
  // The dialog's parent is the page's window, not the page, so the page can be destroyed while the
  // dialog is open. The guarded pointer then turns null and the notices are skipped.
  QPointer<QWidget> anchor(page);
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(copy, &QPushButton::clicked, dialog, [hooks, reminderLink, anchor] {
    copyText(hooks, reminderLink);
    if (anchor) showMessageBar(anchor, QStringLiteral("✓ Live Khata Link copied!"), MessageKind::Success);
  });
  const QString phone = party.phone;
  QObject::connect(send, &QPushButton::clicked, dialog, [dialog, box, hooks, phone, anchor] {
    // The text is read before accept(), which closes a dialog that deletes itself. After that the
    // handler touches only its captured values and the guarded page.
    const QString text = box->toPlainText();
    dialog->accept();
    // The same number rule as every click-to-chat link: digits only, "91" before ten of them.
    const QString url = WhatsAppService::directSendLink(text, phone);
    // A link that cannot be opened and an exception on the way both end at the copy below; only a
    // call to open that returns normally skips it. The user is therefore left with the text on the
    // clipboard when WhatsApp is not reached.
    try {
      if (canOpen(hooks, url)) {
        open(hooks, url);
        return;
      }
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Reminder link failed: "), error);
    }
    copyText(hooks, text);
    if (anchor) showMessageBar(anchor, QStringLiteral("✓ Reminder text copied to clipboard!"), MessageKind::Success);
  });
  dialog->resize(520, dialog->sizeHint().height());
  openClosingBeside(dialog);
  // The link goes out only once the cloud holds the books it shows; the text is copied once it
  // is known.
  const QString name = party.name;
  // An empty refusal means that the link may be offered; any other value is the reason shown to
  // the user. The callback then brings the text, the heading, the note and the copy button in line
  // with that one outcome.
  uploadForLivePassbook(state, dialog, [box, note, copy, forLine, hooks, withLink, withoutLink, name](const QString& refusal) {
    const bool linked = refusal.isEmpty();
    box->setPlainText(linked ? withLink : withoutLink);
    forLine->setText(QStringLiteral("Reminder message for ") + name +
                     (linked ? QStringLiteral(" (includes Live Khata link & UPI pay):") : QStringLiteral(":")));
    // On refusal the note reads as the reason followed by "The reminder goes without it."; on
    // success it becomes empty and is hidden.
    note->setText(refusal + (linked ? QString() : QStringLiteral(" The reminder goes without it.")));
    note->setVisible(!linked);
    copy->setVisible(linked);
    // Copied from the box after its update, so the clipboard holds the version on display.
    copyText(hooks, box->toPlainText());
  });
}

}  // namespace zelk::payment_reminders
