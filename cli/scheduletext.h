// A loan's schedule, month by month or year by year, as a table a person
// reads and as CSV.
#ifndef QUELBOR_CLI_SCHEDULETEXT_H
#define QUELBOR_CLI_SCHEDULETEXT_H

#include <string>
#include <vector>

#include "loanreport.h"

namespace quelbor {

// Columns No., Month (with a first month), Payment, Interest, Principal and
// Balance, each right-aligned to its widest text and two spaces apart, one
// line per row.
std::string ScheduleTable(const std::vector<ScheduleRow>& rows, int firstMonth);

// The header number,[month,]payment,interest,principal,balance and one line
// per row, amounts with two decimals, lines ending in LF.
std::string ScheduleCsv(const std::vector<ScheduleRow>& rows, int firstMonth);

// Columns Year, Paid, Interest, Principal and Balance (at the year's end),
// laid out as ScheduleTable's.
std::string YearTable(const std::vector<YearRow>& years);

}  // namespace quelbor

#endif
