// The user catalogue list (helvo.ucl): the entries read from any bytes, and
// their written form, which must read back to the same entries.
#include <QFile>
#include <fstream>

#include "fuzz_support.h"
#include "planner/UserCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratch("helvo.ucl", data, size);
  const UserCatalogue::ListReading reading = UserCatalogue::ReadList(QFile::decodeName(path.c_str()));
  const QByteArray written = UserCatalogue::ListBytes(reading.entries);
  const std::string again = fuzz::WriteScratch("again.ucl", written.toStdString());
  const UserCatalogue::ListReading back = UserCatalogue::ReadList(QFile::decodeName(again.c_str()));
  if (back.entries.size() != reading.entries.size()) fuzz::Fail("a written list reads back with another length");
  for (size_t i = 0; i < back.entries.size(); ++i) {
    if (back.entries[i].path != reading.entries[i].path || back.entries[i].shown != reading.entries[i].shown)
      fuzz::Fail("a written entry reads back changed");
  }
  return 0;
}
