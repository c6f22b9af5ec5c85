#pragma once

#include "screens/settings/settings_page.h"

class QBoxLayout;

namespace zelk {

// "SERVICE REMINDERS": the reminder switches, the lead time and the fixed message. Below
// 600 px of width its lead-time line and message button lose their indent.
class ServiceRemindersPage : public SettingsPage {
  Q_OBJECT
 public:
  static constexpr int kNarrowBelow = 600;
  explicit ServiceRemindersPage(SettingsSession& session, QWidget* parent = nullptr);
  bool isIndented() const { return indented_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QBoxLayout* indentedPart_ = nullptr;
  bool indented_ = true;
};

// "ACCOUNTING": three bookkeeping switches and a note.
class AccountingPage : public SettingsPage {
  Q_OBJECT
 public:
  explicit AccountingPage(SettingsSession& session, QWidget* parent = nullptr);
};

// "MULTI CURRENCY": the master switch, the secondary currency and two switches.
class MultiCurrencyPage : public SettingsPage {
  Q_OBJECT
 public:
  explicit MultiCurrencyPage(SettingsSession& session, QWidget* parent = nullptr);
};

}  // namespace zelk
