// Configuration files (.ccf): the parse of any bytes, the parsed values
// applied to the settings, and the file the settings then save, which must
// read back whole (a saved configuration that cannot be loaded loses it).
#include <QByteArray>

#include "kivraw_support.h"
#include "settings/ConfigFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ProgramSettings();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const System::ConfigParse parse = System::ParseConfigText(bytes);
  for (const System::ConfigValue& v : parse.values) Param::SetValueFromText(v.table, v.index, v.value);
  if (const std::optional<QByteArray> saved = System::ConfigFileText()) {
    const System::ConfigParse again = System::ParseConfigText(*saved);
    if (again.errorLine != 0 || !again.closed) fuzz::Fail("a saved configuration does not read back");
  }
  return 0;
}
