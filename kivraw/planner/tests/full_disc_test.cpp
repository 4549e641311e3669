// The planner's files and the user catalogue list on a full disc: a real
// small file system filled to its last byte as the data folder. The file
// before stays byte for byte, and the box names the file and the system's
// reason. A writer that trusted QSaveFile's commit() (Qt 6.4) left the
// list empty and showed no box.
#include <cstdlib>

#include "PlannerTestSupport.h"
#include "planner/Planner.h"
#include "planner/PlannerFiles.h"
#include "planner/fmPlanner.h"
#include "planner/fmUserCatalogue.h"
#include "platform/testsupport/FullFileSystem.h"

namespace {

using namespace plannertest;
using platform::testsupport::FullFileSystem;

const QString kNoSpace = QStringLiteral("No space left on device");

class FullDiscTest : public PlannerTest {
 protected:
  void SetUp() override {
    PlannerTest::SetUp();
    if (!disc_.Ready()) GTEST_SKIP() << disc_.WhyNot();
    ::setenv("KIVRA_DATA_HOME", disc_.Root().c_str(), 1);
    Param::Int(Param::Display_user_catalogues) = 1;
  }
  void TearDown() override {
    if (dialog_) dialog_->hide();
    delete planner_;
    PlannerTest::TearDown();
  }
  QString OnDisc(const char* name) const { return QFile::decodeName((disc_.Root() / name).c_str()); }
  QString Told(int16_t message, const QString& path) const {
    return Messages::Text(message) + QStringLiteral("\r\n") + path + QStringLiteral("\r\n") + kNoSpace;
  }

  FullFileSystem disc_;
  UserCatalogue::fmUserCatalogue* dialog_ = nullptr;
  QPointer<Planner::fmPlanner> planner_;
};

// User Catalogues > Add > OK with the data folder full.
TEST_F(FullDiscTest, TheUserCatalogueListStaysWholeAndTheBoxSaysWhy) {
  const QByteArray before = "1 /home/olena/catalogues/a.kivra\r\n0 /home/olena/catalogues/b.ccc\r\n";
  disc_.Put("helvo.ucl", before.toStdString());
  ASSERT_TRUE(disc_.Fill());
  dialog_ = &UserCatalogue::fmUserCatalogue::Instance();
  dialog_->show();
  ASSERT_EQ(dialog_->lstFiles->count(), 2);
  ASSERT_TRUE(dialog_->AddPath(QStringLiteral("/home/olena/catalogues/c.txt")));
  answers.boxes.clear();
  dialog_->cmdOkClick();
  EXPECT_EQ(ReadFile(OnDisc("helvo.ucl")), before);
  // The chart computed again after OK may tell of catalogues this test has
  // not installed; the list's box comes first.
  ASSERT_FALSE(answers.boxes.empty());
  EXPECT_EQ(answers.boxes[0].text, Told(Planner::kFileNotWrittenMessage, OnDisc("helvo.ucl")));
}

// Save and Save text of the planner, over a file of the user's and as a
// new file.
TEST_F(FullDiscTest, ThePlannersFilesStayWholeAndTheBoxSaysWhy) {
  disc_.Put("tonight.kivra", "galaxy, 00 42 44, +41 16 09,  3.4,  178 0 -1, \"Messier 31\"\r\n");
  disc_.Put("tonight.txt", "the text of yesterday\r\n");
  ASSERT_TRUE(disc_.Fill());
  SetResults({Entry("NGC 7000", 12, 4.0f, 120.0f, 5.5f, 0.77f, 4.0f, 0.3f),
              Entry("Messier 31", 8, 3.4f, 178.0f, 0.4f, 0.5f, 0.5f, 0.9f)});
  planner_ = new Planner::fmPlanner;
  planner_->FillGrid(1);
  struct Case {
    const char* name;
    const char* file;
    bool planning;  // SavePlanningFile, else SaveTextFile
    int16_t message;
  };
  const Case cases[] = {
      {"planning file over the user's", "tonight.kivra", true, Planner::kFileNotWrittenMessage},
      {"text file over the user's", "tonight.txt", false, Planner::kFileNotWrittenMessage},
      {"new planning file", "new.kivra", true, Planner::kNewFileNotWrittenMessage},
      {"new text file", "new.txt", false, Planner::kNewFileNotWrittenMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = OnDisc(c.file);
    const QByteArray before = ReadFile(path);
    answers.boxes.clear();
    EXPECT_FALSE(c.planning ? planner_->SavePlanningFile(path) : planner_->SaveTextFile(path));
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(QFile::exists(path), !before.isEmpty());
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, Told(c.message, path));
  }
}

}  // namespace
