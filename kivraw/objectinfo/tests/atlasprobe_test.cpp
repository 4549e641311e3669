// How an atlas image's path is judged before it is opened: a missing hour
// folder is a missing image (message 58), not an unreadable one (59).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "objectinfo/AtlasImage.h"

namespace {

TEST(AtlasImageProbe, MissingFoldersAndFilesAreMissing) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("05H")));
  QFile image(root.filePath(QStringLiteral("05H/M42.PIC")));
  ASSERT_TRUE(image.open(QIODevice::WriteOnly));
  image.close();
  struct Case {
    const char* path;
    Info::FileState state;
  };
  const Case cases[] = {{"05H/M42.PIC", Info::FileState::Present},
                        {"05H/M43.PIC", Info::FileState::Missing},
                        {"06H/M1.PIC", Info::FileState::Missing}};
  for (const Case& c : cases) {
    EXPECT_EQ(Info::ProbeFile(root.filePath(QString::fromLatin1(c.path))), c.state) << c.path;
  }
}

}  // namespace
