/*
 * Lays out a sheet that hands a report workbook and its text summary to an accountant, and carries
 * out both ways of doing so. present() builds the sheet on the context's window and opens it,
 * while BottomSheet supplies placing, dismissal and deletion. copyText() puts the summary on the
 * clipboard and leaves the sheet open. shareNow() closes the sheet first, tries a WhatsApp chat
 * when a number was typed, then shares the file and reports the combined outcome on the context
 * widget.
 */
#include "widgets/ca_share_sheet.h"

#include "core/utils/debug_log.h"
#include "services/gst_ca_share_service.h"
#include "widgets/message_bar.h"
#include "widgets/share_notice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {

CaShareSheet::CaShareSheet(QWidget* window, QWidget* context, QByteArray workbook, QString fileName,
                           QString periodLabel, QString returnName, QString summary)
    : BottomSheet(window, 1.0, 640),
      context_(context),
      workbook_(std::move(workbook)),
      fileName_(std::move(fileName)),
      periodLabel_(std::move(periodLabel)),
      returnName_(std::move(returnName)),
      summary_(std::move(summary)) {
  // Replaces the name "bottomSheet" that the base constructor has just set.
  setObjectName(QStringLiteral("caShareSheet"));
  // Taller than the window, the content scrolls inside the sheet.
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // The content has to wrap to the sheet's width, which is also the width contentHeight() measures
  // it at.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("caShare:content"));
  // A colon in a selector would start a pseudo-state, so the one in the object name is escaped.
  // Naming the widget keeps the white background from spreading to its children.
  content_->setStyleSheet(QStringLiteral("QWidget#caShare\\:content { background: white; }"));
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 6, 0, 16);
  column->setSpacing(14);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  auto* badge = new QLabel;
  badge->setFixedSize(44, 44);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(symbolPixmap(Symbol::chat, theme::kSuccess, 24, devicePixelRatioF()));
  badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(theme::tint(theme::kSuccess).name()));
  header->addWidget(badge, 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  // Reads the member, not the parameter: returnName and periodLabel were moved from in the
  // initializer list.
  auto* title = new QLabel(QStringLiteral("Share ") + returnName_ + QStringLiteral(" with CA"));
  title->setObjectName(QStringLiteral("caShare:title"));
  title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700; color: %1;").arg(theme::kText.name()));
  auto* subtitle = new QLabel(QStringLiteral("1-Click WhatsApp & Official Excel Export (") + periodLabel_ + u')');
  subtitle->setObjectName(QStringLiteral("caShare:subtitle"));
  subtitle->setWordWrap(true);
  subtitle->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::kMutedText.name()));
  titles->addWidget(title);
  titles->addWidget(subtitle);
  header->addLayout(titles, 1);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("caShare:close"));
  close->setIcon(symbolIcon(Symbol::close, theme::kMutedText, 20));
  close->setAutoRaise(true);
  close->setCursor(Qt::PointingHandCursor);
  connect(close, &QToolButton::clicked, this, &BottomSheet::dismiss);
  header->addWidget(close, 0, Qt::AlignTop);
  column->addLayout(header);

  summaryView_ = new QPlainTextEdit(summary_);
  summaryView_->setObjectName(QStringLiteral("caShare:summary"));
  summaryView_->setReadOnly(true);
  summaryView_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  summaryView_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Between 160 and 220 pixels the view stays bounded however long the summary is; the rest
  // scrolls inside it.
  summaryView_->setMaximumHeight(220);
  summaryView_->setMinimumHeight(160);
  summaryView_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 10px;"
                                             " padding: 6px; color: %3; font-size: 12px; }")
                                  .arg(theme::kBackground.name(), theme::kBorder.name(), theme::kText.name()));
  column->addWidget(summaryView_);

  auto* numberLabel = new QLabel(QStringLiteral("CA / Accountant WhatsApp Number (Optional)"));
  numberLabel->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::kText.name()));
  number_ = new QLineEdit;
  number_->setObjectName(QStringLiteral("caShare:number"));
  number_->setPlaceholderText(QStringLiteral("Enter Mobile Number"));
  number_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
  number_->addAction(symbolIcon(Symbol::phone, theme::kMutedText, 18), QLineEdit::LeadingPosition);
  number_->setMinimumHeight(40);
  auto* numberBox = new QVBoxLayout;
  numberBox->setSpacing(6);
  numberBox->addWidget(numberLabel);
  numberBox->addWidget(number_);
  column->addLayout(numberBox);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  share_ = new QPushButton(QStringLiteral("Share Excel && Summary"));
  share_->setObjectName(QStringLiteral("caShare:share"));
  share_->setIcon(symbolIcon(Symbol::chat, Qt::white, 18));
  share_->setCursor(Qt::PointingHandCursor);
  share_->setMinimumHeight(44);
  share_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                       " font-weight: 700; padding: 8px 12px; }")
                            .arg(theme::kSuccess.name()));
  copy_ = new QPushButton(QStringLiteral("Copy Text"));
  copy_->setObjectName(QStringLiteral("caShare:copy"));
  copy_->setIcon(symbolIcon(Symbol::copy, theme::kPrimary, 18));
  copy_->setCursor(Qt::PointingHandCursor);
  copy_->setMinimumHeight(44);
  copy_->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: 10px;"
                                      " font-weight: 700; padding: 8px 12px; }")
                           .arg(theme::kPrimary.name()));
  // The stretch factors give the share button two thirds of the width and the copy button one
  // third, as far as their minimum sizes allow.
  buttons->addWidget(share_, 2);
  buttons->addWidget(copy_, 1);
  column->addLayout(buttons);
  connect(share_, &QPushButton::clicked, this, &CaShareSheet::shareNow);
  connect(copy_, &QPushButton::clicked, this, &CaShareSheet::copyText);

  auto* footer = new QLabel(QStringLiteral("✓ 100% Free • Multi-Sheet Official GST Portal Offline Tool Compatible"));
  footer->setAlignment(Qt::AlignCenter);
  footer->setWordWrap(true);
  footer->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::kMutedText.name()));
  column->addWidget(footer);

  scroll->setWidget(content_);
  // The stretch gives the scroll area all the height left under the handle.
  body()->addWidget(scroll, 1);
}

