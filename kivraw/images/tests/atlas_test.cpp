// The atlas images: hour folders, series, information texts, the window.
#include <cmath>
#include <QCheckBox>
#include <QDir>
#include <QTest>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QPushButton>
#include <QSlider>

#include "ImagesTestSupport.h"
#include "catalog_writers.h"
#include "chart/ChartCompute.h"
#include "chart/ChartTables.h"
#include "images/TavloPicture.h"
#include "images/fmBrowseTavlo.h"
#include "images/fmIminfo.h"
#include "objectinfo/FindSearch.h"
#include "state.h"
#include "testsupport/TavloPictureStandIn.h"
#include "chart/ChartTables.h"
#include "images/fmTavlopicture.h"
#include "images/UpDown.h"
#include "objectinfo/AtlasImage.h"
#include "objectinfo/InfoText.h"
#include "settings/ToolWindows.h"
#include "mainwindow/Help.h"

namespace {

using TavloPicture::AtlasInfo;

// Gives every atlas test a fresh Tavlo root inside the temporary program folder, with PIC as the
// image format, an empty series, an empty request and no atlas window. A test writes images and
// texts into hour folders, fills the shared request, then calls the TavloPicture steps itself or
// opens the image in one go. Results are read back from State(), from the request's imagePath,
// from the window and from the message boxes in `sink`. All of that is global state, so it has to
// be reset around each test.
class AtlasTest : public imagestest::ImagesTest {
 protected:
  // The base goes first because it creates `folder` and puts the settings back to their defaults,
  // which would undo the two settings made here. SetAtlasImageFormat reads Tavlo_format, so it has
  // to follow the assignment; the assignment alone leaves the kind and extension in State() as
  // they were.
  void SetUp() override {
    ImagesTest::SetUp();
    root = Path(QStringLiteral("Tavlo"));
    QDir().mkpath(root);
    Param::Txt(Param::Tavlo_images_path) = root;
    Param::Int(Param::Tavlo_format) = 1;
    TavloPicture::SetAtlasImageFormat();
    TavloPicture::State().series.clear();
    atlasFiles_.emplace();
    TavloPicture::RegisterAtlasWindow();
    Info::AtlasImageRequest() = {};
    TavloPicture::UnloadWindow();
  }
  void TearDown() override {
    TavloPicture::UnloadWindow();
    atlasFiles_.reset();
    ImagesTest::TearDown();
  }
  // A small PIC image in the hour folder `hour` (a folder name such as "05H").
  QString AddImage(const QString& hour, const QString& file, int16_t w = 40, int16_t h = 30) {
    // WriteBytes creates the file but no folder, so the hour folder has to exist first. WritePic
    // takes a name relative to the program folder, which is why the next line starts from "Tavlo/"
    // and not from `root`.
    QDir().mkpath(root + QLatin1Char('/') + hour);
    return WritePic(QStringLiteral("Tavlo/") + hour + QLatin1Char('/') + file, w, h);
  }
  // Writes the bytes unchanged, so the caller supplies the line ends. The hour folder must already
  // exist, which in practice means calling AddImage for the same hour first. A failed ASSERT marks
  // the test as failed but leaves only this helper; the test itself goes on.
  void AddText(const QString& hour, const QString& file, const QByteArray& text) {
    QFile f(root + QLatin1Char('/') + hour + QLatin1Char('/') + file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // Sets the name without its extension, the object and the hour, but leaves imagePath alone: a
  // path from an earlier locate stays there until the next one replaces it. The open calls take no
  // hour argument, so for them the hour has to be given here.
  void Request(const QString& image, int16_t hour, const QString& object = QStringLiteral("M 31")) {
    Info::AtlasImageRequest().imageName = image;
    Info::AtlasImageRequest().objectName = object;
    Info::AtlasImageRequest().raHour = hour;
  }
  // Compares only the start of each box, so a message with a path or other detail after its fixed
  // text still counts. Boxes pile up during a test; clear sink.boxes before checking that a later
  // step gives a message of its own. The id needs a non-empty text, since every string starts with
  // an empty one.
  bool Shown(int id) const {
    for (const auto& b : sink.boxes)
      if (b.text.startsWith(Messages::Text(id))) return true;
    return false;
  }
  // The names in series order, so comparing the list also checks which image comes first.
  QStringList SeriesNames() const {
    QStringList names;
    for (const auto& e : TavloPicture::State().series) names << e.fileName;
    return names;
  }
  // The atlas root without a trailing slash; whoever builds a path from it adds the separator.
  QString root;
  // The atlas file queries, the program's own unless a test sets one.
  std::optional<testsupport::TavloPictureStandIn> atlasFiles_;
};

// The order is the hour itself, the one after, the one before, counted modulo 24. Hour 23 gives
// 23, 0, 22 and hour 0 gives 0, 1, 23. The order matters because the first folder that holds the
// image wins.
TEST(AtlasHours, CandidatesWrapAroundTheDay) {
  const struct {
    int hour;
    std::vector<int> expected;
  } cases[] = {{23, {23, 0, 22}}, {0, {0, 1, 23}}, {5, {5, 6, 4}}};
  for (const auto& c : cases) EXPECT_EQ(TavloPicture::CandidateHours(c.hour), c.expected) << c.hour;
}

// BOTH lies in 05H and 06H and is taken from whichever hour was asked for. LATE, asked for at 5,
// is found in the second candidate 06H; WRAP at 23 in 00H; BACK at 23 only in the third candidate,
// 22H. NONE is in no folder: the call still succeeds and leaves the path in the requested hour,
// 07H, although that folder does not exist. No archive file is written here, so the archive path
// is formed from the folder's name alone.
TEST_F(AtlasTest, LocateTakesTheFirstCandidateHoldingTheImage) {
  AddImage("05H", "BOTH.PIC");
  AddImage("06H", "BOTH.PIC");
  AddImage("06H", "LATE.PIC");
  AddImage("00H", "WRAP.PIC");
  AddImage("22H", "BACK.PIC");
  const struct {
    const char* image;
    int16_t hour;
    const char* folder;   // where the image is taken from
    const char* archive;  // the archive of that folder
  } cases[] = {
      {"BOTH", 5, "05H", "05H/05H.IDX"}, {"BOTH", 6, "06H", "06H/06H.IDX"}, {"LATE", 5, "06H", "06H/06H.IDX"},
      {"WRAP", 23, "00H", "00H/00H.IDX"}, {"BACK", 23, "22H", "22H/22H.IDX"}, {"NONE", 7, "07H", "07H/07H.IDX"},
  };
  for (const auto& c : cases) {
    Request(QLatin1String(c.image), c.hour);
    ASSERT_TRUE(TavloPicture::LocateAtlasImage(c.hour)) << c.image;
    const QString folder = root + QLatin1Char('/') + QLatin1String(c.folder) + QLatin1Char('/');
    EXPECT_EQ(TavloPicture::State().imageFolder, folder) << c.image;
    EXPECT_EQ(Info::AtlasImageRequest().imagePath, folder + QLatin1String(c.image) + ".PIC") << c.image;
    EXPECT_EQ(TavloPicture::State().archivePath, root + QLatin1Char('/') + QLatin1String(c.archive)) << c.image;
  }
  EXPECT_TRUE(sink.boxes.empty());
}

// Folder, images and archive are in lower case on disc while the request is in upper case. Paths
// keep the spelling found on disc, so they can be opened on a file system that tells case apart;
// the names in the series are given in upper case.
TEST_F(AtlasTest, NamesAreFoundWithoutRegardToCase) {
  const QString image = AddImage("05h", "m31_1.pic");
  AddImage("05h", "m31_2.pic");
  // Opening for writing creates an empty archive, and the temporary QFile closes it at the end of
  // the statement. The file gives the lookup a lower-case name to find, which the archivePath
  // check below relies on.
  QFile(root + "/05h/05h.idx").open(QIODevice::WriteOnly);
  Request("M31_1", 5);
  ASSERT_TRUE(TavloPicture::LocateAtlasImage(5));
  EXPECT_EQ(Info::AtlasImageRequest().imagePath, image);
  EXPECT_EQ(TavloPicture::State().archivePath, root + "/05h/05h.idx");
  ASSERT_TRUE(TavloPicture::ListAtlasImages());
  EXPECT_EQ(SeriesNames(), QStringList({"M31_1.PIC", "M31_2.PIC"}));
  EXPECT_EQ(TavloPicture::State().series[1].fullPath, root + "/05h/m31_2.pic");
}

// Separates two kinds of failure: an unreadable root ends the search with a message and false,
// while a failed query for one hour folder lets the search go on without a word.
TEST_F(AtlasTest, RootFailuresAndCandidateFailures) {
  AddImage("05H", "X.PIC");
  AddImage("06H", "X.PIC");
  // A root that cannot be read: message 158, the path in the requested hour.
  atlasFiles_->rootReadable = [](const QString&) { return false; };
  Request("X", 5);
  EXPECT_FALSE(TavloPicture::LocateAtlasImage(5));
  EXPECT_TRUE(Shown(158));
  EXPECT_EQ(Info::AtlasImageRequest().imagePath, root + "/05H/X.PIC");
  // A failed query of one candidate only skips it.
  sink.boxes.clear();
  // An empty function hands the root check back to the program's own query, so that only the
  // candidate query below is replaced.
  atlasFiles_->rootReadable = nullptr;
  // nullopt stands for a query that failed. Every path outside 05H goes to the real lookup, so X
  // is skipped in 05H, where it does exist, and taken from 06H.
  atlasFiles_->find = [](const QString& p) -> std::optional<QString> {
    if (p.contains("05H")) return std::nullopt;
    return TavloPicture::FindIgnoringCase(p);
  };
  EXPECT_TRUE(TavloPicture::LocateAtlasImage(5));
  EXPECT_EQ(Info::AtlasImageRequest().imagePath, root + "/06H/X.PIC");
  EXPECT_TRUE(sink.boxes.empty());
}

// SetUp has made the root, so it can be read but holds nothing. That has to be told as a missing
// image (58) and not as an unreadable root (158), and no window may be left behind.
TEST_F(AtlasTest, ReadableRootWithoutHourFoldersGivesMissingImage) {
  Request("M31", 3);
  TavloPicture::OpenAtlasImage();
  EXPECT_TRUE(Shown(58));
  EXPECT_FALSE(Shown(158));
  EXPECT_FALSE(fmTavlopicture::IsLoaded());
}

// The requested image leads and the rest of its series follows, without naming it twice. The
// series name ends at the first underscore: A_B_1 belongs to A and brings A_1 and A_2 with it. Y_2
// stays alone beside Y_3 because there is no Y_1, and PLAIN, having no underscore, stays alone
// beside PLAIN_1. Files of earlier cases remain in 04H, so each new case needs a series name of
// its own.
TEST_F(AtlasTest, SeriesStartsWithTheRequestedImage) {
  const struct {
    std::vector<const char*> files;
    const char* image;
    QStringList expected;
  } cases[] = {
      {{"X_1.PIC", "X_2.PIC", "X_3.PIC"}, "X_2", {"X_2.PIC", "X_1.PIC", "X_3.PIC"}},
      {{"Y_2.PIC", "Y_3.PIC"}, "Y_2", {"Y_2.PIC"}},
      {{"A_1.PIC", "A_2.PIC", "A_B_1.PIC"}, "A_B_1", {"A_B_1.PIC", "A_1.PIC", "A_2.PIC"}},
      {{"PLAIN.PIC", "PLAIN_1.PIC"}, "PLAIN", {"PLAIN.PIC"}},
  };
  for (const auto& c : cases) {
    for (const char* f : c.files) AddImage("04H", QLatin1String(f), 8, 8);
    Request(QLatin1String(c.image), 4);
    ASSERT_TRUE(TavloPicture::LocateAtlasImage(4));
    ASSERT_TRUE(TavloPicture::ListAtlasImages());
    EXPECT_EQ(SeriesNames(), c.expected) << c.image;
    // seriesIndex counts from 1, whereas the series vector itself is indexed from 0.
    EXPECT_EQ(TavloPicture::State().seriesIndex, 1);
  }
}

// The limit is 20 images to a series. With S_1 to S_21 on disc the whole request is refused; the
// series is not cut down to its first twenty.
TEST_F(AtlasTest, TwentyFirstImageGivesMessage59AndShowsNothing) {
  for (int n = 1; n <= 21; ++n) AddImage("02H", QStringLiteral("S_%1.PIC").arg(n), 8, 8);
  Request("S_1", 2);
  Info::OpenRequestedAtlasImage();
  EXPECT_TRUE(Shown(59));
  // IsLoaded has to be asked first, since Instance() creates the window when there is none. A
  // window that is loaded but hidden is accepted here.
  EXPECT_FALSE(fmTavlopicture::IsLoaded() && fmTavlopicture::Instance().isVisible());
  // Twenty images are a full series.
  QFile::remove(root + "/02H/S_21.PIC");
  sink.boxes.clear();
  ASSERT_TRUE(TavloPicture::LocateAtlasImage(2));
  ASSERT_TRUE(TavloPicture::ListAtlasImages());
  EXPECT_EQ(TavloPicture::State().series.size(), 20u);
}

// A line starting with { opens the description, # a hot spot, and @ ends the reading; any other
// line, even an empty one, is joined to the item before it with CR LF. So "#1 2 3 4 L" followed by
// an empty line gives the label "L" plus CR LF. A # line closes a description that has no } yet. A
// faulty hot spot line ends the reading with `complete` false and keeps what came before: after
// "#5 6 7 8" the spot B is no longer read. A space after y2 is enough for a valid, empty label.
TEST(AtlasInfoText, LinesAreClassifiedByTheirFirstCharacter) {
  const QString crlf = QStringLiteral("\r\n");
  const struct {
    const char* name;
    QStringList lines;
    QString description;
    std::vector<QString> labels;
    bool complete;
  } cases[] = {
      {"one-line description", {"{Andromeda galaxy}"}, "Andromeda galaxy", {}, true},
      {"four lines", {"{a", "b", "c", "d}"}, "a" + crlf + "b" + crlf + "c" + crlf + "d", {}, true},
      {"empty line in description", {"{a", "", "b}"}, "a" + crlf + crlf + "b", {}, true},
      {"empty line after hot spot", {"#1 2 3 4 L", ""}, "", {"L" + crlf}, true},
      {"# inside description", {"{a", "#1 2 3 4 L", "more"}, "a", {"L" + crlf + "more"}, true},
      {"lines after @ ignored", {"#1 2 3 4 L", "@", "x", "y"}, "", {"L"}, true},
      {"second { replaces", {"{first}", "{second}"}, "second", {}, true},
      {"empty label", {"#1 2 3 4 "}, "", {""}, true},
      {"label with spaces", {"#1 2 3 4 NGC 224 core"}, "", {"NGC 224 core"}, true},
      {"ends after y2", {"{d}", "#1 2 3 4 A", "#5 6 7 8", "#9 9 9 9 B"}, "d", {"A"}, false},
      {"not a number", {"#1 x 3 4 A"}, "", {}, false},
  };
  for (const auto& c : cases) {
    const AtlasInfo info = TavloPicture::ParseAtlasInfo(c.lines, 15, 15);
    EXPECT_EQ(info.description, c.description) << c.name;
    EXPECT_EQ(info.complete, c.complete) << c.name;
    // The sizes must agree before the labels are compared, or the loop would index past the end of
    // hotSpots.
    ASSERT_EQ(info.hotSpots.size(), c.labels.size()) << c.name;
    for (size_t i = 0; i < c.labels.size(); ++i) EXPECT_EQ(info.hotSpots[i].label, c.labels[i]) << c.name;
  }
}

// The comma has to work beside the point whatever the user's locale is, hence the German default
// during the parse. The two factors are twips per pixel across and down, and they differ so that a
// mix-up shows: 1.5 x 15 = 22.5, 2.5 x 12 = 30, 10 x 15 = 150 and 20 x 12 = 240.
TEST(AtlasInfoText, CoordinatesAcceptPointOrCommaAndScaleToTwips) {
  QLocale::setDefault(QLocale(QLocale::German));
  const AtlasInfo info = TavloPicture::ParseAtlasInfo({"#1.5 2,5 10 20 L"}, 15, 12);
  // Put back before the first ASSERT, which could otherwise leave the test early with the German
  // locale still set for the tests after it.
  QLocale::setDefault(QLocale::c());
  ASSERT_EQ(info.hotSpots.size(), 1u);
  const auto& s = info.hotSpots[0];
  EXPECT_FLOAT_EQ(s.x1, 22.5f);
  EXPECT_FLOAT_EQ(s.y1, 30.0f);
  EXPECT_FLOAT_EQ(s.x2, 150.0f);
  EXPECT_FLOAT_EQ(s.y2, 240.0f);
}

// Kind 1 is PIC and kind 2 is GIF. A PIC image counts as negative only when low is above high, so
// equal thresholds (50, 50) keep the normal colour. For a GIF the thresholds have no say: 100 and
// 0 still give yellow.
TEST(AtlasHotSpots, ColourFollowsKindPaletteAndNegative) {
  const struct {
    int16_t kind, palette, low, high;
    QColor expected;
  } cases[] = {
      {1, 1, 0, 100, QColor(255, 255, 0)},   {1, 1, 100, 0, QColor(0, 0, 128)},
      {1, 2, 0, 100, QColor(0, 255, 0)},     {1, 2, 100, 0, QColor(255, 255, 102)},
      {1, 3, 0, 100, QColor(255, 255, 255)}, {1, 3, 100, 0, QColor(0, 0, 0)},
      {1, 1, 50, 50, QColor(255, 255, 0)},   {2, 1, 100, 0, QColor(255, 255, 0)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fmTavlopicture::HotSpotColor(c.kind, c.palette, c.low, c.high), c.expected)
        << c.kind << " " << c.palette << " " << c.low << " " << c.high;
}

// Goes the whole way from the request to the window: image, title, information text, hot spots and
// the steps through the series. In a picture 90 high, M 32 (rows 10 to 40 from the bottom) covers
// 50 to 80 from the top and M 110 (rows 30 to 80) covers 10 to 60. Hence (45, 55) lies in both,
// (70, 20) only in M 110, and (110, 5) in neither, which gives the description.
TEST_F(AtlasTest, ImageIsShownWithItsTextAndHotSpots) {
  AddImage("00H", "M31_1.PIC", 120, 90);
  AddImage("00H", "M31_2.PIC", 60, 40);
  AddText("00H", "M31_1.INF", "{The Andromeda galaxy}\r\n#10 10 50 40 M 32\r\n#40 30 90 80 M 110\r\n");
  // The first line ends in a space, which makes a valid hot spot with an empty label; the second
  // breaks off at "x". Both are checked once Next has opened this image.
  AddText("00H", "M31_2.INF", "#1 2 3 4 \r\n#5 x\r\n");
  Request("M31_1", 0, "M 31");
  Info::OpenRequestedAtlasImage();
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  fmTavlopicture& w = fmTavlopicture::Instance();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), Messages::Text(104) + " - M 31 [M31_1.PIC]");
  EXPECT_EQ(TavloPicture::State().info.description, "The Andromeda galaxy");
  ASSERT_EQ(TavloPicture::State().info.hotSpots.size(), 2u);
  EXPECT_EQ(w.PictureSize(), QSize(120, 90));
  EXPECT_EQ(Picture::AtlasBuffer().width, 120);
  EXPECT_TRUE(Picture::PictureBuffer().pixels.empty());  // the picture window's image is untouched
  // Rows from the bottom: pixel row 20 lies 70 rows from the top of 90.
  EXPECT_EQ(w.TextAt(QPoint(30, 70)), "M 32");
  EXPECT_EQ(w.TextAt(QPoint(45, 55)), "M 32");  // in both: the first in the text
  EXPECT_EQ(w.TextAt(QPoint(70, 20)), "M 110");
  EXPECT_EQ(w.TextAt(QPoint(110, 5)), "The Andromeda galaxy");
  // Saving an image creates no folder, so the folder is made first. KIVRA_BUILD_DIR has to be a
  // string literal, because it is joined to the path at compile time.
  QDir().mkpath(KIVRA_BUILD_DIR "/screenshots");
  EXPECT_TRUE(w.grab().toImage().save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/atlas_window.png")));

  auto* next = w.findChild<QPushButton*>("cmdPictureNext");
  auto* previous = w.findChild<QPushButton*>("cmdPicturePrevious");
  ASSERT_TRUE(next && previous);
  EXPECT_TRUE(next->isEnabled());
  EXPECT_FALSE(previous->isEnabled());
  // Next loads the second image together with its own text, so the title, the hot spots and the
  // messages all change. At the end of the series Next is disabled, as Previous was at its start.
  w.cmdPictureNextClick();
  EXPECT_EQ(w.windowTitle(), Messages::Text(104) + " - M 31 [M31_2.PIC]");
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(previous->isEnabled());
  // The faulty second line is dropped, the first hot spot kept (message 107).
  EXPECT_TRUE(Shown(107));
  ASSERT_EQ(TavloPicture::State().info.hotSpots.size(), 1u);
  EXPECT_EQ(w.TextAt(QPoint(1, 38)), QString());  // an empty label never pops up
  w.cmdPicturePreviousClick();
  EXPECT_EQ(TavloPicture::State().seriesIndex, 1);
  EXPECT_FALSE(previous->isEnabled());
}

// The corners are used as written and not sorted: x would have to be at least 40 and at most 10.
// The point (25, 25) is the middle of the square, so it would be hit if the corners were
// exchanged. There is no description to fall back on, so the text is empty.
TEST_F(AtlasTest, RectangleGivenBackwardsIsNeverHit) {
  AddImage("01H", "R.PIC", 50, 50);
  AddText("01H", "R.INF", "#40 40 10 10 back\r\n");
  Request("R", 1);
  Info::OpenRequestedAtlasImage();
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  EXPECT_EQ(fmTavlopicture::Instance().TextAt(QPoint(25, 25)), QString());
}

// SetUp chose PIC, so the format is switched and applied again before anything is located. Unlike
// the PIC tests, which place an .INF file beside the image, a GIF looks for its text in the hour
// folder's archive.
TEST_F(AtlasTest, GifImagesTakeTheirTextFromTheArchiveAndUnloadAtFormatChange) {
  Param::Int(Param::Tavlo_format) = 0;
  TavloPicture::SetAtlasImageFormat();
  EXPECT_EQ(TavloPicture::State().imageExtension, ".GIF");
  QDir().mkpath(root + "/03H");
  QImage gif(64, 48, QImage::Format_RGB32);
  gif.fill(Qt::darkGray);
  // Qt reads GIF but its standard plugins do not write it, so PNG data under the .GIF name is the
  // usual outcome here. The image then has to be recognised by its content and not by its
  // extension.
  ASSERT_TRUE(gif.save(root + "/03H/G.GIF", "GIF") || gif.save(root + "/03H/G.GIF", "PNG"));
  Request("G", 3);
  Info::OpenRequestedAtlasImage();
  // No archive in 03H: message 225, the image shown without text.
  EXPECT_TRUE(Shown(225));
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  EXPECT_EQ(fmTavlopicture::Instance().PictureSize(), QSize(64, 48));
  EXPECT_EQ(TavloPicture::State().imageWidth, 64);
  QDir().mkpath(KIVRA_BUILD_DIR "/screenshots");
  EXPECT_TRUE(fmTavlopicture::Instance().grab().toImage().save(
      QStringLiteral(KIVRA_BUILD_DIR "/screenshots/atlas_window_gif.png")));
  EXPECT_TRUE(Global::IsToolWindowLoaded(Global::ToolWindow::TavloPicture));
  // Unloading has to delete the window at once and also take it off the list of loaded tool
  // windows; the two checks below look at both.
  TavloPicture::UnloadWindow();
  EXPECT_FALSE(fmTavlopicture::IsLoaded());
  EXPECT_FALSE(Global::IsToolWindowLoaded(Global::ToolWindow::TavloPicture));
}

}  // namespace

namespace {

// Adds a small atlas catalogue on disc to the atlas fixture, so that the browser window has
// designations to list. The browser fills the shared request, and the image is then opened by the
// same path the other atlas tests use.
class BrowseTest : public AtlasTest {
 protected:
  // The base resets the settings, so the catalogue folder is set after it, and the catalogue file
  // must exist before the chart computation reads it. The messages are cleared last because some
  // tests count the boxes, and anything the computation reported would be counted too. A browser
  // left from before is deleted so that the next one is filled from this catalogue.
  void SetUp() override {
    AtlasTest::SetUp();
    catalogues = Path(QStringLiteral("catalogues"));
    QDir().mkpath(catalogues);
    ASSERT_TRUE(writers::WriteAtlas((catalogues + "/helvo.tavlo").toStdString(), writers::FixtureAtlasObjects()));
    helvo::ChartState().catalogFolder = catalogues.toStdString();
    Param::Txt(Param::Catalog_path) = catalogues + QLatin1Char('/');
    // The library takes its catalogue folder from a chart computation.
    Global::ComputeChartObjects();
    sink.boxes.clear();
    if (fmBrowseTavlo::IsLoaded()) delete &fmBrowseTavlo::Instance();
  }
  // The browser goes first, while the catalogue folder and the settings it was filled from are
  // still in place.
  void TearDown() override {
    if (fmBrowseTavlo::IsLoaded()) delete &fmBrowseTavlo::Instance();
    AtlasTest::TearDown();
  }
  // Goes through Instance(), so the first call in a test also creates and fills the browser. The
  // result is null when no child has both this type and this name.
  template <typename T>
  T* Get(const char* name) {
    return fmBrowseTavlo::Instance().findChild<T*>(QLatin1String(name));
  }
  // Picks a catalogue by its exact text, as a user's click would: changing the current item makes
  // the window refill its list. A name that is missing or listed twice fails, but the ASSERT
  // leaves only this helper.
  void Choose(const QString& catalogue) {
    auto* names = Get<QListWidget>("lstTavloName");
    const auto found = names->findItems(catalogue, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << catalogue.toStdString();
    names->setCurrentItem(found.front());
  }
  // Kept in list order, so that an index into the result is also a row of the list.
  QStringList Designations() {
    QStringList all;
    auto* list = Get<QListWidget>("lstTavlopredef");
    for (int i = 0; i < list->count(); ++i) all << list->item(i)->text();
    return all;
  }
  QString catalogues;
};

// Fixes the number of catalogues and both ends of the list: 51 entries, rows 0 to 50. Adding a
// catalogue means changing these numbers. Abell is browsed through the list, so the number box is
// empty and disabled from the start.
TEST_F(BrowseTest, OpeningShowsAbellWithItsFirstDesignation) {
  fmBrowseTavlo& w = fmBrowseTavlo::Instance();
  auto* names = Get<QListWidget>("lstTavloName");
  ASSERT_EQ(names->count(), 51);
  EXPECT_EQ(names->item(0)->text(), "Abell");
  EXPECT_EQ(names->item(50)->text(), "Vorontsov-Velyaminov");
  EXPECT_EQ(names->currentRow(), 0);
  auto* list = Get<QListWidget>("lstTavlopredef");
  EXPECT_GT(list->count(), 0);
  EXPECT_EQ(list->currentRow(), 0);
  auto* number = Get<QLineEdit>("txtTavloNumber");
  EXPECT_TRUE(number->text().isEmpty());
  EXPECT_FALSE(number->isEnabled());
  EXPECT_EQ(w.windowTitle(), Messages::Text(5045));
  w.show();
  QDir().mkpath(KIVRA_BUILD_DIR "/screenshots");
  EXPECT_TRUE(w.grab().toImage().save(QStringLiteral(KIVRA_BUILD_DIR "/screenshots/atlas_browser.png")));
}

// For NGC the list is filled only from a typed prefix, so it stays disabled while the box is empty
// or nothing matches. Image then tells the two cases apart: 89 for an empty box, 90 for a number
// that begins no designation.
TEST_F(BrowseTest, NgcIsBrowsedThroughTheNumberBox) {
  Choose(Find::kAtlasNgc);
  auto* list = Get<QListWidget>("lstTavlopredef");
  auto* number = Get<QLineEdit>("txtTavloNumber");
  EXPECT_FALSE(list->isEnabled());
  EXPECT_TRUE(number->isEnabled());
  // setText emits textChanged but not textEdited, so the filling of the list has to hang on the
  // former for this step to work.
  number->setText("22");
  const QStringList listed = Designations();
  ASSERT_FALSE(listed.isEmpty());
  for (const QString& d : listed) EXPECT_TRUE(d.startsWith("22")) << d.toStdString();
  EXPECT_TRUE(list->isEnabled());
  // A prefix that begins nothing: the list is empty and disabled, Image gives 90.
  number->setText("99999");
  EXPECT_TRUE(Designations().isEmpty());
  EXPECT_FALSE(list->isEnabled());
  fmBrowseTavlo::Instance().cmdDisplayTavloatlasImageClick();
  EXPECT_TRUE(Shown(90));
  sink.boxes.clear();
  number->setText("");
  fmBrowseTavlo::Instance().cmdDisplayTavloatlasImageClick();
  EXPECT_TRUE(Shown(89));
  // Another catalogue empties the number box.
  number->setText("22");
  Choose("Messier");
  EXPECT_TRUE(number->text().isEmpty());
  EXPECT_FALSE(number->isEnabled());
  EXPECT_TRUE(list->isEnabled());
}

TEST_F(BrowseTest, ImageOfAMessierObjectIsOpenedFromItsHourFolder) {
  // The hour of the object comes from the catalogue, so the image is put into all 24 folders, 00H
  // to 23H, and is found whatever that hour is.
  for (int h = 0; h < 24; ++h) AddImage(QStringLiteral("%1H").arg(h, 2, 10, QLatin1Char('0')), "A031.PIC", 20, 20);
  Choose("Messier");
  auto* list = Get<QListWidget>("lstTavlopredef");
  const QStringList listed = Designations();
  // The pattern accepts "M31", "M 31" and "31". When nothing matches indexOf gives -1, which the
  // ASSERT catches before the row is used; its failure text lists what the browser showed.
  const int row = listed.indexOf(QRegularExpression("^M? ?31$"));
  ASSERT_GE(row, 0) << listed.join(',').toStdString();
  list->setCurrentRow(row);
  fmBrowseTavlo::Instance().cmdDisplayTavloatlasImageClick();
  // No information text beside the image: 106, the image shown without it.
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(Shown(106));
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  EXPECT_TRUE(fmTavlopicture::Instance().isVisible());
  // The file is named after the Messier number, A031, while the object is named by its NGC number,
  // N224, and the window title shows both.
  EXPECT_EQ(Info::AtlasImageRequest().imageName, "A031");
  EXPECT_EQ(Info::AtlasImageRequest().objectName, "N224");
  EXPECT_EQ(fmTavlopicture::Instance().windowTitle(), Messages::Text(104) + " - N224 [A031.PIC]");
}

TEST_F(BrowseTest, MissingImageAndMissingDesignation) {
  Choose("Messier");
  fmBrowseTavlo::Instance().cmdDisplayTavloatlasImageClick();  // the first designation, no image on disc
  EXPECT_TRUE(Shown(58));
  sink.boxes.clear();
  // Row -1 leaves the list filled but nothing chosen, which gives 91; it is a different case from
  // the image missing on disc (58) above.
  Get<QListWidget>("lstTavlopredef")->setCurrentRow(-1);
  fmBrowseTavlo::Instance().cmdDisplayTavloatlasImageClick();
  EXPECT_TRUE(Shown(91));
}

}  // namespace

namespace {

// Only 0 selects GIF. Any other value, including -1 and 7, which are no valid choices, falls back
// to PIC, so a damaged setting still gives a usable format.
TEST_F(AtlasTest, FormatSettingChoosesTheImageKind) {
  const struct {
    int value;
    int16_t kind;
    const char* extension;
  } cases[] = {{1, 1, ".PIC"}, {0, 2, ".GIF"}, {-1, 1, ".PIC"}, {7, 1, ".PIC"}};
  for (const auto& c : cases) {
    Param::Int(Param::Tavlo_format) = c.value;
    Picture::SetAtlasImageFormat();  // the start-up step reaches the atlas module
    EXPECT_EQ(TavloPicture::State().imageKind, c.kind) << c.value;
    EXPECT_EQ(TavloPicture::State().imageExtension, c.extension) << c.value;
  }
}

TEST_F(AtlasTest, HotSpotsBoxHidesTheRectanglesButClicksStillFindThem) {
  AddImage("09H", "H.PIC", 60, 60);
  AddText("09H", "H.INF", "{field}\r\n#10 10 30 30 spot\r\n");
  Request("H", 9);
  TavloPicture::OpenAtlasImage();
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  fmTavlopicture& w = fmTavlopicture::Instance();
  auto* area = w.findChild<QWidget*>("picTavloimage");
  auto* box = w.findChild<QCheckBox*>("chkTavloHotSpots");
  ASSERT_TRUE(area && box);
  EXPECT_TRUE(box->isChecked());
  // Rectangle edge at pixel column 10, row 60 - 30 = 30 from the top.
  const auto edge = [&] { return area->grab().toImage().pixelColor(10, 40); };
  // The rectangle covers columns 10 to 30 and rows 30 to 50 from the top, so (10, 40) is the
  // middle of its left edge. Yellow is the colour for a PIC image in palette 1 with thresholds 0
  // and 3000, which is not a negative.
  EXPECT_EQ(edge(), QColor(255, 255, 0));
  // A click goes through the box's own signal, so it both stores the setting and repaints the
  // area. The rectangles are only hidden: the mouse presses below still find the label.
  box->click();
  EXPECT_EQ(Param::Int(Param::Tavlo_hot_spots_display), 0);
  EXPECT_NE(edge(), QColor(255, 255, 0));
  // A click holds the popup with the label while the button is down.
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(20, 40));
  EXPECT_TRUE(w.Popup()->isVisible());
  EXPECT_EQ(w.Popup()->text(), "spot");
  // A label is written in the user's "Image Target Text" colour (entry 18),
  // the description in "Image Information Text" (entry 17).
  const auto colourName = [](int entry) { return Tables::ToQColor(Tables::ChartColors()[entry]).name(); };
  EXPECT_TRUE(w.Popup()->styleSheet().contains(QStringLiteral("color: ") + colourName(18)));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(20, 40));
  EXPECT_FALSE(w.Popup()->isVisible());
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(50, 5));
  EXPECT_EQ(w.Popup()->text(), "field");
  EXPECT_TRUE(w.Popup()->styleSheet().contains(QStringLiteral("color: ") + colourName(17)));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(50, 5));
  // Other buttons do nothing.
  QTest::mousePress(area, Qt::RightButton, {}, QPoint(20, 40));
  EXPECT_FALSE(w.Popup()->isVisible());
  QTest::mouseRelease(area, Qt::RightButton, {}, QPoint(20, 40));
}

}  // namespace

