#pragma once

class QDialog;
class QPushButton;

namespace zelk {

// Makes `main` the one button Enter presses anywhere in `dialog` and takes every other push
// button of it out of the running: Qt otherwise gives Enter to the first button after the
// focused field, which may be "Cancel" or a preset. With no `main`, Enter presses nothing.
// Call it once the dialog's buttons exist.
void setMainButton(QDialog& dialog, QPushButton* main);

}  // namespace zelk
