#include "widgets/dialog_keys.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace zelk {

namespace {

class SearchPicks : public QObject {
 public:
  SearchPicks(QLineEdit* search, QAbstractItemView* list, std::function<void(const QModelIndex&)> pick)
      : QObject(search), list_(list), pick_(std::move(pick)) {
    search->installEventFilter(this);
    connect(search, &QLineEdit::textChanged, this,
            [this](const QString& text) { highlight(text.trimmed().isEmpty() ? -1 : 0); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex current = list_->currentIndex();
    const int rows = list_->model() ? list_->model()->rowCount() : 0;
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        if (current.isValid()) pick_(current);
        return true;
      case Qt::Key_Down:
      case Qt::Key_Up:
        if (rows > 0) {
          const int step = key->key() == Qt::Key_Down ? 1 : -1;
          highlight(current.isValid() ? std::clamp(current.row() + step, 0, rows - 1) : 0);
        }
        return true;
      default: return false;
    }
  }

 private:
  void highlight(int row) {
    if (!list_->model() || row < 0 || row >= list_->model()->rowCount()) {
      list_->setCurrentIndex({});
      list_->clearSelection();
      return;
    }
    list_->setCurrentIndex(list_->model()->index(row, 0));
    list_->scrollTo(list_->currentIndex());
  }

  QAbstractItemView* list_;
  std::function<void(const QModelIndex&)> pick_;
};

}  // namespace

void setMainButton(QDialog& dialog, QPushButton* main) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button == main) continue;
    button->setDefault(false);
    button->setAutoDefault(false);
  }
  if (main) {
    main->setAutoDefault(true);
    main->setDefault(true);
  }
}

void pickFromSearch(QLineEdit* search, QAbstractItemView* list, std::function<void(const QModelIndex&)> pick) {
  new SearchPicks(search, list, std::move(pick));
}

}  // namespace zelk
