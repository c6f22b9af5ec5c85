#pragma once

#include <QObject>

namespace zelk {

// Dialogs marked with this property (true) stay resizable: the previews, whose pages the user
// may want larger.
inline constexpr const char* kResizableDialog = "resizableDialog";

// A dialog the user has no reason to resize keeps the size it opened with, growing only when
// its content asks for more room; the window manager then draws no resize handle, the stray
// line pieces along its foot. Frameless dialogs, the system's file and print dialogs and those
// marked resizable are left as they are.
class DialogSizeLock : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Puts one lock on the running application, for every dialog it shows; a second call does
// nothing.
void installDialogSizeLock();

}  // namespace zelk
