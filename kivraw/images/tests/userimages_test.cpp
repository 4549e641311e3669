#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ImagesTestSupport.h"
#include "images/UserImages.h"
#include "objectinfo/tests/InfoTestSupport.h"
#include "settings/SettingTables.h"
#include "settings/System.h"

namespace {

class UserImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder_ = dir_.path();
  }
  void Touch(const QStringList& names) {
    for (const QString& n : names) {
      QFile f(folder_ + "/" + n);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
  }
  QTemporaryDir dir_;
  QString folder_;
};

TEST_F(UserImagesTest, FirstFileDecides) {
  struct {
    const char* name;
    QStringList files;
    const char* object;
    int16_t found;
  } cases[] = {
      {"an image and its text", {"M31_1.jpg", "M31_1.txt", "M31_2.fits"}, "M31", -1},
      {"only a document", {"M31_notes.doc"}, "M31", 0},
      {"a document listed first", {"M31_0.doc", "M31_1.jpg"}, "M31", 0},
      {"the underscore must follow the name", {"M310_1.jpg"}, "M31", 0},
      {"jpeg is not an image", {"M31_1.jpeg"}, "M31", 0},
      {"letters without regard to case", {"m31_1.JPG"}, "M31", -1},
      {"a path in the name", {"M31_1.jpg"}, "../M31", 0},
      {"a wildcard is literal", {"M31_1.jpg"}, "M*", 0},
      {"empty name", {"_1.jpg"}, "", 0},
      // A drawn object's record holds 15 bytes of its name, cut between two
      // letters: "Андромеда" (18 bytes) comes as "Андроме" (14), whose
      // pictures may bear the whole name or, as earlier looked up, the cut one.
      {"a name the record cut: the whole name's picture", {"Андромеда_1.jpg"}, "Андроме", -1},
      {"a name the record cut: the cut name's picture", {"Андроме_1.jpg"}, "Андроме", -1},
      {"an ASCII name cut at 15 bytes", {"Andromeda Galaxy_1.jpg"}, "Andromeda Galax", -1},
      {"a cut name's rest needs its underscore", {"Андромеда.jpg"}, "Андроме", 0},
      {"an ASCII name of 14 bytes was whole", {"Andromeda Galax_1.jpg"}, "Andromeda Gala", 0},
      {"a short name was whole", {"Вегас_1.jpg"}, "Вега", 0},
      // A longer name is another object's unless its record holds the name
      // given: "Плеяды" (12 bytes) is no record's cut of "Плеяды2" (13) or
      // "ПлеядыБ" (14), which records hold whole.
      {"a name no record cuts: a digit more is another object", {"Плеяды2_1.jpg"}, "Плеяды", 0},
      {"a name no record cuts: a letter more is another object", {"ПлеядыБ_1.jpg"}, "Плеяды", 0},
      {"a prefixed name longer than a record: its number is not cut", {"UCAC1 Object (ID): 123456_1.jpg"},
       "UCAC1 Object (ID): 12345", 0},
      {"a French name cut in Windows-1252 at 15 letters", {"Nébuleuse d'Orion_1.jpg"}, "Nébuleuse d'Ori", -1},
      {"a cut name's picture with an underscore of its own", {"Андромеда_deep_1.jpg"}, "Андроме", -1},
  };
  for (const auto& c : cases) {
    QTemporaryDir d;
    for (const QString& n : c.files) {
      QFile f(d.path() + "/" + n);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    UserImages::UserImageSearchName() = QStringLiteral("stale");
    EXPECT_EQ(UserImages::FindUserImageIn(d.path(), QString::fromUtf8(c.object)), c.found) << c.name;
    EXPECT_EQ(UserImages::UserImageSearchName(), c.found ? QString::fromUtf8(c.object) : QString()) << c.name;
  }
  // A folder that does not exist: no image.
  EXPECT_EQ(UserImages::FindUserImageIn(folder_ + "/missing", "M31"), 0);
}

// The pictures of a name the record cut: those named after the whole name
// and those named after the cut one, in the order of their file names.
TEST_F(UserImagesTest, ACutNameListsThePicturesOfTheWholeName) {
  Touch({"Андроме_1.jpg", "Андромеда_1.jpg", "Андромеда_1.txt", "Андромеда_2.fits", "Андромеда.jpg", "Андр_1.jpg"});
  const auto entries = UserImages::ListUserImages(folder_, QStringLiteral("Андроме"));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].imagePath, folder_ + "/Андроме_1.jpg");
  EXPECT_EQ(entries[1].imagePath, folder_ + "/Андромеда_1.jpg");
  EXPECT_EQ(entries[1].descriptionPath, folder_ + "/Андромеда_1.txt");
  EXPECT_EQ(entries[2].imagePath, folder_ + "/Андромеда_2.fits");
  EXPECT_EQ(entries[2].kind, 4);
}

