// Opening every kind of image in the picture window, rendering it, saving
// and printing it, and what each failure leaves behind.
#include <QDir>
#include <sys/stat.h>
#include <optional>
#include <string>
#include <cerrno>
#include <cstring>
#include <QFileInfo>
#include <QProcess>
#include <QSlider>
#include <QTest>
#include <QStandardPaths>

#include "ImagesTestSupport.h"
#include "ReachableFolder.h"
#include "platform/testsupport/FullFileSystem.h"
#include "UnprivilegedUser.h"
#include "settings/SettingTables.h"
#include "chart/ViewState.h"
#include "images/UserImages.h"
#include "tavlo32.h"

namespace {

using imagestest::ImagesTest;
using imagestest::ReadAll;
using imagestest::WriteBytes;

// Drives the picture window from Picture::OpenImage and its button handlers, and then looks at
// what they share: the 16-bit pixel buffer, the window state, the stored parameters and the files
// on disk. PIC and FITS images fill the buffer and are rendered into a temporary BMP, while GIF,
// BMP and JPEG are shown without touching it. Failures are read from the message boxes in sink,
// which add up until a test clears them. File dialogs are recorded in requests and answered from
// answers; with no answer queued they count as cancelled. Most failure tests open a good image
// first, to show that it survives.
QString DataFile(const char* name) {
  return QString::fromLocal8Bit(qgetenv("KIVRA_TEST_DATA")) + QStringLiteral("/data/") + QLatin1String(name);
}
QString TavloData(const char* name) { return QStringLiteral(TAVLO_TESTDATA_DIR "/") + QLatin1String(name); }

class PictureOpenTest : public ImagesTest {};

// Each char becomes the byte with the same bits even where char is signed: \xD0, read as -48,
// turns into 208.
std::vector<uint8_t> Bytes(const QByteArray& bytes) { return std::vector<uint8_t>(bytes.begin(), bytes.end()); }

TEST_F(PictureOpenTest, APicOpensReadRenderedAndShown) {
  const QString pic = WritePic(QStringLiteral("m31.blue.pic"), 40, 30, 3000, 10);
  Picture::OpenImage(1, pic, QStringLiteral("M 31"), 0, -1, 0, QString());
  // The text after << is built just when the check fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(sink.boxes.empty()) << sink.boxes.front().text.toStdString();
  const auto& b = Picture::PictureBuffer();
  EXPECT_EQ(b.width, 40);
  EXPECT_EQ(b.height, 30);
  // The buffer keeps the row order of the file, with row 0 first; the turn upside down belongs to
  // the display alone and is checked further down.
  EXPECT_EQ(b.At(7, 5), 507);
  const auto& s = Picture::State();
  EXPECT_EQ(s.sizeWidth, 40);
  EXPECT_EQ(s.sizeHeight, 30);
  EXPECT_EQ(s.picPath, pic);
  EXPECT_EQ(s.defaultLow, 10);
  EXPECT_EQ(s.defaultHigh, 3000);
  auto& w = fmPicture::Instance();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("M 31"));
  EXPECT_EQ(w.LowText(), QStringLiteral("10"));
  EXPECT_EQ(w.HighText(), QStringLiteral("3000"));
  EXPECT_EQ(w.LowSlider()->value(), 10);
  EXPECT_EQ(w.HighSlider()->value(), 3000);
  // What is on show is the rendered BMP, not the PIC itself, because the picture's path has to
  // name something that can be displayed.
  EXPECT_EQ(Param::Txt(Param::Image_path), Picture::TemporaryBmpPath());
  EXPECT_EQ(w.PictureMem().size(), QSize(40, 30));
  EXPECT_EQ(w.ZoomText(), QStringLiteral("Zoom x 1.00"));
  // Row 0 is shown at the bottom: its brightest pixel (x 39) is darker than
  // the top row's.
  const QImage& shown = w.PictureMem();
  // The picture has 30 rows, so row 0 of the buffer ends up at y 29 and row 29 at y 0.
  EXPECT_LT(qGray(shown.pixel(39, 29)), qGray(shown.pixel(39, 0)));
  EXPECT_TRUE(w.isVisible());
}

TEST_F(PictureOpenTest, PicKindsAndTheirFailures) {
  const auto pixels = imagestest::Gradient(146, 221);
  // Kind 3: the header says 10 x 10; the file holds 146 x 221 from offset 299.
  std::vector<uint8_t> kind3 = tavlotest::PicHeader(253, 0, 10, 10, 5000, 7);
  // Zeros fill the space between the header and offset 299, where the pixels of this kind begin.
  kind3.resize(299, 0);
  for (int16_t v : pixels) {
    // Pixels are stored with the low byte first. The masks keep one byte each, so a negative value
    // would be split correctly too.
    kind3.push_back(static_cast<uint8_t>(v & 0xff));
    kind3.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
  }
  WriteBytes(Path(QStringLiteral("k3.pic")), kind3);
  Picture::OpenImage(1, Path(QStringLiteral("k3.pic")), QStringLiteral("k3"), 0, -1, 0, QString());
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_EQ(Picture::PictureBuffer().width, 146);
  EXPECT_EQ(Picture::PictureBuffer().height, 221);
  // Row 200 lies outside the 10 x 10 of the header, so this holds when the fixed size of 146 x 221
  // is used for reading and for the length of a row.
  EXPECT_EQ(Picture::PictureBuffer().At(3, 200), pixels[200 * 146 + 3]);
  // The 5000 and 7 given to the header are not taken over either; this kind opens with thresholds
  // of its own.
  EXPECT_EQ(Picture::State().defaultLow, 100);
  EXPECT_EQ(Picture::State().defaultHigh, 0);

  // Both compressed kinds read the same pixels.
  for (const auto& [name, bytes] : {std::pair{"c1.pic", tavlotest::EncodeCps1(20, 12, imagestest::Gradient(20, 12))},
                                    std::pair{"c2.pic", tavlotest::EncodeCps2(20, 12, imagestest::Gradient(20, 12))}}) {
    WriteBytes(Path(QLatin1String(name)), bytes);
    Picture::OpenImage(1, Path(QLatin1String(name)), QLatin1String(name), 0, -1, 0, QString());
    EXPECT_TRUE(sink.boxes.empty()) << name;
    EXPECT_EQ(Picture::PictureBuffer().pixels, imagestest::Gradient(20, 12)) << name;
  }

  struct Failure {
    const char* name;
    std::vector<uint8_t> bytes;
    int message;
  };
  std::vector<uint8_t> unknown = tavlotest::EncodePic(5, 5, 10, 0, imagestest::Gradient(5, 5));
  // The first byte of the file tells the kind, and 7 is none that the reader knows; the rest of
  // the file stays valid.
  unknown[0] = 7;
  std::vector<uint8_t> shortFile = tavlotest::EncodePic(30, 30, 10, 0, imagestest::Gradient(30, 30));
  // 30 x 30 pixels of two bytes need 1800 bytes. Cut to 390, the file still has its header, so the
  // fault shows up while the pixels are being read.
  shortFile.resize(290 + 100);
  const Failure kFailures[] = {
      {"zero width", tavlotest::EncodePic(0, 10, 10, 0, {}), 94},
      {"unknown kind byte", unknown, 95},
      {"shorter than its header", std::vector<uint8_t>(100, 252), 93},
      {"pixels cut short", shortFile, 96},
  };
  for (const auto& f : kFailures) {
    // Boxes add up, and the check below expects exactly one number, so those of the previous case
    // have to go.
    sink.boxes.clear();
    const QString path = Path(QStringLiteral("bad.pic"));
    WriteBytes(path, f.bytes);
    Picture::OpenImage(1, path, QStringLiteral("bad"), 0, -1, 0, QString());
    ASSERT_EQ(Numbers(), std::vector<int>{f.message}) << f.name;
    EXPECT_TRUE(sink.boxes.front().text.endsWith(path)) << f.name;
    EXPECT_EQ(sink.boxes.front().icon, System::Icon::Error) << f.name;
    // Nothing lost: the compressed image is still the one in memory.
    EXPECT_EQ(Picture::PictureBuffer().pixels, imagestest::Gradient(20, 12)) << f.name;
    // Size and buffer have to stay in step: a new size beside old pixels would let later code
    // index outside the buffer.
    EXPECT_EQ(Picture::State().sizeWidth, 20) << f.name;
    // The busy count has to be back at 0 on the failure path as well as after a successful open.
    EXPECT_EQ(Picture::State().layoutBusy, 0) << f.name;
  }
}

