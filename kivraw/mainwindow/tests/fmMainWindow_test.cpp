#include <gtest/gtest.h>

#include "mainwindow/fmMainWindow.h"

TEST(fmMainWindow, OpensWithCaptionAndClosesCleanly) {
  fmMainWindow window;
  window.show();
  EXPECT_EQ(window.windowTitle(), "Kivra");
  EXPECT_TRUE(window.close());
}
