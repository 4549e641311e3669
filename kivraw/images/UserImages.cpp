#include "images/UserImages.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "images/Picture.h"
#include "platform/text/FileText.h"
#include "settings/SettingTables.h"
#include "settings/System.h"

namespace UserImages {

namespace {

QChar AsciiLower(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c; }

bool StartsWithAsciiFolded(const QString& text, const QString& prefix) {
  if (text.size() < prefix.size()) return false;
  for (qsizetype i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

// A drawn object's record holds 15 bytes of its name: in Windows-1252 when
// that holds the whole name, else in UTF-8, cut between two letters (one to
// four bytes each).
constexpr qsizetype kRecordNameBytes = 15;

// The name a record holds for the object named `whole`.
QString RecordName(const QString& whole) {
  const QByteArray bytes = platform::FileTextBytes(whole);
  if (bytes.size() <= kRecordNameBytes) return whole;
  // One byte a letter in Windows-1252.
  if (bytes != whole.toUtf8()) return whole.left(kRecordNameBytes);
  qsizetype end = kRecordNameBytes;
  while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
  return QString::fromUtf8(bytes.left(end));
}

// `file` begins with `name` and "_"; or with a longer name, then "_", whose
// record holds `name` (the record cut it): "Андромеда_1.jpg" for "Андроме",
// never "Плеяды2_1.jpg" for "Плеяды", a name no record cuts.
bool NamesObject(const QString& file, const QString& name) {
  if (!StartsWithAsciiFolded(file, name) || file.size() <= name.size()) return false;
  if (file[name.size()] == QLatin1Char('_')) return true;
  for (qsizetype end = file.indexOf(QLatin1Char('_'), name.size() + 1); end > 0;
       end = file.indexOf(QLatin1Char('_'), end + 1)) {
    // The longer name begins with `name`: its record holds `name` when it
    // holds as many letters.
    if (RecordName(file.left(end)).size() == name.size()) return true;
  }
  return false;
}

QString JoinPath(const QString& folder, const QString& file) {
  if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder + file;
  return folder + QLatin1Char('/') + file;
}

}  // namespace

int16_t ImageKindOf(const QString& fileName) {
  const QString lower = fileName.toLower();
  const QString last3 = lower.right(3);
  if (last3 == QLatin1String("pic")) return 1;
  if (last3 == QLatin1String("gif")) return 2;
  if (last3 == QLatin1String("bmp")) return 3;
  if (last3 == QLatin1String("fit") || last3 == QLatin1String("fts") || lower.right(4) == QLatin1String("fits"))
    return 4;
  if (last3 == QLatin1String("jpg")) return 5;
  return 0;
}

QString DescriptionFileOf(const QString& fileName) {
  const int cut = fileName.toLower().endsWith(QLatin1String(".fits")) ? 4 : 3;
  return fileName.left(fileName.size() - cut) + QStringLiteral("txt");
}

QStringList MatchingFiles(const QString& folder, const QString& name) {
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || folder.isEmpty())
    return {};
  QStringList found;
  const QDir dir(folder);
  for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
    if (NamesObject(file, name)) found << file;
  }
  std::sort(found.begin(), found.end());
  return found;
}

int16_t FindUserImageIn(const QString& folder, const QString& name) {
  const QStringList files = MatchingFiles(folder, name);
  if (files.isEmpty() || ImageKindOf(files.first()) == 0) {
    UserImageSearchName().clear();
    return 0;
  }
  UserImageSearchName() = name;
  return -1;
}

int16_t FindUserImage(const QString& name) { return FindUserImageIn(Param::Txt(Param::User_images_path), name); }

std::vector<UserImageEntry> ListUserImages(const QString& folder, const QString& name) {
  std::vector<UserImageEntry> entries;
  for (const QString& file : MatchingFiles(folder, name)) {
    const int16_t kind = ImageKindOf(file);
    if (kind == 0) continue;
    entries.push_back({name, JoinPath(folder, file), kind, JoinPath(folder, DescriptionFileOf(file))});
    if (entries.size() >= static_cast<size_t>(kMaxUserImages)) break;
  }
  return entries;
}

void ShowUserImages() {
  UserImageList().entries = ListUserImages(Param::Txt(Param::User_images_path), UserImageSearchName());
  UserImageList().current = 0;
  if (UserImageList().entries.empty()) {
    System::ShowMessage(5859, 0);
    return;
  }
  UserImageList().current = 1;
  const UserImageEntry& first = UserImageList().entries.front();
  const QString description = QFileInfo::exists(first.descriptionPath) ? first.descriptionPath : QString();
  Picture::OpenImage(first.kind, first.imagePath, first.objectName, int16_t{0}, int16_t{-1},
                  int16_t{-1}, description);
}

}  // namespace UserImages

namespace UserImages {
namespace {

// The module's state, in one place for the whole run (UserImages.h says what
// each part holds).
struct UserImagesState {
  QString userImageSearchName;
  UserImageListRecord userImageList;
};

UserImagesState& UserImagesModule() {
  static UserImagesState state;
  return state;
}

}  // namespace

QString& UserImageSearchName() { return UserImagesModule().userImageSearchName; }
UserImageListRecord& UserImageList() { return UserImagesModule().userImageList; }

}  // namespace UserImages
