// Element files in and out of the database through the library's parsers
// and exporter: the five imports append the parsed records to the table, the
// export writes records of helvo.ac as Kivra element text.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace ToolAC {

class ACrepository;

// What a parser gave: its result and the line it stopped at.
struct ParseOutcome {
  int16_t result = 0;
  int32_t line = 0;
};
// A parse that touches nothing but its input and records of its own, so
// that it may run on another thread.
using ParseJob = std::function<ParseOutcome()>;
// The records a running parse has read so far; safe to call from the thread
// that waits.
using ParseCount = std::function<int32_t()>;
// Runs a parse and waits for it. Nothing when the user cancelled it: the
// parse then ends on its own and what it read is dropped.
using ParseWaiter = std::function<std::optional<ParseOutcome>(ParseJob job, ParseCount count)>;

// Where an import or export works: the program's own database by default;
// the batch update gives a store of its own.
struct ElementStore {
  ACrepository* repository = nullptr;
  std::filesystem::path database;  // the record file the export reads
  // How the parse is waited for; empty: it runs in place.
  ParseWaiter wait;
  // Asked at each record of a parse that runs in place (no event loop turns
  // then, so no Cancel can be heard): true ends the parse there, as a
  // cancelled wait does. Empty: the parse reads on to its end.
  std::function<bool()> stop;
  static ElementStore Program();
};

// Each parses `source` and appends its records to the repository, the
// records read into blocks of their own and taken over by the table in one
// step at the end: 1 done, 0 when the parser failed (message shown, nothing
// appended) or the user cancelled the wait or the store's `stop` ended the
// parse (the table untouched, no message). `asteroids`: not 0 asteroids, 0 comets.
int16_t ImportMpc(int16_t asteroids, const QString& source, const ElementStore& store = ElementStore::Program());
int16_t ImportIau(int16_t asteroids, const QString& source, const ElementStore& store = ElementStore::Program());
int16_t ImportTheSky(int16_t asteroids, const QString& source, const ElementStore& store = ElementStore::Program());
// `maxLines`: lines of the source to read, 0 all; every record an asteroid.
int16_t ImportBowell(int16_t maxLines, const QString& source, const ElementStore& store = ElementStore::Program());
int16_t ImportKivra(int16_t asteroids, const QString& source, const ElementStore& store = ElementStore::Program());

// A record an export left out, as the element rule refused it.
struct LeftOutRecord {
  QString name;        // the list's text of the record: its name, or "(number)"
  int element = 0;     // the element refused (ToolAC::RefusedElement)
  int16_t magnitudeLaw = 0;
  QString value;       // its value as the tool window writes it
};
// The box that tells an export's left-out records: message 6036 with their
// count, then one line each ("Ceres: M (°) = 400"), at most 20 lines and
// "..." for the rest.
QString LeftOutText(const std::vector<LeftOutRecord>& records);

// Writes the records of the store's database file of one kind (`listed` 1:
// only those not hidden) as Kivra element text to `target`, appending when
// `append` is not 0. Failures are shown (680, 681, 5990; the text file's
// with `named`, the file the user chose when `target` is its temporary,
// else `target`, and the system's reason); a name whose commas
// became blanks is counted in an information box; records left out because
// the element rule refuses them are named in a warning box (6036). Returns
// the library's result: below 0 on failure, else the number of names whose
// commas went.
int16_t ExportKivra(int16_t asteroids, int16_t listed, int16_t append, const QString& target,
                 const ElementStore& store = ElementStore::Program(), const QString& named = QString());

}  // namespace ToolAC
