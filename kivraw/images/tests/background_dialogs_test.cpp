// The background images dialog and the position dialog.
#include <QAbstractButton>
#include <QDir>

#include "ImagesTestSupport.h"
#include "chart/ViewState.h"
#include "images/fmBackImages.h"
#include "images/fmBkimgAdj.h"

namespace {

using imagestest::ImagesTest;

// Radians in one degree. The entries keep ra, dec and the field sizes as float radians, while the
// cases are easier to read in degrees.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Right ascension cases are written as hours times 15, since one hour is 15 degrees.
TEST(BackgroundTexts, CentreAndFieldTexts) {
  struct Case {
    const char* name;
    double degrees;
    bool ra;
    const char* text;
  };
  // The two formats treat seconds differently. RA rounds to the nearest second and carries, so 23h
  // 59m 59.6s goes through 60 seconds, 60 minutes and 24 hours to 00h. Dec does not carry: 59.7
  // stays at 59. Its sign must come from the whole value, because the degrees part of -00 15' 30"
  // is zero and has no sign to show.
  const Case kCases[] = {
      {"RA 05h 35m 21s", (5 + 35 / 60.0 + 21 / 3600.0) * 15, true, "05h 35m 21s"},
      {"23h59m59.6s rounds over to 00h", (23 + 59 / 60.0 + 59.6 / 3600.0) * 15, true, "00h 00m 00s"},
      {"5m59.7s carries a minute", (5 / 60.0 + 59.7 / 3600.0) * 15, true, "00h 06m 00s"},
      {"Dec -05 23 50", -(5 + 23 / 60.0 + 50 / 3600.0), false, "-05\u00b0 23' 50\""},
      {"Dec seconds rounding to 60 show 59", 10 + 20 / 60.0 + 59.7 / 3600.0, false, "+10\u00b0 20' 59\""},
      {"Dec above -1 degree keeps its sign", -(15 / 60.0 + 30 / 3600.0), false, "-00\u00b0 15' 30\""},
  };
  for (const auto& c : kCases) {
    // Near 6.28 radians neighbouring floats lie about 0.007 seconds of RA apart, so the narrowing
    // cannot push 59.6 seconds across the rounding edge.
    const float rad = static_cast<float>(c.degrees * kDeg);
    const QString text = c.ra ? Backimages::RaText(rad) : Backimages::DecText(rad);
    EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.name;
  }
  // A field size uses the degree layout without a sign.
  EXPECT_EQ(Backimages::FieldText(static_cast<float>(1.5 * kDeg)), QString::fromUtf8("01\u00b0 30' 00\""));
}

TEST(BackgroundPreview, KeepsItsAspectAtTheTopLeftCorner) {
  // The smaller of the two box-to-picture ratios wins: 280/100 = 2.8 against 160/400 = 0.4 gives
  // 40 x 160.
  EXPECT_EQ(Backimages::PreviewPlace(100, 400, 280, 160), QRect(0, 0, 40, 160));  // tall picture, wide box
  // Here the width decides: 280/400 = 0.7 against 160/100 = 1.6, so the height becomes 70.
  EXPECT_EQ(Backimages::PreviewPlace(400, 100, 280, 160), QRect(0, 0, 280, 70));
  // A picture without width has no ratio to scale by, and the result is a null rectangle.
  EXPECT_EQ(Backimages::PreviewPlace(0, 100, 280, 160), QRect());
}

TEST(BackgroundAdjust, LevelsMovesTurnsAndSizes) {
  struct Level {
    int16_t shift;
    float move, turn, larger, smaller;
  };
  // Higher shifts take finer steps. A shift past 3, such as 7, gets the steps of level 3.
  const Level kLevels[] = {{0, 150, 10, 2, 0.5f}, {1, 20, 1, 1.5f, 0.75f}, {2, 5, 0.5f, 1.05f, 0.95f},
                           {3, 1.5f, 0.1f, 1.005f, 0.995f}, {7, 1.5f, 0.1f, 1.005f, 0.995f}};
  for (const auto& l : kLevels) {
    const auto s = Backimages::StepsFor(l.shift);
    EXPECT_EQ(s.move, l.move) << l.shift;
    EXPECT_EQ(s.turn, l.turn) << l.shift;
    EXPECT_EQ(s.larger, l.larger) << l.shift;
    EXPECT_EQ(s.smaller, l.smaller) << l.shift;
  }
  // Smaller then larger at level 2 leaves 0.75 x 1.5 = 1.125 of the size.
  Backimages::BackImageEntry e;
  e.fieldX = 1;
  e.fieldY = 2;
  // The flag picks the factor, false for smaller and true for larger. Both sides take the same
  // factor, so fieldY goes 2, 1.5, 2.25 and stays twice fieldX.
  Backimages::SizeEntry(e, false, 1);
  Backimages::SizeEntry(e, true, 1);
  EXPECT_FLOAT_EQ(e.fieldX, 1.125f);
  EXPECT_FLOAT_EQ(e.fieldY, 2.25f);
  // Ten turns of 1 degree equal one of 10 degrees in single precision.
  Backimages::BackImageEntry ten, one;
  // The last argument is the shift that StepsFor turns into a step: 1 turns by 1 degree, 0 by 10.
  // Ten float additions may round, hence the tolerance below.
  for (int i = 0; i < 10; ++i) Backimages::TurnEntry(ten, 0, 1);
  Backimages::TurnEntry(one, 0, 0);
  EXPECT_NEAR(ten.rotation, one.rotation, 1e-6f);
  // Direction 1 with the same step takes the turn back to exactly zero.
  Backimages::TurnEntry(one, 1, 0);
  EXPECT_EQ(one.rotation, 0.0f);
  // Ten moves of 1.5 pixels go as far as 15 pixels.
  Backimages::BackImageEntry a, b;
  // The move is the share of the chart that the pixels cover, times the field: 15 pixels x 15
  // units is 225 of 4500, a twentieth of the 0.2 field, which is 0.01. Left raises ra.
  for (int i = 0; i < 10; ++i) Backimages::MoveEntry(a, Backimages::Move::Left, 1.5f, 0.2f, 0.1f, 4500, 3000, 15, 15);
  Backimages::MoveEntry(b, Backimages::Move::Left, 15, 0.2f, 0.1f, 4500, 3000, 15, 15);
  EXPECT_NEAR(a.ra, b.ra, 1e-6f);
  EXPECT_NEAR(b.ra, 0.2 * 15 * 15 / 4500, 1e-7);
  // Down lowers dec and works with the height pair: 225 of 3000 times 0.1 is 0.0075.
  Backimages::MoveEntry(b, Backimages::Move::Down, 15, 0.2f, 0.1f, 4500, 3000, 15, 15);
  EXPECT_NEAR(b.dec, -0.1 * 15 * 15 / 3000, 1e-7);
}

// Tests on the dialog's single instance and the global image list. Entries go straight into the
// list behind the dialog's back, so a test calls WindowActivated(true) afterwards to bring the
// dialog up to date.
class BackgroundDialogTest : public ImagesTest {
 protected:
  void SetUp() override {
    ImagesTest::SetUp();
    // A dialog left by an earlier test would bring its rows and selection along, so each test
    // starts without one.
    if (fmBackImages::IsLoaded()) delete &fmBackImages::Instance();
  }
  void TearDown() override {
    if (fmBackImages::IsLoaded()) delete &fmBackImages::Instance();
    // The rename test installs an input box that refers to its own local data, so the replacement
    // must not outlive the test.
    Backimages::Seams() = {};
    ImagesTest::TearDown();
  }
  // Appends an entry in memory without saving the list. The name also becomes the name of the BMP
  // file, so two entries of one name would share a picture. Without pic the entry has no PIC
  // companion.
  void AddEntry(const QString& name, QColor colour, const QString& pic = QString()) {
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(colour);
    const QString file = Path(name + QStringLiteral(".bmp"));
    ASSERT_TRUE(image.save(file, "BMP"));
    auto& list = Backimages::BackImageList();
    auto& e = list.entries[list.count++];
    e.inUse = -1;
    e.name = name;
    e.imageFile = file;
    e.picFile = pic;
    // 84 degrees is 5.6 hours, shown as 05h 36m 00s, and -5.4 degrees is -05 24' 00". The list
    // test expects these texts.
    e.ra = static_cast<float>(84.0 * kDeg);
    e.dec = static_cast<float>(-5.4 * kDeg);
    e.fieldX = e.fieldY = static_cast<float>(kDeg);
    e.visible = 1;
  }
  // The list file as text, one character for each byte. The tests read an empty result as nothing
  // saved.
  QString SavedList() const { return QString::fromLatin1(imagestest::ReadAll(Path(QStringLiteral("helvo.bil")))); }
};

TEST_F(BackgroundDialogTest, TheListItsSelectionAndItsButtons) {
  auto& w = fmBackImages::Instance();
  w.WindowActivated(true);
  // With no rows there is no selection for these commands to work on.
  for (const char* off : {"cmdDelete", "cmdClear", "cmdRename", "cmdGoto", "cmdEdit", "cmdPosition", "chkVisible"}) {
    EXPECT_FALSE(w.Enabled(QLatin1String(off))) << "empty list: " << off;
  }
  // Orion alone gets a PIC companion, which is what decides between the two cmdEdit checks below.
  AddEntry(QStringLiteral("Orion"), Qt::red, WritePic(QStringLiteral("o.pic"), 10, 10));
  AddEntry(QStringLiteral("Pleiades"), Qt::blue);
  w.WindowActivated(true);
  EXPECT_EQ(w.Names(), (QStringList{QStringLiteral("Orion"), QStringLiteral("Pleiades")}));
  // Activation has selected the first row: the fields show its place, and cmdUp is off because
  // nothing lies above it.
  EXPECT_EQ(w.Text(QStringLiteral("txtRA")), QStringLiteral("05h 36m 00s"));
  EXPECT_EQ(w.Text(QStringLiteral("txtDE")), QString::fromUtf8("-05\u00b0 24' 00\""));
  EXPECT_TRUE(w.Enabled(QStringLiteral("cmdEdit")));
  EXPECT_FALSE(w.Enabled(QStringLiteral("cmdUp")));
  EXPECT_TRUE(w.Enabled(QStringLiteral("cmdDown")));
  EXPECT_EQ(w.Preview().size(), QSize(80, 40));
  w.Select({1});
  EXPECT_FALSE(w.Enabled(QStringLiteral("cmdEdit")));  // no PIC companion
  EXPECT_TRUE(w.Enabled(QStringLiteral("cmdUp")));
  EXPECT_FALSE(w.Enabled(QStringLiteral("cmdDown")));
  // Delete and Clear can work on several rows. The others need one entry, and moving is off
  // although the rows are neighbours.
  w.Select({0, 1});
  for (const char* on : {"cmdDelete", "cmdClear"}) EXPECT_TRUE(w.Enabled(QLatin1String(on))) << on;
  for (const char* off : {"cmdRename", "cmdGoto", "cmdEdit", "cmdPosition", "cmdUp", "cmdDown", "chkVisible"}) {
    EXPECT_FALSE(w.Enabled(QLatin1String(off))) << "two selected: " << off;
  }
  EXPECT_EQ(w.RememberedPosition(), -1);

  const QString out = QStringLiteral(KIVRA_BUILD_DIR "/screenshots");
  // mkpath also makes missing parent directories and succeeds when the path is already there.
  QDir().mkpath(out);
  // Back to one row, so that the screenshot shows a single selected entry.
  w.Select({0});
  EXPECT_TRUE(w.grab().toImage().save(out + QStringLiteral("/background_images_dialog.png")));
}

TEST_F(BackgroundDialogTest, UpDownDeleteAndClearSaveAtOnce) {
  AddEntry(QStringLiteral("A"), Qt::red);
  AddEntry(QStringLiteral("B"), Qt::green);
  AddEntry(QStringLiteral("C"), Qt::blue);
  auto& w = fmBackImages::Instance();
  w.WindowActivated(true);
  w.cmdUpClick();  // on the first: nothing
  EXPECT_EQ(w.Names(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
  w.Select({2});
  w.cmdDownClick();  // on the last: nothing
  EXPECT_EQ(w.Names(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
  // Row 2 is still selected after the Down that did nothing, so this swaps C with B.
  w.cmdUpClick();
  EXPECT_EQ(w.Names(), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));
  EXPECT_EQ(Backimages::BackImageList().entries[1].name, QStringLiteral("C"));
  // Each entry is a line that starts with its name and a semicolon and ends in CR LF. The CR LF
  // before C shows that it is not on the first line.
  EXPECT_TRUE(SavedList().startsWith(QStringLiteral("A;")));
  EXPECT_TRUE(SavedList().contains(QStringLiteral("\r\nC;")));

  // The rows are A, C, B by now. Taking out row 0 shifts the later ones, yet row 2 must still mean
  // B, so C is what stays.
  w.Select({0, 2});
  w.cmdDeleteClick();
  EXPECT_EQ(w.Names(), QStringList{QStringLiteral("C")});
  EXPECT_EQ(SavedList().count(QStringLiteral("\r\n")), 1);

  // sink.answer is the reply the message box gives, so No must leave the list as it is.
  sink.answer = System::Answer::No;
  w.cmdClearClick();
  EXPECT_EQ(w.Names().size(), 1);
  sink.answer = System::Answer::Yes;
  w.cmdClearClick();
  EXPECT_TRUE(w.Names().isEmpty());
  EXPECT_TRUE(SavedList().isEmpty());
  // Stops here if no box came up, since back() on an empty vector is undefined.
  ASSERT_FALSE(sink.boxes.empty());
  EXPECT_EQ(sink.boxes.back().buttons, System::Buttons::YesNoCancel);
  EXPECT_TRUE(sink.boxes.back().defaultNo);
}

TEST_F(BackgroundDialogTest, RenameVisibleAndEdit) {
  AddEntry(QStringLiteral("Orion"), Qt::red);
  auto& w = fmBackImages::Instance();
  w.WindowActivated(true);
  struct Case {
    const char* name;
    QString answer;
    QString after;
    int boxes;
  };
  // The cases share one entry and run in order. The first two must leave Orion in place, and the
  // last name is the one looked for in the saved file. A semicolon is refused because it separates
  // the fields of a line there.
  const Case kCases[] = {
      {"an empty answer keeps the name", QString(), QStringLiteral("Orion"), 0},
      {"a name the file cannot hold is refused", QStringLiteral("a;b"), QStringLiteral("Orion"), 1},
      {"a new name", QStringLiteral("M 42"), QStringLiteral("M 42"), 0},
  };
  for (const auto& c : kCases) {
    sink.boxes.clear();
    // Stands in for the input box. Holding c by reference is fine because the click comes within
    // the same pass of the loop.
    Backimages::Seams().inputBox = [&c](const QString&, const QString&, const QString&) { return c.answer; };
    w.cmdRenameClick();
    EXPECT_EQ(Backimages::BackImageList().entries[0].name, c.after) << c.name;
    EXPECT_EQ(static_cast<int>(sink.boxes.size()), c.boxes) << c.name;
  }
  EXPECT_TRUE(SavedList().startsWith(QStringLiteral("M 42;")));

  // Edit without a companion, with a missing one.
  w.cmdEditClick();
  // Emptied so that the box read below belongs to the missing file and not to the first Edit.
  sink.boxes.clear();
  Backimages::BackImageList().entries[0].picFile = Path(QStringLiteral("gone.pic"));
  w.cmdEditClick();
  EXPECT_TRUE(sink.boxes.back().text.startsWith(Messages::Text(5258)));
  // With one: the picture window opens it as the entry's image.
  Backimages::BackImageList().entries[0].picFile = WritePic(QStringLiteral("o.pic"), 12, 8);
  w.cmdEditClick();
  EXPECT_EQ(Picture::LastImageOpen().entryIndex, 0);
  EXPECT_EQ(Picture::State().sizeWidth, 12);
  // Opened from an entry, the picture can update that entry but not be added as a new one.
  EXPECT_TRUE(fmPicture::Instance().ControlEnabled(QStringLiteral("cmdUpdateImageBack")));
  EXPECT_FALSE(fmPicture::Instance().ControlEnabled(QStringLiteral("cmdImageBack")));
}

// The picture window's, the background list's and the position dialog's
// letter buttons show drawn pictures instead of their letters, each its own
// (the two "O" buttons of the picture window differ), and keep their tool tips.
TEST_F(BackgroundDialogTest, LetterButtonsShowDrawnPictures) {
  // Set before the windows come up, as the tool tips compared below depend on it.
  Param::Int(Param::Display_tooltips_help) = 1;
  QImage square(50, 50, QImage::Format_RGB32);
  square.fill(Qt::gray);
  ASSERT_TRUE(square.save(Path(QStringLiteral("sq.bmp")), "BMP"));
  Picture::OpenImage(3, Path(QStringLiteral("sq.bmp")), QStringLiteral("square"), 0, -1, 0, QString());
  QWidget& picture = fmPicture::Instance();
  fmBackImages& list = fmBackImages::Instance();
  list.WindowActivated(true);
  fmBkimgAdj& adj = fmBkimgAdj::Instance();
  adj.WindowActivated(true);
  struct Case {
    QWidget* window;
    const char* button;
    int toolTip;
  };
  // The number is the message that holds the tool tip. Zero, as for cmdAutoThresholds, leaves the
  // tool tip unchecked.
  const Case kCases[] = {
      {&picture, "cmdPictureView", 1005},     {&picture, "cmdPictureReset", 1011},
      {&picture, "cmdPictureNegative", 1006}, {&picture, "cmdAutoThresholds", 0},
      {&picture, "cmdImageBack", 1461},       {&picture, "cmdUpdateImageBack", 1586},
      {&picture, "cmdPictureLoad", 1589},     {&picture, "cmdPictureClose", 1010},
      {&picture, "cmdPictureGray", 1007},     {&picture, "cmdPictureYellow", 1009},
      {&picture, "cmdPictureColor", 1008},    {&picture, "cmdPicturePrevious", 1874},
      {&picture, "cmdPictureNext", 1873},     {&picture, "cmdPictureSave", 1016},
      {&picture, "cmdPicturePrint", 1094},    {&list, "cmdDelete", 1473},
      {&list, "cmdClear", 1474},              {&list, "cmdUp", 1590},
      {&list, "cmdDown", 1591},               {&adj, "cmdUp", 1843},
      {&adj, "cmdDown", 1844},                {&adj, "cmdLeft", 1845},
      {&adj, "cmdRight", 1846},               {&adj, "cmdRotation0", 1849},
      {&adj, "cmdRotation1", 1850},           {&adj, "cmdZoomMinus", 1851},
      {&adj, "cmdZoomPlus", 1852},
  };
  std::vector<QImage> pictures;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.button);
    // findChild goes by the object name, so renaming a button in its window breaks this lookup.
    auto* b = c.window->findChild<QAbstractButton*>(QLatin1String(c.button));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->text().isEmpty());
    // One common format gives an alpha value for each pixel and keeps the comparison further down
    // honest: QImage counts images of different formats as unequal.
    const QImage image = b->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());
    // Counts the pixels that are more than half opaque; each comparison adds 0 or 1.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(drawn, 16);  // a drawing, not a dot
    if (c.toolTip) {
      EXPECT_EQ(b->toolTip(), Messages::Text(c.toolTip));
    }
    // Buttons of the other two windows stay out of the comparison, so they may share a drawing.
    // The picture window's 15 give 105 pairs.
    if (c.window == &picture) pictures.push_back(image);
  }
  // Every command of the picture window has a picture of its own.
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_NE(pictures[i], pictures[j]) << i << " " << j;
  // TearDown deletes the background list dialog but not this one.
  delete &adj;
}

