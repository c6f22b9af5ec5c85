#include "widgets/click_beside.h"

#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace zelk {

namespace {

// Lies over the whole window under the dialog, above its other children, for as long as the
// dialog is shown: the window behind takes no input, and a press on it closes the dialog.
class BesideCover final : public QWidget {
 public:
  BesideCover(QWidget* host, QDialog* dialog) : QWidget(host), dialog_(dialog), watchedDialog_(dialog) {
    setObjectName(QStringLiteral("clickBesideCover"));
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(host->rect());
    host->installEventFilter(this);
    dialog->installEventFilter(this);
    QObject::connect(dialog, &QDialog::finished, this, &QObject::deleteLater);
    QObject::connect(dialog, &QObject::destroyed, this, &QObject::deleteLater);
    show();
    raise();
    // Keys typed while the window behind is active reach the cover, not the page under it.
    setFocus(Qt::OtherFocusReason);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    if (dialog_ && dialog_->isVisible()) dialog_->reject();
  }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
  void wheelEvent(QWheelEvent* event) override { event->accept(); }
  void keyPressEvent(QKeyEvent* event) override {
    event->accept();
    if (!dialog_) return;
    if (event->key() == Qt::Key_Escape) {
      dialog_->reject();
      return;
    }
    dialog_->activateWindow();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(15, 23, 42, 46));
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget()) {
      if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
      // A child added to the window later (a page) must not lie over the cover; a message bar
      // raises itself once it is placed, so what the dialog did stays readable.
      if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child() != this) raise();
    } else if (watched == watchedDialog_ && event->type() == QEvent::Hide) {
      // Hidden without finishing (closed from outside): the window behind is usable again.
      deleteLater();
    }
    return QWidget::eventFilter(watched, event);
  }

 private:
  QPointer<QDialog> dialog_;
  // The dialog's events still come while it is being destroyed, when it is a QDialog no more:
  // they are told apart as a QObject's, never through dialog_ (which would cast it).
  QPointer<QObject> watchedDialog_;
};

QWidget* hostOf(QDialog* dialog) {
  QWidget* parent = dialog->parentWidget();
  return parent ? parent->window() : nullptr;
}

}  // namespace

void openClosingBeside(QDialog* dialog) {
  if (!dialog) return;
  QWidget* host = hostOf(dialog);
  if (!host || !host->isVisible()) {
    dialog->open();
    return;
  }
  dialog->setModal(false);
  dialog->setWindowModality(Qt::NonModal);
  dialog->setResult(0);
  new BesideCover(host, dialog);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

int execClosingBeside(QDialog* dialog) {
  if (!dialog) return QDialog::Rejected;
  QWidget* host = hostOf(dialog);
  if (!host || !host->isVisible()) return dialog->exec();
  QPointer<QDialog> guard(dialog);
  QEventLoop loop;
  QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
  openClosingBeside(dialog);
  if (guard && guard->isVisible()) loop.exec(QEventLoop::DialogExec);
  return guard ? guard->result() : int(QDialog::Rejected);
}

}  // namespace zelk
