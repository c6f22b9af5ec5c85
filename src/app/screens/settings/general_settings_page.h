#pragma once

#include "screens/settings/general_settings_layout.h"
#include "screens/settings/passcode_pin_dialog.h"
#include "screens/settings/settings_page.h"
#include "screens/settings/settings_services.h"

#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace zelk {

class CheckboxRow;
class SectionCard;

// The GENERAL category: passcode, currency and decimals, sale-form restrictions, the active
// company, the audit trail, optional document kinds, godowns, screen zoom, Drive backup and the reset of all
// transaction data. The cards follow the width the page is given.
class GeneralSettingsPage : public SettingsPage {
  Q_OBJECT
 public:
  GeneralSettingsPage(SettingsSession& session, SettingsServices services, QWidget* parent = nullptr);

  SectionCard* card(GeneralCard which) const { return cards_[static_cast<int>(which)]; }
  // The cards as they stand now, row by row.
  std::vector<std::vector<GeneralCard>> shownRows() const;
  bool driveButtonsSideBySide() const;
  // The passcode dialog open now, if any.
  PasscodePinDialog* openPasscodeDialog() const {
    return passcodeDialog_ && passcodeDialog_->isVisible() ? passcodeDialog_.data() : nullptr;
  }

  void handlePasscodeToggle(bool on);
  void showChangePinDialog();
  void applyZoom();
  // Whether this PC has the Google client that a Drive sign-in needs.
  bool driveIsSetUp() const;
  void backupToDrive();
  void restoreFromDrive();
  void resetAllTransactions();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void valueShown(const QString& key) override;

 private:
  SectionCard* buildApplication();
  SectionCard* buildMultiFirm();
  SectionCard* buildHistoryAudit();
  SectionCard* buildMoreTransactions();
  SectionCard* buildStockTransfer();
  SectionCard* buildCustomizeView();
  SectionCard* buildDataBackup();
  SectionCard* buildDangerZone();
  void arrange(int width);
  void showCompany();
  void openPasscodeDialogFor(int mode);
  void forgotPin();
  void setDriveBusy(bool busy);
  bool ask(const QString& title, const QString& text, const QString& confirmLabel);
  bool allowed(const QString& module, const QString& action, const QString& what);
  GoogleDriveService& drive() const;

  SettingsServices services_;
  std::array<SectionCard*, 8> cards_{};
  QVBoxLayout* rows_ = nullptr;
  int arrangedFor_ = -1;
  std::vector<std::vector<GeneralCard>> shown_;

  QWidget* pinActions_ = nullptr;
  QLabel* decimalHint_ = nullptr;
  QComboBox* decimals_ = nullptr;
  QWidget* challanRows_ = nullptr;
  QLabel* companyName_ = nullptr;
  QLabel* companyGstin_ = nullptr;
  QLabel* companyState_ = nullptr;
  QLabel* companyPhone_ = nullptr;
  QSlider* zoom_ = nullptr;
  QLabel* zoomValue_ = nullptr;
  QLabel* zoomScale_ = nullptr;
  QWidget* driveButtons_ = nullptr;
  QPushButton* backup_ = nullptr;
  QPushButton* restore_ = nullptr;
  bool driveBusy_ = false;
  bool built_ = false;  // the bound controls show values while the cards are still being made
  QPointer<PasscodePinDialog> passcodeDialog_;
};

}  // namespace zelk
