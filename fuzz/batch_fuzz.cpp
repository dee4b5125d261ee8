// The CSV batch over any bytes: no fault, the output is CSV, every cell of
// every row it writes comes back byte for byte, and JSON Lines say the same;
// input that comes in pieces and a bound on rows change nothing but where
// the batch stops.
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch.h"
#include "calculation.h"
#include "output.h"
#include "reporttext.h"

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


struct Run {
  quelbor::ExitStatus status;
  std::string out;
};

Run RunOn(int input, const quelbor::RunOptions& options) {
  if (lseek(input, 0, SEEK_SET) != 0) Fail("cannot rewind the input file");
  StringSink output;
  const quelbor::ExitStatus status = quelbor::RunBatch(input, output, options);
  return {status, std::move(output.text)};
}

std::string Named(const quelbor::RunOptions& options) {
  std::string name = "the run";
  if (options.strict) name += " --strict";
  if (options.maxPrinciple) name += " --max-principle";
  if (options.json) name += " --json";
  return name;
}

// Whole cents as the batch writes them: digits, a point and two digits.
bool IsCents(const std::string& text) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos || point == 0 || point + 3 != text.size()) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// Checks a CSV run of the input `given` and returns the rows it wrote.
Table CheckCsv(const Table& given, const Run& run, const quelbor::RunOptions& options) {
  // --strict refuses rows but still writes every one.
  const bool wholeRun = run.status == quelbor::kExitOk || (options.strict && run.status == quelbor::kExitRefused);
  const std::string name = Named(options);
  const Table result = ReadCsv(run.out);
  if (!result.complete) Fail(name + ": the output is no valid CSV");
  if (wholeRun && !given.complete) Fail(name + ": input that is no valid CSV passed");
  if (wholeRun && result.rows.size() != given.rows.size()) {
    Fail(name + ": " + std::to_string(given.rows.size()) + " rows in, " + std::to_string(result.rows.size()) + " out");
  }
  if (result.rows.empty()) return result;
  if (result.rows.size() > given.rows.size()) Fail(name + ": more rows out than in");

  // The header and every row come back whole, with the results after.
  const Row& header = given.rows[0];
  Row resultHeader = header;
  for (const char* column : {"total", "payment", "verdict", "warnings"}) resultHeader.push_back(column);
  if (options.maxPrinciple) resultHeader.push_back("max_principle");
  if (result.rows[0] != resultHeader) Fail(name + ": the header came back as " + Quoted(result.rows[0]));
  for (std::size_t r = 1; r < result.rows.size(); ++r) {
    const Row& row = result.rows[r];
    const std::string at = name + ": row " + std::to_string(r);
    if (row.size() != resultHeader.size()) Fail(at + " has " + std::to_string(row.size()) + " cells");
    Row cells = given.rows[r];
    if (cells.size() > header.size()) Fail(at + ": a row longer than the header was written");
    cells.resize(header.size());  // a short row has the rest empty
    if (!std::equal(cells.begin(), cells.end(), row.begin())) Fail(at + " " + Quoted(cells) + " came back as " + Quoted(row));
    const std::string& verdict = row[header.size() + 2];
    if (verdict != quelbor::kAffordable && verdict != quelbor::kNotAffordable && !verdict.empty()) {
      Fail(at + ": the verdict \"" + verdict + "\"");
    }
    if (options.maxPrinciple) {
      const std::string& most = row.back();
      const bool refused = row[header.size()].empty();  // a calculated row always has a total
      if (refused ? !most.empty() : !most.empty() && !IsCents(most)) {
        Fail(at + ": the max_principle \"" + most + "\"");
      }
    }
  }
  return result;
}

using Json = nlohmann::ordered_json;

// What JSON makes of a text: nlohmann's own replacement of invalid UTF-8.
std::string Replaced(const std::string& text) {
  return Json::parse(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace)).get<std::string>();
}