namespace {

// The first row of a PIC file is the bottom row of the picture, so in a picture 30 high the row is
// 29 minus y. The point (5, 0) is row 29 and reads 5 + 2900 = 2905; (39, 27) is row 2 and reads
// 239. Column 40 lies just past the last one, 39, and all three labels go blank.
TEST_F(AtlasTest, ReadoutCountsRowsFromTheBottomForPicImages) {
  AddImage("10H", "P.PIC", 40, 30);  // value x + 100 y
  Request("P", 10);
  TavloPicture::OpenAtlasImage();
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  fmTavlopicture& w = fmTavlopicture::Instance();
  auto* x = w.findChild<QLabel*>("lblPicX");
  auto* y = w.findChild<QLabel*>("lblPicY");
  auto* value = w.findChild<QLabel*>("lblPicValue");
  const struct {
    QPoint at;
    const char *x, *y, *value;
  } cases[] = {{{0, 29}, "0", "0", "0"}, {{5, 0}, "5", "29", "2905"}, {{39, 27}, "39", "2", "239"}, {{40, 5}, "", "", ""}};
  for (const auto& c : cases) {
    w.ReadOut(c.at);
    EXPECT_EQ(x->text(), c.x) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(y->text(), c.y) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(value->text(), c.value) << c.at.x() << "," << c.at.y();
  }
}

// Takes one image through every display command. The thresholds 0 and 3000 are those AddImage
// writes into the file, and they are what Reset has to return to.
TEST_F(AtlasTest, DisplayCommandsRenderTheAtlasImage) {
  AddImage("11H", "D.PIC", 40, 30);
  Request("D", 11);
  TavloPicture::OpenAtlasImage();
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  fmTavlopicture& w = fmTavlopicture::Instance();
  auto* low = w.findChild<QLineEdit*>("txtLowThresh");
  auto* high = w.findChild<QLineEdit*>("txtHighThresh");
  EXPECT_EQ(low->text(), "0");
  EXPECT_EQ(high->text(), "3000");
  // Loaded into memory at once, because every later command writes to the same render file and
  // would otherwise change what is being compared.
  const QImage before = QImage(TavloPicture::RenderFilePath());
  w.cmdPictureNegativeClick();
  EXPECT_EQ(low->text(), "3000");
  EXPECT_EQ(high->text(), "0");
  const QImage negative = QImage(TavloPicture::RenderFilePath());
  EXPECT_NE(before.pixelColor(0, 0), negative.pixelColor(0, 0));
  w.SetPalette(3);
  EXPECT_EQ(TavloPicture::State().palette, 3);
  w.cmdPictureResetClick();
  EXPECT_EQ(low->text(), "0");
  EXPECT_EQ(high->text(), "3000");
  EXPECT_EQ(TavloPicture::State().palette, 1);
  EXPECT_EQ(QImage(TavloPicture::RenderFilePath()).pixelColor(0, 0), before.pixelColor(0, 0));
  // Save writes the display as a BMP of the image's size; cancelled, nothing.
  answers.push_back({Path("saved.bmp"), 0});
  answers.push_back({QString(), 0});
  // The chooser gives its answers in the order they were pushed, so this save gets the path and
  // the next one is cancelled. Both are recorded as requests, which is why the count reaches 2
  // although only one file is written.
  w.cmdPictureSaveClick();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].proposedName, "D.BMP");
  EXPECT_EQ(QImage(Path("saved.bmp")).size(), QSize(40, 30));
  w.cmdPictureSaveClick();
  EXPECT_EQ(requests.size(), 2u);
  // Print: the picture on one PDF page; a cancelled page setup prints nothing.
  host_->pageSetup = [] { return false; };
  host_->printFile = Path("atlas.pdf");
  w.cmdPicturePrintClick();
  EXPECT_FALSE(QFile::exists(Path("atlas.pdf")));
  host_->pageSetup = [] { return true; };
  w.cmdPicturePrintClick();
  EXPECT_TRUE(imagestest::ReadAll(Path("atlas.pdf")).startsWith("%PDF"));
  // A text that is no number renders nothing.
  low->setText("abc");
  // Read after the bad text is typed and before View, so the comparison shows what View alone does
  // to the file.
  const QByteArray rendered = imagestest::ReadAll(TavloPicture::RenderFilePath());
  w.cmdPictureViewClick();
  EXPECT_EQ(imagestest::ReadAll(TavloPicture::RenderFilePath()), rendered);
  EXPECT_TRUE(Picture::PictureBuffer().pixels.empty());
}

