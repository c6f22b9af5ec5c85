#include "screens/reports/report_gst_views.h"

#include "widgets/empty_state_view.h"

namespace zelk {

QWidget* buildGstReturnView(const QString& report, const ReportInputs&) {
  auto* view = new EmptyStateView(Symbol::report, report,
                                  QStringLiteral("The return view of %1 is not available yet.").arg(report));
  view->setObjectName(QStringLiteral("reports:gstReturn"));
  view->setMinimumHeight(240);
  return view;
}

}  // namespace zelk