bool HasDuplicateKeys(const Row& header) {
  std::vector<std::string> keys;
  for (const std::string& name : header) keys.push_back(Replaced(name));
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

// A figure's text for a value that is no finite number: "+INF", "-NAN".
bool NotFinite(const std::string& figure) { return figure.find_first_of("IN") != std::string::npos; }

// Checks a JSON Lines run against the CSV run `csvRun` of the same input
// with the same options, whose rows are `csv`: one object per row, keyed by
// the header's names, holding what the CSV row holds.
void CheckJson(const Table& given, const Run& csvRun, const Table& csv, const Run& run,
               const quelbor::RunOptions& options) {
  const std::string name = Named(options);
  // Names that are one key once replaced cannot be JSON keys: only JSON
  // refuses such a header.
  if (!csv.rows.empty() && HasDuplicateKeys(given.rows[0])) {
    if (run.status != quelbor::kExitBadInput || !run.out.empty()) Fail(name + ": a key repeats, yet the run wrote");
    return;
  }
  if (run.status != csvRun.status) {
    Fail(name + ": exit status " + std::to_string(run.status) + ", against " + std::to_string(csvRun.status) + " for CSV");
  }
  if (!run.out.empty() && run.out.back() != '\n') Fail(name + ": the output does not end at a line end");
  std::vector<std::string_view> lines;
  for (std::string_view rest = run.out; !rest.empty();) {
    const std::size_t lineEnd = rest.find('\n');
    lines.push_back(rest.substr(0, lineEnd));
    rest.remove_prefix(lineEnd + 1);
  }
  const std::size_t rows = csv.rows.empty() ? 0 : csv.rows.size() - 1;  // the header is no line
  if (lines.size() != rows) {
    Fail(name + ": " + std::to_string(lines.size()) + " lines, against " + std::to_string(rows) + " CSV rows");
  }
  if (rows == 0) return;

  const Row& columns = csv.rows[0];  // the header's names and the result columns
  const std::size_t inputColumns = given.rows[0].size();
  for (std::size_t r = 1; r <= rows; ++r) {
    const std::string at = name + ": line " + std::to_string(r);
    const Json object = Json::parse(lines[r - 1], nullptr, false);
    if (object.is_discarded() || !object.is_object()) Fail(at + " is no JSON object");
    if (object.size() != columns.size()) Fail(at + " has " + std::to_string(object.size()) + " keys");
    const Row& row = csv.rows[r];
    // Byte for byte as nlohmann writes it, fast path or not, but for the
    // figures, which are numbers written with the very digits of the CSV
    // cell: they go through the dump as markers that become those digits.
    Json marked = object;
    std::vector<std::pair<std::string, std::string>> figureDigits;
    for (std::size_t c = inputColumns; c < columns.size() && c < row.size(); ++c) {
      const Json::iterator value = marked.find(Replaced(columns[c]));
      if (value == marked.end() || !value->is_number()) continue;
      const std::string marker = "\"\\u0001figure " + std::to_string(c) + "\"";
      *value = "\x01" + std::string("figure ") + std::to_string(c);
      figureDigits.emplace_back(marker, row[c]);
    }
    std::string expected = marked.dump();
    for (const auto& [marker, digits] : figureDigits) {
      const std::size_t found = expected.find(marker);
      if (found != std::string::npos) expected.replace(found, marker.size(), digits);
    }
    if (expected != lines[r - 1]) Fail(at + " is not as nlohmann writes it: " + std::string(lines[r - 1]));
    std::size_t i = 0;
    for (const auto& entry : object.items()) {
      const std::string& column = columns[i];
      const std::string& cell = row[i];
      const Json& value = entry.value();
      if (entry.key() != Replaced(column)) Fail(at + ": the key \"" + entry.key() + "\" for \"" + column + "\"");
      bool same;
      if (i < inputColumns) {
        same = value.is_string() && value.get<std::string>() == Replaced(cell);
      } else if (column == "warnings") {
        // The CSV cell holds the warnings joined with '|'; JSON adds why a
        // total or payment that is no finite number is null.
        std::string warnings = cell;
        for (std::size_t f = 0; f < 2; ++f) {
          const std::string& figure = row[i - 3 + f];
          if (!NotFinite(figure)) continue;
          warnings += (warnings.empty() ? "The " : "|The ") + std::string(f == 0 ? "total" : "payment") + " is " +
                      figure + ", which is no finite number, so it is null";
        }
        std::string joined;
        same = value.is_array();
        for (std::size_t w = 0; same && w < value.size(); ++w) {
          same = value[w].is_string();
          if (same) joined += (w == 0 ? "" : "|") + value[w].get<std::string>();
        }
        same = same && joined == Replaced(warnings);
      } else if (value.is_null()) {
        // No figure or verdict: an empty cell, or a figure that is no
        // finite number.
        same = cell.empty() || (column != "verdict" && NotFinite(cell));
      } else if (column == "verdict") {
        same = value.is_string() && value.get<std::string>() == cell && !cell.empty();
      } else {
        // A figure: the number the cell's text is.
        same = value.is_number() && !cell.empty() && value.get<double>() == std::strtod(cell.c_str(), nullptr);
      }
      if (!same) Fail(at + ": " + column + " is " + value.dump(-1, ' ', false, Json::error_handler_t::replace) +
                      ", against \"" + cell + "\" in CSV");
      ++i;
    }
  }
}

// The run with --max-principle writes what the run without it writes, and
// one cell more.
void CheckMaxPrincipleColumn(const Table& given, const Run& plainRun, const Table& plain, const Run& run,
                             const Table& result, bool strict) {
  const std::string name = std::string("--max-principle") + (strict ? " --strict" : "");
  // Only a column that the new one would repeat refuses the header.
  if (!plain.rows.empty()) {
    const Row& header = given.rows[0];
    if (std::find(header.begin(), header.end(), "max_principle") != header.end()) {
      if (run.status != quelbor::kExitBadInput || !run.out.empty()) Fail(name + ": the header repeats max_principle, yet the run wrote");
      return;
    }
  }
  if (run.status != plainRun.status) {
    Fail(name + ": exit status " + std::to_string(run.status) + ", against " + std::to_string(plainRun.status) + " without it");
  }
  if (result.rows.size() != plain.rows.size()) Fail(name + " changed the count of rows");
  for (std::size_t r = 0; r < result.rows.size(); ++r) {
    const Row& row = result.rows[r];
    if (row.empty() || !std::equal(plain.rows[r].begin(), plain.rows[r].end(), row.begin()) ||
        row.size() != plain.rows[r].size() + 1) {
      Fail(name + " changed row " + std::to_string(r) + " to " + Quoted(row));
    }
  }
}

// The input as reads from a pipe may bring it: in packets of 1 to 64 bytes
// that each read returns alone, cut where the bytes themselves say, so that
// line ends, quotes and a byte-order mark fall on every side of a cut.
// Returns the end to read from, or -1 when it cannot be made.
int Trickled(const std::uint8_t* data, std::size_t size) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0) return -1;
  // Few enough packets that the socket buffers them all.
  const std::size_t least = size / 100 + 1;
  std::uint32_t state = 2166136261u;
  for (std::size_t sent = 0; sent < size;) {
    state = (state ^ data[sent]) * 16777619u;
    const std::size_t piece = std::min(size - sent, std::max<std::size_t>(least, 1 + (state >> 8) % 64));
    if (send(ends[1], data + sent, piece, 0) != static_cast<ssize_t>(piece)) Fail("cannot send the input");
    sent += piece;
  }
  close(ends[1]);
  return ends[0];
}