// A GIF is shown as it is, so the thresholds, the palettes and the pixel value have no use and
// their controls are hidden. The format has to be set before the window is opened, because the
// layout follows it.
TEST_F(AtlasTest, GifLayoutHidesTheProcessingControls) {
  Param::Int(Param::Tavlo_format) = 0;
  TavloPicture::SetAtlasImageFormat();
  QDir().mkpath(root + "/12H");
  QImage gif(50, 20, QImage::Format_RGB32);
  gif.fill(Qt::gray);
  ASSERT_TRUE(gif.save(root + "/12H/Q.GIF", "PNG"));
  Request("Q", 12);
  TavloPicture::OpenAtlasImage();
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  fmTavlopicture& w = fmTavlopicture::Instance();
  for (const char* hidden : {"txtLowThresh", "txtHighThresh", "cmdPictureView", "cmdPictureReset",
                             "cmdPictureNegative", "cmdPictureGray", "cmdPictureYellow", "cmdPictureColor",
                             "lblPicValue"}) {
    EXPECT_FALSE(w.findChild<QWidget*>(hidden)->isVisible()) << hidden;
  }
  // A child of a hidden window is never visible, so this line also gives the checks above their
  // meaning: the window is shown, and those controls are hidden on their own account.
  EXPECT_TRUE(w.findChild<QWidget*>("lblPicX")->isVisible());
  // What is left moves to the top left (twips): Previous at 60, Next beside
  // it, Close 240 further, Print beside Close, the readout 240 further and 60
  // lower, the Hot Spots box 240 after it at 120; the picture area up by a
  // button's height (375) less 60.
  const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
  // Buttons are 375 wide: Next is at 60 + 375 = 435, Close at 435 + 375 + 240 = 1050, Print at
  // 1050 + 375 = 1425 and the readout at 1425 + 375 + 240 = 2040. The checks allow one pixel,
  // since twips seldom divide evenly into pixels.
  const struct {
    const char* name;
    float left, top;
  } kPlaces[] = {{"cmdPicturePrevious", 60, 60}, {"cmdPictureNext", 435, 60},   {"cmdPictureClose", 1050, 60},
                 {"cmdPicturePrint", 1425, 60},  {"lblPicX", 2040, 120},        {"lblPicY", 2595, 120},
                 {"chkTavloHotSpots", 3330, 120}};
  for (const auto& p : kPlaces) {
    const QWidget* c = w.findChild<QWidget*>(p.name);
    EXPECT_NEAR(c->x(), p.left / tx, 1) << p.name;
    EXPECT_NEAR(c->y(), p.top / ty, 1) << p.name;
  }
  // The picture area normally starts at 840; 840 - (375 - 60) = 525.
  EXPECT_NEAR(w.findChild<QWidget*>("picTavloimage")->y(), 525 / ty, 1);
  // Rows from the top for GIF images.
  w.ReadOut(QPoint(3, 2));
  EXPECT_EQ(w.findChild<QLabel*>("lblPicY")->text(), "2");
}

}  // namespace

