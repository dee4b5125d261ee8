// Rows of CSV gathered in one flat buffer and handed to a RowSink in whole
// rows only, so that output cut short anywhere ends at a row boundary.
#ifndef QUELBOR_CLI_CSVWRITER_H
#define QUELBOR_CLI_CSVWRITER_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "output.h"

namespace quelbor {

class CsvRowWriter {
 public:
  explicit CsvRowWriter(RowSink& sink);
  CsvRowWriter(const CsvRowWriter&) = delete;
  CsvRowWriter& operator=(const CsvRowWriter&) = delete;

  // What ends every row from here on: "\n" or "\r\n".
  void SetLineEnd(const char* lineEnd) { lineEnd_ = lineEnd; }
  // Appends the next cell of the row in progress, quoted when it holds
  // , " CR or LF, or begins or ends with a space or tab.
  void Cell(std::string_view text);
  // Ends the row in progress; writes the rows gathered once they fill the
  // buffer. A failure to write shows in Failed().
  void EndRow();
  // Forgets the row in progress.
  void DropRow() noexcept;
  // Writes every whole row gathered so far.
  void Flush();

  // Once a write has failed nothing more is written; Error() says why.
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  char* Room(std::size_t count);
  void Grow(std::size_t count);

  RowSink& sink_;
  const char* lineEnd_ = "\n";
  std::unique_ptr<char[]> data_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  std::size_t rowStart_ = 0;  // where the row in progress begins
  bool rowEmpty_ = true;      // no cell yet in the row in progress
  std::string error_;
};

}  // namespace quelbor

#endif
