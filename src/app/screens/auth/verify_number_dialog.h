#pragma once

#include "screens/auth/reset_passcode_dialog.h"

#include <QDialog>
#include <QString>

class AppProvider;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// "Verify your number": a code on WhatsApp to the owner's number confirms it, without signing
// anybody in or touching the books; from then on the books sync to the cloud.
class VerifyNumberDialog : public QDialog {
  Q_OBJECT
 public:
  VerifyNumberDialog(AppProvider& state, ResetPasscodeServices services, QWidget* parent = nullptr);

  QString errorText() const;

 private:
  void sendCode();
  void confirmCode();
  void setError(const QString& text);
  void refresh();

  AppProvider& state_;
  ResetPasscodeServices services_;
  QString number_;
  bool codeSent_ = false;
  bool busy_ = false;

  QLabel* error_;
  QLineEdit* code_;
  QPushButton* send_;
  QPushButton* confirm_;
};

// Opens the verification over `context`, or says why it cannot run (no cloud address, or no
// number to verify).
void showVerifyNumberDialog(QWidget* context, AppProvider& state, ResetPasscodeServices services);

}  // namespace zelk