TEST_F(PictureOpenTest, APicCutShortLeavesTheGoodImageItsSizeAndItsPicture) {
  const QString good = WritePic(QStringLiteral("good.pic"), 40, 30);
  Picture::OpenImage(1, good, QStringLiteral("good"), 0, -1, 0, QString());
  auto& w = fmPicture::Instance();
  // A QImage copy shares its data until one side is changed, so this keeps the old picture even if
  // the window draws a new one.
  const QImage before = w.PictureMem();
  std::vector<uint8_t> cut = tavlotest::EncodePic(60, 50, 10, 0, imagestest::Gradient(60, 50));
  // Half of the file still holds the whole header with its valid 60 x 50, so the failure comes
  // after the new size is known. The new size and pixels may replace the old ones only once the
  // reading has succeeded.
  cut.resize(cut.size() / 2);
  WriteBytes(Path(QStringLiteral("cut.pic")), cut);
  Picture::OpenImage(1, Path(QStringLiteral("cut.pic")), QStringLiteral("cut"), 0, -1, 0, QString());
  EXPECT_EQ(Numbers(), std::vector<int>{96});
  EXPECT_EQ(Picture::PictureBuffer().width, 40);
  EXPECT_EQ(Picture::PictureBuffer().height, 30);
  EXPECT_EQ(Picture::PictureBuffer().pixels, imagestest::Gradient(40, 30));
  EXPECT_EQ(Picture::State().sizeWidth, 40);
  EXPECT_EQ(Picture::State().sizeHeight, 30);
  EXPECT_EQ(w.PictureMem(), before);
  // The threshold boxes belong to the image on show, so they keep the values of the good PIC and
  // do not take the 10 from the cut file's header.
  EXPECT_EQ(w.LowText(), QStringLiteral("0"));
  EXPECT_EQ(w.HighText(), QStringLiteral("3000"));
}

TEST_F(PictureOpenTest, FitsOpensThroughTheTemporaryPicOrKeepsThePreviousImage) {
  const QString good = WritePic(QStringLiteral("good.pic"), 40, 30);
  Picture::OpenImage(1, good, QStringLiteral("good"), 0, -1, 0, QString());
  const QString notFits = Path(QStringLiteral("broken.fits"));
  // 3000 bytes of the letter x exist and can be read but are no FITS, so the message is the one
  // for a faulty picture and not the one for a file that cannot be opened.
  WriteBytes(notFits, std::vector<uint8_t>(3000, 'x'));
  Picture::OpenImage(4, notFits, QStringLiteral("broken"), 0, -1, 0, QString());
  EXPECT_EQ(Numbers(), std::vector<int>{5062});
  EXPECT_EQ(Picture::PictureBuffer().pixels, imagestest::Gradient(40, 30));

  sink.boxes.clear();
  Picture::OpenImage(4, TavloData("fits/dss.14.29.56-62.41.05.fits.gz"), QStringLiteral("dss"), 0, -1, 0, QString());
  ASSERT_TRUE(sink.boxes.empty()) << sink.boxes.front().text.toStdString();
  // A FITS image is first converted to a temporary PIC and then read like any other, so the state
  // names the working file and not the FITS.
  EXPECT_EQ(Picture::State().picPath, Picture::TemporaryPicPath());
  EXPECT_EQ(Picture::PictureBuffer().width, 100);  // the plate is 100 x 100
  EXPECT_EQ(Picture::State().sizeWidth, Picture::PictureBuffer().width);
  EXPECT_TRUE(fmPicture::Instance().ControlEnabled(QStringLiteral("cmdPictureSave")));
  // The working copies go with the window: none is left behind.
  EXPECT_TRUE(QFile::exists(Picture::TemporaryPicPath()));
  EXPECT_TRUE(QFile::exists(Picture::TemporaryBmpPath()));
  fmPicture::Instance().close();
  EXPECT_FALSE(QFile::exists(Picture::TemporaryPicPath()));
  EXPECT_FALSE(QFile::exists(Picture::TemporaryBmpPath()));
}

// A plain FITS opens at any path the system opens, as a gzip one did:
// beyond CFITSIO's own 1,024-byte names it was told as a faulty picture
// (5062). The folders are made below the test's own, so the path is that
// long whatever the temporary folder is.
TEST_F(PictureOpenTest, APlainFitsOpensAtAPathLongerThanCfitsioNames) {
  QString deep = folder;
  // Four folders of 250 letters with their slashes add 1004 characters, and the file name adds 11
  // more. Each folder name stays below the usual limit of 255 bytes for one name, so it is the
  // whole path that is too long and not a part of it.
  for (const char letter : {'a', 'b', 'c', 'd'}) deep += QLatin1Char('/') + QString(250, QLatin1Char(letter));
  ASSERT_TRUE(QDir().mkpath(deep));
  for (const char* name : {"1904-66_AZP.fits", "dss.14.29.56-62.41.05.fits.gz"}) {
    SCOPED_TRACE(name);
    sink.boxes.clear();
    // The gzip plate gets the plain .fits name as well, so how it is opened cannot hang on a .gz
    // ending.
    const QString fits = deep + QStringLiteral("/plate.fits");
    // QFile::copy does not overwrite, so the file of the previous round has to be removed first.
    QFile::remove(fits);
    ASSERT_TRUE(QFile::copy(TavloData("fits/") + QLatin1String(name), fits));
    // The limit counts bytes in the file system's encoding, so the encoded name is measured and
    // not the QString.
    ASSERT_GT(QFile::encodeName(fits).size(), 1024);
    Picture::OpenImage(4, fits, QStringLiteral("plate"), 0, -1, 0, QString());
    ASSERT_TRUE(sink.boxes.empty()) << sink.boxes.front().text.toStdString();
    EXPECT_GT(Picture::PictureBuffer().width, 0);
    EXPECT_TRUE(fmPicture::Instance().isVisible());
  }
}

