// The picture window's file commands: load, save and print, the chart's
// background image, the next user image and the information window.
#include "images/fmPicture.h"

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <cmath>

#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "images/ThresholdInputs.h"
#include "images/UserImages.h"
#include "images/fmBackImages.h"
#include "images/fmIminfo.h"
#include "platform/printer/Printer.h"
#include "printing/Print.h"
#include "settings/BackImageList.h"
#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "settings/SystemServices.h"
#include "settings/Twips.h"

using Picture::State;

namespace {

// A VB filter entry "Caption (*.a;*.b)|*.a;*.b" as a Qt filter.
QString QtFilter(int message) {
  // The text after the bar is dropped, and the semicolons are replaced only from the first bracket
  // on, because Qt separates the patterns inside the brackets with spaces. "Caption
  // (*.a;*.b)|*.a;*.b" becomes "Caption (*.a *.b)"; a text without a bracket keeps its caption
  // unchanged.
  QString caption = Messages::Text(message).section(QLatin1Char('|'), 0, 0);
  const int open = caption.indexOf(QLatin1Char('('));
  if (open >= 0) caption = caption.left(open) + caption.mid(open).replace(QLatin1Char(';'), QLatin1Char(' '));
  return caption;
}

}  // namespace

// ---- load, save, print -------------------------------------------------------------------

void fmPicture::cmdPictureLoadClick() {
  CommonDialogs::FileRequest request;
  // The order counts, since the stored index is a position in this list, starting at 1. The last
  // entry has its own patterns cut off and gets "(*)", which also matches names without an
  // extension.
  request.filters = {QtFilter(5074), QtFilter(5075), QtFilter(5076), QtFilter(5720), QtFilter(5077),
                     QtFilter(5078).section(QLatin1Char('('), 0, 0) + QStringLiteral("(*)")};
  const int16_t stored = Param::Int(Param::Picture_load_mem_type);
  request.filterIndex = stored >= 1 && stored <= 6 ? stored : 1;
  const QString file = CommonDialogs::ChooseFile(request);
  if (file.isEmpty()) return;
  // Stored only once a file was chosen, so a cancelled dialog leaves the setting alone.
  Param::Int(Param::Picture_load_mem_type) = static_cast<int16_t>(request.filterIndex);
  if (file.size() <= 4) return;
  const int16_t kind = System::ImageKindOf(file);
  if (kind == 0) System::ShowMessageWithText(5079, file, -1);
  // Status 0 is the value at which cmdImageBackClick goes on to add a background; 1 to 4 only show
  // a message there.
  Picture::ImageBackgroundStatus() = 0;
  Picture::OpenImage(kind, file, System::FileNamePart(file), 0, -1, 0, QString());
}

// Both writers work from the 16-bit PictureBuffer, not from picImageMem_, so other kinds have
// nothing to save here.
void fmPicture::cmdPictureSaveClick() {
  if (!Picture::Is16Bit(State().currentKind)) return;
  CommonDialogs::FileRequest request;
  request.save = true;
  request.confirmOverwrite = true;
  request.filters = {QtFilter(5074), QtFilter(5077)};
  const int16_t stored = Param::Int(Param::Picture_save_mem_type);
  request.filterIndex = stored == 1 || stored == 2 ? stored : 1;
  const QString picPath = State().picPath;
  const QString name = System::FileNamePart(picPath);
  const int dot = name.indexOf(QLatin1Char('.'));
  // The name is cut at its first dot: "a.b.fit" proposes "a" in the picture's own directory. A
  // name without a dot gives no proposal.
  request.proposedName = dot < 0 ? QString() : System::DirectoryPart(picPath) + QLatin1Char('/') + name.left(dot);
  const QString file = CommonDialogs::ChooseFile(request);
  if (file.isEmpty()) return;
  Param::Int(Param::Picture_save_mem_type) = static_cast<int16_t>(request.filterIndex);
  System::ShowStatus(7);
  // Qt stacks override cursors, so this needs exactly one restore; a return added before it would
  // leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int16_t low = ThresholdInputs::ValueOf(thresholds_->Low()), high = ThresholdInputs::ValueOf(thresholds_->High());
  // The chosen filter decides the format, not the extension of the name. The second entry takes
  // only the thresholds, while the other also renders through the current palette.
  if (request.filterIndex == 2) {
    Picture::SavePicImage(Picture::PictureBuffer(), low, high, file);
  } else {
    Picture::RenderImage(Picture::PictureBuffer(), low, high, State().palette, file);
  }
  QApplication::restoreOverrideCursor();
  System::ShowStatus(1);
}

