#pragma once

#include <functional>

class QAbstractItemView;
class QDialog;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QString;
class QVBoxLayout;

namespace zelk {

// Makes `main` the one button Enter presses anywhere in `dialog` and takes every other push
// button of it out of the running: Qt otherwise gives Enter to the first button after the
// focused field, which may be "Cancel" or a preset. With no `main`, Enter presses nothing.
// Call it once the dialog's buttons exist.
void setMainButton(QDialog& dialog, QPushButton* main);

// Adds to `layout` the right-aligned "Cancel" and "OK" of a picker dialog, named
// "<prefix>:cancel" and "<prefix>:ok" (the default button): Cancel rejects, OK accepts.
// Answers OK.
QPushButton* addCancelOkRow(QDialog* dialog, QVBoxLayout* layout, const QString& prefix);

// Lets the keyboard pick from `list` while the focus stays in `search`: a changed search
// highlights its first entry (none while the search is empty), Up and Down move the highlight,
// and Enter hands the highlighted entry to `pick`, or does nothing while none is highlighted.
// Call it after the list has been made to follow the search, so the highlight sees the new rows.
void pickFromSearch(QLineEdit* search, QAbstractItemView* list, std::function<void(const QModelIndex&)> pick);

}  // namespace zelk
