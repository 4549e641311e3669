/*
 * Brings up the atlas image that belongs to a chart object's position. ShowAtlasImageOfObject
 * looks the position up and leaves the object name, image name and hour in the shared
 * AtlasImageRequest; OpenRequestedAtlasImage then has the host locate the file, and
 * OpenLocatedAtlasImage probes it before listing and showing. Each step reads request fields that
 * an earlier one filled, and a failing step reports and ends the chain.
 */
#include "objectinfo/AtlasImage.h"

#include <QDir>
#include <QFileInfo>

#include "chart/ChartHost.h"
#include "objectinfo/Identify.h"
#include "objectinfo/InfoLibrary.h"
#include "objectinfo/InfoText.h"
#include "settings/HostSlot.h"
#include "settings/System.h"
#include "settings/Util.h"

namespace Info {

namespace {

Global::HostSlot<AtlasWindowHost>& AtlasWindowSlot() {
  // Made on first use, so a host can be registered at any time.
  static Global::HostSlot<AtlasWindowHost> slot;
  return slot;
}

}  // namespace

int16_t AtlasWindowHost::Locate(int16_t /*raHour*/) {
  // The 0 returned after this message makes OpenRequestedAtlasImage stop before it probes or shows
  // anything.
  System::ShowMessage(158, -1);
  return 0;
}

void AtlasWindowHost::List() {}

void AtlasWindowHost::Show() {}

AtlasWindowHost* SetAtlasWindowHost(AtlasWindowHost* host) { return AtlasWindowSlot().Set(host); }

AtlasWindowHost& CurrentAtlasWindowHost() { return AtlasWindowSlot().Current(); }

FileState ProbeFile(const QString& path) {
  const QFileInfo file(path);
  if (file.exists()) return file.isReadable() ? FileState::Present : FileState::Unreadable;
  // A missing hour folder means the image is missing (the atlas root was
  // readable, or locating it would have failed first); only a folder that
  // exists and cannot be read makes the file unreadable.
  const QFileInfo folder(file.absolutePath());
  if (folder.exists() && !folder.isReadable()) return FileState::Unreadable;
  return FileState::Missing;
}

bool OpenLocatedAtlasImage(const FileProbe& probe) {
  const QString path = AtlasImageRequest().imagePath;
  switch (probe(path)) {
    case FileState::Missing:
      System::ShowMessageWithText(58, path, -1);
      return false;
    case FileState::Unreadable:
      System::ShowMessageWithText(59, path, -1);
      return false;
    case FileState::Present:
      break;
  }
  AtlasWindowHost& host = CurrentAtlasWindowHost();
  host.List();
  System::ShowStatus(7);
  host.Show();
  return true;
}

void OpenRequestedAtlasImage(const FileProbe& probe) {
  // On 0 the host has already told the user, so no second message is given.
  if (CurrentAtlasWindowHost().Locate(AtlasImageRequest().raHour) == 0) return;
  OpenLocatedAtlasImage(probe);
}

void ShowAtlasImageOfObject(const FileProbe& probe) {
  const DrawnObject& o = IdentifiedObject().object;
  // The sizes must agree with the lengths passed to BytesToText below.
  char d1[9] = {}, d2[10] = {}, d3[14] = {}, image[9] = {};
  int16_t messier = 0, message = 0;
  // Here -1 is the failure, whereas for Locate it is the success.
  if (Helvo().TavloInField(o.ra, o.dec, d1, d2, d3, image, &messier, &message) == -1) {
    System::ShowTwoMessages(162, message, -1);
    return;
  }
  const QString texts[3] = {Util::CutAtNul(Util::BytesToText(d1, 9)), Util::CutAtNul(Util::BytesToText(d2, 10)),
                            Util::CutAtNul(Util::BytesToText(d3, 14))};
  // The first designation that is not empty names the object: with d1 empty and d2 filled, d2 is
  // taken and d3 is not looked at.
  for (const QString& t : texts) {
    if (!t.isEmpty()) {
      AtlasImageRequest().objectName = t;
      break;
    }
  }
  const QString imageName = Util::CutAtNul(Util::BytesToText(image, 9));
  if (imageName.isEmpty()) {
    // Returns before the busy pointer is set, so there is nothing to restore.
    System::ShowStatus(9);
    return;
  }
  System::ShowStatus(14);
  Global::Host().SetBusyPointer(true);
  RaDetailsLp r{};
  r.ra = o.ra;
  Helvo().RaDetailsLp(&r);
  AtlasImageRequest().imageName = imageName;
  AtlasImageRequest().raHour = r.hours;
  OpenRequestedAtlasImage(probe);
  System::ShowStatus(1);
  Global::Host().SetBusyPointer(false);
}

}  // namespace Info
