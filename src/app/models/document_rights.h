#pragma once

#include "models/invoice.h"

#include <QString>

// The team-user permission row ("Sale", "Estimate", "Credit Note" ...) that governs documents
// of this kind, for every editor, register and the print preview alike. Proforma and job work
// fall under "Sale".
QString rightsModuleFor(InvoiceType type);
