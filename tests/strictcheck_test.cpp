// --strict's refusals and the notes on a text read in part, in characters.
#include "strictcheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StrictRefusal, CountsCharactersAsTheDialogDoes) {
  const std::string longer = " is longer than the 9 characters that count";
  const std::string notOne = " is not one decimal number";
  const struct {
    std::string text;
    std::string reason;  // after the name and the quote; "" to pass
  } cases[] = {
      {"", ""},
      {"123456789", ""},
      {"  -1.5e+3", ""},
      {"1234567890", longer},
      {"12345678\u00E9", notOne},          // 9 characters in 10 bytes
      {"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9", notOne},
      {"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9", longer},
      {"12345678\xE9", notOne},            // Latin-1: a byte a character
      {"1e", notOne},
      {"+INF", notOne},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string reason = quelbor::StrictRefusal("visa", c.text, c.text.size());
    EXPECT_EQ(reason, c.reason.empty() ? "" : "visa: " + quelbor::MessageQuote(c.text) + c.reason);
  }
  // The start of a longer text, as a batch keeps it.
  const std::string start(quelbor::kQuotedBytes, '1');
  EXPECT_EQ(quelbor::StrictRefusal("visa", start, start.size() + 1),
            "visa: " + quelbor::MessageQuote(start, start.size() + 1) + longer);
}

TEST(ReadingNote, SaysWhatWasReadAndWhy) {
  const struct {
    const char* text;
    const char* note;  // "" for none
  } cases[] = {
      {"10000", ""},
      {"10,000", "visa \"10,000\" was read as 10: a text is read as the number it begins with"},
      {"1234567890", "visa \"1234567890\" was read as 123456789: only the first 9 characters count"},
      {"12345678\u00E9", "visa \"12345678\u00E9\" was read as 12345678: a text is read as the number it begins with"},
      {"123456789\u00E9", "visa \"123456789\u00E9\" was read as 123456789: only the first 9 characters count"},
      {"$5", "visa \"$5\" was read as 0: a text is read as the number it begins with"},
  };
  for (const auto& c : cases) EXPECT_EQ(quelbor::ReadingNote("visa", c.text), c.note) << c.text;
}

}  // namespace
