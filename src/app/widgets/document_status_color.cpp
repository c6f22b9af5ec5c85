/*
 * Maps a document status to a theme colour, with unpaid and overdue sharing the danger colour.
 */
#include "widgets/document_status_color.h"

#include "widgets/theme.h"

namespace zelk {

QColor documentStatusColor(DocumentStatus status) {
  switch (status) {
    case DocumentStatus::paid: return theme::kSuccess;
    case DocumentStatus::partial: return theme::kWarning;
    case DocumentStatus::unpaid:
    case DocumentStatus::overdue: return theme::kDanger;
    case DocumentStatus::cancelled: return theme::kMutedText;
  }
  // Reached only by a value outside the cases above.
  return theme::kText;
}

}  // namespace zelk
