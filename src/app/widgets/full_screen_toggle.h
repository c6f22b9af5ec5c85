#pragma once

#include <QObject>
#include <QPointer>

class QToolButton;
class QWidget;

namespace zelk {

// The "Fullscreen" button of a page: each click puts the page's window in full screen or takes
// it out again, and the tooltip names what the next click does. A window the page put in full
// screen leaves it when the page is closed, so the pages under it get their frame back.
class FullScreenToggle : public QObject {
 public:
  // Owned by `page`; `button` (may be null) is the page's button, whose clicks toggle.
  explicit FullScreenToggle(QWidget* page, QToolButton* button = nullptr);

  // The page's button after its header was made anew.
  void setButton(QToolButton* button);
  void toggle();
  // Whether the page's window is in full screen now.
  bool isOn() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showState();

  QPointer<QWidget> page_;
  QPointer<QToolButton> button_;
  // The button's events still come while it is being destroyed, when it is a QToolButton no
  // more: they are told apart as a QObject's, never through button_ (which would cast it).
  QPointer<QObject> watchedButton_;
  // The window this page put in full screen, while it is so.
  QPointer<QWidget> entered_;
};

}  // namespace zelk
