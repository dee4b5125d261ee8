// JSON for scripts: one object for a scenario, and JSON Lines for a batch,
// written by nlohmann's serializer with invalid UTF-8 replaced by U+FFFD.
#ifndef QUELBOR_CLI_JSONWRITER_H
#define QUELBOR_CLI_JSONWRITER_H

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "rowwriter.h"

namespace quelbor {

// The object of one scenario on one line: total, payment, verdict (null
// when none), warnings and, when asked for, max_principle (null when none),
// share_percent, and total_paid with total_interest, each null when none,
// then `more`, members already written (",\"schedule\":[...]"). Figures are
// numbers with the digits their texts show; one that is not finite is null
// and a warning says so.
std::string ScenarioJson(const RowResults& results, std::string_view more = {});

// The member ",\"schedule\":[...]" of the rows, each an object of number,
// month (with a first month, as "YYYY-MM"), payment, interest, principal and
// balance with two decimals; null for no rows.
std::string ScheduleMember(const std::vector<ScheduleRow>* rows, int firstMonth);
// The member ",\"years\":[...]": year, paid, interest, principal and
// balance; null for no rows.
std::string YearsMember(const std::vector<YearRow>* years);
// The member ",\"<name>\":[...]" of strings.
std::string StringsMember(const char* name, const std::vector<std::string>& texts);

// One object per row: every input column by its header name, then the keys
// of ScenarioJson; a refused row has null total, payment and verdict.
// Lines end in LF whatever the input's line ends are.
class JsonRowWriter : public RowWriter {
 public:
  explicit JsonRowWriter(RowSink& sink);

  void SetLineEnd(std::string_view) override {}
  // Refuses names that would be the same key twice, also once invalid
  // UTF-8 in them is replaced.
  std::string Header(const std::vector<std::string>& names,
                     const std::vector<const char*>& resultColumns) override;
  void Cell(std::string_view text) override;
  // Writes the row's object, which EndRow then ends.
  void Results(const RowResults& results) override;

 private:
  std::size_t WholeRows(const char* data, std::size_t size) const override;

  // Writes the next key and a string value as the serializer does.
  void Text(std::string_view text) { String(keys_[column_++], text); }
  // Writes `before` as it is, then a string value as the serializer does.
  void String(std::string_view before, std::string_view text);
  // Writes a string value by the serializer: out of line, so that String's
  // common case needs no stack frame (bench/batch_bench.cpp).
  [[gnu::noinline]] void Serialized(std::string_view text);

  std::vector<std::string> keys_;  // per column, then per result: written with what goes before it
  std::size_t column_ = 0;         // keys written in the row in progress
  nlohmann::ordered_json cell_;    // a string that keeps its capacity from cell to cell
};

}  // namespace quelbor

#endif
