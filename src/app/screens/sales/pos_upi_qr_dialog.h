#pragma once

#include <QDialog>

namespace zelk {

// "Scan & Pay via UPI": the bill's payment QR for any UPI app, the amount and the payee.
// Accepted means "Received & Print".
class PosUpiQrDialog : public QDialog {
  Q_OBJECT
 public:
  PosUpiQrDialog(const QString& paymentUri, double amount, const QString& upiId, const QString& companyName,
                 QWidget* parent = nullptr);
};

}  // namespace zelk