TEST_F(PictureOpenTest, GifBmpAndJpegAreShownAsTheyAre) {
  const QString pic = WritePic(QStringLiteral("good.pic"), 40, 30);
  Picture::OpenImage(1, pic, QStringLiteral("good"), 0, -1, 0, QString());
  const QString gif = DataFile("mars.gif");
  const QImage marsImage(gif);
  // The expected size is taken from Qt's own reading of the file. A null image would give a size
  // of 0 and make the comparisons below worthless.
  ASSERT_FALSE(marsImage.isNull());
  Picture::OpenImage(2, gif, QStringLiteral("Mars"), 0, -1, 0, QString());
  EXPECT_TRUE(sink.boxes.empty());
  // A GIF is shown straight from its own file, so the path names that file and not the temporary
  // BMP.
  EXPECT_EQ(Param::Txt(Param::Image_path), gif);
  EXPECT_EQ(Picture::State().sizeWidth, marsImage.width());
  EXPECT_EQ(Picture::State().sizeHeight, marsImage.height());
  // The 16-bit image stays as it was.
  EXPECT_EQ(Picture::PictureBuffer().width, 40);
  // The buffer still holds the PIC opened before, although the window now shows the GIF. This is
  // why the threshold boxes and the save button must be off: they would work on pixels that are
  // not on show.
  EXPECT_EQ(Picture::PictureBuffer().pixels, imagestest::Gradient(40, 30));
  auto& w = fmPicture::Instance();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Mars"));
  EXPECT_FALSE(w.ControlEnabled(QStringLiteral("txtLowThresh")));
  EXPECT_FALSE(w.ControlEnabled(QStringLiteral("cmdPictureSave")));
  EXPECT_TRUE(w.ControlEnabled(QStringLiteral("cmdImageBack")));
  EXPECT_TRUE(w.ControlEnabled(QStringLiteral("cmdPicturePrint")));
  // Information is off because the image came without a description and is not of a 16-bit kind,
  // so there is nothing to tell about it.
  EXPECT_FALSE(w.ControlEnabled(QStringLiteral("cmdPictureInfo")));

  QImage bmpImage(33, 21, QImage::Format_RGB32);
  bmpImage.fill(QColor(10, 200, 30));
  const QString bmp = Path(QStringLiteral("green.bmp"));
  ASSERT_TRUE(bmpImage.save(bmp, "BMP"));
  Picture::OpenImage(3, bmp, QStringLiteral("green"), 0, -1, 0, QString());
  EXPECT_EQ(Picture::State().sizeWidth, 33);
  // A BMP stores its colours without loss, so the pixel can be compared exactly.
  EXPECT_EQ(w.PictureMem().pixel(5, 5), QColor(10, 200, 30).rgb());

  Picture::OpenImage(5, TavloData("jpeg/m31.jpg"), QStringLiteral("m31"), 0, -1, 0, QString());
  EXPECT_TRUE(sink.boxes.empty());
  // Unlike GIF and BMP, a JPEG is turned into the temporary BMP before it is shown, and still the
  // 16-bit buffer is left alone.
  EXPECT_EQ(Param::Txt(Param::Image_path), Picture::TemporaryBmpPath());
  EXPECT_EQ(Picture::State().sizeWidth, QImage(TavloData("jpeg/m31.jpg")).width());
  EXPECT_EQ(Picture::PictureBuffer().width, 40);
}

TEST_F(PictureOpenTest, BadInputShowsItsMessageWithThePath) {
  const QString noJpeg = Path(QStringLiteral("fake.jpg"));
  WriteBytes(noJpeg, std::vector<uint8_t>(500, 'a'));
  const QString longPath = Path(QString(140, QLatin1Char('p')) + QStringLiteral(".pic"));
  // The name of 4104 characters alone exceeds the longest path the system takes, whatever the test
  // folder is.
  const QString beyondTheSystem = Path(QString(4100, QLatin1Char('p')) + QStringLiteral(".jpg"));
  const QString kNotThere = QStringLiteral("\r\n") + QString::fromLocal8Bit(std::strerror(ENOENT));
  const QString kAFolder = QStringLiteral("\r\n") + QString::fromLocal8Bit(std::strerror(EISDIR));
  const QString folderJpeg = Path(QStringLiteral("M31.jpg")), folderFits = Path(QStringLiteral("M31.fits")),
                folderPic = Path(QStringLiteral("M31.pic")), folderBmp = Path(QStringLiteral("M31.bmp"));
  // A folder exists and has the right ending, so a check for existence lets it through and the
  // failure comes when it is read as a file.
  for (const QString& folder : {folderJpeg, folderFits, folderPic, folderBmp}) ASSERT_TRUE(QDir().mkpath(folder));
  struct Case {
    const char* name;
    int16_t kind;
    QString path;
    int message;
    QString textEnd;
  };
  // Empty text in the last column means that just the number is compared. Where a reason is given,
  // the box has to hold the path, a line break and the system's own words for the error, so the
  // user can tell a missing file from a folder.
  const Case kCases[] = {
      {"missing JPEG", 5, Path(QStringLiteral("none.jpg")), 5718, QString()},
      {"no JPEG", 5, noJpeg, 5719, QStringLiteral("Not a JPEG file")},
      // Longer than a record's field: handed beside it, so the file itself is missing.
      {"a missing PIC at a path longer than a record's field", 1, longPath, 93, longPath},
      {"a path longer than the system opens, told in bytes", 5, beyondTheSystem, 6013, QStringLiteral("4095 bytes")},
      {"missing PIC", 1, Path(QStringLiteral("none.pic")), 93, Path(QStringLiteral("none.pic"))},
      {"missing GIF", 2, Path(QStringLiteral("none.gif")), 223, QString()},
      {"missing BMP", 3, Path(QStringLiteral("none.bmp")), 5080, QString()},
      // Each with the path and the system's reason, never as a faulty picture
      // ("Empty input file", 5062).
      {"missing FITS", 4, Path(QStringLiteral("none.fits")), 93, Path(QStringLiteral("none.fits")) + kNotThere},
      {"missing GIF, why", 2, Path(QStringLiteral("none.gif")), 223, Path(QStringLiteral("none.gif")) + kNotThere},
      {"a folder named as a JPEG", 5, folderJpeg, 93, folderJpeg + kAFolder},
      {"a folder named as a FITS", 4, folderFits, 93, folderFits + kAFolder},
      {"a folder named as a PIC", 1, folderPic, 93, folderPic + kAFolder},
      {"a folder named as a BMP", 3, folderBmp, 5080, folderBmp + kAFolder},
  };
  for (const auto& c : kCases) {
    sink.boxes.clear();
    Picture::OpenImage(c.kind, c.path, QStringLiteral("x"), 0, -1, 0, QString());
    ASSERT_EQ(Numbers(), std::vector<int>{c.message}) << c.name;
    if (!c.textEnd.isEmpty()) {
      EXPECT_TRUE(sink.boxes.front().text.contains(c.textEnd)) << c.name << ": " << sink.boxes.front().text.toStdString();
    }
    EXPECT_EQ(Picture::State().layoutBusy, 0) << c.name;
    // No image has been opened successfully in this test, so a visible window would mean that a
    // failed open had shown it.
    EXPECT_FALSE(fmPicture::Instance().isVisible()) << c.name;
  }
}

