#pragma once

class QFrame;
class QLabel;

namespace zelk {

// The thin line under a settings section's title (or between two columns, upright).
QFrame* settingsRule(bool vertical = false);
// The small "i" beside a setting's title.
QLabel* infoMark();

}  // namespace zelk