TEST_F(UserImagesTest, ListingKindsAndDescriptions) {
  Touch({"M31_2.fits", "M31_1.txt", "M31_1.jpg", "M31_notes.doc", "M32_1.jpg"});
  const auto entries = UserImages::ListUserImages(folder_, "M31");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].imagePath, folder_ + "/M31_1.jpg");
  EXPECT_EQ(entries[0].kind, 5);
  EXPECT_EQ(entries[0].descriptionPath, folder_ + "/M31_1.txt");
  EXPECT_EQ(entries[1].kind, 4);
  EXPECT_EQ(entries[1].descriptionPath, folder_ + "/M31_2.txt");
  struct {
    const char* file;
    int16_t kind;
  } kinds[] = {{"a.pic", 1}, {"a.GIF", 2}, {"a.bmp", 3}, {"a.fit", 4}, {"a.fts", 4}, {"a.fits", 4},
               {"a.its", 0}, {"a.jpg", 5}, {"a.jpeg", 0}, {"a.txt", 0}};
  for (const auto& k : kinds) EXPECT_EQ(UserImages::ImageKindOf(k.file), k.kind) << k.file;
}

TEST_F(UserImagesTest, ListingStopsAt1024) {
  QStringList names;
  for (int i = 0; i < 1025; ++i) names << QStringLiteral("M31_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
  Touch(names);
  EXPECT_EQ(UserImages::ListUserImages(folder_, "M31").size(), 1024u);
}

// Showing opens the image in the picture window, which needs the images'
// own setting folders.
class UserImagesShowTest : public imagestest::ImagesTest {};

TEST_F(UserImagesShowTest, ShowOpensTheFirstWithItsDescription) {
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(Path(QStringLiteral("M31_1.jpg"))));
  imagestest::WriteBytes(Path(QStringLiteral("M31_1.txt")), {'A', 'n', 'd', 'r', 'o', 'm', 'e', 'd', 'a'});
  imagestest::WriteBytes(Path(QStringLiteral("M31_2.fits")), {});
  Param::Txt(Param::User_images_path) = folder;
  ASSERT_EQ(UserImages::FindUserImage("M31"), -1);
  UserImages::ShowUserImages();
  ASSERT_TRUE(sink.boxes.empty()) << sink.boxes.front().text.toStdString();
  EXPECT_TRUE(fmPicture::Instance().isVisible());
  EXPECT_EQ(Picture::State().sizeWidth, 20);
  EXPECT_EQ(Picture::State().sizeHeight, 10);
  EXPECT_EQ(Picture::State().informationText, QStringLiteral("Andromeda"));
  EXPECT_EQ(UserImages::UserImageList().entries.size(), 2u);
  EXPECT_EQ(UserImages::UserImageList().current, 1);
  // Nothing to list: message 5859, and the picture stays as it was.
  delete &fmPicture::Instance();
  UserImages::UserImageSearchName() = "M99";
  UserImages::ShowUserImages();
  EXPECT_FALSE(fmPicture::IsLoaded());
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes.front().text, Messages::Text(5859));
  EXPECT_EQ(UserImages::UserImageList().current, 0);
}

}  // namespace