// The picture is fine but the program's working file for it cannot be
// written (a folder holds its name, whoever runs the test): told with that
// file and the system's reason, never as a picture that cannot be read.
TEST_F(PictureOpenTest, AWorkingFileThatCannotBeWrittenIsToldWithItsReason) {
  struct Case {
    const char* name;
    int16_t kind;
    QString picture;
    QString blocked;  // the working file a folder stands in for
    int message;
    int wrongCause;   // what was told before: the picture's own failure
  };
  const QString pic = WritePic(QStringLiteral("m31.pic"), 40, 30);
  const Case kCases[] = {
      {"JPEG: its BMP", 5, TavloData("jpeg/m31.jpg"), Picture::TemporaryBmpPath(), 6016, 5719},
      {"FITS: its PIC", 4, TavloData("fits/dss.14.29.56-62.41.05.fits.gz"), Picture::TemporaryPicPath(), 6016, 5062},
      {"PIC: its display file", 1, pic, Picture::TemporaryBmpPath(), 99, 96},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    sink.boxes.clear();
    // The folder takes the place of the working file, so opening that name for writing fails with
    // EISDIR.
    ASSERT_TRUE(QDir().mkpath(c.blocked));
    Picture::OpenImage(c.kind, c.picture, QStringLiteral("x"), 0, -1, 0, QString());
    ASSERT_EQ(Numbers(), std::vector<int>{c.message});
    // The whole text is compared: message, blocked file, reason. Naming the user's picture here
    // would send the reader to the wrong file.
    EXPECT_EQ(sink.boxes.front().text, Messages::Text(c.message) + QStringLiteral("\r\n") + c.blocked +
                                           QStringLiteral("\r\n") + QString::fromLocal8Bit(std::strerror(EISDIR)));
    EXPECT_FALSE(sink.boxes.front().text.contains(Messages::Text(c.wrongCause)));
    EXPECT_EQ(Picture::State().layoutBusy, 0);
    // The folder has to go before the next round. The JPEG and the PIC share the temporary BMP,
    // and the FITS case would otherwise find two blocked files instead of one.
    ASSERT_TRUE(QDir(c.blocked).removeRecursively());
  }
}

TEST_F(PictureOpenTest, KindZeroLeavesOnlyLoadAndInformationWithADescription) {
  const QString text = Path(QStringLiteral("about.txt"));
  WriteBytes(text, {'l', 'i', 'n', 'e', ' ', '1', '\n', 'l', 'i', 'n', 'e', ' ', '2', '\n'});
  struct Case {
    const char* name;
    QString companion;
    bool info;
    QString text;
  };
  // A user's own notes, as their editors write them: read as every other
  // file of the user's is. Read as Latin-1, the UTF-8 note showed as
  // "Ð—Ð¹Ð¾Ð¼ÐºÐ°..." and the Windows-1252 one showed control characters
  // for the dash and the quotes.
  const QString kNote = QString::fromUtf8("Зйомка \u201cM31\u201d \u2013 30 с\r\nКиїв");
  const QString utf8 = Path(QStringLiteral("utf8.txt")), marked = Path(QStringLiteral("marked.txt")),
                windows = Path(QStringLiteral("windows.txt"));
  WriteBytes(utf8, Bytes(QByteArray("\xD0\x97\xD0\xB9\xD0\xBE\xD0\xBC\xD0\xBA\xD0\xB0 \xE2\x80\x9CM31\xE2\x80\x9D "
                                    "\xE2\x80\x93 30 \xD1\x81\n\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2\n")));
  // The three bytes of the UTF-8 mark must not appear in front of the title.
  WriteBytes(marked, Bytes(QByteArray("\xEF\xBB\xBFtitle\r\nline 2\r\n")));
  // These bytes are not valid UTF-8, which is how the reader can tell that it has to use
  // Windows-1252. There \x93 and \x94 are the curved quotes, \x96 the dash and \xEB an e with two
  // dots.
  WriteBytes(windows, Bytes(QByteArray("\x93M31\x94 \x96 Andromeda\r\nno\xEBl\r\n")));
  // A missing description counts as none: the text stays empty and Information stays off.
  const Case kCases[] = {
      {"no description", QString(), false, QString()},
      {"missing description", Path(QStringLiteral("none.txt")), false, QString()},
      {"a description", text, true, QStringLiteral("line 1\r\nline 2")},
      {"UTF-8", utf8, true, kNote},
      {"UTF-8 with its mark (Notepad)", marked, true, QStringLiteral("title\r\nline 2")},
      {"Windows-1252", windows, true, QString::fromUtf8("\u201cM31\u201d \u2013 Andromeda\r\nno\u00ebl")},
  };
  for (const auto& c : kCases) {
    Picture::OpenImage(0, QString(), QString(), 0, -1, 0, c.companion);
    auto& w = fmPicture::Instance();
    EXPECT_EQ(Picture::State().sizeWidth, 0) << c.name;
    // Opening kind 0 means that there is no picture, so a size left from an earlier image has to
    // go as well.
    EXPECT_EQ(Picture::State().sizeHeight, 0) << c.name;
    EXPECT_EQ(Picture::State().informationText, c.text) << c.name;
    EXPECT_TRUE(w.ControlEnabled(QStringLiteral("cmdPictureLoad"))) << c.name;
    EXPECT_EQ(w.ControlEnabled(QStringLiteral("cmdPictureInfo")), c.info) << c.name;
    // These controls need a picture to work on, and a description alone must not switch them on.
    for (const char* off : {"cmdPictureView", "txtLowThresh", "sldHighThresh", "cmdPicturePrint", "cmdImageBack",
                            "cmdUpdateImageBack", "cmdPictureZoomPlus", "cmdPicturePrevious", "cmdPictureNext",
                            "lblPicValue"}) {
      EXPECT_FALSE(w.ControlEnabled(QLatin1String(off))) << c.name << " " << off;
    }
  }
}

