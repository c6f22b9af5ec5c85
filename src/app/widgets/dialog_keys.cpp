/*
 * Settles what the keyboard does in dialogs: which button Enter presses, and how a search field
 * steers a list. Button defaults are set once, on the buttons that exist at the time of the call.
 * The list steering stays active: an event filter on the field catches Enter, Up and Down, while a
 * textChanged connection resets the highlight.
 */
#include "widgets/dialog_keys.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QHBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zelk {

namespace {

class SearchPicks : public QObject {
 public:
  SearchPicks(QLineEdit* search, QAbstractItemView* list, std::function<void(const QModelIndex&)> pick)
      : QObject(search), list_(list), pick_(std::move(pick)) {
    search->installEventFilter(this);
    // Slots run in connection order, so a filter connected to the field earlier has already
    // changed the rows when row 0 is highlighted.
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
        // Enter on the number pad carries KeypadModifier and still counts; with another modifier
        // the key is left to the field.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        if (current.isValid()) pick_(current);
        // Swallowed even with nothing highlighted, so Enter does not go on to press the dialog's
        // default button.
        return true;
      case Qt::Key_Down:
      case Qt::Key_Up:
        if (rows > 0) {
          const int step = key->key() == Qt::Key_Down ? 1 : -1;
          // With three rows, Down on row 2 stays on row 2; with no highlight either key starts at
          // row 0.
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
    // autoDefault has to go too, since an auto-default button becomes the default when it takes
    // the focus.
    button->setAutoDefault(false);
  }
  if (main) {
    main->setAutoDefault(true);
    main->setDefault(true);
  }
}

void pickFromSearch(QLineEdit* search, QAbstractItemView* list, std::function<void(const QModelIndex&)> pick) {
  // The search field is the parent and deletes it; the list is not owned and has to stay alive
  // while keys reach the field.
  new SearchPicks(search, list, std::move(pick));
}

QPushButton* addCancelOkRow(QDialog* dialog, QVBoxLayout* layout, const QString& prefix) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(prefix + QStringLiteral(":cancel"));
  cancel->setProperty("role", "outline");
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(prefix + QStringLiteral(":ok"));
  ok->setProperty("role", "primary");
  ok->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  return ok;
}

}  // namespace zelk
