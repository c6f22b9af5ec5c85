#pragma once

#include "models/invoice.h"
#include "models/party.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zelk {

// How the sale editor was opened; "Start New" keeps only the label.
struct SaleEditorInputs {
  QString documentLabel = QStringLiteral("Sale Invoice");
  std::optional<Invoice> invoice{};  // to edit, or to copy when `saveAsNew`
  std::optional<Party> party{};      // preselected for a new document
  bool saveAsNew = false;
  std::optional<QVariantMap> onlineOrder{};
};

}  // namespace zelk