namespace {

// A picture narrower than the readout gives a window AtlasMinWidth + 120
// twips wide, the picture at its own size; the captions come from the
// string table.
TEST_F(AtlasTest, FitOfANarrowPictureAndTheCaptions) {
  // Instance() loads the window without an image, which is the only time the plain caption can be
  // seen; opening an image replaces the title.
  fmTavlopicture& loaded = fmTavlopicture::Instance();
  EXPECT_EQ(loaded.windowTitle(), QStringLiteral("Tavlo-Atlas Image"));
  const QCheckBox* hotSpots = loaded.findChild<QCheckBox*>("chkTavloHotSpots");
  EXPECT_EQ(hotSpots->text(), QStringLiteral("Hot Spots"));
  EXPECT_GE(hotSpots->width(), hotSpots->sizeHint().width());  // the whole caption shows
  AddImage("14H", "N.PIC", 60, 40);
  Request("N", 14);
  TavloPicture::OpenAtlasImage();
  fmTavlopicture& w = fmTavlopicture::Instance();
  const float tx = Tables::TwipsPerPixel.x, ty = Tables::TwipsPerPixel.y;
  // 7700 twips, about 513 pixels at 15 twips to the pixel, although the picture is only 60 wide.
  // The readout sets the width, not the picture.
  EXPECT_NEAR(w.width(), (6480 + 1040 + 60 + 120) / tx, 1);
  // Height: the picture's top (840), its height, the caption allowance (120) and 300.
  EXPECT_NEAR(w.height(), (840 + 40 * ty + 120 + 300) / ty, 1);
  const QWidget* area = w.findChild<QWidget*>("picTavloimage");
  EXPECT_EQ(area->size(), QSize(60, 40));
  EXPECT_FALSE(w.findChild<QWidget*>("vsbTavloPicture")->isVisible());
  EXPECT_FALSE(w.findChild<QWidget*>("hsbTavloPicture")->isVisible());
}

// Width and height are held to their minimum separately: 100 x 50 is raised in both, 1000 x 60
// only in height, and 900 x 700 stays as asked. At 15 twips to the pixel the limits are 513 and
// 133.
TEST_F(AtlasTest, ResizeSnapsToTheMinimumWidthAndHeight) {
  AddImage("13H", "Z.PIC", 300, 200);
  Request("Z", 13);
  TavloPicture::OpenAtlasImage();
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  fmTavlopicture& w = fmTavlopicture::Instance();
  // The narrowest width: the pixel-value readout's left (6480) and width
  // (1040) with 60 (AtlasMinWidth), and 120 twips; the lowest height 2000.
  const int narrowest = static_cast<int>(std::lround((6480.0 + 1040 + 60 + 120) / Tables::TwipsPerPixel.x));
  const int lowest = static_cast<int>(std::lround(2000.0 / Tables::TwipsPerPixel.y));
  EXPECT_EQ(fmTavlopicture::MinimumWidth(), narrowest);
  const struct {
    QSize asked, expected;
  } cases[] = {
      {{100, 50}, {narrowest, lowest}},
      {{1000, 60}, {1000, lowest}},
      {{900, 700}, {900, 700}},
  };
  for (const auto& c : cases) {
    w.resize(c.asked);
    EXPECT_EQ(w.size(), c.expected) << c.asked.width() << "x" << c.asked.height();
  }
  // A small window scrolls the picture.
  w.resize(fmTavlopicture::MinimumWidth(), 150);
  // The picture is 200 high and the whole window only 150, so the picture cannot fit and the
  // vertical bar has to appear.
  EXPECT_TRUE(w.findChild<QWidget*>("vsbTavloPicture")->isVisible());
}

}  // namespace

