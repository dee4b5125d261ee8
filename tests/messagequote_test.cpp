// Message quotes and escapes: what a terminal shows of input and command-line text.
#include "messagequote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageQuote, EscapesWhatIsNoPrintableUtf8AndCutsBetweenCharacters) {
  const struct {
    std::string text;
    std::size_t length;  // of the full text; 0: the text's own
    std::string quote;
  } cases[] = {
      {"10,000", 0, "\"10,000\""},
      {"a\"b\\c", 0, "\"a\\\"b\\\\c\""},
      {"\x1B]0;T\a", 0, "\"\\x1B]0;T\\x07\""},
      {"\x7F\xC2\x85", 0, "\"\\x7F\\xC2\\x85\""},     // DEL and a C1 control
      {"\u00E9\u20AC\U0001F600", 0, "\"\u00E9\u20AC\U0001F600\""},
      {"\xE9\xC0\xAF\xED\xA0\x80", 0, "\"\\xE9\\xC0\\xAF\\xED\\xA0\\x80\""},  // Latin-1, overlong, surrogate
      {std::string(41, '7'), 0, "\"" + std::string(40, '7') + "\"..."},
      {std::string(40, '7'), 41, "\"" + std::string(40, '7') + "\"..."},  // the start of a longer text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(quelbor::MessageQuote(c.text, c.length == 0 ? c.text.size() : c.length), c.quote);
  }
}

TEST(MessageText, EscapesAsTheQuoteDoesButLeavesQuotesAndBackslashes) {
  EXPECT_EQ(quelbor::MessageText("x\x1B]0;T\a.csv"), "x\\x1B]0;T\\x07.csv");
  EXPECT_EQ(quelbor::MessageText("a\"b\\c.csv"), "a\"b\\c.csv");
  EXPECT_EQ(quelbor::MessageText("\xFF\u00E9"), "\\xFF\u00E9");
  EXPECT_EQ(quelbor::MessageText(std::string(50, 'a')), std::string(50, 'a'));  // never cut
}

TEST(CharacterCount, CountsASequenceOrAByteOfNoneAsOne) {
  EXPECT_EQ(quelbor::CharacterCount(""), 0u);
  EXPECT_EQ(quelbor::CharacterCount("12345678\u00E9"), 9u);
  EXPECT_EQ(quelbor::CharacterCount("12345678\xE9"), 9u);
  EXPECT_EQ(quelbor::CharacterCount("\u20AC\U0001F600"), 2u);
  EXPECT_EQ(quelbor::CharacterCount("\xE2\x82"), 2u);  // a sequence cut short
}

}  // namespace
