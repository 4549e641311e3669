// The import dialog's Web source (fmToolACimport over platform/net) fetching
// a 1,500,000-line MPC file from a local HTTP server and importing it,
// against the curl program writing the same file followed by a plain parse
// with the same field checks into a repository's table, in turn in the same
// run.
//
// Counters: "ratio" dialog time / (curl + plain parse) time (goal at most
// 1.5); "table_mb" the table's own size; "peak_rss_mb_full" and
// "peak_rss_mb_small" the growth of the resident memory during the import of
// the full file and of a 150,000-line one (goal: not above 1.3 times the
// table), each from a clean baseline: the memory freed by earlier runs
// given back to the system first, the kernel's peak count started afresh.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <malloc.h>
#include <unistd.h>

#include "asteroids/ElementFiles.h"
#include "asteroids/ImportWait.h"
#include "asteroids/ACrepository.h"
#include "asteroids/ToolAC.h"
#include "asteroids/fmToolACimport.h"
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
    std::string pattern = (std::filesystem::temp_directory_path() / "kivra-net-bench-XXXXXX").string();
    return std::filesystem::path(mkdtemp(pattern.data()));
  }();
  return folder;
}

// Valid orbits with 6-digit numbers in the packed form "A0000".
std::string MakeFile(int lines) {
  const std::string name = "mpc-" + std::to_string(lines) + ".txt";
  const auto path = Folder() / name;
  if (std::filesystem::exists(path)) return name;
  std::ofstream out(path, std::ios::binary);
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string line;
  for (int i = 0; i < lines; ++i) {
    line = kTemplate;
    const int number = 100000 + (i % 500000);
    char field[40];
    std::snprintf(field, sizeof field, "%c%04d", kDigits[number / 10000], number % 10000);
    line.replace(0, 5, field);
    std::snprintf(field, sizeof field, "%9.5f", (i % 36000) / 100.0);
    line.replace(26, 9, field);
    std::snprintf(field, sizeof field, "(%d) A%d", number, i);
    std::string designation = field;
    designation.resize(28, ' ');
    line.replace(166, 28, designation);
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  return name;
}

// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when absent.
long StatusKb(const std::string& wanted) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == wanted) {
      status >> value;
      return value;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

// The resident memory in kB, after the memory freed by earlier runs (the
// previous table, the baseline's) has gone back to the system and the
// kernel's peak has been set to it; -1 when either cannot be done. Without
// this the C library hands the freed pages to the next table, which then
// grows the resident set by only part of its size.
long CleanBaselineKb() {
  ::malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";  // the peak resident set starts again from the current one
  clear.flush();
  if (!clear) return -1;
  return StatusKb("VmRSS:");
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

struct Server {
  QProcess process;
  int port = 0;
  bool Start() {
    process.setProgram(QStringLiteral("/usr/bin/python3"));
    process.setArguments({QStringLiteral(KIVRA_SOURCE_DIR "/platform/net/tests/servers/http_server.py"),
                          QString::fromStdString(Folder().string()),
                          QString::fromStdString((Folder() / "server.log").string())});
    process.start();
    if (!process.waitForStarted(10000)) return false;
    QByteArray line;
    for (int i = 0; i < 100 && !line.contains('\n'); ++i) {
      process.waitForReadyRead(200);
      line += process.readAllStandardOutput();
    }
    port = line.startsWith("PORT ") ? line.mid(5).trimmed().toInt() : 0;
    return port > 0;
  }
  ~Server() {
    process.kill();
    process.waitForFinished(5000);
  }
  QString Url(const std::string& name) const {
    return QStringLiteral("http://127.0.0.1:%1/files/%2").arg(port).arg(QString::fromStdString(name));
  }
};

// The dialog's way; returns the seconds and the peak growth of the resident
// memory while Ok() ran (the transfer and the import), -1 when it could not
// be measured.
double Dialog(const QString& url, long* peakKb, int32_t* count) {
  ToolAC::State().repository.reset();
  fmToolACimport& dialog = ToolAC::ImportDialog();
  Param::Int(Param::Ac_mem_imp_asteroid) = 1;
  Param::Int(Param::Ac_imp_a_source) = 1;
  Param::Int(Param::Ac_imp_a_url_format) = 1;  // MPC
  dialog.show();
  dialog.findChild<QLineEdit*>(QStringLiteral("txtUrl"))->setText(url);
  ToolAC::Repository();
  const long base = CleanBaselineKb();
  const auto start = std::chrono::steady_clock::now();
  dialog.Ok();
  const auto end = std::chrono::steady_clock::now();
  // The kernel's own peak: a sampler could miss a short one.
  const long peak = StatusKb("VmHWM:");
  *peakKb = base < 0 || peak < 0 ? -1 : peak - base;
  *count = ToolAC::Table().Count();
  return Seconds(start, end);
}

// A number in columns first..last (1-based) of a line read with
// std::from_chars, blanks around it allowed; false for anything else.
bool PlainNumber(std::string_view line, size_t first, size_t last, double* value) {
  if (line.size() < last) return false;
  const char* p = line.data() + first - 1;
  const char* end = line.data() + last;
  while (p < end && *p == ' ') ++p;
  while (end > p && end[-1] == ' ') --end;
  if (p == end) return false;
  if (*p == '+') ++p;
  const auto r = std::from_chars(p, end, *value);
  return r.ec == std::errc() && r.ptr == end;
}

int PackedValue(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'V' ? c - 'A' + 10 : -1; }

// Julian day of a Gregorian date at 0h (Meeus, Astronomical Algorithms,
// ch. 7).
double PlainJulianDay(int year, int month, int day) {
  if (month <= 2) {
    year -= 1;
    month += 12;
  }
  const int a = year / 100;
  return std::floor(365.25 * (year + 4716)) + std::floor(30.6001 * (month + 1)) + day + 2 - a + a / 4 - 1524.5;
}

// The plain way to the same table: the downloaded file read line by line,
// each line split at the same columns, the same checks (a line without a
// mean anomaly skipped, one cut short refused, the elements numbers within
// their ranges, a packed epoch, the "(number) name" designation), the
// perihelion distance derived, and the record appended to a repository's
// table. Returns the records, or -1 for a refused line.
int32_t PlainParse(const std::filesystem::path& file, ToolAC::ACrepository& repository) {
  // Line by line through one reused buffer: a 300 MB copy of the file
  // would cost the baseline page faults the import does not pay.
  std::ifstream in(file, std::ios::binary);
  std::string buffer;
  while (std::getline(in, buffer)) {
    std::string_view line(buffer);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    double m = 0;
    if (line.size() < 36 || !PlainNumber(line, 27, 35, &m)) continue;
    double h = 0, g = 0, a = 0, e = 0, peri = 0, node = 0, incl = 0;
    if (line.size() < 103 || !(m >= 0 && m <= 360) || !PlainNumber(line, 93, 103, &a) ||
        !PlainNumber(line, 71, 79, &e) || !PlainNumber(line, 38, 46, &peri) ||
        !PlainNumber(line, 49, 57, &node) || !PlainNumber(line, 60, 68, &incl) || !(a > 0) ||
        !(e >= 0 && e < 1)) {
      return -1;
    }
    PlainNumber(line, 9, 13, &h);
    PlainNumber(line, 15, 19, &g);
    const int century = line[20] - 'I', yy = (line[21] - '0') * 10 + (line[22] - '0');
    const int month = PackedValue(line[23]), day = PackedValue(line[24]);
    if (century < 0 || century > 2 || month < 1 || month > 12 || day < 1 || day > 31) return -1;
    std::string_view designation = line.size() > 166 ? line.substr(166) : std::string_view();
    int32_t number = -1;
    if (!designation.empty() && designation[0] == '(') {
      const size_t close = designation.find(')');
      if (close == std::string_view::npos ||
          std::from_chars(designation.data() + 1, designation.data() + close, number).ec != std::errc()) {
        return -1;
      }
      designation.remove_prefix(close + 1);
      while (!designation.empty() && designation[0] == ' ') designation.remove_prefix(1);
    }
    designation = designation.substr(0, std::min(designation.find("  "), designation.size()));
    repository.IncrementTable();
    ToolAC::AcRecord& r = repository.Table()[repository.Table().Count()];
    r.inUse = 1;
    r.asteroid = 1;
    std::memcpy(r.name, designation.data(), std::min(designation.size(), sizeof r.name));
    r.number = number;
    r.elements[ToolAC::kM] = m;
    r.elements[ToolAC::kA] = a;
    r.elements[ToolAC::kQ] = a * (1 - e);
    r.elements[ToolAC::kE] = e;
    r.elements[ToolAC::kPeri] = peri;
    r.elements[ToolAC::kNode] = node;
    r.elements[ToolAC::kIncl] = incl;
    r.elements[ToolAC::kEpoch] = PlainJulianDay(1800 + 100 * century + yy, month, day);
    r.h = static_cast<float>(h);
    r.g = static_cast<float>(g);
  }
  return repository.Table().Count();
}

// curl writing the file, then the plain parse into a table.
double CurlThenPlainParse(const QString& url, int32_t* count) {
  const auto target = Folder() / "curl-copy.txt";
  ToolAC::ACrepository repository;
  const auto start = std::chrono::steady_clock::now();
  QProcess::execute(QStringLiteral("curl"),
                    {QStringLiteral("-s"), QStringLiteral("-o"), QString::fromStdString(target.string()), url});
  *count = PlainParse(target, repository);
  const double seconds = Seconds(start, std::chrono::steady_clock::now());
  std::filesystem::remove(target);
  return seconds;
}

// Wall-clock time (the transfer runs in other processes and threads), the
// dialog and the baseline in turn in each iteration.
void BM_WebImportAgainstPlainParse(benchmark::State& st) {
  const std::string full = MakeFile(kFullLines), small = MakeFile(kSmallLines);
  Server server;
  if (!server.Start()) {
    st.SkipWithError("the local HTTP server did not start");
    return;
  }
  double dialog = 0, reference = 0;
  long peakFull = 0, peakSmall = 0;
  int32_t dialogCount = 0, plainCount = 0, smallCount = 0;
  for (auto _ : st) {
    Dialog(server.Url(small), &peakSmall, &smallCount);
    dialog += Dialog(server.Url(full), &peakFull, &dialogCount);
    reference += CurlThenPlainParse(server.Url(full), &plainCount);
  }
  if (dialogCount != kFullLines || plainCount != dialogCount || smallCount != kSmallLines) {
    st.SkipWithError("the import and the plain parse did not list every record");
    return;
  }
  if (peakFull < 0 || peakSmall < 0) {
    st.SkipWithError("the resident memory could not be measured from a clean baseline (/proc/self/clear_refs)");
    return;
  }
  const double n = static_cast<double>(st.iterations());
  st.counters["records"] = dialogCount;
  st.counters["dialog_s"] = dialog / n;
  st.counters["download_parse_s"] = reference / n;
  st.counters["ratio"] = dialog / reference;
  st.counters["table_mb"] = static_cast<double>(dialogCount) * sizeof(ToolAC::AcRecord) / (1024.0 * 1024.0);
  st.counters["peak_rss_mb_full"] = static_cast<double>(peakFull) / 1024.0;
  st.counters["peak_rss_mb_small"] = static_cast<double>(peakSmall) / 1024.0;
}
BENCHMARK(BM_WebImportAgainstPlainParse)->Apply(bench::FiveRepetitions)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The import of a local file the way the dialog runs it (the parse on a
// worker thread behind the progress box, then the records appended to the
// table) against the plain parse of the same file into a table: the
// download of the Web benchmark above left out, so that its share does not
// hide the parse. Wall-clock time (the parse runs on another thread), the
// two in turn in each iteration, a fresh table each time.
void BM_FileImportAgainstPlainParse(benchmark::State& st) {
  const std::filesystem::path file = Folder() / MakeFile(kFullLines);
  double import = 0, plain = 0;
  int32_t importCount = 0, plainCount = 0;
  const auto importOnce = [&] {
    ToolAC::ACrepository repository;
    ToolAC::ElementStore store;
    store.repository = &repository;
    store.wait = ToolAC::ProgressWaiter(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const int16_t done = ToolAC::ImportMpc(1, QString::fromStdString(file.string()), store);
    import += Seconds(start, std::chrono::steady_clock::now());
    importCount = done == 1 ? repository.Table().Count() : -1;
  };
  const auto plainOnce = [&] {
    ToolAC::ACrepository repository;
    const auto start = std::chrono::steady_clock::now();
    plainCount = PlainParse(file, repository);
    plain += Seconds(start, std::chrono::steady_clock::now());
  };
  bool importFirst = true;
  for (auto _ : st) {
    if (importFirst) {
      importOnce();
      plainOnce();
    } else {
      plainOnce();
      importOnce();
    }
    importFirst = !importFirst;
  }
  if (importCount != kFullLines || plainCount != importCount) {
    st.SkipWithError("the import and the plain parse did not list every record");
    return;
  }
  const double n = static_cast<double>(st.iterations());
  st.counters["records"] = importCount;
  st.counters["import_s"] = import / n;
  st.counters["plain_parse_s"] = plain / n;
  st.counters["parse_ratio"] = import / plain;
}
BENCHMARK(BM_FileImportAgainstPlainParse)->Apply(bench::FiveRepetitions)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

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
