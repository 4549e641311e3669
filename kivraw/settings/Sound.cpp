// The alert sound of the count-down and the telescope.
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <QPointer>

#include "platform/paths/Folders.h"
#include "settings/SettingTables.h"
#include "settings/Util.h"

#if __has_include(<QSoundEffect>)
#include <QSoundEffect>
#define KIVRA_HAS_SOUND 1
#else
#define KIVRA_HAS_SOUND 0
#endif

namespace Util {

#if KIVRA_HAS_SOUND
namespace {

// "circles.wav": the writable data folder first (a user's own sound), then
// the program's data folder, then beside the program.
QString AlertSoundFile() {
  const QString name = QStringLiteral("circles.wav");
  const std::filesystem::path folders[] = {platform::WritableDataFolder(), Param::ProgramDataFolder()};
  for (const auto& folder : folders) {
    const QFileInfo f(QString::fromStdString((folder / name.toStdString()).string()));
    if (f.isFile()) return f.filePath();
  }
  const QFileInfo f(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
  return f.isFile() ? f.filePath() : QString();
}

}  // namespace

void PlayAlertSound(int16_t flag) {
  // Owned by the application, so it goes before the audio back end does.
  static QPointer<QSoundEffect> effect;
  if (flag != 1) {
    if (effect) effect->stop();
    return;
  }
  const QString file = AlertSoundFile();
  if (file.isEmpty()) return;  // no default sound in its place
  if (!effect) effect = new QSoundEffect(QCoreApplication::instance());
  effect->stop();
  effect->setSource(QUrl::fromLocalFile(file));
  effect->play();  // returns at once; the sound plays on
}
#else
// Built without Qt Multimedia: the alert stays silent; everything that
// starts or stops it works as usual.
void PlayAlertSound(int16_t) {}
#endif

}  // namespace Util
