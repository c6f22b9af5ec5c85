#pragma once

#include <QWidget>

namespace zelk {

// Stands in for a page whose own part of the application is not built yet, and says so.
class UnavailablePage : public QWidget {
  Q_OBJECT
 public:
  explicit UnavailablePage(const QString& title, QWidget* parent = nullptr);
  QString title() const { return title_; }

 private:
  QString title_;
};

}  // namespace zelk
