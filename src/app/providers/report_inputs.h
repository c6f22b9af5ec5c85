#pragma once

#include "core/utils/clock.h"
#include "services/report_data.h"
#include "services/report_date_filter.h"

#include <optional>

class AppProvider;

namespace report_data {

// The inputs from the state's lists; they point into the state and are valid until it changes.
ReportInputs inputsFrom(const AppProvider& provider, const ReportDateFilter& period,
                        std::optional<qint64> selectedPartyId = std::nullopt,
                        const zelk::Clock& clock = zelk::systemClock());

}  // namespace report_data
