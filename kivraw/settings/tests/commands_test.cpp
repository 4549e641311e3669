// The module entries of the command table: a caller reaches the module's own
// entry with its arguments and answer, a stand-in answers in front of it
// whichever was registered first, and withdrawing the stand-in gives the
// module's entry back.
#include <gtest/gtest.h>

#include <QStringList>

#include "settings/Commands.h"

namespace {

// Names of their own, so that no entry of the program is touched.
constexpr Commands::EntryName<bool(int16_t database)> kCheck{"CommandsTest.Check"};
constexpr Commands::EntryName<void(float ra, float dec)> kSlew{"CommandsTest.Slew"};

TEST(ModuleEntries, NothingRegisteredRunsNothingAndAnswersNo) {
  EXPECT_FALSE(Commands::IsEntryRegistered(QString::fromLatin1(kCheck.name)));
  EXPECT_FALSE(Commands::Enter(kCheck, int16_t{3}));
  Commands::Enter(kSlew, 1.0f, 2.0f);  // no call, no crash
}

TEST(ModuleEntries, StandInAnswersInFrontOfTheModulesOwnUntilWithdrawn) {
  struct Case {
    const char* what;
    bool ownFirst;  // the module registers before the stand-in comes
  };
  for (const Case c : {Case{"own registered first", true}, Case{"own registered after the stand-in", false}}) {
    QStringList calls;
    const auto registerOwn = [&] {
      Commands::RegisterEntry(kCheck, [&calls](int16_t database) {
        calls << QStringLiteral("own %1").arg(database);
        return database == 3;
      });
    };
    if (c.ownFirst) registerOwn();
    Commands::StandIn(kCheck, [&calls](int16_t database) {
      calls << QStringLiteral("stand-in %1").arg(database);
      return false;
    });
    if (!c.ownFirst) registerOwn();
    EXPECT_TRUE(Commands::IsEntryRegistered(QString::fromLatin1(kCheck.name))) << c.what;

    EXPECT_FALSE(Commands::Enter(kCheck, int16_t{3})) << c.what;
    EXPECT_EQ(calls, QStringList{"stand-in 3"}) << c.what;

    calls.clear();
    Commands::StandIn(kCheck, nullptr);
    EXPECT_TRUE(Commands::Enter(kCheck, int16_t{3})) << c.what;
    EXPECT_FALSE(Commands::Enter(kCheck, int16_t{4})) << c.what;
    EXPECT_EQ(calls, (QStringList{"own 3", "own 4"})) << c.what;
    Commands::RegisterEntry(kCheck, nullptr);
  }
}

TEST(ModuleEntries, ArgumentsReachTheEntryUnchanged) {
  // The place is passed as the floats it is, not through a text.
  float seenRa = 0, seenDec = 0;
  Commands::RegisterEntry(kSlew, [&](float ra, float dec) {
    seenRa = ra;
    seenDec = dec;
  });
  Commands::Enter(kSlew, 1.2345678f, -0.9876543f);
  EXPECT_EQ(seenRa, 1.2345678f);
  EXPECT_EQ(seenDec, -0.9876543f);
  Commands::RegisterEntry(kSlew, nullptr);
}

}  // namespace
