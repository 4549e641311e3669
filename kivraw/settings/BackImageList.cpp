/*
 * Keeps the list of background pictures in memory and in the text file helvo.bil, one line per
 * picture with semicolons between the fields. Loading decodes and parses line by line and stops at
 * the first bad one; saving formats the entries in use and writes the file as a whole. Adding
 * copies the picture into the backimg folder, fills a slot and saves, while removing just marks
 * the slot free. The functions share one static list, and an index into it stays valid until the
 * next load, which closes the gaps left by removed entries.
 */
#include "settings/BackImageList.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <string>

#include "platform/files/WholeFile.h"
#include "platform/paths/Folders.h"
#include "platform/registry/Registry.h"
#include "platform/text/FileText.h"
#include "settings/SettingText.h"
#include "settings/System.h"

namespace Backimages {
namespace {

// The module's state, for the whole run.
struct BackImageState {
  BackImageListRecord list;
  std::filesystem::path programFolderOverride;  // set by tests; empty: the data folder
};

// A static inside the function is built on first use, so callers don't depend on the order in
// which files are initialised.
BackImageState& BackImageModule() {
  static BackImageState state;
  return state;
}

QString PathText(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// On text that is no number, out keeps its old value.
bool ToSingle(const QString& text, float& out) {
  const auto v = Param::TextToSingle(text.toStdString());
  if (!v) return false;
  out = *v;
  return true;
}

QString SingleText(float v) { return QString::fromStdString(Param::SingleToText(v)); }

}  // namespace

BackImageListRecord& BackImageList() { return BackImageModule().list; }

// An empty folder switches back to the data folder. The override is looked up on every call, so
// the list file and the image folder follow at once.
void SetProgramFolder(const std::filesystem::path& folder) { BackImageModule().programFolderOverride = folder; }

std::filesystem::path ProgramFolder() {
  return BackImageModule().programFolderOverride.empty() ? platform::WritableDataFolder() : BackImageModule().programFolderOverride;
}
std::filesystem::path ListFile() { return ProgramFolder() / "helvo.bil"; }
std::filesystem::path ImageFolder() { return ProgramFolder() / "backimg"; }

// A semicolon would add a field and a line end would split the entry in two, so neither can be
// stored.
bool IsStorablePath(const QString& path) {
  return !path.contains(QLatin1Char(';')) && !path.contains(QLatin1Char('\r')) && !path.contains(QLatin1Char('\n'));
}

// A name such as " #1" would come back as "#1", and its line would then begin like a comment. An
// empty name, or one of spaces alone, passes.
bool IsStorableName(const QString& name) {
  if (!IsStorablePath(name)) return false;
  // Leading spaces are dropped when read: a "#" behind them would start a comment.
  for (const QChar c : name) {
    if (c == QLatin1Char(' ')) continue;
    return c != QLatin1Char('#');
  }
  return true;
}

// Accepts three layouts: nine fields; seven, without rotation and visibility; and six, which also
// lack the pic file. The entry e is written only when the whole line is good.
bool ParseLine(const QString& line, BackImageEntry& e) {
  QStringList f = line.split(QLatin1Char(';'));
  for (QString& field : f) {
    int n = 0;
    while (n < field.size() && field[n] == QLatin1Char(' ')) ++n;
    // Only leading spaces go; trailing ones stay part of the field.
    field.remove(0, n);
  }
  BackImageEntry out;
  // -1 marks an entry in use and 0 a free slot.
  out.inUse = -1;
  out.rotation = 0;
  out.visible = 1;
  int next = 0;
  if (f.size() == 9 || f.size() == 7) {
    out.name = f[0];
    out.imageFile = f[1];
    out.picFile = f[2] == QLatin1String("null") ? QString() : f[2];
    next = 3;
  } else if (f.size() == 6) {
    out.name = f[0];
    out.imageFile = f[1];
    next = 2;
  } else {
    return false;
  }
  // The four numbers start at field 3, or at field 2 in the six-field layout, so next carries the
  // shift.
  if (!ToSingle(f[next], out.ra) || !ToSingle(f[next + 1], out.dec) || !ToSingle(f[next + 2], out.fieldX) ||
      !ToSingle(f[next + 3], out.fieldY)) {
    return false;
  }
  if (f.size() == 9) {
    if (!ToSingle(f[7], out.rotation)) return false;
    const auto visible = Param::TextToInteger(f[8].toStdString());
    if (!visible) return false;
    out.visible = *visible;
  }
  e = out;
  return true;
}

// Writes nine fields whatever layout the entry was read from, so a shorter line grows to the full
// layout at the next save. An empty pic file becomes "null", which ParseLine turns back.
QString FormatLine(const BackImageEntry& e) {
  const QStringList f = {e.name,
                         e.imageFile,
                         e.picFile.isEmpty() ? QStringLiteral("null") : e.picFile,
                         SingleText(e.ra),
                         SingleText(e.dec),
                         SingleText(e.fieldX),
                         SingleText(e.fieldY),
                         SingleText(e.rotation),
                         QString::number(e.visible)};
  return f.join(QLatin1Char(';'));
}

namespace {
// The fields holding a path in a line of `fieldCount` fields: the second and,
// in the seven- and nine-field lines, the third.
bool IsPathField(qsizetype field, qsizetype fieldCount) {
  return field == 1 || (field == 2 && (fieldCount == 7 || fieldCount == 9));
}
}  // namespace

// Split while still bytes, so that each field is decoded by itself: paths and names may be in
// different encodings within one line.
QString DecodeLine(const QByteArray& bytes) {
  const QList<QByteArray> fields = bytes.split(';');
  QStringList texts;
  for (const QByteArray& field : fields) texts << platform::FileTextOf(field);
  return texts.join(QLatin1Char(';'));
}

QByteArray EncodeLine(const BackImageEntry& entry) {
  // Splitting the joined line again gives the same nine fields only if none holds a semicolon,
  // which ListText checks before calling.
  const QStringList fields = FormatLine(entry).split(QLatin1Char(';'));
  QList<QByteArray> bytes;
  for (qsizetype i = 0; i < fields.size(); ++i)
    bytes << (IsPathField(i, fields.size()) ? QFile::encodeName(fields[i])
                                            : platform::FileTextBytes(fields[i]));
  return bytes.join(';');
}

void LoadBackImageList() {
  // Emptied first, so a missing or unreadable file gives an empty list and no message.
  BackImageList().count = 0;
  QFile file(PathText(ListFile()));
  if (!file.open(QIODevice::ReadOnly)) return;
  // A UTF-8 mark left in place would hide a "#" at the start of the first line.
  const QByteArray all = platform::WithoutUtf8Mark(file.readAll());
  file.close();
  QList<QByteArray> lines = all.split('\n');
  // The last piece after a final line end is not a line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  int number = 0;
  for (QByteArray raw : lines) {
    // Comment lines count too, so the number in the message matches what a text editor shows.
    ++number;
    if (raw.endsWith('\r')) raw.chop(1);
    if (raw.startsWith('#')) continue;
    if (BackImageList().count >= kCapacity) break;
    BackImageEntry e;
    // An empty line between others has a single field and so counts as bad. Entries read before
    // the bad line stay in the list.
    if (!ParseLine(DecodeLine(raw), e)) {
      System::ShowMessageWithText(5114, QString::number(number), -1);
      break;
    }
    BackImageList().entries[static_cast<size_t>(BackImageList().count)] = e;
    ++BackImageList().count;
  }
}

// An empty text and no text differ: with no entries in use the file is written empty, while
// nullopt tells SaveBackImageList not to touch it.
std::optional<std::string> ListText() {
  std::string text;
  for (int i = 0; i < BackImageList().count; ++i) {
    const BackImageEntry& e = BackImageList().entries[static_cast<size_t>(i)];
    // Skipping free slots is what finally takes a removed picture out of the file.
    if (e.inUse != -1) continue;
    if (!IsStorableName(e.name) || !IsStorablePath(e.imageFile) || !IsStorablePath(e.picFile)) {
      // Such a line would be read back as another entry or a comment and
      // lose every later one: the file stays as it was.
      System::ShowMessageWithText(kMsgUnstorableName, e.name, -1);
      return std::nullopt;
    }
    text += EncodeLine(e).toStdString();
    text += "\r\n";
  }
  return text;
}

void SaveBackImageList() {
  const std::optional<std::string> text = ListText();
  if (!text) return;
  platform::EnsurePrivateFolder(ProgramFolder());
  platform::WriteFailure failure;
  if (!platform::WriteWholeFile(ListFile(), *text, &failure)) {
    System::ShowMessageWithText(5116, platform::WriteFailureText(failure, ListFile()), -1);
  }
}

namespace {
// A copy that replaces its target only once complete.
bool CopyOver(const QString& from, const QString& to) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return false;
  // The source is read completely and closed before the target is written, so both may be the same
  // file.
  const QByteArray bytes = in.readAll();
  in.close();
  return platform::WriteWholeFile(to.toStdString(), std::string_view(bytes.constData(), bytes.size()));
}
}  // namespace

// Returns the slot used, or -1. The slot is taken only after the copies have succeeded, so a
// failure leaves the list unchanged.
int16_t AddBackImage(const QString& name, const QString& imagePath, const QString& picPath, float ra, float dec,
                     float fieldX, float fieldY, float rotation, int16_t visible) {
  if (!IsStorableName(name)) {
    System::ShowMessageWithText(kMsgUnstorableName, name, -1);
    return -1;
  }
  int slot = -1;
  for (int i = 0; i < BackImageList().count; ++i) {
    if (BackImageList().entries[static_cast<size_t>(i)].inUse == 0) {
      slot = i;
      break;
    }
  }
  // A free slot is used first, so a full list still takes a picture once one has been removed.
  if (slot < 0 && BackImageList().count >= kCapacity) return -1;
  platform::EnsurePrivateFolder(ImageFolder());
  const QString folder = PathText(ImageFolder());
  // A number whose files already exist would replace another entry's picture.
  QString base;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // Gives 1 to 100001, padded to five digits: 42 becomes Img00042.
    const int number = static_cast<int>(QRandomGenerator::global()->bounded(100001)) + 1;
    base = folder + QStringLiteral("/Img") + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
    // Both names are tested because the picture and its pic file share one base name.
    if (!QFileInfo::exists(base + QStringLiteral(".pic")) &&
        !QFileInfo::exists(base + QLatin1Char('.') + imagePath.right(3).toLower())) {
      break;
    }
  }
  const QString imageCopy = base + QLatin1Char('.') + imagePath.right(3).toLower();
  if (!CopyOver(imagePath, imageCopy)) return -1;
  QString picCopy;
  if (!picPath.isEmpty() && QFileInfo::exists(picPath)) {
    if (picPath.right(3).toLower() == QLatin1String("pic")) {
      picCopy = base + QStringLiteral(".pic");
      if (!CopyOver(picPath, picCopy)) return -1;
    } else {
      // A file of another type is reported and left out, but the picture itself is still added.
      System::ShowMessageWithText(5256, picPath, -1);
    }
  }
  if (slot < 0) slot = BackImageList().count++;
  BackImageEntry& e = BackImageList().entries[static_cast<size_t>(slot)];
  e = BackImageEntry{-1, name, imageCopy, picCopy, ra, dec, fieldX, fieldY, rotation, visible};
  SaveBackImageList();
  return static_cast<int16_t>(slot);
}

// The new content goes under the path the entry already has, so the list file needs no saving.
bool ReplaceBackImageFile(int16_t index, const QString& imagePath) {
  if (index < 0 || index >= BackImageList().count) return false;
  return CopyOver(imagePath, BackImageList().entries[static_cast<size_t>(index)].imageFile);
}

// Neither the count nor the other indexes change. The file keeps the entry until the next save,
// and the copied pictures stay on disk.
void RemoveBackImage(int16_t index) {
  if (index < 0 || index >= BackImageList().count) return;
  BackImageList().entries[static_cast<size_t>(index)].inUse = 0;
}

}  // namespace Backimages
