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

// What shows a check's outcome over `screen`: an offer in the update dialog, the up-to-date
// notice in a green message bar and a failure in a red one; nothing once the screen is gone or
// hidden.
UpdatePresenter updatePresenterOver(QWidget* screen, UpdateService& service);
// Checks for updates on behalf of `screen` and shows the outcome over it (see
// `UpdateService::checkForUpdates`).
void checkForUpdatesOver(QWidget* screen, bool silent, UpdateService& service = UpdateService::instance());

}  // namespace zelk
