/*
 * Builds the whole dialog in its constructor and keeps no pointers to the parts, which can be
 * found later by their object names. The QR code is made from the URI alone, while the amount and
 * the payee below it are separate arguments, so the caller has to pass values that agree with the
 * URI. The buttons only set the dialog's result; printing is left to the caller.
 */
#include "screens/sales/pos_upi_qr_dialog.h"

#include "utils/money_format.h"
#include "widgets/qr_code_view.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

PosUpiQrDialog::PosUpiQrDialog(const QString& paymentUri, double amount, const QString& upiId,
                               const QString& companyName, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("pos:upiDialog"));
  setWindowTitle(QStringLiteral("Scan & Pay via UPI"));
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(8);
  // A label without a buddy shows the ampersand as it is, so it is not doubled here as it is on
  // the button.
  auto* title = new QLabel(QStringLiteral("Scan & Pay via UPI"));
  theme::setRole(title, "title");
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  auto* apps = new QLabel(QStringLiteral("Any UPI App"));
  theme::setRole(apps, "muted");
  apps->setAlignment(Qt::AlignCenter);
  layout->addWidget(apps);
  auto* qr = new QrCodeView(paymentUri, 210);
  qr->setObjectName(QStringLiteral("pos:upiQr"));
  layout->addWidget(qr, 0, Qt::AlignHCenter);
  auto* total = new QLabel(formatRupees(amount));
  total->setObjectName(QStringLiteral("pos:upiAmount"));
  theme::setRole(total, "heading");
  total->setAlignment(Qt::AlignCenter);
  layout->addWidget(total);
  auto* payee = new QLabel(QStringLiteral("Pay to: ") + upiId.trimmed());
  payee->setAlignment(Qt::AlignCenter);
  layout->addWidget(payee);
  auto* company = new QLabel(companyName);
  theme::setRole(company, "muted");
  company->setAlignment(Qt::AlignCenter);
  layout->addWidget(company);
  auto* buttons = new QHBoxLayout;
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("pos:upiClose"));
  // A single ampersand in a button's text marks a shortcut and is not shown; two give one visible
  // "&".
  auto* received = new QPushButton(QStringLiteral("Received && Print"));
  received->setObjectName(QStringLiteral("pos:upiReceived"));
  theme::setRole(received, "primary");
  buttons->addWidget(close);
  buttons->addWidget(received);
  layout->addLayout(buttons);
  // Escape also ends in reject, so the caller sees the same result as from this button.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(received, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace zelk

#include "moc_pos_upi_qr_dialog.cpp"
