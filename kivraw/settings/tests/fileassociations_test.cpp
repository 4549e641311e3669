/*
 * Runs the file associations against a throwaway data home. Each test associates extensions, by
 * the static calls or by selecting rows of the dialog and clicking OK, then reads back what was
 * written below that folder: the desktop entry, mimeapps.list and the icon. The data home is state
 * shared by the static calls and the dialog, so it must be set before either is used.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <filesystem>
#include <map>

#include "platform/testsupport/FullFileSystem.h"
#include "settings/FileAssociations.h"
#include "settings/StringTable.h"
#include "settings/System.h"
#include "testsupport/RecordedBoxes.h"

namespace {

// A file that can't be opened reads as an empty string, so a check that a text is absent would
// also pass on a missing file; such a check needs one for a text that must be present beside it.
QString Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class AssociationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so nothing is associated before
    // the data home points at the temporary folder.
    ASSERT_TRUE(dir_.isValid());
    Associations::SetDataHome(dir_.path());
  }
  // The setting outlives the fixture, while the folder is deleted with it.
  void TearDown() override { Associations::SetDataHome(QString()); }
  QString MimeApps() const { return dir_.path() + QStringLiteral("/applications/mimeapps.list"); }
  // The key, not the extension, decides the MIME type: Kivraw.ccf gives application/x-kivraw-ccf
  // and Kivraw.ima gives image/x-kivraw-ima, so extensions with the same key share one type.
  void Associate(const char* ext, const char* key) {
    Associations::AssociateFileExtension(QString::fromLatin1(ext), QStringLiteral("/opt/kivra/bin/Kivraw"),
                                         QString::fromLatin1(key), QStringLiteral("Kivra Planetarium"),
                                         QStringLiteral("/opt/kivra/bin/kivraw_ima.ico"));
  }
  QTemporaryDir dir_;
};

TEST_F(AssociationsTest, DesktopEntryOpensTheFileWithPercentF) {
  Associate("ccf", "Kivraw.ccf");
  const QString entry = Read(dir_.path() + QStringLiteral("/applications/kivraw.desktop"));
  // The newlines pin a whole line of the entry. %f stands outside the quotes, where a launcher
  // replaces it with the file's path.
  EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/kivra/bin/Kivraw\" %f\n")));
  EXPECT_TRUE(entry.contains(QStringLiteral("application/x-kivraw-ccf;")));
  EXPECT_TRUE(Associations::IsAssociated(QStringLiteral("ccf"), QStringLiteral("Kivraw.ccf")));
  EXPECT_TRUE(Read(MimeApps()).contains(QStringLiteral("application/x-kivraw-ccf=kivraw.desktop;")));
  // Reserved characters of a program path are escaped, never left to a shell.
  EXPECT_EQ(Associations::ExecLine(QStringLiteral("/o p/$x\"y")), QStringLiteral("\"/o p/\\\\$x\\\\\"y\" %f"));
  // A single percent sign would begin a field code such as %f, so one in the path is doubled.
  EXPECT_EQ(Associations::ExecLine(QStringLiteral("/opt/100%/Kivraw")), QStringLiteral("\"/opt/100%%/Kivraw\" %f"));
  // An extension with a point is not written.
  Associate("a.b", "Kivraw.ima");
  EXPECT_FALSE(QFile::exists(dir_.path() + QStringLiteral("/mime/packages/kivraw-a.b.xml")));
}

// The icon of the association is the program's own and exists: it once named
// an icon file beside the program that was never installed.
TEST_F(AssociationsTest, TheEntrysIconExists) {
  const QString icon = Associations::ProgramIconPath();
  ASSERT_FALSE(icon.isEmpty());
  EXPECT_TRUE(icon.startsWith(dir_.path()));
  QImage picture(icon);
  // An image that is missing or can't be decoded has size 0x0, so this also proves that the file
  // loads.
  EXPECT_EQ(picture.size(), QSize(256, 256));
  EXPECT_EQ(Associations::ProgramIconPath(), icon);  // kept, not written again
  fmFileAssociations dialog;
  dialog.show();
  dialog.FormActivate();
  dialog.findChild<QListWidget*>()->item(0)->setSelected(true);
  dialog.cmdOKClick();
  const QString entry = Read(dir_.path() + QStringLiteral("/applications/kivraw.desktop"));
  const int at = entry.indexOf(QStringLiteral("\nIcon="));
  ASSERT_GE(at, 0);
  // "\nIcon=" is 6 characters long, so the value starts at `at` + 6 and runs to the next newline.
  const QString named = entry.mid(at + 6).section(QLatin1Char('\n'), 0, 0);
  EXPECT_TRUE(QFile::exists(named)) << named.toStdString();
}

// fits and fts share the type image/x-kivraw-ima. Removing fts must leave the type with the
// program while fits still uses it; removing fits, the last one, takes the type out of the list.
TEST_F(AssociationsTest, RemovingOneExtensionKeepsTheSharedTypeAndOtherPrograms) {
  QDir().mkpath(dir_.path() + QStringLiteral("/applications"));
  {
    QFile f(MimeApps());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Default Applications]\ntext/plain=editor.desktop;\n[Added Associations]\nimage/png=viewer.desktop;\n");
  }
  Associate("fits", "Kivraw.ima");
  Associate("fts", "Kivraw.ima");
  Associations::UnAssociateFileExtension(QStringLiteral("fts"), QStringLiteral("Kivraw.ima"));
  EXPECT_FALSE(Associations::IsAssociated(QStringLiteral("fts"), QStringLiteral("Kivraw.ima")));
  EXPECT_TRUE(Associations::IsAssociated(QStringLiteral("fits"), QStringLiteral("Kivraw.ima")));
  Associations::UnAssociateFileExtension(QStringLiteral("fits"), QStringLiteral("Kivraw.ima"));
  const QString apps = Read(MimeApps());
  EXPECT_FALSE(apps.contains(QStringLiteral("x-kivraw-ima")));
  // These lines were there before the first association, and also prove that the list was really
  // read.
  EXPECT_TRUE(apps.contains(QStringLiteral("text/plain=editor.desktop;")));
  EXPECT_TRUE(apps.contains(QStringLiteral("image/png=viewer.desktop;")));
}

TEST_F(AssociationsTest, TypeTakenByAnotherProgramIsNotOursAndIsLeftAlone) {
  Associate("pic", "Kivraw.ima");
  {
    QFile f(MimeApps());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Replaces the whole list, so the type is still known but its default is now another program:
    // being associated depends on who holds the default.
    f.write("[Default Applications]\nimage/x-kivraw-ima=other.desktop;\n");
  }
  EXPECT_FALSE(Associations::IsAssociated(QStringLiteral("pic"), QStringLiteral("Kivraw.ima")));
  fmFileAssociations dialog;
  dialog.FormActivate();
  // FormActivate selects the rows whose extension is associated at that moment; item 4 is pic.
  EXPECT_FALSE(dialog.lstAssociations->item(4)->isSelected());
  dialog.cmdOKClick();  // nothing selected: nothing of ours to undo here
  EXPECT_TRUE(Read(MimeApps()).contains(QStringLiteral("image/x-kivraw-ima=other.desktop;")));
  // Selecting it takes it over.
  dialog.lstAssociations->item(4)->setSelected(true);
  dialog.cmdOKClick();
  EXPECT_TRUE(Associations::IsAssociated(QStringLiteral("pic"), QStringLiteral("Kivraw.ima")));
  dialog.FormActivate();
  EXPECT_TRUE(dialog.lstAssociations->item(4)->isSelected());
  EXPECT_FALSE(dialog.lstAssociations->item(0)->isSelected());
}

// OK on a full home: the first file not written is told with its reason,
// every file stays as it was, and the dialog stays open, the associations
// not being as chosen.
TEST_F(AssociationsTest, AFullHomeIsToldAndKeepsEveryFile) {
  struct Case {
    const char* name;
    bool before;        // an association, its icon and another program's defaults there before
    int16_t message;    // 5959 a new file not written, 6010 the file there kept
    const char* named;  // the file told, under the data home
  };
  // OK stops at the first file it can't write. With the icon already there, that is the desktop
  // entry instead of the icon.
  const Case cases[] = {
      {"a new account: the icon is the first file", false, 5959, "/icons/hicolor/256x256/apps/org.kivra.Kivra.png"},
      {"an association before: its desktop entry kept", true, 6010, "/applications/kivraw.desktop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString home = dir_.path() + QStringLiteral("/") + QString::fromLatin1(c.before ? "before" : "new");
    platform::testsupport::FullFileSystem disc(256 * 1024, QFile::encodeName(home).toStdString());
    if (!disc.Ready()) GTEST_SKIP() << disc.WhyNot();
    Associations::SetDataHome(home);
    // Written while there is still room; the icon call matters for the file it leaves, not for the
    // path it returns.
    if (c.before) {
      Associations::ProgramIconPath();
      Associate("fits", "Kivraw.ima");
    }
    // Taken before the disc is filled, so the filler isn't in it; the count at the end leaves
    // .filler out for the same reason.
    std::map<QString, QByteArray> kept;
    for (const auto& e : std::filesystem::recursive_directory_iterator(disc.Root())) {
      if (e.is_regular_file()) {
        QFile f(QFile::decodeName(e.path().c_str()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        kept[f.fileName()] = f.readAll();
      }
    }
    ASSERT_TRUE(disc.Fill());

    testsupport::RecordedBoxes sink;
    fmFileAssociations dialog;
    dialog.show();
    dialog.FormActivate();
    dialog.lstAssociations->item(0)->setSelected(true);  // .ccf
    dialog.cmdOKClick();

    // Exactly one box: the files after the failed one raise none of their own.
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text,
              System::ComposeMessageWithText(c.message, home + QString::fromLatin1(c.named) +
                                                            QStringLiteral("\r\nNo space left on device"), 0)
                  .text);
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    for (const auto& [file, bytes] : kept) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
      EXPECT_EQ(f.readAll(), bytes) << file.toStdString();
    }
    size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(disc.Root()))
      if (e.is_regular_file() && e.path().filename() != ".filler") ++files;
    EXPECT_EQ(files, kept.size()) << "no file added, no temporary left";
    // Back to the fixture's folder before this case's disc goes at the end of the pass.
    Associations::SetDataHome(dir_.path());
  }
}

}  // namespace