void fmPicture::cmdPicturePrintClick() {
  if (picImageMem_.isNull()) return;
  // The whole picture at its zoom-1 size on the screen.
  Picture::PrintPicture(picImageMem_, picImageMem_.width() * Twips::PerPixel.x,
                        picImageMem_.height() * Twips::PerPixel.y);
}

// ---- background -----------------------------------------------------------------------

void fmPicture::cmdImageBackClick() {
  static const int16_t kStatusMessages[] = {0, 5053, 5052, 5054, 5055};
  const int16_t status = Picture::ImageBackgroundStatus();
  // The range check also guards the table, whose entry 0 is just a filler for the status that adds
  // the image.
  if (status >= 1 && status <= 4) {
    System::ShowMessage(kStatusMessages[status], 0);
    return;
  }
  if (status == 0) {
    // A refusal here leaves before anything is added or redrawn.
    if (!Picture::AskForFieldMap()) return;
    const auto& s = State();
    const auto& view = Global::ViewState();
    float fieldX = 0, fieldY = 0;
    Picture::FitIntoField(s.sizeWidth, s.sizeHeight, view.FieldWidth, view.FieldHeight, fieldX, fieldY);
    const bool is16 = Picture::Is16Bit(s.currentKind);
    // The image is placed at the chart's current centre with the fitted size. Only a 16-bit
    // picture passes its source path along; other kinds pass an empty one.
    Backimages::AddBackImage(Picture::LastImageOpen().title, Param::Txt(Param::Image_path), is16 ? s.picPath : QString(),
                             view.CentreRA, view.CentreDec, fieldX, fieldY, 0, 1);
    Global::InvalidateChart();
  }
  activateWindow();
}

void fmPicture::cmdUpdateImageBackClick() {
  const int16_t index = Picture::LastImageOpen().entryIndex;
  // A negative index means the open picture belongs to no background entry, so there is nothing to
  // replace.
  if (index < 0) return;
  Backimages::ReplaceBackImageFile(index, Param::Txt(Param::Image_path));
  if (fmBackImages::IsLoaded() && fmBackImages::Instance().isVisible()) fmBackImages::Instance().lstImagesClick();
  Global::InvalidateChart();
}

// The current position counts from 1 and does not wrap: with three entries, next does nothing at 3
// and previous nothing at 1. An empty list returns before any entry is read.
void fmPicture::cmdPictureNextClick(int direction) {
  auto& list = UserImages::UserImageList();
  const int count = static_cast<int>(list.entries.size());
  int index = list.current;
  if (direction > 0) {
    if (index >= count) return;
    ++index;
  } else {
    if (index < 2) return;
    --index;
  }
  list.current = static_cast<int16_t>(index);
  // A copy, so the strings handed to OpenImage stay valid even if the list changes meanwhile.
  const UserImages::UserImageEntry entry = list.entries[static_cast<size_t>(index - 1)];
  const QString description =
      !entry.descriptionPath.isEmpty() && QFile::exists(entry.descriptionPath) ? entry.descriptionPath : QString();
  Picture::OpenImage(entry.kind, entry.imagePath, entry.objectName, 0, -1, -1, description);
}

void fmPicture::cmdPictureInfoClick() {
  // Created at the first click with this window as parent, then kept and refilled at each click.
  // Filling has to come first because exec returns only when the dialog is closed.
  if (!iminfo_) iminfo_ = new fmIminfo(this);
  iminfo_->Fill(Picture::PictureBuffer());
  if (infoModal_) {
    iminfo_->exec();
  } else {
    iminfo_->show();
  }
}

// Null until cmdPictureInfoClick has run once.
fmIminfo* fmPicture::Information() const { return iminfo_; }
void fmPicture::SetInformationModal(bool modal) { infoModal_ = modal; }
