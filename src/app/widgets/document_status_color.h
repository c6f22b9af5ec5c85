#pragma once

#include "models/document_status.h"

#include <QColor>

namespace zelk {

// The colour a status is shown in wherever it is shown: green paid, amber part paid, red when
// nothing or late, grey cancelled.
QColor documentStatusColor(DocumentStatus status);

}  // namespace zelk
