#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace zelk {

// The frame of the editors' add-item pages: a title bar with a back arrow, the page's own
// fields in a scrolling body, and "Save & New" and "Save" at the bottom. Shared by the sale
// and purchase editors; the page fills `body()` and reacts to the signals.
class AddItemPageFrame : public QWidget {
  Q_OBJECT
 public:
  explicit AddItemPageFrame(const QString& title, QWidget* parent = nullptr);
  // The widget the page lays its fields into.
  QWidget* body() const { return body_; }
  QPushButton* saveAndNewButton() const { return saveAndNew_; }
  QPushButton* saveButton() const { return save_; }

 signals:
  void backRequested();
  void saveAndNewRequested();
  void saveRequested();

 private:
  QWidget* body_;
  QPushButton* saveAndNew_;
  QPushButton* save_;
};

}  // namespace zelk