// The run of the same input as it comes in pieces writes the very same, on
// one thread and on several, whose blocks are then cut where a read ends.
// Each read takes a whole packet: a smaller block would cut packets short.
void CheckTrickled(const std::uint8_t* data, std::size_t size, const Run& whole) {
  for (const unsigned jobs : {1u, 3u}) {
    const int input = Trickled(data, size);
    if (input < 0) return;
    quelbor::RunOptions options;
    options.jobs = jobs;
    StringSink output;
    const quelbor::ExitStatus status = quelbor::RunBatch(input, output, options);
    close(input);
    if (status != whole.status || output.text != whole.out) {
      Fail("the input in pieces gave other output on " + std::to_string(jobs) + " threads");
    }
  }
}

// Under a bound on rows, the run writes what the run without it writes, up
// to a row boundary; it stops early only with a fault.
void CheckBounded(int input, const Run& whole) {
  for (const std::size_t bound : {std::size_t{1}, std::size_t{24}, std::size_t{100}}) {
    quelbor::RunOptions options;
    options.maxRowBytes = bound;
    const Run run = RunOn(input, options);
    if (run.status == whole.status && run.out == whole.out) continue;
    const std::string at = "under a bound of " + std::to_string(bound) + " bytes";
    if (run.status != quelbor::kExitBadInput) Fail(at + ": stopped early with status " + std::to_string(run.status));
    if (whole.out.compare(0, run.out.size(), run.out) != 0) Fail(at + ": wrote what the run without it did not");
    if (!run.out.empty() && run.out.back() != '\n') Fail(at + ": cut a row");
    const Table rows = ReadCsv(run.out);
    if (!rows.complete) Fail(at + ": the output is no valid CSV");
  }
}

