// Rows of CSV: each input cell as it came, quoted where it must be, and the
// results as cells after them.
#ifndef QUELBOR_CLI_CSVWRITER_H
#define QUELBOR_CLI_CSVWRITER_H

#include <string>
#include <string_view>
#include <vector>

#include "rowwriter.h"

namespace quelbor {

class CsvRowWriter : public RowWriter {
 public:
  explicit CsvRowWriter(RowSink& sink) : RowWriter(sink) {}

  // Writes the header row: the names, then the result columns.
  std::string Header(const std::vector<std::string>& names,
                     const std::vector<const char*>& resultColumns) override;
  // Appends the next cell of the row in progress, quoted when it holds
  // , " CR or LF, or begins or ends with a space or tab.
  void Cell(std::string_view text) override;
  // Takes the cells as they are: none of them would be quoted.
  bool JoinedCells(std::string_view cells) override;
  // total, payment, verdict and the warnings joined with '|', empty but for
  // the warnings in a refused row; then the columns asked for, each empty
  // where there is no figure.
  void Results(const RowResults& results) override;

 private:
  // Appends text that needs no quotes as it is.
  void PlainCell(std::string_view text);
  std::size_t WholeRows(const char* data, std::size_t size) const override;
};

}  // namespace quelbor

#endif
