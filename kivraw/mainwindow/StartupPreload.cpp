#include "mainwindow/StartupPreload.h"

#include <fontconfig/fontconfig.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

#include "settings/StringTable.h"

namespace StartupPreload {

namespace {

struct FontsState {
  std::mutex mutex;
  std::condition_variable ended;
  bool reading = false;
};

FontsState& Fonts() {
  static FontsState state;
  return state;
}

void SetFontsReading(bool reading) {
  FontsState& state = Fonts();
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.reading = reading;
  }
  if (!reading) state.ended.notify_all();
}

// What Qt's font list asks of fontconfig first: the default configuration,
// its files parsed and the font caches mapped.
void ReadFontConfiguration() { FcInit(); }

void ReadMessageTable() { Messages::Count(); }

}  // namespace

Reading::Reading() : Reading(ReadFontConfiguration, ReadMessageTable) {}

Reading::Reading(std::function<void()> fonts, std::function<void()> afterwards) {
  SetFontsReading(true);
  try {
    thread_ = std::thread([fonts = std::move(fonts), afterwards = std::move(afterwards)] {
      fonts();
      SetFontsReading(false);
      afterwards();
    });
  } catch (const std::system_error&) {
    // No thread to be had: the start-up reads everything itself.
    SetFontsReading(false);
  }
}

Reading::~Reading() {
  if (thread_.joinable()) thread_.join();
}

void AwaitFontConfiguration() {
  FontsState& state = Fonts();
  std::unique_lock<std::mutex> lock(state.mutex);
  state.ended.wait(lock, [&state] { return !state.reading; });
}

}  // namespace StartupPreload