TEST_F(PictureOpenTest, RenderingPullsEqualThresholdsApart) {
  Picture::ImageBuffer image;
  image.width = 8;
  image.height = 8;
  for (int i = 0; i < 64; ++i) image.pixels.push_back(static_cast<int16_t>(i * 600));
  struct Case {
    const char* name;
    int16_t low, high, expectLow, expectHigh;
  };
  // Equal thresholds leave a range of width 0 to spread the grey levels over. The high one is
  // moved up by one, and at 32767, where that is impossible, the low one is moved down.
  const Case kCases[] = {
      {"500/500 renders 500/501", 500, 500, 500, 501},
      {"32767/32767 renders 32766/32767", 32767, 32767, 32766, 32767},
  };
  for (const auto& c : kCases) {
    const QString a = Path(QStringLiteral("a.bmp")), b = Path(QStringLiteral("b.bmp"));
    EXPECT_EQ(Picture::RenderImage(image, c.low, c.high, 1, a), 0) << c.name;
    EXPECT_EQ(Picture::RenderImage(image, c.expectLow, c.expectHigh, 1, b), 0) << c.name;
    // The two files are compared byte for byte, so equal thresholds must give exactly the picture
    // of the separated pair.
    EXPECT_EQ(ReadAll(a), ReadAll(b)) << c.name;
  }
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(PictureOpenTest, AutomaticThresholdsFromTheBackground) {
  Picture::ImageBuffer flat;
  flat.width = 40;
  flat.height = 40;
  // With every pixel at 20000 the background level is 20000; twice that is 40000 and is limited to
  // 32767.
  flat.pixels.assign(1600, 20000);
  int16_t low = 0, high = 0;
  EXPECT_EQ(Picture::ComputeAutoThresholds(flat, 1, Path(QStringLiteral("flat.bmp")), low, high), 0);
  EXPECT_EQ(low, 20000);
  EXPECT_EQ(high, 32767);

  // A 4 x 4 image has no background level: 0 and 0, rendered with 0 and 1.
  Picture::ImageBuffer tiny;
  tiny.width = 4;
  tiny.height = 4;
  for (int i = 0; i < 16; ++i) tiny.pixels.push_back(static_cast<int16_t>(i % 3));
  // low and high still hold 20000 and 32767 from the first call, so the zeros below show that the
  // function sets them even without a background level.
  EXPECT_EQ(Picture::ComputeAutoThresholds(tiny, 1, Path(QStringLiteral("tiny.bmp")), low, high), 0);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0);
  // Thresholds of 0 and 0 are equal and would be pulled apart to 0 and 1, so the reference is
  // rendered with that pair.
  ASSERT_EQ(Picture::RenderImage(tiny, 0, 1, 1, Path(QStringLiteral("ref.bmp"))), 0);
  EXPECT_EQ(ReadAll(Path(QStringLiteral("tiny.bmp"))), ReadAll(Path(QStringLiteral("ref.bmp"))));
}

TEST_F(PictureOpenTest, TheAtlasImageNeverReplacesThePicturesPixels) {
  const QString pic = WritePic(QStringLiteral("own.pic"), 40, 30, 3000, 0);
  Picture::OpenImage(1, pic, QStringLiteral("own"), 0, -1, 0, QString());
  auto& w = fmPicture::Instance();
  const QImage shown = w.PictureMem();
  // The atlas window fills its own 16-bit image.
  auto& atlas = Picture::AtlasBuffer();
  atlas.width = 64;
  atlas.height = 64;
  atlas.pixels.assign(64 * 64, 32000);
  // View renders the picture again from its pixels, which makes it one of the two places where the
  // wrong buffer could slip in; the save below is the other.
  w.cmdPictureViewClick();
  EXPECT_EQ(w.PictureMem(), shown);
  // The second value is the chosen filter: 2 writes the 16-bit PIC, and 1 the picture as shown.
  answers.push_back({Path(QStringLiteral("copy.pic")), 2});
  w.cmdPictureSaveClick();
  ImageFileInfo info{};
  const QByteArray path = QFile::encodeName(Path(QStringLiteral("copy.pic")));
  // The path goes into a fixed field of the record. The length must be strictly smaller, so that
  // one of the zeros set by info{} remains as the end of the string.
  ASSERT_LT(static_cast<size_t>(path.size()), sizeof info.path);
  std::memcpy(info.path, path.constData(), static_cast<size_t>(path.size()));
  ASSERT_EQ(GetPicImageInfo(&info), 0);
  EXPECT_EQ(info.width, 40);
  EXPECT_EQ(info.height, 30);
  // readpic gets a bare pointer and no length, so the size checks above come first and the vector
  // has room for all 40 x 30 pixels.
  std::vector<int16_t> read(40 * 30);
  ASSERT_EQ(readpic(&info, read.data()), 0);
  EXPECT_EQ(read, imagestest::Gradient(40, 30));
}

TEST_F(PictureOpenTest, AFailedPicSaveShowsItsMessageAndKeepsTheOlderFile) {
  const QString pic = WritePic(QStringLiteral("own.pic"), 40, 30);
  Picture::OpenImage(1, pic, QStringLiteral("own"), 0, -1, 0, QString());
  // A folder cannot be created below a regular file, whoever runs the test.
  const QString blocker = Path(QStringLiteral("file"));
  WriteBytes(blocker, {'x'});
  // A regular file stands where the path needs a folder, so the system answers ENOTDIR.
  const QString target = blocker + QStringLiteral("/out.pic");
  EXPECT_FALSE(Picture::SavePicImage(Picture::PictureBuffer(), 0, 100, target));
  ASSERT_EQ(Numbers(), std::vector<int>{5920});
  // The file, and on the next line the system's reason.
  EXPECT_EQ(sink.boxes.front().text,
            Messages::Text(5920) + QStringLiteral("\r\n") + target + QStringLiteral("\r\n") +
                QString::fromLocal8Bit(std::strerror(ENOTDIR)));
  // The file in the way must come out unchanged, so it may not be replaced to make room for the
  // folder.
  EXPECT_EQ(ReadAll(blocker), QByteArray("x"));

  // An older file at a path that cannot be replaced stays as it was.
  sink.boxes.clear();
  const QByteArray older = ReadAll(pic);
  // A folder already has the target's name, so the finished file cannot take its place.
  QDir().mkdir(Path(QStringLiteral("dir.pic")));
  EXPECT_FALSE(Picture::SavePicImage(Picture::PictureBuffer(), 0, 100, Path(QStringLiteral("dir.pic"))));
  EXPECT_EQ(Numbers(), std::vector<int>{5920});
  EXPECT_TRUE(sink.boxes.front().text.endsWith(QString::fromLocal8Bit(std::strerror(EISDIR))))
      << sink.boxes.front().text.toStdString();
  EXPECT_EQ(ReadAll(pic), older);
}

