// What the harnesses of the program's own files share: the settings tables
// at their defaults, a writable data folder in the scratch folder, and
// message boxes answered at once (there is no one to close them).
#pragma once

#include <filesystem>
#include <stdlib.h>

#include "fuzz_support.h"
#include "settings/SettingTables.h"
#include "settings/System.h"

namespace fuzz {

class AnsweringSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    return box.buttons == System::Buttons::Ok ? System::Answer::Ok : System::Answer::No;
  }
};

// Once per process; then the defaults again for every input.
inline void ProgramSettings() {
  static const bool ready = [] {
    const std::filesystem::path data = std::filesystem::path(Scratch()) / "data";
    std::filesystem::create_directories(data);
    ::setenv("KIVRA_DATA_HOME", data.c_str(), 1);
    ::setenv("KIVRA_REGISTRY_ROOT", (std::filesystem::path(Scratch()) / "registry").c_str(), 1);
    static AnsweringSink sink;
    System::SetMessageSink(&sink);
    Param::SettingEnvironment env;
    env.programData = KIVRA_SOURCE_DATA_DIR;
    env.writableData = data;
    Param::InitSettingTables(env);
    return true;
  }();
  (void)ready;
  Param::ApplyDefaults();
}

}  // namespace fuzz
