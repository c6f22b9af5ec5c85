#pragma once

#include "screens/cash_bank/cash_bank_view_choice.h"

#include <QWidget>

#include <functional>

class AppProvider;

namespace zelk {

class Clock;
class TimerSource;

// The cash and bank page: one of the bank accounts, cash in hand, cheques and loan accounts
// views, chosen by its title. Inside the shell the view stands alone; opened on its own (with
// a back action) it gets an app bar with the title and a back button.
class CashBankScreen : public QWidget {
  Q_OBJECT
 public:
  struct Services {
    Clock* clock = nullptr;         // the system clock when null
    TimerSource* timers = nullptr;  // the system timers when null
    // Given for a pushed page: what the app bar's back button does.
    std::function<void()> back;
  };

  CashBankScreen(AppProvider& state, const QString& title, QWidget* parent = nullptr);
  CashBankScreen(AppProvider& state, const QString& title, Services services, QWidget* parent = nullptr);

  const QString& title() const { return title_; }
  CashBankView viewKind() const { return kind_; }
  QWidget* view() const { return view_; }

 private:
  QString title_;
  CashBankView kind_;
  QWidget* view_ = nullptr;
};

}  // namespace zelk
