// The asteroid and comet database (helvo.ac): the table loaded from any
// bytes, filtered, and saved again, which must write every record in use.
#include "asteroids/ACrepository.h"
#include "kivraw_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ProgramSettings();
  const std::filesystem::path path = fuzz::WriteScratch("helvo.ac", data, size);
  ToolAC::ACrepository repository;
  repository.Load(path);
  const int32_t count = repository.Table().Count();
  // The division rounds down, so a partial record at the end of the input must not be counted.
  if (static_cast<size_t>(count) != size / ToolAC::kAcRecordBytes) fuzz::Fail("records lost or invented on load");
  int32_t inUse = 0;
  // The table is indexed from 1 to Count(). The tally is taken before filtering, so the size check
  // at the end also shows that filtering did not change which records are saved.
  for (int32_t i = 1; i <= count; ++i) inUse += repository.Table()[i].inUse == 1 ? 1 : 0;
  for (int16_t kind : {int16_t{0}, int16_t{1}}) {
    ToolAC::FilterCriteria criteria;
    criteria.nameOn = criteria.eccentricityOn = criteria.magnitudeOn = true;
    criteria.name = QStringLiteral("a");
    criteria.numberOn = kind == 1;
    ToolAC::ApplyFilter(repository.Table(), kind, criteria);
  }
  const std::filesystem::path saved = std::filesystem::path(fuzz::Scratch()) / "saved.ac";
  // A file left by the previous input must go, or its size could be taken for the result of this
  // save.
  std::filesystem::remove(saved);
  if (!repository.Save(saved)) fuzz::Fail("a loaded table could not be saved");
  if (fuzz::FileSize(saved.string()) != static_cast<size_t>(inUse) * ToolAC::kAcRecordBytes)
    fuzz::Fail("the saved file does not hold every record in use");
  return 0;
}