TEST_F(BackgroundDialogTest, PositionDialogLevelsAndClose) {
  AddEntry(QStringLiteral("Orion"), Qt::red);
  // Tells the position dialog which entry to work on, here the first.
  Backimages::BackImageList().positioned = 0;
  // No such level exists. StepsFor would take the finest steps for 7, but the dialog falls back to
  // level 0 and writes that to the parameter.
  Param::Int(Param::Backimage_shift) = 7;
  auto& adj = fmBkimgAdj::Instance();
  adj.WindowActivated(true);
  EXPECT_EQ(adj.SelectedLevel(), 0);
  EXPECT_EQ(Param::Int(Param::Backimage_shift), 0);
  adj.optShiftClick(1);
  // Larger at level 1 multiplies the field by 1.5.
  adj.cmdSizeClick(true);
  EXPECT_FLOAT_EQ(Backimages::BackImageList().entries[0].fieldX, static_cast<float>(kDeg) * 1.5f);
  EXPECT_TRUE(SavedList().isEmpty());  // held in memory until Close
  adj.show();
  adj.close();  // the title bar's close acts as Close
  EXPECT_FALSE(SavedList().isEmpty());
  delete &adj;
}

TEST_F(BackgroundDialogTest, LayUnderTheChartFromThePictureWindow) {
  auto& view = Global::ViewState();
  // A copy, not a reference: view is the global state itself and is put back at the end.
  const auto saved = view;
  view.CentreRA = 1;
  view.CentreDec = 0.2f;
  view.FieldWidth = 0.2f;
  view.FieldHeight = 0.1f;
  QImage square(50, 50, QImage::Format_RGB32);
  square.fill(Qt::gray);
  ASSERT_TRUE(square.save(Path(QStringLiteral("sq.bmp")), "BMP"));
  Picture::OpenImage(3, Path(QStringLiteral("sq.bmp")), QStringLiteral("square"), 0, -1, 0, QString());
  struct Case {
    const char* name;
    int16_t status;
    int16_t mapField;
    System::Answer answer;
    int added;
    int16_t mapAfter;
  };
  // The cases add to one list, so the loop compares the growth of the count and not the count. A
  // status other than 0 blocks the image even on a field map. On another chart type the answer
  // decides: Yes switches and adds, No just adds, Cancel does neither.
  const Case kCases[] = {
      {"does not match the field", 1, 1, System::Answer::Ok, 0, 1},
      {"a field map: added", 0, 1, System::Answer::Ok, 1, 1},
      {"No keeps the chart type and adds", 0, 0, System::Answer::No, 1, 0},
      {"Cancel adds nothing", 0, 0, System::Answer::Cancel, 0, 0},
      {"Yes switches to a field map", 0, 0, System::Answer::Yes, 1, 1},
  };
  for (const auto& c : kCases) {
    const int before = Backimages::BackImageList().count;
    // The status and chart type are set anew for each case, because a Yes changes the chart type.
    Picture::ImageBackgroundStatus() = c.status;
    Param::Int(Param::Map_field) = c.mapField;
    sink.answer = c.answer;
    fmPicture::Instance().cmdImageBackClick();
    EXPECT_EQ(Backimages::BackImageList().count - before, c.added) << c.name;
    EXPECT_EQ(Param::Int(Param::Map_field), c.mapAfter) << c.name;
  }
  // Slot 0 was filled by the second case, the first one that adds an entry.
  const auto& e = Backimages::BackImageList().entries[0];
  EXPECT_FLOAT_EQ(e.fieldX, 0.1f);  // a square image in a field twice as wide
  EXPECT_FLOAT_EQ(e.fieldY, 0.1f);
  EXPECT_TRUE(e.picFile.isEmpty());  // a picture passes no PIC file
  EXPECT_EQ(e.name, QStringLiteral("square"));
  view = saved;
}

}  // namespace
