// The plain-row reader against libcsv, which reads every line it declines.
#include "plainrow.h"

#include <csv.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct LibcsvRow {
  std::vector<std::string> cells;
  int rows = 0;
};

int NothingIsSpace(unsigned char) { return 0; }

// The first row of `line` as libcsv reads it, strict, with spaces kept as
// the batch keeps them.
LibcsvRow ReadByLibcsv(const std::string& line) {
  LibcsvRow row;
  csv_parser parser;
  EXPECT_EQ(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI), 0);
  csv_set_space_func(&parser, NothingIsSpace);
  const auto cell = [](void* data, std::size_t size, void* self) {
    auto& r = *static_cast<LibcsvRow*>(self);
    if (r.rows == 0) r.cells.emplace_back(static_cast<const char*>(data), size);
  };
  const auto end = [](int, void* self) { ++static_cast<LibcsvRow*>(self)->rows; };
  csv_parse(&parser, line.data(), line.size(), cell, end, &row);
  csv_fini(&parser, cell, end, &row);
  csv_free(&parser);
  return row;
}

std::vector<std::string> CellsOf(const quelbor::PlainLine& plain, const char* const* starts) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < plain.cells; ++i) cells.emplace_back(starts[i], starts[i + 1] - 1);
  return cells;
}

TEST(ReadPlainLine, ReadsWhatLibcsvReads) {
  using namespace std::string_literals;
  const struct Case {
    std::string input;
    std::size_t columns;
    bool plain;
    std::size_t next;  // where the next line begins, for a plain line
    bool spaced;
  } cases[] = {
      {"a,b,c\n", 3, true, 6, false},
      {"1,2\r\nx", 2, true, 5, false},  // CRLF is one line end
      {"1,2\rx", 2, true, 4, false},    // a lone CR ends the line
      {"1,2\r", 2, false, 0, false},    // its LF may come with the next read
      {"1,2", 2, false, 0, false},      // no line end yet
      {"\n", 3, true, 1, false},        // an empty line, no row
      {"a,\"b\"\n", 2, false, 0, false},
      {"a,b,c,d\n", 3, false, 0, false},  // more cells than the header
      {"1,2,3,4,5,6,7,8,9\n", 2, false, 0, false},  // ... within the first word
      {"12345678,1234567,12\n", 3, true, 20, false},
      {"a b,\tc\n", 2, true, 7, true},
      {"a!b,c\n", 2, true, 6, false},
      {"a\0b,c\n"s, 2, true, 6, false},
      {"\xC3\xA9t\xC3\xA9,1\n", 2, true, 8, false},
      {"1,2\n", 5, true, 4, false},  // fewer cells than the header: the batch pads them
      {",,\n", 3, true, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    std::vector<const char*> starts(c.columns + 8);
    const char* const line = c.input.data();
    const quelbor::PlainLine plain = quelbor::ReadPlainLine(line, line + c.input.size(), starts.data(), c.columns);
    ASSERT_EQ(plain.next != nullptr, c.plain);
    if (!c.plain) continue;
    EXPECT_EQ(static_cast<std::size_t>(plain.next - line), c.next);
    EXPECT_EQ(plain.spaced, c.spaced);
    if (plain.length == 0) continue;
    EXPECT_EQ(CellsOf(plain, starts.data()), ReadByLibcsv(c.input.substr(0, c.next)).cells);
  }
}

// Seeded lines of the bytes that matter: a line the reader takes is read
// as libcsv reads it, and one it declines holds what only libcsv reads.
TEST(ReadPlainLine, AgreesWithLibcsvOnRandomLines) {
  const std::string alphabet = std::string("a1,, \t\"\r\n!#\xC3\xA9", 14) + std::string(1, '\0');
  std::mt19937 random(20270104);
  for (int i = 0; i < 50000; ++i) {
    std::string input;
    const std::size_t size = random() % 24;
    for (std::size_t k = 0; k < size; ++k) input += alphabet[random() % alphabet.size()];
    const std::size_t columns = 1 + random() % 6;
    SCOPED_TRACE(testing::PrintToString(input) + " columns " + std::to_string(columns));
    std::vector<const char*> starts(columns + 8);
    const quelbor::PlainLine plain =
        quelbor::ReadPlainLine(input.data(), input.data() + input.size(), starts.data(), columns);
    if (plain.next == nullptr) {
      const std::size_t lineEnd = input.find_first_of("\r\n");
      const std::string line = input.substr(0, lineEnd);
      const bool tooMany = static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) >= columns;
      const bool unfinished = lineEnd == std::string::npos || (input[lineEnd] == '\r' && lineEnd + 1 == input.size());
      ASSERT_TRUE(line.find('"') != std::string::npos || tooMany || unfinished);
      continue;
    }
    const std::string line(input.c_str(), plain.next);
    ASSERT_EQ(line.find('"'), std::string::npos);
    if (plain.length == 0) continue;
    ASSERT_EQ(CellsOf(plain, starts.data()), ReadByLibcsv(line).cells);
  }
}

}  // namespace
