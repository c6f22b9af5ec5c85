#pragma once

#include <QWidget>

#include <memory>

class AppProvider;
class QLabel;

namespace zelk {

class TimerHandle;
class TimerSource;

// The items page's "UNITS" tab: how many items use each of the twelve standard units. It has
// no actions.
class UnitsView : public QWidget {
  Q_OBJECT
 public:
  UnitsView(AppProvider& state, TimerSource& timers, QWidget* parent = nullptr);
  ~UnitsView() override;

  // The count line of each unit's tile, in the units' order ("3 items").
  QStringList countTexts() const;
  void refreshNow();

 private:
  AppProvider& state_;
  TimerSource& timers_;
  std::unique_ptr<TimerHandle> pending_;
  QList<QLabel*> counts_;
};

}  // namespace zelk
