/*
 * Builds the whole dialog in its constructor: a heading, the framed code, the link as text and two
 * buttons. Close rejects the dialog and "Copy URL" accepts it, so the dialog's result tells the
 * two apart. The widgets are created without a parent and get one once their layout belongs to the
 * dialog or the frame, which then deletes them.
 */
#include "screens/store/store_qr_dialog.h"

#include "widgets/qr_code_view.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

StoreQrDialog::StoreQrDialog(const QString& storeName, const QString& link, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("storeQrDialog"));
  setWindowTitle(storeName + QStringLiteral(" QR Code"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(22, 20, 22, 16);
  v->setSpacing(10);

  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::barcode, theme::kPrimary, 24, devicePixelRatioF()));
  head->addWidget(icon, 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(storeName + QStringLiteral(" QR Code"));
  title->setObjectName(QStringLiteral("storeQrTitle"));
  // Plain text keeps a store name containing markup from being rendered as rich text.
  title->setTextFormat(Qt::PlainText);
  title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800; color: %1;").arg(theme::kPrimary.name()));
  auto* subtitle = new QLabel(QStringLiteral("Scan to open digital store catalog"));
  subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kMutedText.name()));
  titles->addWidget(title);
  titles->addWidget(subtitle);
  head->addLayout(titles, 1);
  v->addLayout(head);

  auto* frame = new QFrame;
  frame->setFixedSize(170, 170);
  // A type selector also matches subclasses, and QLabel is a QFrame, so a label placed inside this
  // frame would take on the border too.
  frame->setStyleSheet(QStringLiteral("QFrame { background: white; border: 1px solid %1; border-radius: 10px; }")
                           .arg(theme::kBorder.name()));
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(8, 8, 8, 8);
  // The 154 follows from the frame: 170 less a margin of 8 on either side. Change the three
  // numbers together.
  code_ = new QrCodeView(link, 154);
  code_->setObjectName(QStringLiteral("storeQrCode"));
  code_->setColor(theme::kPrimary);
  inner->addWidget(code_, 0, Qt::AlignCenter);
  v->addWidget(frame, 0, Qt::AlignHCenter);

  auto* url = new QLabel(link);
  url->setObjectName(QStringLiteral("storeQrLink"));
  url->setTextFormat(Qt::PlainText);
  url->setAlignment(Qt::AlignCenter);
  url->setWordWrap(true);
  url->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(11);
  url->setFont(mono);
  v->addWidget(url);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("storeQrClose"));
  auto* copy = new QPushButton(QStringLiteral("Copy URL"));
  copy->setObjectName(QStringLiteral("storeQrCopy"));
  theme::setRole(copy, "primary");
  buttons->addWidget(close);
  buttons->addWidget(copy);
  v->addLayout(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // The link is captured by value because the constructor's reference may be gone by the time of
  // the click. `copied` is looked up at the click, so it can be set after construction, and it may
  // stay empty. It runs last, when the clipboard already holds the link.
  connect(copy, &QPushButton::clicked, this, [this, link] {
    QGuiApplication::clipboard()->setText(link);
    accept();
    if (copied) copied();
  });
}

}  // namespace zelk

#include "moc_store_qr_dialog.cpp"
