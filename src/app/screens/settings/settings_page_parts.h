#pragma once

#include <QMargins>

class QFrame;
class QLabel;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

namespace zelk {

// The thin line under a settings section's title (or between two columns, upright).
QFrame* settingsRule(bool vertical = false);
// The small "i" beside a setting's title.
QLabel* infoMark();
// The rows of one column of a three-section page, laid into `column`: its title (with the
// info mark when `info`) over the rule; the caller adds the rows and the closing stretch.
QVBoxLayout* settingsSectionColumn(QWidget* column, const QString& title, bool info, int spacing);

class ElidedLabel;
// A framed button that shows a text setting (cut to fit, into `*text`) beside a pencil; the
// caller sets its size and connects the click that edits the setting.
QPushButton* pencilField(ElidedLabel** text, const QMargins& margins, int spacing = -1);

}  // namespace zelk
