// An MPC asteroid file of 1,500,000 lines (valid orbits, packed epochs, 6-
// and 7-digit numbers; generated at start into a temporary folder) through
// ToolAC.ImportMpc (the library's parser straight into the table's blocks,
// ACrepository.Commit), ACrepository.Save and Load, UpdateFilter of both kinds and
// fmToolAC.BuildList, against a plain loop in the same run that reads the
// same file in large blocks, converts the same fields with std::from_chars
// into records and writes them out in one pass.
//
// Counters: "ratio" pipeline time / plain-loop time; "records_per_s" from the
// start of the import to the listed window; "bytes_per_record" the table's
// memory per record; "small_share" the time of a 150,000-line run divided by
// the full run's (0.1 when everything grows with the file).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "asteroids/ACrepository.h"
#include "asteroids/ElementFiles.h"
#include "asteroids/ToolAC.h"
#include "asteroids/fmToolAC.h"
#include "settings/SettingTables.h"
#include "settings/System.h"
#include "interleave.h"

namespace {

constexpr int kFullLines = 1500000;
constexpr int kSmallLines = 150000;

const char kTemplate[] =
    "00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  "
    "0.21406009   2.7676569  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      "
    "(1) Ceres              20190915";

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kivra-ac-bench-XXXXXX").string();
    return std::filesystem::path(mkdtemp(pattern.data()));
  }();
  return folder;
}

// The MPC packed form of an asteroid number.
std::string PackedNumber(int n) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  char out[8] = {};
  if (n < 100000) {
    std::snprintf(out, sizeof out, "%05d", n);
  } else if (n < 620000) {
    std::snprintf(out, sizeof out, "%c%04d", kDigits[n / 10000], n % 10000);
  } else {
    int v = n - 620000;
    out[0] = '~';
    for (int k = 4; k >= 1; --k) {
      out[k] = kDigits[v % 62];
      v /= 62;
    }
  }
  return out;
}

std::filesystem::path MakeFile(int lines) {
  const auto path = Folder() / ("mpc-" + std::to_string(lines) + ".txt");
  if (std::filesystem::exists(path)) return path;
  FILE* f = std::fopen(path.c_str(), "wb");
  const char* epochs[] = {"K205V", "K2555", "K249A", "K24AH"};
  std::string line;
  for (int i = 0; i < lines; ++i) {
    line = kTemplate;
    const int number = i < lines * 3 / 5 ? 100000 + i : 1000000 + i;
    const std::string packed = PackedNumber(number);
    line.replace(0, packed.size(), packed);
    line.replace(20, 5, epochs[i % 4]);
    char field[16];
    std::snprintf(field, sizeof field, "%9.5f", (i % 36000) / 100.0);
    line.replace(26, 9, field);
    std::snprintf(field, sizeof field, "%9.7f", 0.01 + (i % 9000) / 10000.0);
    line.replace(70, 9, field);
    char name[40];
    std::snprintf(name, sizeof name, "(%d) A%d", number, i);
    std::string designation = name;
    designation.resize(28, ' ');
    line.replace(166, 28, designation);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), f);
  }
  std::fclose(f);
  return path;
}

