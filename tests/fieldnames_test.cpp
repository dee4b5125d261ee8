// The input fields' names as the command line and CSV headers give them.
#include "fieldnames.h"

#include <gtest/gtest.h>

namespace {

TEST(FindInputField, TakesTheNamesAndTheAliasExactly) {
  for (const quelbor::InputField& input : quelbor::kInputFields) {
    EXPECT_EQ(quelbor::FindInputField(input.name), &input);
    EXPECT_TRUE(quelbor::FactsOf(input.field).input) << input.name;
  }
  EXPECT_EQ(quelbor::FindInputField("principal")->field, quelbor::Field::Principle);
  for (const char* other : {"Visa", " visa", "total", "payment", ""}) {
    EXPECT_EQ(quelbor::FindInputField(other), nullptr) << other;
  }
}

}  // namespace
