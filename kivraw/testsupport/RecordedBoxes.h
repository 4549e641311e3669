// Test support: the message boxes a piece of code shows, kept in order and
// answered OK, while the object lives (it is the program's message sink
// for that time, and puts the one before back when it goes).
#pragma once

#include <vector>

#include "settings/System.h"

namespace testsupport {

class RecordedBoxes : public System::MessageSink {
 public:
  RecordedBoxes() : previous_(System::SetMessageSink(this)) {}
  ~RecordedBoxes() override { System::SetMessageSink(previous_); }
  RecordedBoxes(const RecordedBoxes&) = delete;
  RecordedBoxes& operator=(const RecordedBoxes&) = delete;

  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    return System::Answer::Ok;
  }

  std::vector<System::MessageBox> boxes;

 private:
  System::MessageSink* previous_;
};

}  // namespace testsupport