// A picture the user saves (Save BMP, Save PIC) where the file, its folder
// or the disc refuses the write names the one to change, as every writer of
// the program does: the file with the system's reason, and the folder
// before the reason when the folder takes no new file. The older file
// stays. The refusals of permissions run as an ordinary user (root may
// write any file); the full disc is a real one (FullFileSystem).
TEST_F(PictureOpenTest, ASaveRefusedNamesTheFileOrTheFolderThatRefused) {
  enum class Writer { Bmp, Pic };
  enum class Refusal { ReadOnlyFile, FolderTakesNoNewFile, FullDisk };
  struct Case {
    const char* name;
    Writer writer;
    Refusal refusal;
    int error;  // the system's reason
  };
  const Case kCases[] = {
      {"Save BMP over a read-only file", Writer::Bmp, Refusal::ReadOnlyFile, EACCES},
      {"Save BMP into a folder without write permission for a new file", Writer::Bmp, Refusal::FolderTakesNoNewFile,
       EACCES},
      {"Save BMP on a full disk", Writer::Bmp, Refusal::FullDisk, ENOSPC},
      {"Save PIC over a read-only file", Writer::Pic, Refusal::ReadOnlyFile, EACCES},
      {"Save PIC into a folder without write permission for a new file", Writer::Pic, Refusal::FolderTakesNoNewFile,
       EACCES},
      {"Save PIC on a full disk", Writer::Pic, Refusal::FullDisk, ENOSPC},
  };
  Picture::ImageBuffer image;
  image.width = 64;
  image.height = 64;
  image.pixels.assign(64 * 64, 700);
  std::string notRun;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    sink.boxes.clear();
    kivratest::ReachableFolder own("kivra-save");
    ASSERT_FALSE(own.Path().empty());
    // The disc lies inside the folder own. Being declared later it is destroyed first, so it is
    // gone before the folder around it is removed.
    std::optional<platform::testsupport::FullFileSystem> disc;
    if (c.refusal == Refusal::FullDisk) {
      disc.emplace(64 * 1024, own.Path() / "disc");
      if (!disc->Ready()) {
        // A machine that cannot provide the small disc loses this case alone. The reason is kept,
        // the other cases run, and the test is reported as skipped at the end.
        notRun = std::string(c.name) + ": " + disc->WhyNot();
        continue;
      }
    }
    const std::filesystem::path base = disc ? disc->Root() : own.Path();
    const QString pictures = QString::fromStdString((base / "pictures").string());
    ASSERT_TRUE(QDir().mkpath(pictures));
    const QString file = pictures + (c.writer == Writer::Bmp ? QStringLiteral("/m31.bmp") : QStringLiteral("/m31.pic"));
    // The older file has to be written before the disc is filled or the permissions are taken
    // away, since afterwards this very write would be refused.
    WriteBytes(file, {'o', 'l', 'd'});
    if (disc) {
      ASSERT_TRUE(disc->Fill());
    } else {
      // The folder and the file are handed to the ordinary user, so that the owner's permission
      // bits set below are the ones that apply to the writer.
      for (const QString& p : {QString::fromStdString(own.Path().string()), pictures, file}) {
        ASSERT_TRUE(kivratest::AsUnprivilegedUser::Own(QFile::encodeName(p).toStdString()));
      }
      const bool folder = c.refusal == Refusal::FolderTakesNoNewFile;
      // One thing is closed at a time. With mode 0444 on the file the folder would still let it be
      // replaced, and yet the save must refuse. With 0555 on the folder the file itself could be
      // written, but no new file can be made beside it.
      ASSERT_EQ(::chmod(QFile::encodeName(folder ? pictures : file).constData(), folder ? 0555 : 0444), 0);
    }
    bool failed = false;
    {
      std::optional<kivratest::AsUnprivilegedUser> user;
      // The full disc refuses everyone, so no change of user is needed there.
      if (!disc) {
        user.emplace();
        ASSERT_TRUE(user->Ready());
      }
      // The two writers report in opposite ways: RenderImage gives 0 for success and SavePicImage
      // gives true.
      failed = c.writer == Writer::Bmp ? Picture::RenderImage(image, 0, 1000, 1, file) != 0
                                       : !Picture::SavePicImage(image, 0, 1000, file);
    }
    EXPECT_TRUE(failed);
    ASSERT_EQ(Numbers(), std::vector<int>{5920});
    // The folder stands before the reason just in the case where it takes no new file; otherwise
    // the file and the reason are enough.
    EXPECT_EQ(sink.boxes.front().text.toStdString(),
              (Messages::Text(5920) + QStringLiteral("\r\n") + file + QStringLiteral("\r\n") +
               (c.refusal == Refusal::FolderTakesNoNewFile ? pictures + QStringLiteral(": ") : QString()) +
               QString::fromLocal8Bit(std::strerror(c.error)))
                  .toStdString());
    EXPECT_EQ(ReadAll(file), QByteArray("old"));
    // Hidden files are listed too, so a half-written working file with a leading dot would be
    // found.
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()})
        << "nothing is left beside it";
  }
  if (!notRun.empty()) GTEST_SKIP() << notRun;
}

TEST_F(PictureOpenTest, SaveProposesTheNameAndWritesWhatTheFilterSays) {
  struct Case {
    const char* name;
    QString file;
    QString proposed;
  };
  const QString fitsTmp = Picture::TemporaryPicPath();
  // The proposal is the full path cut at the first dot of the name: m31.blue.pic gives m31, not
  // m31.blue. The ending is left to the filter.
  const Case kCases[] = {
      {"a name with two dots", QStringLiteral("m31.blue.pic"), Path(QStringLiteral("m31"))},
      {"a name without a dot proposes nothing", QStringLiteral("plain"), QString()},
  };
  for (const auto& c : kCases) {
    requests.clear();
    WriteBytes(Path(c.file), tavlotest::EncodePic(10, 10, 100, 0, imagestest::Gradient(10, 10)));
    Picture::OpenImage(1, Path(c.file), c.file, 0, -1, 0, QString());
    // No answer is queued, so the dialog is cancelled: the request is recorded with its proposal
    // and nothing is saved.
    fmPicture::Instance().cmdPictureSaveClick();
    ASSERT_EQ(requests.size(), 1u) << c.name;
    EXPECT_EQ(requests[0].proposedName, c.proposed) << c.name;
    EXPECT_TRUE(requests[0].save);
    EXPECT_TRUE(requests[0].confirmOverwrite);
    EXPECT_EQ(requests[0].filters.size(), 2);
    EXPECT_EQ(requests[0].filterIndex, 1);
  }
  // A FITS image proposes the temporary PIC converted from it.
  requests.clear();
  // This image's pixels come from the working PIC, so its path without the ending is proposed and
  // not that of the FITS.
  Picture::OpenImage(4, TavloData("fits/dss.14.29.56-62.41.05.fits.gz"), QStringLiteral("dss"), 0, -1, 0, QString());
  fmPicture::Instance().cmdPictureSaveClick();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].proposedName, fitsTmp.left(fitsTmp.lastIndexOf(QLatin1Char('.'))));

  // The BMP filter writes a BMP under a .pic name, and the filter is kept.
  answers.push_back({Path(QStringLiteral("shown.pic")), 1});
  fmPicture::Instance().cmdPictureSaveClick();
  EXPECT_TRUE(ReadAll(Path(QStringLiteral("shown.pic"))).startsWith("BM"));
  // The filter is stored with each save, so it becomes 1 here and 2 after the next one.
  EXPECT_EQ(Param::Int(Param::Picture_save_mem_type), 1);
  answers.push_back({Path(QStringLiteral("data.bmp")), 2});
  fmPicture::Instance().cmdPictureSaveClick();
  EXPECT_FALSE(ReadAll(Path(QStringLiteral("data.bmp"))).startsWith("BM"));
  EXPECT_EQ(Param::Int(Param::Picture_save_mem_type), 2);
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(PictureOpenTest, LoadFiltersKindsAndCancel) {
  const QString pic = WritePic(QStringLiteral("good.pic"), 40, 30);
  auto& w = fmPicture::Instance();
  // Cancelled: nothing opened.
  w.cmdPictureLoadClick();
  ASSERT_EQ(requests.size(), 1u);
  // Filters are numbered from 1 while the list starts at 0, so filter 2 is filters[1].
  EXPECT_EQ(requests[0].filterIndex, 2);  // the FITS filter by default
  EXPECT_EQ(requests[0].filters.size(), 6);
  EXPECT_EQ(requests[0].filters[1], QStringLiteral("FITS Images (*.fts *.fits *.fit)"));
  EXPECT_EQ(requests[0].filters[5], QStringLiteral("All Files (*)"));
  EXPECT_EQ(Picture::State().currentKind, 0);

  // The kind comes from the name and not from the filter: the PIC is chosen under filter 5 and
  // still opens as kind 1.
  answers.push_back({pic, 5});
  w.cmdPictureLoadClick();
  EXPECT_EQ(Param::Int(Param::Picture_load_mem_type), 5);
  EXPECT_EQ(Picture::State().currentKind, 1);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("good.pic"));

  // m31.FITS is FITS by its last three characters; m31.jpeg is of no kind.
  QFile::copy(TavloData("fits/dss.14.29.56-62.41.05.fits.gz"), Path(QStringLiteral("m31.FITS")));
  // The comparison ignores upper and lower case: ITS from m31.FITS is taken for FITS, while peg
  // from m31.jpeg matches nothing, although jpg would.
  answers.push_back({Path(QStringLiteral("m31.FITS")), 0});
  w.cmdPictureLoadClick();
  EXPECT_EQ(requests.back().filterIndex, 5);  // the filter chosen last time
  EXPECT_EQ(Picture::State().currentKind, 4);
  answers.push_back({Path(QStringLiteral("m31.jpeg")), 0});
  w.cmdPictureLoadClick();
  EXPECT_EQ(Numbers(), std::vector<int>{5079});
  // An unknown kind leaves the window without an image, so the FITS opened before is no longer
  // current and cannot be printed.
  EXPECT_EQ(Picture::State().currentKind, 0);
  EXPECT_FALSE(w.ControlEnabled(QStringLiteral("cmdPicturePrint")));
}

