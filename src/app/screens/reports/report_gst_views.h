#pragma once

#include "services/report_data.h"

#include <QString>

class QWidget;

namespace zelk {

// The view of a GST return ("GSTR 1", "GSTR 2", "GSTR 3 B" or "GSTR 3B", "GSTR 9") over the
// inputs, for the reports screen to show below its period bar.
QWidget* buildGstReturnView(const QString& report, const ReportInputs& inputs);

}  // namespace zelk
