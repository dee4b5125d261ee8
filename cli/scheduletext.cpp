// The schedule's rows as text: the report's texts of each row, laid out.
#include "scheduletext.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace quelbor {
namespace {

// A row's cells as the report writes them, the month after the number
// when there is one.
std::vector<std::string_view> Cells(const ScheduleRowTexts& texts) {
  // The views hold no characters of their own, so a caller keeps texts alive for as long as it
  // uses the cells.
  std::vector<std::string_view> cells = {texts[0]};
  if (texts.month[0] != '\0') cells.emplace_back(texts.month);
  // Starts at 1 because the number is already in; a month goes between the two, which makes one
  // cell more than kScheduleColumns.
  for (std::size_t i = 1; i < kScheduleColumns; ++i) cells.push_back(texts[i]);
  return cells;
}

// Two passes, since right alignment needs each column's widest text before the first line goes
// out. No row may have more cells than there are headings: widths has one entry a heading and is
// indexed by cell.
std::string Table(const std::vector<std::string_view>& headings, const std::vector<ScheduleRowTexts>& lines) {
  std::vector<std::size_t> widths(headings.size());
  for (std::size_t i = 0; i < headings.size(); ++i) widths[i] = headings[i].size();
  for (const ScheduleRowTexts& texts : lines) {
    const std::vector<std::string_view> cells = Cells(texts);
    for (std::size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], cells[i].size());
  }
  std::string table;
  const auto line = [&](const std::vector<std::string_view>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) table += "  ";
      // Never below zero, as widths[i] is the maximum over these same cells. Under "Payment" (7) a
      // text "98.50" (5) gets 2 spaces when nothing in the column is wider.
      table.append(widths[i] - cells[i].size(), ' ');
      table += cells[i];
    }
    table += '\n';
  };
  line(headings);
  for (const ScheduleRowTexts& texts : lines) line(Cells(texts));
  return table;
}

}  // namespace

std::string ScheduleTable(const std::vector<ScheduleRow>& rows, int firstMonth) {
  std::vector<std::string_view> headings = {"No.", "Payment", "Interest", "Principal", "Balance"};
  // Second place, where Cells puts the month.
  if (firstMonth != kNoMonth) headings.insert(headings.begin() + 1, "Month");
  std::vector<ScheduleRowTexts> lines;
  lines.reserve(rows.size());
  for (const ScheduleRow& row : rows) lines.push_back(TextsOfRow(row, firstMonth));
  return Table(headings, lines);
}

std::string ScheduleCsv(const std::vector<ScheduleRow>& rows, int firstMonth) {
  std::string csv = kScheduleColumnKeys[0];
  if (firstMonth != kNoMonth) csv += std::string(",") + kMonthColumnKey;
  for (std::size_t i = 1; i < kScheduleColumns; ++i) csv += std::string(",") + kScheduleColumnKeys[i];
  csv += '\n';
  for (const ScheduleRow& row : rows) {
    const ScheduleRowTexts texts = TextsOfRow(row, firstMonth);
    const std::vector<std::string_view> cells = Cells(texts);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) csv += ',';
      // Cells go out unquoted, which relies on texts without commas, quotes or line ends.
      csv += cells[i];
    }
    csv += '\n';
  }
  return csv;
}

std::string YearTable(const std::vector<YearRow>& years) {
  std::vector<ScheduleRowTexts> lines;
  lines.reserve(years.size());
  for (const YearRow& year : years) lines.push_back(TextsOfYear(year));
  // Five headings and no month, so this needs TextsOfYear to leave the month empty; a sixth cell
  // would index past widths.
  return Table({"Year", "Paid", "Interest", "Principal", "Balance"}, lines);
}

}  // namespace quelbor
