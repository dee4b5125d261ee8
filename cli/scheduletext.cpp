// The schedule's rows as text: every amount written once, then laid out.
#include "scheduletext.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace quelbor {
namespace {

// ScheduleTable's heading line, TextsOf and the header text in ScheduleCsv all follow one column
// order, so a change to this count or that order has to reach all three.
constexpr std::size_t kColumns = 5;
using RowTexts = std::array<std::string, kColumns>;

std::string CentsText(std::int64_t cents) {
  char text[kSignedCentsTextSize];
  return std::string(text, FormatSignedCents(cents, text));
}

RowTexts TextsOf(const ScheduleRow& row) {
  return {std::to_string(row.number), CentsText(row.paymentCents), CentsText(row.interestCents),
          CentsText(row.principalCents), CentsText(row.balanceCents)};
}

}  // namespace

// Every text is made before any is laid out, since a column's width depends on all its rows. The
// heading counts towards the widths, and with no rows it is the only line.
std::string ScheduleTable(const std::vector<ScheduleRow>& rows) {
  std::vector<RowTexts> lines = {{"No.", "Payment", "Interest", "Principal", "Balance"}};
  for (const ScheduleRow& row : rows) lines.push_back(TextsOf(row));
  std::array<std::size_t, kColumns> widths{};
  for (const RowTexts& line : lines) {
    for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], line[i].size());
  }
  std::string table;
  for (const RowTexts& line : lines) {
    for (std::size_t i = 0; i < kColumns; ++i) {
      if (i > 0) table += "  ";
      // Padding goes before the text: "95.00" under "Payment" gets two spaces. The subtraction
      // cannot wrap, as the width is the column's maximum.
      table.append(widths[i] - line[i].size(), ' ');
      table += line[i];
    }
    table += '\n';
  }
  return table;
}

std::string ScheduleCsv(const std::vector<ScheduleRow>& rows) {
  std::string csv = "number,payment,interest,principal,balance\n";
  for (const ScheduleRow& row : rows) {
    const RowTexts texts = TextsOf(row);
    for (std::size_t i = 0; i < kColumns; ++i) {
      if (i > 0) csv += ',';
      csv += texts[i];
    }
    csv += '\n';
  }
  return csv;
}

}  // namespace quelbor
