// Test support: stands in for the atlas window behind the information
// window's image steps (Info::CurrentAtlasWindowHost()). A test sets the
// calls it wants to answer or see; every other call does what the program
// does without the atlas window. While it lives it is the registered host.
#pragma once

#include <cstdint>
#include <functional>

#include "objectinfo/AtlasImage.h"

namespace testsupport {

class ObjectInfoStandIn final : public Info::AtlasWindowHost {
 public:
  std::function<int16_t(int16_t raHour)> locate;
  std::function<void()> list;
  std::function<void()> show;

  ObjectInfoStandIn() : previousHost_(Info::SetAtlasWindowHost(this)) {}
  ~ObjectInfoStandIn() override { Info::SetAtlasWindowHost(previousHost_); }
  ObjectInfoStandIn(const ObjectInfoStandIn&) = delete;
  ObjectInfoStandIn& operator=(const ObjectInfoStandIn&) = delete;

  int16_t Locate(int16_t raHour) override { return locate ? locate(raHour) : AtlasWindowHost::Locate(raHour); }
  void List() override {
    if (list) list();
    else AtlasWindowHost::List();
  }
  void Show() override {
    if (show) show();
    else AtlasWindowHost::Show();
  }

 private:
  Info::AtlasWindowHost* previousHost_;
};

}  // namespace testsupport
