#include "asteroids/ElementFiles.h"

#include <QFile>
#include <cerrno>
#include <unistd.h>

#include "asteroids/ACrepository.h"
#include "asteroids/ToolAC.h"
#include "helvo.h"
#include "settings/StringTable.h"
#include "settings/System.h"

namespace ToolAC {
namespace {

using Parser = int16_t (*)(int16_t, const char*, const char*, int32_t*);

void WarnElementFile(int title, const QString& text, System::Icon icon = System::Icon::Warning) {
  System::MessageBox box;
  box.title = Messages::Text(title);
  box.text = text;
  box.icon = icon;
  System::Show(box);
}

int16_t Import(Parser parse, int16_t first, int formatMessage, const QString& source, const ElementStore& store) {
  const auto remove = store.remove ? store.remove : [](const std::filesystem::path& p) {
    return ::unlink(p.c_str()) == 0 || errno == ENOENT;
  };
  // The job owns copies of what it reads: it may outlive this call when the
  // user cancels the wait.
  ParseJob job = [parse, first, input = QFile::encodeName(source), output = store.temporary.string()] {
    ParseOutcome outcome;
    outcome.result = parse(first, input.constData(), output.c_str(), &outcome.line);
    return outcome;
  };
  ParseOutcome outcome;
  if (store.wait) {
    const std::optional<ParseOutcome> waited = store.wait(std::move(job), [remove, output = store.temporary] {
      remove(output);
    });
    if (!waited) return 0;
    outcome = *waited;
  } else {
    outcome = job();
  }
  const int16_t result = outcome.result;
  const int32_t line = outcome.line;
  // A refused source leaves what the parser wrote before the bad line.
  if (result < 0) remove(store.temporary);
  switch (result) {
    case -1: WarnElementFile(550, Messages::Text(552)); return 0;
    case -2: WarnElementFile(550, Messages::Text(555)); return 0;
    case -3: WarnElementFile(550, Messages::Text(556)); return 0;
    case -4:
      WarnElementFile(
          550, Messages::Text(formatMessage) + QString::number(line) + QStringLiteral("\r\n") + Messages::Text(795));
      return 0;
    case -5: WarnElementFile(550, Messages::Text(5716)); return 0;
    default: break;
  }
  if (store.repository) store.repository->Import(store.temporary);
  if (!remove(store.temporary)) WarnElementFile(667, Messages::Text(666) + QFile::decodeName(store.temporary.c_str()));
  return 1;
}

}  // namespace

ElementStore ElementStore::Program() {
  ElementStore s;
  s.repository = &Repository();
  s.database = DatabasePath();
  s.temporary = TemporaryPath();
  return s;
}

int16_t ImportMpc(int16_t asteroids, const QString& source, const ElementStore& store) {
  return Import(ParseACmpc, asteroids, 561, source, store);
}
int16_t ImportIau(int16_t asteroids, const QString& source, const ElementStore& store) {
  return Import(ParseACiau, asteroids, 561, source, store);
}
int16_t ImportTheSky(int16_t asteroids, const QString& source, const ElementStore& store) {
  return Import(ParseACTheSky, asteroids, 507, source, store);
}
int16_t ImportBowell(int16_t maxLines, const QString& source, const ElementStore& store) {
  return Import(ParseACBowell, maxLines, 661, source, store);
}
int16_t ImportKivra(int16_t asteroids, const QString& source, const ElementStore& store) {
  return Import(ParseACKivra, asteroids, 665, source, store);
}

int16_t ExportKivra(int16_t asteroids, int16_t listed, int16_t append, const QString& target,
                 const ElementStore& store) {
  const QByteArray out = QFile::encodeName(target);
  const int16_t result = ExportACKivra(asteroids, listed, append, store.database.c_str(), out.constData());
  switch (result) {
    case -1: WarnElementFile(670, Messages::Text(680)); break;
    case -2: WarnElementFile(670, Messages::Text(681)); break;
    case -3: WarnElementFile(670, Messages::Text(5990)); break;
    default:
      if (result > 0) WarnElementFile(670, Messages::Text(5993) + QString::number(result), System::Icon::Information);
      break;
  }
  return result;
}

}  // namespace ToolAC
