// The CSV batch over any bytes: no fault, the output is CSV, and every cell
// of every row it writes comes back byte for byte.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "calculation.h"
#include "output.h"

namespace {

using Row = std::vector<std::string>;

// Strict CSV as the batch promises to read it, written without the library
// it reads with: cells split at commas; rows end at CR, LF or CRLF, and an
// empty line is no row; a quoted cell doubles its quotes and is followed by
// a comma or a line end; a quote elsewhere is a fault.
struct Table {
  std::vector<Row> rows;
  bool complete = true;  // false: `rows` are those before a fault
};

Table ReadCsv(std::string_view text) {
  Table table;
  Row row;
  std::string cell;
  bool inRow = false;        // a cell of the current row has begun
  bool atCellStart = true;   // where a quote opens a quoted cell
  bool afterQuoted = false;  // a quoted cell just closed
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n' || c == ',') {
      if (c == ',' || inRow) {
        row.push_back(cell);
        cell.clear();
      }
      if (c != ',' && inRow) {
        table.rows.push_back(row);
        row.clear();
      }
      inRow = c == ',';
      atCellStart = true;
      afterQuoted = false;
      continue;
    }
    if (afterQuoted) {
      table.complete = false;  // text after the closing quote
      return table;
    }
    inRow = true;
    if (c != '"') {
      cell += c;
      atCellStart = false;
      continue;
    }
    if (!atCellStart) {
      table.complete = false;  // a quote inside an unquoted cell
      return table;
    }
    for (++i;; ++i) {
      if (i >= text.size()) {
        table.complete = false;  // the quote never closes
        return table;
      }
      if (text[i] != '"') {
        cell += text[i];
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else {
        break;
      }
    }
    atCellStart = false;
    afterQuoted = true;
  }
  if (inRow) {
    row.push_back(cell);
    table.rows.push_back(row);
  }
  return table;
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "RunBatch: %s\n", why.c_str());
  std::abort();
}

// The output kept in memory, able to take bytes back as a file can.
class StringSink : public quelbor::RowSink {
 public:
  std::string text;
  int Write(const char* data, std::size_t size, std::size_t& written) override {
    text.append(data, size);
    written = size;
    return 0;
  }
  bool Unwrite(std::size_t count) override {
    if (count > text.size()) Fail("took back more than was written");
    text.resize(text.size() - count);
    return true;
  }
};

std::string Quoted(const Row& row) {
  std::string text;
  for (const std::string& cell : row) text += "[" + cell + "]";
  return text;
}

void Check(const std::uint8_t* data, std::size_t size, bool strict) {
  const int input = memfd_create("batch", 0);
  if (input < 0 || write(input, data, size) != static_cast<ssize_t>(size) || lseek(input, 0, SEEK_SET) != 0) {
    Fail("cannot make the input file");
  }
  StringSink output;
  quelbor::BatchOptions options;
  options.strict = strict;
  const quelbor::ExitStatus status = quelbor::RunBatch(input, output, options);
  close(input);
  const std::string& out = output.text;
  // --strict refuses rows but still writes every one.
  const bool wholeRun = status == quelbor::kExitOk || (strict && status == quelbor::kExitRefused);

  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (in.substr(0, 3) == "\xEF\xBB\xBF") in.remove_prefix(3);
  const Table given = ReadCsv(in);
  const Table result = ReadCsv(out);
  if (!result.complete) Fail("the output is no valid CSV");
  if (wholeRun && !given.complete) Fail("input that is no valid CSV passed");
  if (wholeRun && result.rows.size() != given.rows.size()) {
    Fail(std::to_string(given.rows.size()) + " rows in, " + std::to_string(result.rows.size()) + " out");
  }
  if (result.rows.empty()) return;
  if (result.rows.size() > given.rows.size()) Fail("more rows out than in");

  // The header and every row come back whole, with the four results after.
  const Row& header = given.rows[0];
  Row resultHeader = header;
  for (const char* column : {"total", "payment", "verdict", "warnings"}) resultHeader.push_back(column);
  if (result.rows[0] != resultHeader) Fail("the header came back as " + Quoted(result.rows[0]));
  for (std::size_t r = 1; r < result.rows.size(); ++r) {
    const Row& row = result.rows[r];
    if (row.size() != resultHeader.size()) Fail("row " + std::to_string(r) + " has " + std::to_string(row.size()) + " cells");
    Row cells = given.rows[r];
    if (cells.size() > header.size()) Fail("a row longer than the header was written");
    cells.resize(header.size());  // a short row has the rest empty
    if (!std::equal(cells.begin(), cells.end(), row.begin())) {
      Fail("row " + std::to_string(r) + " " + Quoted(cells) + " came back as " + Quoted(row));
    }
    const std::string& verdict = row[header.size() + 2];
    if (verdict != quelbor::kAffordable && verdict != quelbor::kNotAffordable && !verdict.empty()) {
      Fail("the verdict \"" + verdict + "\"");
    }
  }
}

}  // namespace

// Each input runs as it is and with --strict.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(data, size, false);
  Check(data, size, true);
  return 0;
}
