// A list of texts, joined and one by one.
#include "textlist.h"

#include <gtest/gtest.h>

namespace {

TEST(TextList, JoinsWithBarsAndGivesEachItemBack) {
  quelbor::TextList list;
  EXPECT_TRUE(list.Empty());
  for (const char* text : {"a", "", "b|c"}) list.Add(text);
  EXPECT_EQ(list.Joined(), "a||b|c");
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.Item(0), "a");
  EXPECT_EQ(list.Item(1), "");
  EXPECT_EQ(list.Item(2), "b|c");  // a bar inside an item stays in it
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.Joined(), "");
}

}  // namespace
