#pragma once

#include <QFrame>
#include <QList>

class QHBoxLayout;
class QLabel;

namespace zelk {

// A rounded, clickable label that may be selected (filters, quick choices).
class Chip : public QFrame {
  Q_OBJECT
 public:
  explicit Chip(const QString& text, QWidget* parent = nullptr);
  QString text() const;
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QLabel* label_;
  bool selected_ = false;
};

// A row of chips of which exactly one is selected.
class ChipRow : public QWidget {
  Q_OBJECT
 public:
  explicit ChipRow(const QStringList& texts, int selected = 0, QWidget* parent = nullptr);
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int index);
  const QList<Chip*>& chips() const { return chips_; }

 signals:
  void selectionChanged(int index);

 private:
  QList<Chip*> chips_;
  int selected_ = -1;
};

}  // namespace zelk
