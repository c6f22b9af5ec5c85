#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace zelk {

// A settings dialog's width: `preferred` when the window is wider, else 92 % of the window.
int settingsDialogWidth(const QWidget* parent, int preferred);

// The bold title line of a settings dialog.
QLabel* settingsDialogTitle(const QString& text);

// "Cancel" (rejects) and the primary button at the right of a new row of `layout`; answers
// the primary button, named `acceptName`, which the caller connects.
QPushButton* settingsDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& acceptText,
                                   const QString& acceptName, const QString& cancelText = QStringLiteral("Cancel"));

}  // namespace zelk
