#pragma once

class QDialog;

namespace zelk {

// Dialogs that a click beside them closes, as their cancel would. Qt's modal block drops a
// click on the window behind a dialog, so such a dialog is shown without that block: a cover
// over the window the dialog stands on takes every click and key there instead, and a click
// on it rejects the dialog. The cover ("clickBesideCover") goes with the dialog. A dialog without a parent window
// is shown modal as usual.
void openClosingBeside(QDialog* dialog);
// The same, waiting as exec() does until the dialog has finished; answers its result.
int execClosingBeside(QDialog* dialog);

}  // namespace zelk
