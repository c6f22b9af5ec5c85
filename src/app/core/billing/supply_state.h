#pragma once

#include "models/business.h"
#include "models/invoice.h"
#include "models/party.h"

#include <QString>

namespace billing {

// The state of supply a document takes from its party: the party's GSTIN's state, else the
// state chosen for the party, else the company's own (its GSTIN's, else its state). Empty
// when none of them names a listed state.
QString followedSupplyState(const Party* party, const Business* company);

// The state of supply an opened (edited or copied) document shows: the stored one; for a
// document stored before it was kept, the one its GSTIN or party gives, else none for a
// document marked "interstate" (its place is not on record, and the company's state would turn
// it intra-state on the next save), else the company's.
QString openedSupplyState(const Invoice& stored, const Party* party, const Business* company);

}  // namespace billing