namespace {

// Esc keeps the window object and with it the chosen catalogue; closing from the title bar gives
// the object up, and the next use starts again at Abell.
TEST_F(BrowseTest, EscHidesAndTheTitleBarUnloads) {
  fmBrowseTavlo& w = fmBrowseTavlo::Instance();
  w.show();
  Choose("Messier");
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  ASSERT_TRUE(fmBrowseTavlo::IsLoaded());
  EXPECT_EQ(Get<QListWidget>("lstTavloName")->currentItem()->text(), "Messier");  // kept while hidden
  w.show();
  w.close();
  EXPECT_FALSE(fmBrowseTavlo::IsLoaded());
  // close() only marks the window for deletion, and no event loop runs here to carry it out, so
  // the pending deletion is delivered by hand. `w` refers to a deleted window from here on; the
  // Get below creates a new one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Get<QListWidget>("lstTavloName")->currentItem()->text(), "Abell");  // filled again
}

}  // namespace

namespace {

// The information window must take its values from the atlas image and not from the picture
// window's buffer, which stays empty throughout. The path box is expected to show the file name
// alone.
TEST_F(AtlasTest, InformationShowsTheAtlasImage) {
  AddImage("14H", "I.PIC", 30, 20);
  AddText("14H", "I.INF", "{A field}\r\n");
  Request("I", 14, "NGC 1");
  TavloPicture::OpenAtlasImage();
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  fmTavlopicture& w = fmTavlopicture::Instance();
  w.cmdTavloPictureInfoClick(false);
  ASSERT_NE(w.Information(), nullptr);
  const struct {
    const char* box;
    QString text;
  } cases[] = {{"txtIminfoName", "NGC 1"}, {"txtIminfoPath", "I.PIC"}, {"txtIminfoWidth", "30"},
               {"txtIminfoHeight", "20"}};
  for (const auto& c : cases) {
    auto* box = w.Information()->findChild<QLineEdit*>(c.box);
    ASSERT_TRUE(box) << c.box;
    EXPECT_EQ(box->text(), c.text) << c.box;
  }
  EXPECT_TRUE(Picture::PictureBuffer().pixels.empty());
}

}  // namespace

