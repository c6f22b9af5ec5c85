#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace zelk {

// The code step's form: the six-digit code, "Verify & Continue" and the resend pill. It
// shows the flow's state and reports intents; the sign-in screen acts on them.
class OtpForm : public QWidget {
  Q_OBJECT
 public:
  OtpForm(const QString& phone, const QString& code, bool wide, QWidget* parent = nullptr);

  QString code() const;
  // `status` is the flow's progress text shown on the busy button.
  void setBusy(bool busy, const QString& status);
  void setResendCountdown(int seconds);
  static bool isCodeComplete(const QString& text) { return text.trimmed().size() == 6; }

 signals:
  void codeEdited(const QString& text);
  void verifyRequested();
  void resendRequested();
  void changeNumberRequested();

 private:
  void refresh();

  bool busy_ = false;
  QString status_;
  int countdown_ = 0;
  QLineEdit* field_ = nullptr;
  QPushButton* verify_ = nullptr;
  QPushButton* resend_ = nullptr;
};

}  // namespace zelk
