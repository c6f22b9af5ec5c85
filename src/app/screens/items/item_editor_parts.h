#pragma once

#include <QDate>
#include <QString>

#include <initializer_list>
#include <optional>

class QLabel;
class QScrollArea;
class QToolButton;
class QWidget;

namespace zelk::item_form {

// The pieces both item editors (the new item's and the existing item's) lay their fields out with.

// `label` in the theme role `role` ("muted", "caption") over `field`.
QWidget* labelled(const QString& label, QWidget* field, const char* role);
// `widgets` side by side, each stretched by its entry of `stretches` (1 past their end),
// `spacing` apart (the style's when negative).
QWidget* rowOf(std::initializer_list<QWidget*> widgets, std::initializer_list<int> stretches = {}, int spacing = -1);
// The frameless scroll area of an editor's body, which never scrolls sideways.
QScrollArea* bodyScroll();
QLabel* mutedLabel(const QString& text);
// A button of one glyph with its tooltip, in the editor's icon look.
QToolButton* glyphButton(const QString& glyph, const QString& tooltip, const QString& objectName);

// The expiry calendar over `parent` (its dialog named `dialogName`, the calendar
// `calendarName` when given), between 2020 and 2040, on `stored` or else 90 days after
// `today`. None when cancelled.
// The expiry field's hint: the field shows the picked day as every screen shows a date.
inline constexpr const char* kExpiryHint = "DD/MM/YYYY";
std::optional<QDate> pickExpiryDate(QWidget* parent, const QString& dialogName, const QString& calendarName,
                                    QDate stored, QDate today);

}  // namespace zelk::item_form
