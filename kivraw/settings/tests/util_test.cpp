#include <gtest/gtest.h>

#include "settings/Util.h"

TEST(CopyToField, KeepsATerminatorAndRefusesWhatDoesNotFit) {
  char field[8];
  EXPECT_TRUE(Util::CopyToField("1234567", field, sizeof field));
  EXPECT_STREQ(field, "1234567");
  EXPECT_FALSE(Util::CopyToField("12345678", field, sizeof field));
  EXPECT_STREQ(field, "");
  EXPECT_TRUE(Util::CopyToField(QString::fromUtf8("\u00B0C"), field, sizeof field));
  EXPECT_EQ(static_cast<unsigned char>(field[0]), 0xB0u);  // one Windows-1252 byte
}
