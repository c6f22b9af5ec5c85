#pragma once

#include "services/update_service.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zelk {

// Offers a published release and runs its download; stays open with the failure when the
// download or its verification fails.
class UpdateDialog : public QDialog {
  Q_OBJECT
 public:
  UpdateDialog(const UpdateOffer& offer, UpdateService& service, QWidget* parent = nullptr);
  // Shows the dialog over `parent` and returns at once.
  static UpdateDialog* present(QWidget* parent, const UpdateOffer& offer, UpdateService& service);

  void startDownload();
  void reject() override;

 private:
  void setProgress(double fraction);
  void downloadFailed(const QString& error);
  void handedOver(bool programEnds);
  void refresh();

  UpdateOffer offer_;
  UpdateService& service_;
  bool downloading_ = false;
  // The verified package was handed to the user, who installs it when it suits them.
  bool handedOver_ = false;
  double progress_ = 0;
  QLabel* status_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* progressText_ = nullptr;
  QPushButton* later_ = nullptr;
  QPushButton* updateNow_ = nullptr;
};

}  // namespace zelk
