#pragma once

#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace zelk {

// A choice of every state and union territory, showing `current` (in any spelling the list
// reads). A stored name the list does not know stays, first, as it is rather than turning into
// another state; an empty `current` shows `fallback`.
QComboBox* newStateChoice(const QString& objectName, const QString& current, const QString& fallback,
                          QWidget* parent = nullptr);
// Shows the state a name means; a name the list does not know changes nothing.
void selectState(QComboBox* box, const QString& name);
// The state the choice shows, spelled as the list spells it (a kept unknown name as it is).
QString chosenState(const QComboBox* box);

// The "State of supply" choice of the document editors: every state and union territory with
// its code ("27-Maharashtra"), each entry holding the state's name.
QComboBox* newSupplyStateChoice(const QString& objectName, QWidget* parent = nullptr);
// Shows the state `name` names; a name the list does not know is added at the end as it is,
// and an empty one shows none.
void showSupplyState(QComboBox* box, const QString& name);
// The name the entry at `index` holds.
QString supplyStateAt(const QComboBox* box, int index);

// A valid GSTIN decides the state it is saved with. Whenever the field holds one, the choice
// shows the state its code names and cannot be changed, and a note under it says why
// (gstinStateNote). Answers the choice with its note, to be laid out where the choice would be.
QWidget* followGstinState(QLineEdit* gstin, QComboBox* state);
// "The state follows the GSTIN: its code 27 is Maharashtra."; empty when `gstin` is not valid.
QString gstinStateNote(const QString& gstin);

// Why a typed, optional GSTIN cannot be saved ("GSTIN: ..."); nothing for a blank field or a
// valid GSTIN. The field is marked while the text is refused.
std::optional<QString> refusedGstin(QLineEdit* gstin);
// Marks the field as refusedGstin does, with `problem` as its tooltip: for a GSTIN kept from an
// import or a restore that is shown to be mended rather than refused.
void markGstin(QLineEdit* gstin, const QString& problem);

}  // namespace zelk