// On several threads, with blocks small enough that the input crosses many,
// the run writes what one thread writes, under a bound on rows too.
void CheckThreaded(int input, const Run& whole) {
  for (const std::size_t bound : {quelbor::kDefaultMaxRowBytes, std::size_t{24}}) {
    quelbor::RunOptions options;
    options.maxRowBytes = bound;
    const Run one = bound == quelbor::kDefaultMaxRowBytes ? whole : RunOn(input, options);
    for (const std::size_t blockSize : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
      options.jobs = 3;
      options.blockSize = blockSize;
      const Run run = RunOn(input, options);
      if (run.status != one.status || run.out != one.out) {
        Fail("3 threads in blocks of " + std::to_string(blockSize) + " bytes, under a bound of " +
             std::to_string(bound) + ", gave other output than one");
      }
    }
  }
}

void Check(int input, const Table& given, bool strict) {
  Run runs[2];
  Table tables[2];
  for (const bool maxPrinciple : {false, true}) {
    quelbor::RunOptions options;
    options.strict = strict;
    options.maxPrinciple = maxPrinciple;
    Run& csvRun = runs[maxPrinciple];
    csvRun = RunOn(input, options);
    tables[maxPrinciple] = CheckCsv(given, csvRun, options);
    options.json = true;
    CheckJson(given, csvRun, tables[maxPrinciple], RunOn(input, options), options);
  }
  CheckMaxPrincipleColumn(given, runs[0], tables[0], runs[1], tables[1], strict);
}

}  // namespace

// Each input runs as it is and with --strict, each of those with and
// without --max-principle, as CSV and as JSON Lines; the plain run again as
// it comes in pieces, under bounds on rows and on several threads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int input = memfd_create("batch", 0);
  if (input < 0 || write(input, data, size) != static_cast<ssize_t>(size)) Fail("cannot make the input file");
  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (in.substr(0, 3) == "\xEF\xBB\xBF") in.remove_prefix(3);
  const Table given = ReadCsv(in);
  Check(input, given, false);
  Check(input, given, true);
  const Run whole = RunOn(input, {});
  CheckTrickled(data, size, whole);
  CheckBounded(input, whole);
  CheckThreaded(input, whole);
  close(input);
  return 0;
}
