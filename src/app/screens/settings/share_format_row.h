#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace zelk {

class SettingsSession;

// The home dashboard's default share format on the transaction settings page: the format its
// share sheet's "Make this as default" stored ("Asked each time" while none is), and "Clear",
// after which the sheet asks again.
class ShareFormatRow : public QWidget {
  Q_OBJECT
 public:
  explicit ShareFormatRow(SettingsSession& session, QWidget* parent = nullptr);

  // Reads the stored format again.
  void showStored();
  // Clears the stored format; false when it stays (a message says why).
  bool clear();

 private:
  SettingsSession& session_;
  QLabel* value_ = nullptr;
  QPushButton* clear_ = nullptr;
};

}  // namespace zelk
