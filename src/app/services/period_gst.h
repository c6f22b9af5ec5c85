#pragma once

#include "services/report_data.h"
#include "services/report_engine.h"

// The GST of a period's documents. It is neither income nor expense, so the profit and loss
// counts documents at their taxable values and shows the GST beside the statement.
struct PeriodGst {
  double collected = 0;  // on sales, less credit notes: owed to the government
  double paid = 0;       // on purchases and expenses, less debit notes: input credit
};

namespace report_data {

PeriodGst periodGst(const ReportInputs& inputs);
// The period's profit and loss, net of GST.
ProfitLossReport profitAndLoss(const ReportInputs& inputs);
// How the cost of goods sold is counted, where it is not opening + purchases + direct expenses
// - closing stock; empty where it is.
QString costOfGoodsNote(const ProfitLossReport& report);

}  // namespace report_data
