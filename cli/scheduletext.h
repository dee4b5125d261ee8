// A loan's schedule as a table a person reads and as CSV.
#ifndef QUELBOR_CLI_SCHEDULETEXT_H
#define QUELBOR_CLI_SCHEDULETEXT_H

#include <string>
#include <vector>

#include "loanreport.h"

namespace quelbor {

// Columns No., Payment, Interest, Principal and Balance, each right-aligned
// to its widest text and two spaces apart, one line per row.
std::string ScheduleTable(const std::vector<ScheduleRow>& rows);

// The header number,payment,interest,principal,balance and one line per
// row, amounts with two decimals, lines ending in LF.
std::string ScheduleCsv(const std::vector<ScheduleRow>& rows);

}  // namespace quelbor

#endif
