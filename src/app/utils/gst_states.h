#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace gst {

// A state or union territory as the GST registration knows it.
struct State {
  QString code;  // two digits, "27"
  QString name;  // "Maharashtra", spelled as the returns and the company dialog spell it
};

// Every state and union territory, in code order.
const QList<State>& states();
// The names in the order every State choice offers them: the states, then the union
// territories, each alphabetical.
const QStringList& stateChoiceNames();
// "27-Maharashtra": a place of supply as the returns and the offline tool write it.
QString placeOfSupplyLabel(const QString& code, const QString& name);
// The label of every state in choice order, for choices that show the code.
const QStringList& stateChoiceLabels();

// The state or territory a GST code names: one of the list, or 97 (Other Territory), 99 (Centre
// Jurisdiction) and the 25 (Daman & Diu) and 28 (Andhra Pradesh before its division) that
// registrations of earlier books still carry. Empty for any other text.
QString stateName(const QString& code);
// The entry a stored or typed name means, whichever of "&" or "and", case and spaces it
// uses; also reads a "27-Maharashtra" label. Null for none.
const State* stateNamed(const QString& name);
// The name as the list spells it; empty when the text names no state.
QString canonicalStateName(const QString& name);
// The position of a name in stateChoiceNames(); -1 for none.
int stateChoiceIndex(const QString& name);

// The state a GSTIN's first two digits name; empty when they name none. Only the code is
// read: the rest of the text is not checked.
QString stateFromGstin(const QString& gstin);

// The state a holder of `gstin` is registered in: a valid GSTIN's state, else the chosen one
// as the list spells it (a name the list does not know as typed, trimmed; empty stays empty).
QString registrationState(const QString& gstin, const QString& chosen);

// Where a supply to (or from) a party takes place, as far as the party tells: its GSTIN's state
// code first (as the returns read it), else its chosen state; empty when neither names one.
QString partySupplyState(const QString& gstin, const QString& partyState);

// A GSTIN as it is kept: without the blanks around it, in capitals.
QString normalisedGstin(const QString& gstin);

// Why the text is not a GSTIN; nothing when it is one. Blanks around it and lower case are
// accepted. Fifteen letters and digits: a state code (stateName), then
// - a regular registration: the holder's PAN (five letters, four digits, a letter), the entity
//   number (1 to 9 or a letter) and Z, 1 to 9 or A to J;
// - a TDS or TCS registration: a TAN (four letters, five digits, a letter) in place of the PAN,
//   the entity number and D (TDS) or C (TCS);
// - a UIN: two digits, three letters, five digits, then U or O and N;
// - a non-resident taxable person's: two digits, three letters, five digits, then NR;
// and last the check character of the other fourteen (gstinCheckCharacter).
std::optional<QString> gstinProblem(const QString& gstin);
inline bool isValidGstin(const QString& gstin) { return !gstinProblem(gstin); }
// The check character the first fourteen characters call for; a null character when they
// hold one outside 0-9 and A-Z.
QChar gstinCheckCharacter(QStringView firstFourteen);

}  // namespace gst
