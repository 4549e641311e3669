/*
 * Checks the small exported helpers, the routing of message numbers and the full-list rules of the
 * chart lists. StoreMessage writes through the current MessageTarget, so the list tests open a
 * scope on a local integer before appending and read the failure number from it.
 */
#include <gtest/gtest.h>

#include "helvo.h"
#include "state.h"

namespace {

TEST(Library, MinorExports) {
  EXPECT_EQ(TestHelvo(), 1);
  int16_t first = 0, second = 0;
  EXPECT_EQ(GetAddressLPT(&first, &second), 1);
  EXPECT_EQ(first, 888);
  EXPECT_EQ(second, 632);
  EXPECT_EQ(ResetLPT(), 1);
  EXPECT_EQ(ShiftRight(-8, 1), -4);
  // The shift count is taken modulo 32: 33 acts as 1, giving 2.
  EXPECT_EQ(ShiftLeft(1, 33), 2);
  // The count 36 acts as 4 and the sign is kept: -1024 / 16 = -64.
  EXPECT_EQ(ShiftRightLong(-1024, 36), -64);
  EXPECT_EQ(ShiftLeftLong(-1, 4), -16);
}

TEST(MessageTarget, ResetsToDummyWhenScopeEnds) {
  int16_t caller = -1;
  {
    helvo::MessageTarget scope(&caller);
    helvo::StoreMessage(69);
  }
  EXPECT_EQ(caller, 69);
  helvo::StoreMessage(70);  // must not reach the caller's integer any more
  EXPECT_EQ(caller, 69);
}

TEST(MessageTarget, NestedScopeGivesTheOuterTargetBack) {
  int16_t record = -1;
  int16_t inner = -1;
  {
    helvo::MessageTarget chart(&record);
    {
      helvo::MessageTarget call(&inner);
      helvo::StoreMessage(70);
    }
    helvo::StoreMessage(109);  // reaches the chart record, not the inner integer
  }
  helvo::StoreMessage(5);
  EXPECT_EQ(inner, 70);
  EXPECT_EQ(record, 109);
}

TEST(ChartLists, ObjectListKeepsOneRecordSpare) {
  DrawnObject records[3] = {};
  auto& list = helvo::Lists().objects;
  list = {records, 3, 0};
  int16_t message = -1;
  helvo::MessageTarget scope(&message);
  DrawnObject object{};
  EXPECT_TRUE(helvo::AppendObject(object));
  EXPECT_TRUE(helvo::AppendObject(object));
  EXPECT_FALSE(helvo::AppendObject(object));  // the third fills the list: a failure
  EXPECT_EQ(message, 109);
  // The refused append still counted its record, unlike AppendValue, which leaves the count of a
  // full list alone.
  EXPECT_EQ(list.count, 3);
}

TEST(ChartLists, PointListFillsToExactCapacity) {
  double values[2] = {};
  helvo::PointList list{values, 2, 0, 110};
  int16_t message = -1;
  helvo::MessageTarget scope(&message);
  EXPECT_TRUE(helvo::AppendValue(list, 1.0));
  EXPECT_TRUE(helvo::AppendValue(list, 2.0));
  EXPECT_EQ(message, -1);
  EXPECT_FALSE(helvo::AppendValue(list, 3.0));
  EXPECT_EQ(message, 110);
  EXPECT_EQ(list.count, 2);
}

}  // namespace
