#include "asteroids/ElementFiles.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include "asteroids/ACrepository.h"
#include "asteroids/AcEdit.h"
#include "asteroids/AcList.h"
#include "asteroids/ToolAC.h"
#include "helvo.h"
#include "platform/files/WholeFile.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace ToolAC {
namespace {

// The records an export left out (their elements refused by the rule).
constexpr int kLeftOutMessage = 6036;

void WarnElementFile(int title, const QString& text, System::Icon icon = System::Icon::Warning) {
  System::MessageBox box;
  box.title = Messages::Text(title);
  box.text = text;
  box.icon = icon;
  System::Show(box);
}

// The library's record as the table keeps it (the fields the record files
// carry, in their order).
void FromLibraryRecord(const ::AcRecord& in, AcRecord* out) {
  out->inUse = in.inUse;
  out->asteroid = in.isAsteroid;
  out->hidden = in.hidden;
  out->showPosition = in.showPosition;
  out->showTrajectory = in.showTrajectory;
  static_assert(sizeof in.name == kAcNameLength);
  std::memcpy(out->name, in.name, kAcNameLength);
  out->number = in.number;
  const double elements[kElementCount] = {in.meanAnomaly, in.semiMajorAxis, in.perihelion,
                                          in.eccentricity, in.argPerihelion, in.node,
                                          in.inclination,  in.perihelionTime, in.epoch};
  std::copy(std::begin(elements), std::end(elements), out->elements);
  out->h = in.h;
  out->g = in.g;
  out->magnitudeLaw = in.magnitudeLaw;
  out->trajectoryStart = in.trajectoryStart;
  out->trajectoryEnd = in.trajectoryEnd;
  out->trajectorySteps = in.trajectorySteps;
  out->trajectoryUnit = in.trajectoryUnit;
  out->magnitude = in.magnitude;
  out->ra = in.ra;
  out->dec = in.dec;
  out->x = in.x;
  out->y = in.y;
}

// What a parse on the worker shares with the import that waits for it.
struct ParseTarget {
  ParseTarget(ACrepository& repository, std::function<bool()> stop)
      : records(repository), stop(std::move(stop)) {}
  AcTableAppend records;
  // Set when the wait was cancelled: the parse ends at its next record
  // instead of reading the rest of a file nobody waits for.
  std::atomic<bool> cancelled{false};
  // The store's own stop, for a parse in place; `stopped` once it ended it.
  std::function<bool()> stop;
  bool stopped = false;
};

// The parser's sink: each record into the next slot of the append.
int16_t KeepRecord(const ::AcRecord* record, void* user) {
  auto* target = static_cast<ParseTarget*>(user);
  if (target->cancelled.load(std::memory_order_relaxed)) return 0;  // ends the parse; nothing is appended
  if (target->stop && target->stop()) {
    target->stopped = true;
    return 0;
  }
  try {
    FromLibraryRecord(*record, &target->records.NewSlot());
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;  // ends the parse as a failed write: nothing is appended
  }
}

int16_t Import(AcElementFormat format, int16_t kind, int formatMessage, const QString& source,
               const ElementStore& store) {
  ACrepository scratch;  // a store without a repository still parses and reports
  ACrepository& repository = store.repository ? *store.repository : scratch;
  // Shared with the job, which may outlive this call when the user cancels
  // the wait: its records then go with it.
  auto target = std::make_shared<ParseTarget>(repository, store.wait ? nullptr : store.stop);
  ParseJob job = [format, kind, input = QFile::encodeName(source), target] {
    ParseOutcome outcome;
    outcome.result = ParseACRecords(format, kind, input.constData(), KeepRecord, target.get(), &outcome.line);
    return outcome;
  };
  ParseOutcome outcome;
  if (store.wait) {
    const std::optional<ParseOutcome> waited =
        store.wait(std::move(job), [target] { return target->records.Count(); });
    if (!waited) {
      target->cancelled = true;
      return 0;
    }
    outcome = *waited;
  } else {
    outcome = job();
    if (target->stopped) return 0;
  }
  switch (outcome.result) {
    case -1: WarnElementFile(550, Messages::Text(552)); return 0;
    case -2: WarnElementFile(550, Messages::Text(555)); return 0;
    case -3: WarnElementFile(550, Messages::Text(556)); return 0;
    case -4:
      WarnElementFile(550, Messages::Text(formatMessage) + QString::number(outcome.line) + QStringLiteral("\r\n") +
                               Messages::Text(795));
      return 0;
    case -5: WarnElementFile(550, Messages::Text(5716)); return 0;
    default: break;
  }
  repository.Commit(target->records);
  return 1;
}

// The export's report of a record it left out.
void KeepLeftOut(const ::AcRecord* record, int16_t element, void* user) {
  AcRecord r;
  FromLibraryRecord(*record, &r);
  LeftOutRecord left;
  const QString name = NameText(r).trimmed();
  left.name = name.isEmpty() ? QStringLiteral("(%1)").arg(r.number) : name;
  left.element = element;
  left.magnitudeLaw = r.magnitudeLaw;
  left.value = element < kElementCount ? DoubleText(r.elements[element])
                                       : SingleText(element == kRefusedH ? r.h : r.g);
  static_cast<std::vector<LeftOutRecord>*>(user)->push_back(left);
}

}  // namespace

