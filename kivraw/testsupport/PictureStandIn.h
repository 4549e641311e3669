// Test support: stands in for the windows above the picture window
// (Picture::CurrentPictureHost()). A test sets the calls it wants to answer
// or see (the viewer mode, the end of the program, the page setup's answer,
// the switch to a field map) and the PDF file the page is printed to; every
// other call does what the program does. While it lives it is the registered
// host.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "images/Picture.h"

namespace testsupport {

class PictureStandIn final : public Picture::PictureHost {
 public:
  std::function<int16_t()> imageViewerMode;
  std::function<void()> exitProgram;
  std::function<bool()> pageSetup;
  std::function<void()> switchToFieldMap;
  // Empty: the program's own printer.
  QString printFile;

  PictureStandIn() : previousHost_(Picture::SetPictureHost(this)) {}
  ~PictureStandIn() override { Picture::SetPictureHost(previousHost_); }
  PictureStandIn(const PictureStandIn&) = delete;
  PictureStandIn& operator=(const PictureStandIn&) = delete;

  int16_t ImageViewerMode() override { return imageViewerMode ? imageViewerMode() : PictureHost::ImageViewerMode(); }
  void ExitProgram() override {
    if (exitProgram) exitProgram();
    else PictureHost::ExitProgram();
  }
  bool PageSetup() override { return pageSetup ? pageSetup() : PictureHost::PageSetup(); }
  void SwitchToFieldMap() override {
    if (switchToFieldMap) switchToFieldMap();
    else PictureHost::SwitchToFieldMap();
  }
  QString PrintFile() override { return printFile.isEmpty() ? PictureHost::PrintFile() : printFile; }

 private:
  Picture::PictureHost* previousHost_;
};

}  // namespace testsupport
