#pragma once

#include <QDialog>

#include <functional>

namespace zelk {

class QrCodeView;

// The store link as a QR code for customers to scan, with the link under it; "Copy URL" puts
// the link on the clipboard and closes the dialog.
class StoreQrDialog : public QDialog {
  Q_OBJECT
 public:
  StoreQrDialog(const QString& storeName, const QString& link, QWidget* parent = nullptr);
  QrCodeView* code() const { return code_; }
  // Runs after "Copy URL" has closed the dialog.
  std::function<void()> copied;

 private:
  QrCodeView* code_ = nullptr;
};

}  // namespace zelk