ElementStore ElementStore::Program() {
  ElementStore s;
  s.repository = &Repository();
  s.database = DatabasePath();
  return s;
}

int16_t ImportMpc(int16_t asteroids, const QString& source, const ElementStore& store) {
  return Import(AcFormatMpc, asteroids, 561, source, store);
}
int16_t ImportIau(int16_t asteroids, const QString& source, const ElementStore& store) {
  return Import(AcFormatIau, asteroids, 561, source, store);
}
int16_t ImportTheSky(int16_t asteroids, const QString& source, const ElementStore& store) {
  return Import(AcFormatTheSky, asteroids, 507, source, store);
}
int16_t ImportBowell(int16_t maxLines, const QString& source, const ElementStore& store) {
  return Import(AcFormatBowell, maxLines, 661, source, store);
}
int16_t ImportKivra(int16_t asteroids, const QString& source, const ElementStore& store) {
  return Import(AcFormatKivra, asteroids, 665, source, store);
}

QString LeftOutText(const std::vector<LeftOutRecord>& records) {
  constexpr size_t kNamedAtMost = 20;
  QString text = Messages::Text(kLeftOutMessage) + QString::number(records.size());
  for (size_t i = 0; i < records.size() && i < kNamedAtMost; ++i) {
    const LeftOutRecord& r = records[i];
    text += QStringLiteral("\n") + r.name + QStringLiteral(": ") + ElementName(r.element, r.magnitudeLaw) +
            QStringLiteral(" = ") + r.value;
  }
  if (records.size() > kNamedAtMost) text += QStringLiteral("\n...");
  return text;
}

int16_t ExportKivra(int16_t asteroids, int16_t listed, int16_t append, const QString& target,
                 const ElementStore& store, const QString& named) {
  const QByteArray out = QFile::encodeName(target);
  std::vector<LeftOutRecord> leftOut;
  errno = 0;
  const int16_t result = ExportACKivraReport(asteroids, listed, append, store.database.c_str(), out.constData(),
                                             KeepLeftOut, &leftOut);
  // The text file's failure is told with the file the user chose and the
  // system's reason (a full disc, a quota), as every writer tells its own.
  const platform::WriteFailure failure{QFile::encodeName(named.isEmpty() ? target : named).toStdString(), errno};
  const auto withReason = [&failure](int message) {
    return Messages::Text(message) + QStringLiteral("\r\n") + platform::WriteFailureText(failure, failure.file);
  };
  switch (result) {
    case -1: WarnElementFile(670, Messages::Text(680)); break;
    case -2: WarnElementFile(670, withReason(681)); break;
    case -3: WarnElementFile(670, withReason(5990)); break;
    default:
      if (result > 0) WarnElementFile(670, Messages::Text(5993) + QString::number(result), System::Icon::Information);
      break;
  }
  // What the text lacks is said whatever became of the rest: a user who
  // exports to keep a copy must know which objects the copy does not hold.
  if (!leftOut.empty()) WarnElementFile(670, LeftOutText(leftOut));
  return result;
}

}  // namespace ToolAC