// The context's window becomes the parent and is covered by the sheet, while the context itself is
// kept for the messages shown later. The returned pointer is not the caller's to delete: the sheet
// deletes itself after dismissal, so the pointer must not be used beyond that.
CaShareSheet* CaShareSheet::present(QWidget* context, const QByteArray& workbook, const QString& fileName,
                                    const QString& periodLabel, const QString& returnName, const QString& summary) {
  auto* sheet = new CaShareSheet(context->window(), context, workbook, fileName, periodLabel, returnName, summary);
  sheet->open();
  return sheet;
}

// Measures the content at the width it will really get, because the wrapped subtitle and footer
// need more lines on a narrow sheet. At a width of 640 the side margins of 20 leave 600 for the
// content. BottomSheet caps the result at the window's height, and the scroll area takes up what
// does not fit. The 5 is the height of the handle built in BottomSheet and has to change with it.
int CaShareSheet::contentHeight(int width) const {
  const QMargins m = body()->contentsMargins();
  const int inner = width - m.left() - m.right();
  const int contentH = content_->layout()->hasHeightForWidth() ? content_->layout()->heightForWidth(inner)
                                                                : content_->sizeHint().height();
  // The handle, the margins and the 16 pixels kept free above the bottom edge.
  return contentH + m.top() + m.bottom() + 5 + body()->spacing() + 16;
}

void CaShareSheet::copyText() {
  QGuiApplication::clipboard()->setText(summary_);
  // The copy is done either way; only the notice needs the context.
  if (context_)
    showMessageBar(context_, QStringLiteral("✓ CA Tax Summary copied to clipboard!"), MessageKind::Success, 4000);
}

// The order matters: the values are copied, the sheet is dismissed, and from then on only the
// locals are used, since dismiss() has already scheduled the sheet's deletion. Sharing goes ahead
// whether or not the chat opened.
void CaShareSheet::shareNow() {
  const QString phone = number_->text().trimmed();
  const QByteArray workbook = workbook_;
  const QString fileName = fileName_;
  const QString summaryName = QStringLiteral("The ") + returnName_ + QStringLiteral(" summary");
  const QString summary = summary_;
  // A QPointer turns null when the widget is destroyed, so the checks below notice a context that
  // went away while the sharing ran.
  const QPointer<QWidget> context = context_;
  dismiss();
  // With no number typed the service is not called and the chat sentence stays empty.
  const bool chatOpened = !phone.isEmpty() && GstCaShareService::openWhatsAppChat(summary, phone);
  // The chat, when one opened, carries the summary; the file is attached there by hand.
  QString chat;
  if (chatOpened)
    chat = QStringLiteral("WhatsApp opens a chat with ") + phone + QStringLiteral(" holding the summary. ");
  else if (!phone.isEmpty())
    chat = QStringLiteral("WhatsApp could not be opened for ") + phone + QStringLiteral(". ");
  try {
    const private_share_folder::Shared shared =
        GstCaShareService::shareGstrReportFileAndText(workbook, fileName, summary);
    // By now the file has been handed over; without a context only the message is dropped.
    if (!context) return;
    const QString text = chat + shared.message(summaryName);
    // Three outcomes meet here. No number, or a chat that opened, gives the normal share notice; a
    // number whose chat failed gives a warning, even though the file itself was shared.
    if (!phone.isEmpty() && !chatOpened) showMessageBar(context, text, MessageKind::Warning, 6000);
    else showShareNotice(context, shared, text);
  } catch (const std::exception& e) {
    // The log entry is written even when no context is left to show the error. The message keeps
    // the chat sentence in front, so the user learns that a chat may have opened although the file
    // was not shared.
    debugLog(QStringLiteral("CA share error: "), e);
    if (context)
      showMessageBar(context, chat + QStringLiteral("Could not share ") + fileName + QStringLiteral(": ") +
                                  QString::fromLocal8Bit(e.what()),
                     MessageKind::Error);
  }
}

}  // namespace zelk

#include "moc_ca_share_sheet.cpp"
