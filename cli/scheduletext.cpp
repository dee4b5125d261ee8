// The schedule's rows as text: the report's texts of each row, laid out.
#include "scheduletext.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quelbor {

std::string ScheduleTable(const std::vector<ScheduleRow>& rows) {
  const std::string_view headings[kScheduleColumns] = {"No.", "Payment", "Interest", "Principal", "Balance"};
  std::vector<ScheduleRowTexts> lines;
  lines.reserve(rows.size());
  std::array<std::size_t, kScheduleColumns> widths{};
  for (std::size_t i = 0; i < kScheduleColumns; ++i) widths[i] = headings[i].size();
  for (const ScheduleRow& row : rows) {
    lines.push_back(TextsOfRow(row));
    for (std::size_t i = 0; i < kScheduleColumns; ++i) widths[i] = std::max(widths[i], lines.back().length[i]);
  }
  std::string table;
  const auto line = [&](auto column) {
    for (std::size_t i = 0; i < kScheduleColumns; ++i) {
      const std::string_view text = column(i);
      if (i > 0) table += "  ";
      table.append(widths[i] - text.size(), ' ');
      table += text;
    }
    table += '\n';
  };
  line([&headings](std::size_t i) { return headings[i]; });
  for (const ScheduleRowTexts& texts : lines) line([&texts](std::size_t i) { return texts[i]; });
  return table;
}

std::string ScheduleCsv(const std::vector<ScheduleRow>& rows) {
  std::string csv;
  for (std::size_t i = 0; i < kScheduleColumns; ++i) csv += std::string(i > 0 ? "," : "") + kScheduleColumnKeys[i];
  csv += '\n';
  for (const ScheduleRow& row : rows) {
    const ScheduleRowTexts texts = TextsOfRow(row);
    for (std::size_t i = 0; i < kScheduleColumns; ++i) {
      if (i > 0) csv += ',';
      csv += texts[i];
    }
    csv += '\n';
  }
  return csv;
}

}  // namespace quelbor
