// Shared start of the image tests: default settings, a fresh program folder
// (the temporary display files and the background list live there), recorded
// message boxes and a picture window host that answers the file dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "images/Picture.h"
#include "images/fmPicture.h"
#include "settings/BackImageList.h"
#include "settings/CommonDialogs.h"
#include "settings/SettingTables.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "support/pic_encoders.h"
#include "testsupport/AwkwardFolders.h"
#include "testsupport/PictureStandIn.h"

namespace imagestest {

class RecordingSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    boxes.push_back(box);
    return answer;
  }
  std::vector<System::MessageBox> boxes;
  System::Answer answer = System::Answer::Ok;
};

// A gradient image of w x h: value x + 100 y (distinct per pixel while w < 100).
inline std::vector<int16_t> Gradient(int w, int h) {
  std::vector<int16_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = static_cast<int16_t>(x + 100 * y);
  }
  return pixels;
}

inline void WriteBytes(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Answers the file dialogs in order: the file (empty = cancelled) and the
// filter index left (0 keeps the one given); records each request.
class AnsweringChooser : public CommonDialogs::FileChooser {
 public:
  QString Choose(const CommonDialogs::FileRequest& request) override {
    requests.push_back(request);
    if (answers.empty()) return QString();
    const auto [file, filter] = answers.front();
    answers.pop_front();
    if (filter > 0) request.filterIndex = filter;
    return file;
  }
  std::deque<std::pair<QString, int>> answers;
  std::vector<CommonDialogs::FileRequest> requests;
};

class ImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder = dir_.path();
    Param::SettingEnvironment env;
    env.localDate = QDate(2005, 1, 31);
    env.localTime = QTime(21, 0, 0);
    env.programData = "/nonexistent/kivra/data";
    env.writableData = std::filesystem::path(folder.toStdString());
    env.screenWidthTwips = 1024 * 15;
    env.screenHeightTwips = 768 * 15;
    Param::InitSettingTables(env);
    Param::ApplyDefaults();
    Backimages::SetProgramFolder(env.writableData);
    Backimages::BackImageList() = {};
    previousSink_ = System::SetMessageSink(&sink);
    auto& s = Picture::State();
    s = {};
    s.maxWidth = 0.75f * 1024 * 15;
    s.maxHeight = 0.7f * 768 * 15;
    Picture::PictureBuffer() = {};
    Picture::AtlasBuffer() = {};
    Picture::LastImageOpen() = {};
    Picture::ImageBackgroundStatus() = 0;
    host_.emplace();
    previousChooser_ = CommonDialogs::SetFileChooser(&chooser_);
    if (fmPicture::IsLoaded()) delete &fmPicture::Instance();  // a fresh window for every test
  }
  void TearDown() override {
    if (fmPicture::IsLoaded()) delete &fmPicture::Instance();
    System::SetMessageSink(previousSink_);
    CommonDialogs::SetFileChooser(previousChooser_);
    Backimages::SetProgramFolder({});
    host_.reset();
  }

  QString Path(const QString& name) const { return folder + QLatin1Char('/') + name; }
  // A PIC file of kind 0 with the gradient of w x h and the thresholds.
  QString WritePic(const QString& name, int16_t w, int16_t h, int16_t high = 3000, int16_t low = 0) {
    const QString path = Path(name);
    WriteBytes(path, tavlotest::EncodePic(w, h, high, low, Gradient(w, h)));
    return path;
  }
  std::vector<int> Numbers() const {
    std::vector<int> n;
    for (const auto& b : sink.boxes) {
      for (int id : {93, 94, 95, 96, 97, 98, 99, 100, 101, 112, 223, 302, 5062, 5063, 5064, 5079, 5080, 5204,
                     5205, 5718, 5719, 5951, 5920, 6014, 6016, 6013}) {
        if (b.text.startsWith(Messages::Text(id))) {
          n.push_back(id);
          break;
        }
      }
    }
    return n;
  }

  RecordingSink sink;
  QString folder;
  // The windows above the picture window, fresh for every test.
  std::optional<testsupport::PictureStandIn> host_;

 private:
  AnsweringChooser chooser_;
  CommonDialogs::FileChooser* previousChooser_ = nullptr;

 protected:
  // What the file dialog answers, and what it was asked.
  std::deque<std::pair<QString, int>>& answers = chooser_.answers;
  std::vector<CommonDialogs::FileRequest>& requests = chooser_.requests;

 private:
  // Some tests put a path of this folder into a record's 128-byte field, as
  // the program's older callers do.
  QTemporaryDir dir_{testsupport::ShortTemporaryTemplate()};
  System::MessageSink* previousSink_ = nullptr;
};

}  // namespace imagestest
