#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>

#include "settings/FileAssociations.h"

namespace {

QString Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class AssociationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Associations::SetDataHome(dir_.path());
  }
  void TearDown() override { Associations::SetDataHome(QString()); }
  QString MimeApps() const { return dir_.path() + QStringLiteral("/applications/mimeapps.list"); }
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
  EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/kivra/bin/Kivraw\" %f\n")));
  EXPECT_TRUE(entry.contains(QStringLiteral("application/x-kivraw-ccf;")));
  EXPECT_TRUE(Associations::IsAssociated(QStringLiteral("ccf"), QStringLiteral("Kivraw.ccf")));
  EXPECT_TRUE(Read(MimeApps()).contains(QStringLiteral("application/x-kivraw-ccf=kivraw.desktop;")));
  // Reserved characters of a program path are escaped, never left to a shell.
  EXPECT_EQ(Associations::ExecLine(QStringLiteral("/o p/$x\"y")), QStringLiteral("\"/o p/\\\\$x\\\\\"y\" %f"));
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
  const QString named = entry.mid(at + 6).section(QLatin1Char('\n'), 0, 0);
  EXPECT_TRUE(QFile::exists(named)) << named.toStdString();
}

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
  EXPECT_TRUE(apps.contains(QStringLiteral("text/plain=editor.desktop;")));
  EXPECT_TRUE(apps.contains(QStringLiteral("image/png=viewer.desktop;")));
}

TEST_F(AssociationsTest, TypeTakenByAnotherProgramIsNotOursAndIsLeftAlone) {
  Associate("pic", "Kivraw.ima");
  {
    QFile f(MimeApps());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Default Applications]\nimage/x-kivraw-ima=other.desktop;\n");
  }
  EXPECT_FALSE(Associations::IsAssociated(QStringLiteral("pic"), QStringLiteral("Kivraw.ima")));
  fmFileAssociations dialog;
  dialog.FormActivate();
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

}  // namespace
