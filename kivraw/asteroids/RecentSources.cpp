/*
 * Keeps six most-recent-first lists of import sources in one small text file. Adding a source
 * reads the whole file into lists, changes one list and writes everything back, so no list stays
 * in memory between calls. Parsing and formatting work on bytes alone, apart from the file access.
 * The picker's exchange state is separate and lives for the whole run.
 */
#include "asteroids/RecentSources.h"

#include <QFile>

#include "platform/paths/Folders.h"
#include "platform/text/FileText.h"

namespace ToolAC {

RecentPickerState& RecentPicker() {
  static RecentPickerState state;
  return state;
}

std::filesystem::path RecentSourcesPath() { return platform::WritableDataFolder() / "helvo.ref"; }

int RecentCategoryOf(const QByteArray& code) {
  for (int i = 0; i < kRecentCategories; ++i)
    if (code == kRecentCodes[static_cast<size_t>(i)]) return i + 1;
  return 0;
}

RecentLists ParseRecentSources(const QByteArray& contents) {
  RecentLists lists;
  for (QByteArray line : contents.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    // Seven is the length of an unused line such as "AFIL 0 ", so those lines pass and become
    // entries with empty text that count towards the ten.
    if (line.size() < 7) continue;
    const int category = RecentCategoryOf(line.left(4));
    if (category == 0) continue;
    QByteArray number = line.mid(5, 2);
    if (number.endsWith(' ')) number.chop(1);
    bool ok = false;
    const int format = number.toInt(&ok);
    // toInt accepts a sign, hence the explicit test; two digits give at most 99, which fits
    // int16_t.
    if (!ok || number.startsWith('-') || number.startsWith('+')) continue;
    auto& list = lists[static_cast<size_t>(category - 1)];
    if (list.size() >= static_cast<size_t>(kRecentPerCategory)) continue;
    list.push_back({platform::FileTextOf(line.mid(7)), static_cast<int16_t>(format)});
  }
  return lists;
}

RecentLists ReadRecentSources(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return ParseRecentSources(file.readAll());
}

QByteArray FormatRecentSources(const RecentLists& lists) {
  QByteArray out;
  for (int c = 0; c < kRecentCategories; ++c) {
    const auto& list = lists[static_cast<size_t>(c)];
    // Runs to ten whatever the list holds, so the line count stays fixed and entries beyond the
    // tenth are not written.
    for (int i = 0; i < kRecentPerCategory; ++i) {
      const bool used = i < static_cast<int>(list.size());
      out += kRecentCodes[static_cast<size_t>(c)];
      out += ' ';
      out += QByteArray::number(used ? list[static_cast<size_t>(i)].format : 0);
      out += ' ';
      if (used) out += platform::FileTextBytes(list[static_cast<size_t>(i)].text);
      out += "\r\n";
    }
  }
  return out;
}

bool WriteRecentSources(const std::filesystem::path& path, const RecentLists& lists, platform::WriteFailure* failure) {
  const QByteArray bytes = FormatRecentSources(lists);
  return platform::WriteWholeFile(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), failure);
}

// Input that cannot be stored returns true with nothing written, so false means only a failed
// write.
bool AddRecentSource(const QString& code, const QString& text, int16_t format, platform::WriteFailure* failure) {
  const int category = RecentCategoryOf(code.toLatin1());
  // Each entry is one line of the file.
  if (category == 0 || code.size() != 4 || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
    return true;
  const std::filesystem::path path = RecentSourcesPath();
  RecentLists lists = ReadRecentSources(path);
  auto& list = lists[static_cast<size_t>(category - 1)];
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->text == text) {
      // The erase invalidates the iterator, so the loop must end here.
      list.erase(it);
      break;
    }
  }
  list.insert(list.begin(), RecentEntry{text, format});
  if (list.size() > static_cast<size_t>(kRecentPerCategory)) list.resize(kRecentPerCategory);
  return WriteRecentSources(path, lists, failure);
}

}  // namespace ToolAC
