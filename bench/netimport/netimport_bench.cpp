// The import dialog's Web source (fmToolACimport over platform/net) fetching
// a 1,500,000-line MPC file from a local HTTP server and importing it,
// against the curl program writing the same file followed by the same
// import (ToolAC.ImportMpc), in the same run.
//
// Counters: "ratio" dialog time / (curl + import) time; "peak_rss_mb_full"
// and "peak_rss_mb_small" the growth of the resident memory during the
// transfer for the full file and a 150,000-line one (the body goes to disk,
// so both stay small and alike).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "asteroids/ElementFiles.h"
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

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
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
// memory while the transfer ran.
double Dialog(const QString& url, long* peakKb, int32_t* count) {
  ToolAC::State().repository.reset();
  fmToolACimport& dialog = ToolAC::ImportDialog();
  Param::Int(Param::Ac_mem_imp_asteroid) = 1;
  Param::Int(Param::Ac_imp_a_source) = 1;
  Param::Int(Param::Ac_imp_a_url_format) = 1;  // MPC
  dialog.show();
  dialog.findChild<QLineEdit*>(QStringLiteral("txtUrl"))->setText(url);
  ToolAC::Repository();
  const long base = ResidentKb();
  long peak = base;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    if (dialog.Busy()) peak = std::max(peak, ResidentKb());
  });
  sampler.start(20);
  const auto start = std::chrono::steady_clock::now();
  dialog.Ok();
  const auto end = std::chrono::steady_clock::now();
  *peakKb = peak - base;
  *count = ToolAC::Table().Count();
  return Seconds(start, end);
}

// curl writing the file, then the same import.
double CurlThenImport(const QString& url, int32_t* count) {
  ToolAC::State().repository.reset();
  ToolAC::Repository();
  const auto target = Folder() / "curl-copy.txt";
  const auto start = std::chrono::steady_clock::now();
  QProcess::execute(QStringLiteral("curl"),
                    {QStringLiteral("-s"), QStringLiteral("-o"), QString::fromStdString(target.string()), url});
  ToolAC::ImportMpc(1, QString::fromStdString(target.string()));
  const auto end = std::chrono::steady_clock::now();
  *count = ToolAC::Table().Count();
  std::filesystem::remove(target);
  return Seconds(start, end);
}

void BM_WebImportAgainstCurl(benchmark::State& st) {
  const std::string full = MakeFile(kFullLines), small = MakeFile(kSmallLines);
  Server server;
  if (!server.Start()) {
    st.SkipWithError("the local HTTP server did not start");
    return;
  }
  double dialog = 0, reference = 0;
  long peakFull = 0, peakSmall = 0;
  int32_t dialogCount = 0, curlCount = 0, smallCount = 0;
  for (auto _ : st) {
    Dialog(server.Url(small), &peakSmall, &smallCount);
    dialog = Dialog(server.Url(full), &peakFull, &dialogCount);
    reference = CurlThenImport(server.Url(full), &curlCount);
  }
  st.counters["records"] = dialogCount;
  st.counters["records_curl"] = curlCount;
  st.counters["dialog_s"] = dialog;
  st.counters["curl_import_s"] = reference;
  st.counters["ratio"] = dialog / reference;
  st.counters["peak_rss_mb_full"] = static_cast<double>(peakFull) / 1024.0;
  st.counters["peak_rss_mb_small"] = static_cast<double>(peakSmall) / 1024.0;
}
BENCHMARK(BM_WebImportAgainstCurl)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