TEST_F(PictureOpenTest, AsBackgroundLaysTheImageUnderTheChartOrShowsIt) {
  auto& view = Global::ViewState();
  // The chart's view is shared by the whole program, so it is kept here and put back at the end
  // for the tests that follow.
  const auto saved = view;
  view.CentreRA = 1.5f;
  view.CentreDec = -0.2f;
  view.FieldWidth = 0.03f;
  view.FieldHeight = 0.02f;
  const QString pic = WritePic(QStringLiteral("dss.pic"), 20, 20);
  struct Case {
    const char* name;
    int16_t status;
    int added;
    bool shown;
  };
  const Case kCases[] = {
      {"status 0: laid under the chart", 0, 1, false},
      {"status 2: shown in the window instead", 2, 0, true},
  };
  for (const auto& c : kCases) {
    // The window is hidden first, so that its visibility afterwards is the work of this open
    // alone.
    if (fmPicture::IsLoaded()) fmPicture::Instance().hide();
    // The difference is counted and not the total, because the entry added by the first case is
    // still in the list during the second.
    const int before = Backimages::BackImageList().count;
    Picture::ImageBackgroundStatus() = c.status;
    // The fourth argument of -1 asks for the image as a background, where the other tests pass 0.
    // Whether it is laid there depends on the status set just above.
    Picture::OpenImage(1, pic, QStringLiteral("DSS"), -1, -1, 0, QString());
    EXPECT_EQ(Backimages::BackImageList().count - before, c.added) << c.name;
    EXPECT_EQ(fmPicture::Instance().isVisible(), c.shown) << c.name;
  }
  const auto& e = Backimages::BackImageList().entries[0];
  EXPECT_EQ(e.name, QStringLiteral("DSS"));
  // The entry takes its place and size from the chart as it is now. The picture is square, yet it
  // gets the whole field of 0.03 x 0.02.
  EXPECT_FLOAT_EQ(e.ra, 1.5f);
  EXPECT_FLOAT_EQ(e.fieldX, 0.03f);
  EXPECT_FLOAT_EQ(e.fieldY, 0.02f);
  EXPECT_TRUE(e.picFile.endsWith(QStringLiteral(".pic")));  // the companion copied into backimg
  EXPECT_TRUE(QFile::exists(e.imageFile));
  EXPECT_TRUE(sink.boxes.empty());
  view = saved;
}

TEST_F(PictureOpenTest, UpdateReplacesTheBackgroundEntrysPictureOnly) {
  QImage old(8, 8, QImage::Format_RGB32);
  old.fill(Qt::red);
  ASSERT_TRUE(old.save(Path(QStringLiteral("old.bmp")), "BMP"));
  const int16_t index = Backimages::AddBackImage(QStringLiteral("entry"), Path(QStringLiteral("old.bmp")), QString(),
                                                 1, 0, 0.01f, 0.01f, 0, 1);
  ASSERT_GE(index, 0);
  // The entry's own file is the one to watch, since the update writes there and not to old.bmp.
  const QString entryFile = Backimages::BackImageList().entries[index].imageFile;
  const QByteArray before = ReadAll(entryFile);
  const QString pic = WritePic(QStringLiteral("e.pic"), 20, 20);
  // Not opened from an entry: no effect.
  Picture::OpenImage(1, pic, QStringLiteral("e"), 0, -1, 0, QString());
  fmPicture::Instance().cmdUpdateImageBackClick();
  EXPECT_EQ(ReadAll(entryFile), before);
  // Opened to edit the entry: the rendered picture replaces its file.
  Picture::OpenImage(1, pic, QStringLiteral("e"), 0, index, 0, QString());
  fmPicture::Instance().cmdUpdateImageBackClick();
  // The new content is what was rendered for the window. The entry's path stays the same, so
  // whatever refers to that file finds the new picture there.
  EXPECT_EQ(ReadAll(entryFile), ReadAll(Picture::TemporaryBmpPath()));
  EXPECT_EQ(Backimages::BackImageList().entries[index].imageFile, entryFile);
}

TEST_F(PictureOpenTest, TheFittedAreaIsExactlyThePicture) {
  struct Case {
    int w, h;
    bool hbar, vbar;
  };
  // One picture fits, one is too wide and one is too high, so each bar is seen on its own. A bar
  // that wrongly took space from the area would make the other one appear as well.
  const Case kCases[] = {{300, 200, false, false}, {2000, 200, true, false}, {200, 1500, false, true}};
  for (const auto& c : kCases) {
    QImage image(c.w, c.h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(Path(QStringLiteral("fit.bmp")), "BMP"));
    Picture::OpenImage(3, Path(QStringLiteral("fit.bmp")), QStringLiteral("fit"), 0, -1, 0, QString());
    auto& w = fmPicture::Instance();
    const auto& s = Picture::State();
    const QRect area = w.PictureArea();
    // Without a bar the area is exactly the picture; with one it is the largest size allowed. The
    // state keeps that in twips, so it is divided by 15 for pixels.
    EXPECT_EQ(area.width(), c.hbar ? qRound(s.maxWidth / 15) : c.w) << c.w << "x" << c.h;
    EXPECT_EQ(area.height(), c.vbar ? qRound(s.maxHeight / 15) : c.h) << c.w << "x" << c.h;
    EXPECT_EQ(w.HBarVisible(), c.hbar) << c.w << "x" << c.h;
    EXPECT_EQ(w.VBarVisible(), c.vbar) << c.w << "x" << c.h;
    EXPECT_EQ(w.width(), qRound(s.fitWidth / 15)) << c.w << "x" << c.h;
    EXPECT_EQ(w.height(), qRound(s.fitHeight / 15)) << c.w << "x" << c.h;
  }
}

