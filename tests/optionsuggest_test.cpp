// The option suggested for a mistyped one.
#include "optionsuggest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NearestOption, IsTheFewestEditsOrAWordUsersReachFor) {
  const std::vector<std::string> names = {"visa", "income", "interest", "term", "store-credit-1", "store-credit-2",
                                          "max-principle", "max-principal", "csv"};
  const struct {
    const char* typed;
    const char* nearest;
  } cases[] = {
      {"--intrest=8", "--interest"},        // a letter left out; the value aside
      {"--Income", "--income"},             // any case
      {"-income", "--income"},              // one dash
      {"--imcome", "--income"},             // two neighbours swapped
      {"--salary", "--income"},             // a word of the table
      {"--APR", "--interest"},
      {"--file", "--csv"},
      {"--store-credit", "--store-credit-1"},  // the first of equals
      {"--max-principal-of", "--max-principal"},
      {"--xyzzy", ""},                      // nothing near
      {"--", ""},
      {"--tem", "--term"},
      {"--tx", ""},                         // two edits from "csv", but a short word needs 2 at least
  };
  for (const auto& c : cases) EXPECT_EQ(quelbor::NearestOption(c.typed, names), c.nearest) << c.typed;
}

}  // namespace
