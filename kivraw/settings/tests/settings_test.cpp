/*
 * Checks the settings catalogue and its computed defaults, the conversion between values and text,
 * storage in the registry, and the message table. The fixture builds the tables from a fixed
 * environment, so defaults that depend on the date, screen or folders have known values. Current
 * values live in tables shared by the process, so a test that saves and then loads has to reset or
 * change them in between, or the old values in memory would pass for loaded ones. For the same
 * reason the test of two concurrent runs forks a process for each and orders their steps through
 * pipes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QHash>
#include <clocale>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>

#include "platform/files/WholeFile.h"
#include "platform/registry/Registry.h"
#include "settings/SettingTables.h"
#include "settings/SettingText.h"
#include "settings/StringTable.h"
#include "settings/StringTableReader.h"

namespace reg = platform::registry;

namespace {

// At 15 twips per pixel the 1024 x 768 screen measures 15360 x 11520 twips, the base of the window
// defaults checked below. The data folder does not exist, so a default that depends on a file in
// it takes its value for a missing file.
Param::SettingEnvironment TestEnvironment() {
  Param::SettingEnvironment env;
  env.localDate = QDate(2005, 1, 31);
  // The seconds are not zero on purpose: the default for the clock's seconds must be 0 whatever
  // the time is.
  env.localTime = QTime(21, 47, 33);
  env.screenWidthTwips = 1024 * 15;
  env.screenHeightTwips = 768 * 15;
  env.firstCdrom = "/media/cdrom";
  env.programData = "/nonexistent/kivra/data";
  env.writableData = "/home/u/.local/share/kivra";
  return env;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("kivra-settings-" + std::to_string(::getpid()));
    // Clears the folder without creating it again; a test that writes its own files there has to
    // create it first.
    std::filesystem::remove_all(root_);
    Param::InitSettingTables(TestEnvironment());
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path root_;
};

TEST_F(SettingsTest, CatalogueHas569UniqueNamesAnd505ConfigFlags) {
  int count = 0, flags = 0;
  std::set<QString> names;
  for (Param::Table t : Param::kWalkOrder) {
    // Indexes start at 1, so Count itself is the last valid one.
    for (int i = 1; i <= Param::Count(t); ++i) {
      ++count;
      flags += Param::ConfigFileFlag(t, i);
      // Lower-cased first, so two names differing only in case would leave the set short of 569.
      // Loading matches stored names without regard to case and could not tell such a pair apart.
      names.insert(QString::fromUtf8(Param::Name(t, i)).toLower());
    }
  }
  EXPECT_EQ(count, 569);
  EXPECT_EQ(names.size(), 569u);
  EXPECT_EQ(flags, 505);
  EXPECT_STREQ(Param::Name(Param::Table::Integer, 1), "AC_a_sort");
  // An enumerator used as an index must land on the entry of its own name; an entry added to one
  // list but not the other would shift this.
  EXPECT_STREQ(Param::Name(Param::Table::Long, Param::Thc_tracking_ra), "Thc_tracking_ra");
}

TEST_F(SettingsTest, ComputedDefaults) {
  struct Case {
    const char* name;
    Param::Table table;
    int index;
    const char* expected;
  };
  // Worked from 15360 x 11520 twips: the main window starts at an eighth of the screen (1920,
  // 1440) and takes three quarters of it (11520 x 8640). The picture's left is a fifth of the
  // height, 2304, and its top a fifth of the width, 3072. The angle is 6.28318530718 / 3, whose
  // rounded dividend gives the final digits 333; a more exact 2 pi / 3 would end differently.
  const Case cases[] = {
      {"main window left from a 1024 x 768 screen", Param::Table::Single, Param::Mainwin_left, "1920"},
      {"main window top", Param::Table::Single, Param::Mainwin_top, "1440"},
      {"main window width", Param::Table::Single, Param::Mainwin_width, "11520"},
      {"main window height", Param::Table::Single, Param::Mainwin_height, "8640"},
      {"picture left uses the height", Param::Table::Single, Param::Picture_left, "2304"},
      {"picture top uses the width", Param::Table::Single, Param::Picture_top, "3072"},
      {"tool window left", Param::Table::Single, Param::Find_left, "1536"},
      {"background image left uses the height", Param::Table::Single, Param::Backimage_left, "1152"},
      {"120 degrees in radians", Param::Table::Single, Param::Global_field_value, "2.09439510239333"},
      {"clock day", Param::Table::Integer, Param::Date_day, "31"},
      {"clock minutes", Param::Table::Integer, Param::Date_minutes, "47"},
      {"clock seconds are 0", Param::Table::Integer, Param::Date_seconds, "0"},
      {"USNO on the disc", Param::Table::Text, Param::Usno_path, "/media/cdrom/Usno"},
      {"USNO alternative is the disc alone", Param::Table::Text, Param::Usno_path_alt, "/media/cdrom"},
      {"Tycho-2 file", Param::Table::Text, Param::Tycho2_path, "/media/cdrom/Tycho-2/Tycho-2.dat"},
      {"catalogue folder is the data folder", Param::Table::Text, Param::Catalog_path, "/nonexistent/kivra/data"},
      {"user images are written", Param::Table::Text, Param::User_images_path,
       "/home/u/.local/share/kivra/User Images"},
      {"no drive D: for the update output", Param::Table::Text, Param::Oe_out_dir,
       "/home/u/.local/share/kivra/orbital-elements"},
      {"BdL without helvo.b98", Param::Table::Integer, Param::Solsys_planetary_pos, "0"},
      {"catalogue default", Param::Table::Text, Param::Automag_deepsky, "12,13,14,15"},
      {"star database", Param::Table::Integer, Param::Star_database, "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Param::DefaultText(c.table, c.index), QString(c.expected)) << c.name;
}

TEST_F(SettingsTest, Slp98IsTheDefaultWhenItsFileIsThere) {
  std::filesystem::create_directories(root_);
  // One byte of content is enough: the file's presence makes the choice.
  std::ofstream(root_ / "HELVO.B98") << "x";
  auto env = TestEnvironment();
  env.programData = root_;
  // SetUp has already built the tables with a missing data folder; they must be built again for
  // the default to follow the new one, from 0 to 1.
  Param::InitSettingTables(env);
  EXPECT_EQ(Param::DefaultText(Param::Table::Integer, Param::Solsys_planetary_pos), "1");
}

TEST(SettingText, Conversions) {
  struct IntCase {
    const char* text;
    std::optional<int16_t> expected;
  };
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. A comma counts as
  // a decimal point and outer blanks are ignored. 40000 is above the 16-bit maximum of 32767 and
  // yields no value instead of wrapping round.
  const IntCase ints[] = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {" 7 ", 7}, {"2,5", 2}, {"40000", std::nullopt},
                          {"-32768", -32768}, {"abc", std::nullopt}, {"", std::nullopt}, {"1.2.3", std::nullopt}};
  for (const auto& c : ints) EXPECT_EQ(Param::TextToInteger(c.text), c.expected) << c.text;
  EXPECT_EQ(Param::TextToLong("40000"), 40000);
  // The largest float is about 3.4e38, so this must be refused, not turned into infinity.
  EXPECT_FALSE(Param::TextToSingle("1e39").has_value());
  EXPECT_FLOAT_EQ(*Param::TextToSingle("0,3"), 0.3f);

  struct TextCase {
    double value;
    bool single;
    const char* expected;
  };
  // Singles are written with up to 7 significant digits and doubles with up to 15, without
  // trailing zeros; very large or small values take an exponent of at least two digits.
  const TextCase texts[] = {{15, true, "15"},           {0, true, "0"},
                            {0.3, true, "0.3"},         {1.0 / 3, true, "0.3333333"},
                            {1.0 / 3, false, "0.333333333333333"}, {1e20, true, "1E+20"},
                            {0.00001, true, "1E-05"},   {-2304, true, "-2304"},
                            {6.28318530718 / 3, false, "2.09439510239333"}};
  for (const auto& c : texts) {
    // The cast matters: as a float 0.3 is about 0.300000012, and seven digits bring it back to
    // "0.3".
    std::string got = c.single ? Param::SingleToText(static_cast<float>(c.value)) : Param::DoubleToText(c.value);
    EXPECT_EQ(got, c.expected) << c.value;
  }
}

TEST(SettingText, CommaLocaleStillWritesAPoint) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string that the query returned.
  std::string saved = old ? old : "C";
  // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
  EXPECT_EQ(Param::SingleToText(0.5f), "0.5");
  EXPECT_EQ(Param::DoubleToText(2.25), "2.25");
  EXPECT_EQ(Param::TextToDouble("2.25"), 2.25);
  std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(SettingsTest, RegistryRoundTripKeepsLongValuesAndSkipsBadOnes) {
  reg::Store store(root_);
  const QString key = Param::SettingsKeyPath();
  EXPECT_EQ(key, "Software\\Kivra\\Kivra pour Windows\\2.0");

  // First start: no key, defaults everywhere.
  Param::LoadSettingsFromRegistry(store, key);
  EXPECT_EQ(Param::Int(Param::Display_stars), 1);
  EXPECT_FLOAT_EQ(Param::Sng(Param::Zoom_factor), 0.5f);

  // Nine characters 40 times make 360, which left(400) keeps whole; the text must come back at
  // that full length.
  const QString colours = QString("16777215,").repeated(40).left(400);
  Param::Txt(Param::Color_preferences) = colours;
  Param::Int(Param::Display_stars) = 0;
  Param::Dbl(Param::Latitude_s) = 24.5;
  Param::Txt(Param::Ac_imp_a_ftp_password) = "secret";
  ASSERT_TRUE(Param::SaveSettingsToRegistry(store, key));
  EXPECT_EQ(store.Values(reg::Hive::LocalMachine, key.toStdString()).size(), 567u);
  // The password is kept out of the registry, yet the last check of this test expects it back
  // after a load: it travels through the secrets file.
  EXPECT_FALSE(store.QueryValue(reg::Hive::LocalMachine, key.toStdString(), "Ac_imp_a_ftp_password"));

  // Another type, a value that does not convert, a name in another case.
  store.SetValues(reg::Hive::LocalMachine, key.toStdString(),
                  {{"Zoom_factor", reg::kTypeDword, std::string("\x02\0\0\0", 4)},
                   {"Altitude", reg::kTypeString, "high"},
                   {"MAP_FIELD", reg::kTypeString, "0"}});
  // Without this reset the values set before the save would still be in memory, and the checks
  // would pass even if nothing were loaded.
  Param::ApplyDefaults();
  Param::LoadSettingsFromRegistry(store, key);
  EXPECT_EQ(Param::Txt(Param::Color_preferences), colours);
  EXPECT_EQ(Param::Int(Param::Display_stars), 0);
  EXPECT_DOUBLE_EQ(Param::Dbl(Param::Latitude_s), 24.5);
  // The stored DWORD has the wrong type for this setting and is passed over, so the default stays.
  EXPECT_FLOAT_EQ(Param::Sng(Param::Zoom_factor), 0.5f);
  // "high" does not convert to a number, so the default 24 stays and the other values still load.
  EXPECT_EQ(Param::Int(Param::Altitude), 24);
  EXPECT_EQ(Param::Int(Param::Map_field), 0);
  EXPECT_EQ(Param::Txt(Param::Ac_imp_a_ftp_password), "secret");
}

// Stored names are compared with the settings' names as Unicode's case
// folding folds them (CaseFolding.txt: U+212A KELVIN SIGN folds to "k",
// U+017F LATIN SMALL LETTER LONG S to "s"), not only by the case of A to Z.
TEST_F(SettingsTest, StoredNamesMatchTheSettingsWithoutRegardToCase) {
  struct NameCase {
    const char* what;
    const char* storedName;  // UTF-8
    bool matches;
  };
  // Each row stores "0" under its name while the default is 1, so the loaded value tells whether
  // the name matched. The added Kelvin sign folds to a further k, giving "display_starsk", which
  // is no setting.
  const NameCase cases[] = {
      {"as written", "Display_stars", true},
      {"upper case", "DISPLAY_STARS", true},
      {"long s folds to s", "Display_\u017Ftars", true},
      {"a Kelvin sign more is a k more", "Display_stars\u212A", false},
      {"A with diaeresis is not A", "Displ\u00C4y_stars", false},
  };
  reg::Store store(root_);
  const std::string key = Param::SettingsKeyPath().toStdString();
  for (const NameCase& c : cases) {
    store.DeleteKey(reg::Hive::LocalMachine, key);  // a key from the row before, if any
    store.SetValues(reg::Hive::LocalMachine, key, {{c.storedName, reg::kTypeString, "0"}});
    Param::ApplyDefaults();
    // Guards the row: were the value already 0, a name that fails to match would look like a
    // match.
    ASSERT_EQ(Param::Int(Param::Display_stars), 1) << c.what;
    Param::LoadSettingsFromRegistry(store, Param::SettingsKeyPath());
    EXPECT_EQ(Param::Int(Param::Display_stars), c.matches ? 0 : 1) << c.what;
  }
  // The Kelvin sign where the setting has a k.
  store.DeleteKey(reg::Hive::LocalMachine, key);
  store.SetValues(reg::Hive::LocalMachine, key, {{"BAC\u212AIMAGE_LEFT", reg::kTypeString, "1234"}});
  Param::LoadSettingsFromRegistry(store, Param::SettingsKeyPath());
  EXPECT_FLOAT_EQ(Param::Sng(Param::Backimage_left), 1234.0f);
}

// Two runs of the program on one store, each a process of its own (a
// picture opened from the file manager beside a running session starts a
// second one): both load, then each changes its own settings and saves, in
// the order of the row's turns. Each run keeps what the other stored.
struct SettingChange {
  const char* name;
  const char* text;
};
struct RunTurn {
  int run;  // 0 or 1
  std::vector<SettingChange> changes;
  // Changed stores only what this run altered since it last loaded or saved; Every also writes the
  // untouched settings over what the other run stored.
  Param::SaveScope scope = Param::SaveScope::Changed;
};

// The comparison is exact, case included. An unknown name gives false, which the child reports as
// a failed turn, so a misspelt row cannot pass unnoticed.
bool SetByName(const char* name, const char* text) {
  for (Param::Table t : Param::kWalkOrder)
    for (int i = 1; i <= Param::Count(t); ++i)
      if (std::strcmp(Param::Name(t, i), name) == 0) return Param::SetValueFromText(t, i, QString::fromUtf8(text));
  return false;
}

// Runs run `run` in a child: loads, says so on `ready`, then for each of its
// turns waits for a byte on `go`, makes the turn's changes, saves, and
// answers 1 (saved) or 0 on `done`.
pid_t StartRun(const std::filesystem::path& root, int run, const std::vector<RunTurn>& turns, int go, int ready,
               int done) {
  // The child starts with a copy of the parent's tables, and from here on neither process sees the
  // other's changes. A failed fork returns -1 to the caller, which asserts on it.
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  reg::Store store(root);
  Param::LoadSettingsFromRegistry(store, Param::SettingsKeyPath());
  char byte = 1;
  // _exit leaves without running the test framework's exit handlers or flushing buffers copied
  // from the parent. The codes 2, 3 and 4 tell which pipe step failed.
  if (::write(ready, &byte, 1) != 1) ::_exit(2);
  for (const RunTurn& turn : turns) {
    // Both children get the whole list of turns and pick out their own.
    if (turn.run != run) continue;
    if (::read(go, &byte, 1) != 1) ::_exit(3);
    bool ok = true;
    // SetByName stands before the &&, so the remaining changes are still made after one has
    // failed.
    for (const SettingChange& c : turn.changes) ok = SetByName(c.name, c.text) && ok;
    // A failed change skips the save, and the answer is then 0.
    byte = ok && Param::SaveSettingsToRegistry(store, Param::SettingsKeyPath(), turn.scope) ? 1 : 0;
    if (::write(done, &byte, 1) != 1) ::_exit(4);
  }
  ::_exit(0);
}

TEST_F(SettingsTest, TwoRunsEndingOneAfterTheOtherKeepEachOthersChanges) {
  using Param::SaveScope;
  struct Expected {
    const char* name;
    std::optional<std::string> stored;  // none: no such value
  };
  // Turns happen in the order listed. Where a change is set back, run 1 ends with Grid_displayed
  // at 1, the value it loaded, so its save must leave run 0's 0 alone. With 30, 60, 90, run 0's
  // first save makes 30 its new base, so 90 counts as a change and replaces run 1's 60. With scope
  // Every, run 1 writes its loaded 1 over run 0's 0.
  const struct {
    const char* name;
    std::vector<RunTurn> turns;
    std::vector<Expected> expected;
    const char* password = "";  // the FTP password the secrets file holds at the end
  } kCases[] = {
      {"the session ends, then the picture's run",
       {{0, {{"Grid_displayed", "0"}}}, {1, {{"Picture_left", "1234"}}}},
       {{"Grid_displayed", "0"}, {"Picture_left", "1234"}}},
      {"the picture's run ends, then the session",
       {{1, {{"Picture_left", "1234"}}}, {0, {{"Grid_displayed", "0"}}}},
       {{"Grid_displayed", "0"}, {"Picture_left", "1234"}}},
      {"both change one setting: the later end's value",
       {{0, {{"Field_x_d", "30"}, {"Grid_displayed", "0"}}}, {1, {{"Field_x_d", "60"}}}},
       {{"Field_x_d", "60"}, {"Grid_displayed", "0"}}},
      {"a change set back before the end is no change",
       {{0, {{"Grid_displayed", "0"}}}, {1, {{"Grid_displayed", "0"}, {"Grid_displayed", "1"}}}},
       {{"Grid_displayed", "0"}}},
      {"a save during the run (a restore point), the other's end, then the end",
       {{0, {{"Grid_displayed", "0"}}}, {1, {{"Picture_left", "1234"}}}, {0, {}}},
       {{"Grid_displayed", "0"}, {"Picture_left", "1234"}}},
      {"the same setting changed again after a save during the run",
       {{0, {{"Field_x_d", "30"}}}, {1, {{"Field_x_d", "60"}}}, {0, {{"Field_x_d", "90"}}}},
       {{"Field_x_d", "90"}}},
      {"a configuration taken whole by the later run",
       {{0, {{"Grid_displayed", "0"}}}, {1, {{"Picture_left", "1234"}}, SaveScope::Every}},
       {{"Grid_displayed", "1"}, {"Picture_left", "1234"}}},
      {"a password changed by the session, the picture's run ends later",
       {{0, {{"Ac_imp_a_ftp_password", "s3cret"}}}, {1, {{"Picture_left", "1234"}}}},
       {{"Picture_left", "1234"}},
       "s3cret"},
  };
  const std::string key = Param::SettingsKeyPath().toStdString();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // An older store: one setting missing, one value that names no setting.
    std::filesystem::remove_all(root_);
    {
      reg::Store store(root_);
      // The parent's tables still hold what the previous row loaded.
      Param::ApplyDefaults();
      ASSERT_TRUE(Param::SaveSettingsToRegistry(store, Param::SettingsKeyPath()));
      std::vector<reg::Value> values = store.Values(reg::Hive::LocalMachine, key);
      values.erase(std::remove_if(values.begin(), values.end(),
                                  [](const reg::Value& v) { return v.name == "Zoom_factor"; }),
                   values.end());
      values.push_back({"Old_setting", reg::kTypeString, "kept"});
      // SetValues leaves values it is not given in place, so the key has to go first for
      // Zoom_factor to be really missing.
      ASSERT_EQ(store.DeleteKey(reg::Hive::LocalMachine, key), reg::Status::Ok);
      ASSERT_EQ(store.SetValues(reg::Hive::LocalMachine, key, values), reg::Status::Ok);
    }
    // Each run has its own go pipe (parent to child) and done pipe (child to parent); ready is
    // shared, since only the number of bytes counts there.
    int go[2][2], done[2][2], ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t runs[2] = {0, 0};
    for (int r = 0; r < 2; ++r) {
      ASSERT_EQ(::pipe(go[r]), 0);
      ASSERT_EQ(::pipe(done[r]), 0);
      runs[r] = StartRun(root_, r, c.turns, go[r][0], ready[1], done[r][1]);
      ASSERT_GT(runs[r], 0);
      ::close(go[r][0]);
      ::close(done[r][1]);
    }
    ::close(ready[1]);
    char byte = 0;
    // One byte per child. Both must have loaded before the first turn, or the later run could
    // start from what the earlier one had saved and the conflict would not arise.
    for (int k = 0; k < 2; ++k) ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "both runs loaded";
    ::close(ready[0]);
    for (const RunTurn& turn : c.turns) {
      byte = 1;
      ASSERT_EQ(::write(go[turn.run][1], &byte, 1), 1);
      // Waiting for the answer before starting the next turn is what fixes the order of the saves.
      ASSERT_EQ(::read(done[turn.run][0], &byte, 1), 1);
      EXPECT_EQ(byte, 1) << "run " << turn.run << " saved";
    }
    for (int r = 0; r < 2; ++r) {
      ::close(go[r][1]);
      ::close(done[r][0]);
      int status = -1;
      // Collects the child, so none is left behind for the next row; a status from 2 to 4 names
      // the pipe step that failed.
      ASSERT_EQ(::waitpid(runs[r], &status, 0), runs[r]);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << r;
    }
    reg::Store store(root_);
    std::vector<Expected> expected = c.expected;
    // What neither run changed: as the store held it, a missing setting
    // written as it was read, a value of no setting kept.
    expected.push_back({"Display_stars", "1"});
    expected.push_back({"Zoom_factor", "0.5"});
    expected.push_back({"Old_setting", "kept"});
    for (const Expected& e : expected) {
      const auto stored = store.QueryValue(reg::Hive::LocalMachine, key, e.name);
      // Comparing optionals keeps a missing value distinct from an empty one.
      EXPECT_EQ(stored ? std::optional<std::string>(stored->data) : std::nullopt, e.stored) << e.name;
    }
    // The password is not among the registry values, so it is checked by loading the settings as
    // the next start would.
    Param::LoadSettingsFromRegistry(store, Param::SettingsKeyPath());
    EXPECT_EQ(Param::Txt(Param::Ac_imp_a_ftp_password), QString::fromUtf8(c.password));
  }
}

// The password lives in a file of its own: when that file cannot be
// written the save is a failure (the old password would come back at the
// next start), and the file stays the user's only whatever its mode was.
TEST_F(SettingsTest, SaveFailsWhenTheSecretsFileCannotBeWritten) {
  reg::Store store(root_);
  const QString key = Param::SettingsKeyPath();
  Param::Txt(Param::Ac_imp_a_ftp_password) = "old";
  ASSERT_TRUE(Param::SaveSettingsToRegistry(store, key));
  // The first save has created the file, so there is something whose mode can be loosened.
  const std::filesystem::path secrets = Param::SecretsFile(store);
  ::chmod(secrets.c_str(), 0644);

  Param::Txt(Param::Ac_imp_a_ftp_password) = "new";
  // Only the secrets file fails, so the refusal cannot come from writing the registry. The lambda
  // holds a reference to the local path and must be removed before that goes out of scope.
  platform::SetWriteFault([&](const std::filesystem::path& f) { return f == secrets; });
  EXPECT_FALSE(Param::SaveSettingsToRegistry(store, key));
  platform::SetWriteFault({});
  // Loading replaces the "new" in memory with what is on disk, which the failed save must have
  // left untouched.
  Param::LoadSettingsFromRegistry(store, key);
  EXPECT_EQ(Param::Txt(Param::Ac_imp_a_ftp_password), "old");

  Param::Txt(Param::Ac_imp_a_ftp_password) = "new";
  ASSERT_TRUE(Param::SaveSettingsToRegistry(store, key));
  struct stat st {};
  ASSERT_EQ(::stat(secrets.c_str(), &st), 0);
  // The mask keeps the permission, set-id and sticky bits and drops the file type. The save must
  // have narrowed 0644 to 0600.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The message file is read by a reader of its own shape, which leaves
// anything else to Qt's JSON parser: whatever the file, the table equals the
// one Qt's parser reads (the shipped file, escapes, numbers, and the cases
// left to the general parser).
TEST(StringTable, OwnReaderReadsWhatTheJsonParserReads) {
  const auto general = Messages::ReadTableWithJsonParser;
  // Without this check an unregistered resource could leave both sides empty and still equal.
  ASSERT_GT(Messages::Count(), 2000);  // the resource registered
  QFile shipped(QStringLiteral(":/strings/messages.json"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  const QByteArray file = shipped.readAll();
  const QHash<int, QString> read = Messages::ReadTable(file);
  EXPECT_EQ(read.size(), Messages::Count());
  EXPECT_EQ(read, general(file));

  const char* const cases[] = {
      R"({"messages": [[1, "a\"b\\c\/d\b\f\n\r\tz"], [2, "\u00e9\u0041\u0000"], [-4, "x"]]})",
      "{\"messages\":[[3,\"\xc3\xa9\xc2\xb0 degrees\"],[7,\"\"]]}",
      " {\r\n\t\"messages\" : [ [ 5 , \"y\" ] ] } \n",
      R"({"messages": []})",
      R"({"messages": [[1, "a"], [1, "b"]]})",
      R"({"messa\u0067es": [[1, "escaped key"]]})",
      R"({"messages": [[6, "\ud83d\ude00 pair"]]})",
      R"({"messages": [[8, "\ud800 alone"]]})",
      R"({"messages": [[01, "leading zero"]]})",
      R"({"messages": [[1.5, "fraction"]]})",
      R"({"messages": [[1e2, "exponent"]]})",
      R"({"messages": [[12345678901, "too large"]]})",
      R"({"messages": [[1, "three", 3], [2, "two"]]})",
      R"({"messages": [[1, "x"],]})",
      R"({"other": 1, "messages": [[1, "x"]]})",
      "{\"messages\": [[1, \"raw\ttab\"]]}",
      "{\"messages\": [[1, \"bad \xff utf-8\"]]}",
      "{\"messages\": [[1, \"ascii, an escape\\n, then bad \xff utf-8\"]]}",
      "{\"messages\": [[2, \"\xc3\xa9 then\\t\xc3\xa9 and ascii\\\\ after\"], [3, \"plain\"]]}",
      R"({"messages": [[1, "bad \q escape"]]})",
      R"({"messages": [[1, "x"]]} trailing)",
      "not json",
      "",
  };
  for (const char* json : cases) EXPECT_EQ(Messages::ReadTable(QByteArray(json)), general(QByteArray(json))) << json;
}

TEST(StringTable, TextsAndFallback) {
  EXPECT_GT(Messages::Count(), 2000);
  EXPECT_EQ(Messages::Text(3), "Kivra for Linux");
  EXPECT_EQ(Messages::Text(5), "Ready");
  EXPECT_EQ(Messages::Text(420), "Too many pre-defined locations in locations file.\nMaximum is 512.");
  EXPECT_EQ(Messages::Text(2002), "Antlia,Ant,Antilae,Air Pump");
  EXPECT_EQ(Messages::Text(248), "English");
  // The date range box's failure names the file kind and what is lost.
  EXPECT_EQ(Messages::Text(5823),
            "Unable to access BdL polynom data file.\nInformation on date range cannot be displayed.");
  EXPECT_FALSE(Messages::Has(9999));
  // An unknown number gives a text that carries the number, not an empty string.
  EXPECT_EQ(Messages::Text(9999), "Message ID not found: 9999");
  // int{} gives the named constant the type of the other elements; a braced list in a range-for
  // needs a single type.
  for (int n : {117, 913, 981, int{Messages::kPathLongerThanSystemOpens}}) EXPECT_TRUE(Messages::Has(n)) << n;
}

TEST(Param, CutAtNul) {
  EXPECT_EQ(Param::CutAtNul("abc"), "abc");
  // The NUL is added as a QChar because a plain C string literal would end at it.
  EXPECT_EQ(Param::CutAtNul(QString(QChar(u'\0')) + "abc"), "");
  EXPECT_EQ(Param::CutAtNul(QString("ab") + QChar(u'\0') + "c"), "ab");
}

}  // namespace
