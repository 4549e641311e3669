// The keyword reader over header text files: written cards and the text the
// image library writes for a real Digitized Sky Survey plate.
#include "ImagesTestSupport.h"
#include "images/Fits.h"
#include "tavlo32.h"

namespace {

using imagestest::ImagesTest;

// Checks how Fits::ReadFitsKeyword picks one card out of a FITS header kept as plain text. Each
// test reads keywords from a file in the test folder, or from a path where there is none. The
// reader answers -1 and sets the value when a card counts, and 0 when none does. Message boxes it
// shows are collected by the fixture in sink.
class FitsKeywordTest : public ImagesTest {
 protected:
  // Reuses one path, so Truncate is needed to keep the tail of a longer earlier text out of a
  // shorter one. The QFile closes on return, which puts the bytes on disk before the reader opens
  // the path.
  QString WriteText(const QByteArray& text) {
    const QString path = Path(QStringLiteral("_Kivraw_tmp.fti"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    return path;
  }
};

TEST_F(FitsKeywordTest, CardsThatCountAndCardsThatDoNot) {
  struct Case {
    const char* name;
    QByteArray text;
    const char* keyword;
    int16_t result;
    double value;
  };
  // A value counts when a slash follows it. With two cards of one name the 7 ends its line and is
  // passed over, so 2.5E1 from the next card gives 25.
  const Case kCases[] = {
      {"value and comment, any case", "CROTA1  = -1.25 / rotation\n", "crota1", -1, -1.25},
      {"value ending the line does not count", "CROTA1  = -1.25\n", "CROTA1", 0, 99},
      {"a later card counts", "CROTA1  = 7\nCROTA1  = 2.5E1 / x\n", "CROTA1", -1, 25},
      {"a string reads as 0", "PLATEID = 'DSS1' / plate\n", "PLATEID", -1, 0},
      {"9 characters: no value", "CROTA1  =\n", "CROTA1", 0, 99},
      {"10 characters: no value", "CROTA1  = \n", "CROTA1", 0, 99},
      {"spaces before the value", "NAXIS1  =                  100 / length\n", "naxis1", -1, 100},
      {"CR LF lines", "EPOCH   = 2000.0 / x\r\n", "EPOCH", -1, 2000},
      {"FORTRAN exponent", "SCALE   = 1.5D2 / x\n", "SCALE", -1, 150},
      {"another keyword", "CROTA2  = 3 / x\n", "CROTA1", 0, 99},
      {"a longer name is another keyword", "CROTA12 = 3 / x\n", "CROTA1", 0, 99},
      {"short lines are skipped", "X\n\nCROTA1  = 4 / x\n", "CROTA1", -1, 4},
  };
  for (const auto& c : kCases) {
    // 99 stands in none of the cards, so finding it afterwards shows that a result of 0 left the
    // caller's value alone.
    double value = 99;
    EXPECT_EQ(Fits::ReadFitsKeyword(WriteText(c.text), QLatin1String(c.keyword), value), c.result) << c.name;
    EXPECT_DOUBLE_EQ(value, c.value) << c.name;
  }
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(FitsKeywordTest, AMissingFileShows5063) {
  double value = 99;
  const QString path = Path(QStringLiteral("none.fti"));
  EXPECT_EQ(Fits::ReadFitsKeyword(path, QStringLiteral("CROTA1"), value), 0);
  ASSERT_EQ(Numbers(), std::vector<int>{5063});
  EXPECT_TRUE(sink.boxes.front().text.endsWith(path));
  EXPECT_EQ(value, 99);
}

TEST_F(FitsKeywordTest, TheHeaderOfARealPlate) {
  const QString text = Path(QStringLiteral("dss.fti"));
  // The reads below need this text file, so a failure to write it ends the test here.
  ASSERT_EQ(FitsInfo(TAVLO_TESTDATA_DIR "/fits/dss.14.29.56-62.41.05.fits.gz", QFile::encodeName(text).constData()),
            0);
  double value = 0;
  EXPECT_EQ(Fits::ReadFitsKeyword(text, QStringLiteral("naxis1"), value), -1);
  EXPECT_EQ(value, 100);
  EXPECT_EQ(Fits::ReadFitsKeyword(text, QStringLiteral("BITPIX"), value), -1);
  EXPECT_EQ(value, 16);
  EXPECT_EQ(Fits::ReadFitsKeyword(text, QStringLiteral("NOSUCHKY"), value), 0);
}

}  // namespace