TEST_F(PictureOpenTest, PreviousAndNextWalkTheUsersImages) {
  auto& list = UserImages::UserImageList();
  list = {};
  for (int i = 1; i <= 3; ++i) {
    // The widths 10, 20 and 30 tell the three images apart when the state is checked.
    QImage image(10 * i, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString path = Path(QStringLiteral("M42_%1.bmp").arg(i));
    ASSERT_TRUE(image.save(path, "BMP"));
    // The second entry names a description that does not exist. Walking over it must not raise a
    // message, which the check for boxes confirms.
    list.entries.push_back({QStringLiteral("M 42"), path, 3, i == 2 ? Path(QStringLiteral("none.txt")) : QString()});
  }
  // The position counts from 1, so it matches entries[0], which is opened next.
  list.current = 1;
  Picture::OpenImage(3, list.entries[0].imagePath, QStringLiteral("M 42"), 0, -1, -1, QString());
  auto& w = fmPicture::Instance();
  EXPECT_FALSE(w.ControlEnabled(QStringLiteral("cmdPicturePrevious")));
  EXPECT_TRUE(w.ControlEnabled(QStringLiteral("cmdPictureNext")));
  // The handler is called although its button is disabled, so the limits of the list have to be
  // kept in the handler too. Without that the position would become 0.
  w.cmdPictureNextClick(-1);  // Previous on the first: nothing
  EXPECT_EQ(list.current, 1);
  w.cmdPictureNextClick(1);
  EXPECT_EQ(list.current, 2);
  EXPECT_EQ(Picture::State().sizeWidth, 20);
  EXPECT_TRUE(w.ControlEnabled(QStringLiteral("cmdPicturePrevious")));
  w.cmdPictureNextClick(1);
  EXPECT_EQ(Picture::State().sizeWidth, 30);
  EXPECT_FALSE(w.ControlEnabled(QStringLiteral("cmdPictureNext")));
  w.cmdPictureNextClick(1);  // Next on the last: nothing
  EXPECT_EQ(list.current, 3);
  EXPECT_TRUE(sink.boxes.empty());
  // Load disables both.
  answers.push_back({list.entries[0].imagePath, 0});
  // An image chosen from the disc has no place in the list, so there is no previous or next one to
  // go to, even though this file happens to be in it.
  w.cmdPictureLoadClick();
  EXPECT_FALSE(w.ControlEnabled(QStringLiteral("cmdPicturePrevious")));
  EXPECT_FALSE(w.ControlEnabled(QStringLiteral("cmdPictureNext")));
  // The list is shared by the program, so it is emptied for the tests that follow.
  list = {};
}

TEST_F(PictureOpenTest, ViewerModeCloseStoresThePlaceAndEndsTheProgram) {
  int exits = 0;
  host_->exitProgram = [&exits] { ++exits; };
  Picture::OpenImage(0, QString(), QString(), 0, -1, 0, QString());
  auto& w = fmPicture::Instance();
  // Outside viewer mode closing just hides the window, and the program goes on.
  w.cmdPictureCloseClick();
  EXPECT_EQ(exits, 0);
  EXPECT_FALSE(w.isVisible());
  host_->imageViewerMode = [] { return int16_t{-1}; };
  w.show();
  w.move(120, 80);
  // Set to 0 first, so that the position found afterwards can be told from a value stored earlier.
  Param::Sng(Param::Picture_left) = 0;
  w.cmdPictureCloseClick();
  EXPECT_EQ(exits, 1);
  // The place is stored in twips. It is compared with the window's real x and not with 120,
  // because a window manager may put the window elsewhere.
  EXPECT_EQ(Param::Sng(Param::Picture_left), static_cast<float>(w.x()) * 15);
  // Esc does nothing in viewer mode.
  w.show();
  // Esc must neither hide the window nor end the program a second time, so the count of exits
  // stays at 1.
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(exits, 1);
}

TEST_F(PictureOpenTest, ThePrintedPageHoldsThePictureAtItsTopLeftCornerAtZoomOne) {
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  QImage red(96, 48, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QString bmp = Path(QStringLiteral("red.bmp"));
  ASSERT_TRUE(red.save(bmp, "BMP"));
  Picture::OpenImage(3, bmp, QStringLiteral("red"), 0, -1, 0, QString());
  auto& w = fmPicture::Instance();
  // At 1.2 a page that followed the zoom would show about 86 points instead of 72, well outside
  // the tolerance below.
  w.ZoomKey(Picture::kKeyZoomIn);  // the zoom of the window does not matter
  bool asked = false;
  // Answering false stands for a cancelled page setup. It must end the print before a file is
  // made, and asked shows that the question was put at all.
  host_->pageSetup = [&asked] {
    asked = true;
    return false;
  };
  // With a file name set the page goes into a PDF, which the test can turn into an image and
  // measure.
  host_->printFile = Path(QStringLiteral("page.pdf"));
  Param::Int(Param::Color_printing) = 1;
  Param::Int(Param::Orientation_map_portrait) = 1;
  w.cmdPicturePrintClick();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("page.pdf"))));  // cancelled: nothing printed

  host_->pageSetup = [] { return true; };
  w.cmdPicturePrintClick();
  ASSERT_TRUE(QFile::exists(Path(QStringLiteral("page.pdf"))));
  // At 72 dpi one point is 20 twips: 96 x 48 pixels of 15 twips are 72 x 36 points.
  QProcess p;
  // With -singlefile the output is named page.png without a page number, and at 72 dpi one pixel
  // of it is one point.
  p.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                     Path(QStringLiteral("page.pdf")), Path(QStringLiteral("page"))});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QImage page(Path(QStringLiteral("page.png")));
  ASSERT_FALSE(page.isNull());
  // Find the red rectangle.
  int left = page.width(), top = page.height(), right = -1, bottom = -1;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      // The bounds are loose enough for slight changes of colour from the conversion, while white
      // paper fails on green and blue.
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
    }
  }
  ASSERT_GE(right, 0);
  // Both edge columns belong to the rectangle, hence the + 1. Two points either way allow for
  // rounding when the page is drawn.
  EXPECT_NEAR(right - left + 1, 72, 2);
  EXPECT_NEAR(bottom - top + 1, 36, 2);
  // At the page's top-left corner.
  EXPECT_LE(left, 1);
  EXPECT_LE(top, 1);
  EXPECT_LT(page.width(), page.height());  // portrait
}

}  // namespace
