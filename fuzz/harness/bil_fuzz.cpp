// Background image lists (.bil, helvo.bil): the list loaded from any bytes,
// then written again as the program does after a change.
#include <fstream>

#include "kivraw_support.h"
#include "settings/BackImageList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ProgramSettings();
  const std::filesystem::path folder = std::filesystem::path(fuzz::Scratch()) / "program";
  std::filesystem::create_directories(folder);
  Backimages::SetProgramFolder(folder);
  fuzz::WriteScratch("program/helvo.bil", data, size);
  Backimages::BackImageList() = {};
  Backimages::LoadBackImageList();
  if (Backimages::BackImageList().count < 0 || Backimages::BackImageList().count > Backimages::kCapacity)
    fuzz::Fail("image count outside the list");
  Backimages::ListText();
  return 0;
}