namespace {

// Text box, up-down and slider show one value, and a change in any of them has to reach the other
// two. Rendering is a separate matter: it depends on the slider's release and on the automatic
// refresh setting.
TEST_F(AtlasTest, AtlasThresholdInputsStayInStepAndSlidersActOnRelease) {
  AddImage("14H", "T.PIC", 40, 30);
  Request("T", 14);
  TavloPicture::OpenAtlasImage();
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  fmTavlopicture& w = fmTavlopicture::Instance();
  auto* high = w.findChild<QLineEdit*>("txtHighThresh");
  auto* low = w.findChild<QLineEdit*>("txtLowThresh");
  ASSERT_EQ(w.findChild<UpDown*>("updHighThresh"), w.HighUpDown());
  ASSERT_EQ(w.findChild<QSlider*>("sldLowThresh"), w.LowSlider());
  // The file's thresholds reach the up-downs and the sliders too.
  EXPECT_EQ(w.LowUpDown()->value(), 0);
  EXPECT_EQ(w.HighUpDown()->value(), 3000);
  EXPECT_EQ(w.HighSlider()->value(), 3000);
  // The rows build on each other and cannot be reordered: "abc" expects 12 because the row before
  // left 12 there. 40000 is held to 32767, the largest 16-bit value, -5 is held to 0, and 12.5
  // goes to the even neighbour 12.
  const struct {
    const char* name;
    QString typed, text;
    int value;
  } kCases[] = {
      {"40000 shows 32767 everywhere", "40000", "32767", 32767},
      {"-5 gives 0", "-5", "0", 0},
      {"a fraction rounds half to even", "12.5", "12", 12},
      {"letters change nothing", "abc", "abc", 12},
      {"a plain number", "3000", "3000", 3000},
  };
  for (const auto& c : kCases) {
    high->setText(c.typed);
    EXPECT_EQ(high->text(), c.text) << c.name;
    EXPECT_EQ(w.HighUpDown()->value(), c.value) << c.name;
    EXPECT_EQ(w.HighSlider()->value(), c.value) << c.name;
  }
  // An up-down change shows at once in its box and its slider.
  w.LowUpDown()->setValue(250);
  EXPECT_EQ(low->text(), "250");
  EXPECT_EQ(w.LowSlider()->value(), 250);
  // Dragging renders nothing and snaps to hundreds; the release renders.
  Param::Int(Param::Display_auto_refresh) = 1;
  // Read only after all the typing above, so that a difference found later comes from the slider
  // alone.
  const QByteArray first = imagestest::ReadAll(TavloPicture::RenderFilePath());
  // The last argument tells whether the button was released. The value snaps down to a full
  // hundred, 12345 to 12300, during the drag as well as at the release.
  w.DragSlider(w.HighSlider(), 12345, false);
  EXPECT_EQ(w.HighSlider()->value(), 12300);
  EXPECT_EQ(w.HighUpDown()->value(), 12300);
  EXPECT_EQ(high->text(), "12300");
  EXPECT_EQ(imagestest::ReadAll(TavloPicture::RenderFilePath()), first);
  w.DragSlider(w.HighSlider(), 12345, true);
  const QByteArray released = imagestest::ReadAll(TavloPicture::RenderFilePath());
  EXPECT_NE(released, first);
  // Without automatic refresh the release renders nothing.
  Param::Int(Param::Display_auto_refresh) = 0;
  w.DragSlider(w.HighSlider(), 500, true);
  EXPECT_EQ(imagestest::ReadAll(TavloPicture::RenderFilePath()), released);
  // Negative exchanges the up-downs and, through them, the texts and sliders.
  w.cmdPictureNegativeClick();
  // Low was 250 and high 500 before the exchange. The 250 arrives at the high slider unchanged:
  // the snapping to hundreds belongs to dragging and not to values set by other means.
  EXPECT_EQ(w.LowUpDown()->value(), 500);
  EXPECT_EQ(w.HighUpDown()->value(), 250);
  EXPECT_EQ(low->text(), "500");
  EXPECT_EQ(w.HighSlider()->value(), 250);
  // Reset brings the file's thresholds back into all three.
  w.cmdPictureResetClick();
  EXPECT_EQ(w.LowSlider()->value(), 0);
  EXPECT_EQ(w.HighSlider()->value(), 3000);
}

// Tips are set when the window is activated, so after each change of the setting the window has to
// be activated again before the tips are looked at. Switched off, the tips are removed and not
// merely kept from showing.
TEST_F(AtlasTest, AtlasWindowToolTipsFollowTheSetting) {
  AddImage("15H", "U.PIC", 40, 30);
  Request("U", 15);
  TavloPicture::OpenAtlasImage();
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  fmTavlopicture& w = fmTavlopicture::Instance();
  const struct {
    const char* control;
    int message;
  } kTips[] = {{"txtLowThresh", 1001}, {"updHighThresh", 1015}, {"sldLowThresh", 1003},
               {"cmdPictureNext", 1012}, {"cmdPicturePrevious", 1013}, {"cmdTavloPictureInfo", 1017},
               {"chkTavloHotSpots", 1018}, {"lblPicValue", 1071}};
  Param::Int(Param::Display_tooltips_help) = 1;
  w.WindowActivated(true);
  for (const auto& t : kTips) {
    ASSERT_NE(w.findChild<QWidget*>(t.control), nullptr) << t.control;
    EXPECT_EQ(w.findChild<QWidget*>(t.control)->toolTip(), Messages::Text(t.message)) << t.control;
    // Without this check a message missing from the table would pass unnoticed, an empty tip being
    // equal to an empty text.
    EXPECT_FALSE(Messages::Text(t.message).isEmpty()) << t.control;
  }
  Param::Int(Param::Display_tooltips_help) = 0;
  w.WindowActivated(true);
  for (const auto& t : kTips) EXPECT_TRUE(w.findChild<QWidget*>(t.control)->toolTip().isEmpty()) << t.control;
}

// The place is kept in twips while the window works in pixels, 15 twips each: 1500 and 900 load as
// (100, 60), and (140, 80) is stored as 2100 and 1200. The settings are written before the open
// because the window reads them when it is loaded.
TEST_F(AtlasTest, AtlasWindowKeepsItsPlaceAcrossUnloadAndLoad) {
  AddImage("16H", "V.PIC", 40, 30);
  Request("V", 16);
  Param::Sng(Param::Picture_left) = 1500;
  Param::Sng(Param::Picture_top) = 900;
  TavloPicture::OpenAtlasImage();
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  EXPECT_EQ(fmTavlopicture::Instance().pos(), QPoint(100, 60));
  fmTavlopicture::Instance().move(140, 80);
  // Close and Esc only hide: the place is stored at the unload.
  fmTavlopicture::Instance().hide();
  EXPECT_EQ(Param::Sng(Param::Picture_left), 1500.0f);
  TavloPicture::UnloadWindow();
  EXPECT_FALSE(fmTavlopicture::IsLoaded());
  EXPECT_EQ(Param::Sng(Param::Picture_left), 140.0f * 15);
  EXPECT_EQ(Param::Sng(Param::Picture_top), 80.0f * 15);
  TavloPicture::OpenAtlasImage();
  ASSERT_TRUE(fmTavlopicture::IsLoaded());
  EXPECT_EQ(fmTavlopicture::Instance().pos(), QPoint(140, 80));
}

}  // namespace

namespace {

// Checks the links in both directions: each page leads back to the contents, and the contents lead
// to each page. The match is on the exact text href="..." with double quotes, so a link written in
// another way would not be found.
TEST(AtlasHelpTest, AtlasAndSkySurveyPagesAreShippedAndLinkedFromTheContents) {
  Help::IndexPage();  // loads the help resource
  QFile index(QStringLiteral(":/help/index.html"));
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  const QByteArray contents = index.readAll();
  for (const char* page : {"atlas.html", "skysurvey.html"}) {
    QFile file(QStringLiteral(":/help/") + QLatin1String(page));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page;
    EXPECT_TRUE(file.readAll().contains("href=\"index.html\"")) << page;
    EXPECT_TRUE(contents.contains(QByteArray("href=\"") + page + '"')) << page;
  }
}

}  // namespace
