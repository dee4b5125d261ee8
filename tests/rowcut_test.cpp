// Where rows end: the cut of the parallel batch and the writer's whole rows.
#include "rowcut.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(RowBoundaryScan, FindsTheLastWholeRowEnd) {
  const struct Case {
    const char* input;
    std::size_t boundary;
    bool endsInCr;  // a CR outside quotes ends the input, its row ended
  } cases[] = {
      {"a,b\nc,d\n", 8, false},
      {"a,b\nc,d", 4, false},
      {"a,b\r\nc", 5, false},
      {"a,b\rc", 4, false},       // a lone CR, the byte after it known
      {"a,b\r", 0, true},         // a CR whose next byte is not known yet
      {"a\n\"b\nc\"\n", 8, false},  // a quoted line break is the cell's
      {"a\n\"b\nc", 2, false},
      {"\"a\"\"\n\"\n", 7, false},  // a doubled quote stays inside
      {"\"a\r", 0, false},
      {"", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
    const std::string input(c.input);
    quelbor::RowBoundaryScan whole;
    whole.Scan(input.data(), input.size());
    EXPECT_EQ(whole.boundary, c.boundary);
    EXPECT_EQ(whole.EndsInCrOutsideQuotes(input.data(), input.size()), c.endsInCr);
    EXPECT_EQ(quelbor::WholeCsvRows(input.data(), input.size()), c.boundary);
    // Read in two parts, the scan goes on where it stopped.
    for (std::size_t cut = 0; cut <= input.size(); ++cut) {
      quelbor::RowBoundaryScan parts;
      parts.Scan(input.data(), cut);
      parts.Scan(input.data(), input.size());
      EXPECT_EQ(parts.boundary, c.boundary) << "cut at " << cut;
    }
  }
}

TEST(NextLinePiece, EndsAtEachLineEnd) {
  const std::string input = "a\r\nb\rc\nd";
  const char* next = input.data();
  const char* const end = input.data() + input.size();
  const char* lineFeed = static_cast<const char*>(std::memchr(next, '\n', input.size()));
  std::string pieces;
  while (next < end) {
    bool endsLine = false;
    const char* const pieceEnd = quelbor::NextLinePiece(next, end, &lineFeed, &endsLine);
    pieces += std::string(next, pieceEnd) + (endsLine ? "|" : "~");
    next = pieceEnd;
  }
  EXPECT_EQ(pieces, "a\r\n|b\r|c\n|d~");
}

}  // namespace
