#pragma once

#include <QWidget>

#include <algorithm>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace zelk {

// The number step's form, inside the narrow phone screen or the wide layout's card. It shows
// state and reports the user's intents; the sign-in screen acts on them.
class PhoneForm : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    bool wide = false;
    // The back link of the wide variant (only when the step is above 0).
    bool showBackLink = false;
    // A code can be asked for: a cloud address is set and the code service is there. Without
    // it the number can still start the books on this PC.
    bool canSendCodes = false;
  };

  PhoneForm(const QString& phone, Options options, QWidget* parent = nullptr);

  QString phone() const;
  void setBusy(bool busy);
  // Ten characters once trimmed.
  static bool isNumberComplete(const QString& text) { return text.trimmed().size() == 10; }
  // Ten digits and nothing else: only such a number gets the tick; letters never do.
  static bool isNumberValid(const QString& text) {
    const QString number = text.trimmed();
    return number.size() == 10 && std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  }

 signals:
  void phoneEdited(const QString& text);
  void getOtpRequested();
  void startOnThisPcRequested();
  void googleRequested();
  void legalRequested(bool privacy);
  void backRequested();

 private:
  void refresh();

  Options options_;
  bool busy_ = false;
  QLineEdit* field_ = nullptr;
  QFrame* box_ = nullptr;
  QLabel* check_ = nullptr;
  QPushButton* getOtp_ = nullptr;
  QPushButton* startHere_ = nullptr;
  QPushButton* google_ = nullptr;
};

}  // namespace zelk