class SilentSink : public System::MessageSink {
 public:
  System::Answer Show(const System::MessageBox& box) override {
    std::fprintf(stderr, "message: %s\n", box.text.toLocal8Bit().constData());
    return System::Answer::Ok;
  }
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The program's whole way: import, save, load, both filters, the list.
double Pipeline(const std::filesystem::path& source, int32_t* count) {
  std::filesystem::remove(ToolAC::DatabasePath());
  const auto start = std::chrono::steady_clock::now();
  auto& state = ToolAC::State();
  state.repository.reset();
  state.display = nullptr;
  fmToolAC window;
  window.FormLoad();  // an empty helvo.ac
  ToolAC::ImportMpc(1, QString::fromStdString(source.string()));
  ToolAC::ACrepository& repository = ToolAC::Repository();
  repository.Save(ToolAC::DatabasePath());
  repository.Load(ToolAC::DatabasePath());
  repository.UpdateFilter(1);
  repository.UpdateFilter(0);
  window.BuildList();
  *count = repository.Table().Count();
  return Seconds(start, std::chrono::steady_clock::now());
}

struct PlainRecord {
  int32_t number;
  double elements[9];
  float h, g;
  char name[48];
};

// The same fields with from_chars, the file read in 4 MB blocks and the
// records written out in one pass.
double PlainLoop(const std::filesystem::path& source) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<PlainRecord> records;
  const int fd = ::open(source.c_str(), O_RDONLY);
  std::string carry;
  std::vector<char> block(4 << 20);
  const auto parse = [&](const char* p, size_t n) {
    if (n < 194) return;
    PlainRecord r{};
    const auto num = [&](size_t from, size_t to, double* v) {
      while (from < to && p[from] == ' ') ++from;
      std::from_chars(p + from, p + to, *v);
    };
    double v = 0;
    num(8, 13, &v), r.h = static_cast<float>(v);
    num(14, 19, &v), r.g = static_cast<float>(v);
    num(26, 35, &r.elements[0]);
    num(37, 46, &r.elements[4]);
    num(48, 57, &r.elements[5]);
    num(59, 68, &r.elements[6]);
    num(70, 79, &r.elements[3]);
    num(92, 103, &r.elements[1]);
    std::from_chars(p + 167, p + 175, r.number);
    std::memcpy(r.name, p + 166, 28);
    records.push_back(r);
  };
  for (;;) {
    const long got = ::read(fd, block.data(), block.size());
    if (got <= 0) break;
    size_t from = 0;
    for (size_t i = 0; i < static_cast<size_t>(got); ++i) {
      if (block[i] != '\n') continue;
      if (!carry.empty()) {
        carry.append(block.data(), i);
        parse(carry.data(), carry.size());
        carry.clear();
      } else {
        parse(block.data() + from, i - from);
      }
      from = i + 1;
    }
    carry.append(block.data() + from, static_cast<size_t>(got) - from);
  }
  ::close(fd);
  const auto out = Folder() / "plain.out";
  FILE* f = std::fopen(out.c_str(), "wb");
  std::fwrite(records.data(), sizeof(PlainRecord), records.size(), f);
  std::fclose(f);
  return Seconds(start, std::chrono::steady_clock::now());
}

void BM_ImportToListedWindow(benchmark::State& st) {
  const auto full = MakeFile(kFullLines);
  const auto small = MakeFile(kSmallLines);
  double pipeline = 0, plain = 0, smallTime = 0;
  int32_t count = 0, smallCount = 0;
  for (auto _ : st) {
    pipeline = Pipeline(full, &count);
    const int32_t capacity = ToolAC::Repository().Capacity();
    st.counters["bytes_per_record"] =
        static_cast<double>(capacity) * sizeof(ToolAC::AcRecord) / (count > 0 ? count : 1);
    smallTime = Pipeline(small, &smallCount);
    plain = PlainLoop(full);
  }
  st.counters["records"] = count;
  st.counters["pipeline_s"] = pipeline;
  st.counters["plain_s"] = plain;
  st.counters["ratio"] = pipeline / plain;
  st.counters["records_per_s"] = count / pipeline;
  st.counters["small_share"] = smallTime / pipeline;
}
BENCHMARK(BM_ImportToListedWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::setenv("KIVRA_DATA_HOME", Folder().c_str(), 1);
  QApplication app(argc, argv);
  Param::SettingEnvironment env;
  env.localDate = QDate(2005, 1, 31);
  env.localTime = QTime(21, 0, 0);
  env.programData = Folder();
  env.writableData = Folder();
  Param::InitSettingTables(env);
  Param::ApplyDefaults();
  SilentSink sink;
  System::SetMessageSink(&sink);
  const int result = bench::RunAll(argc, argv);
  std::filesystem::remove_all(Folder());
  return result;
}
