// FITS 4096 x 4096 16-bit to PIC, and PIC to 8-bit palette BMP, through
// tavlo32 and through the same work done with CFITSIO's own read (or one
// fread) and plain loops, each pair timed in turn in one run (processor
// time, the writes into the page cache included): counter "ratio" is the
// library's time over the plain loop's.
#include <benchmark/benchmark.h>
#include <fitsio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "interleave.h"
#include "tavlo32.h"

namespace {

constexpr long kSide = 4096;

struct Files {
  std::string dir, fits, pic, outPic, outBmp;
  Files() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavlo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    fits = dir + "/sky.fits";
    pic = dir + "/sky.pic";
    outPic = dir + "/out.pic";
    outBmp = dir + "/out.bmp";
    std::vector<short> pixels(static_cast<size_t>(kSide * kSide));
    unsigned state = 1;
    for (auto& p : pixels) {
      state = state * 1103515245u + 12345u;
      p = static_cast<short>(1000 + (state >> 16) % 64 + ((state >> 8) % 997 == 0 ? 20000 : 0));
    }
    int status = 0;
    fitsfile* f = nullptr;
    ffdkinit(&f, fits.c_str(), &status);
    long axes[2] = {kSide, kSide};
    ffcrim(f, SHORT_IMG, 2, axes, &status);
    ffppr(f, TSHORT, 1, static_cast<LONGLONG>(pixels.size()), pixels.data(), &status);
    ffclos(f, &status);
    if (status != 0 || Fits2pic(fits.c_str(), pic.c_str(), 0, 0, 0) != 0) std::abort();
  }
  ~Files() { std::filesystem::remove_all(dir); }
};

Files& TheFiles() {
  static Files files;
  return files;
}


// CFITSIO reads all pixels as floats in one call; a loop truncates them and
// one fwrite stores header and pixels. Like a library call, each round
// starts with fresh memory.
bool FitsPlainLoop(const Files& f) {
  {
    std::vector<float> values(static_cast<size_t>(kSide * kSide));
    std::vector<int16_t> pixels(values.size());
    int status = 0;
    fitsfile* in = nullptr;
    ffdkopn(&in, f.fits.c_str(), READONLY, &status);
    float nul = 0;
    int any = 0;
    ffgpv(in, TFLOAT, 1, static_cast<LONGLONG>(values.size()), &nul, values.data(), &any, &status);
    ffclos(in, &status);
    for (size_t i = 0; i < values.size(); ++i) pixels[i] = static_cast<int16_t>(static_cast<int>(values[i]));
    FILE* out = std::fopen(f.outPic.c_str(), "wb");
    if (out == nullptr) return false;
    unsigned char header[290] = {};
    std::fwrite(header, 1, sizeof header, out);
    std::fwrite(pixels.data(), 2, pixels.size(), out);
    std::fclose(out);
    benchmark::DoNotOptimize(pixels.data());
    return status == 0;
  }
}

bool PicToBmp(const Files& f, const ImageFileInfo& info, std::vector<int16_t>& pixels) {
  ImageFileInfo in = info;
  if (readpic(&in, pixels.data()) != 0) return false;
  ImageFileInfo out = info;
  std::strcpy(out.path, f.outBmp.c_str());
  out.palette = TavloPaletteOrange;
  return savebmp(&out, pixels.data()) == 0;
}

// One fread of the pixels, a loop mapping them to indices, one fwrite.
bool PicToBmpPlainLoop(const Files& f, const ImageFileInfo& info, std::vector<int16_t>& pixels) {
  const int low = info.lowThreshold, high = info.highThreshold;
  {
    std::vector<unsigned char> bmp(1078 + pixels.size());
    FILE* in = std::fopen(f.pic.c_str(), "rb");
    if (in == nullptr) return false;
    std::fseek(in, 290, SEEK_SET);
    const bool read = std::fread(pixels.data(), 2, pixels.size(), in) == pixels.size();
    std::fclose(in);
    if (!read) return false;
    for (size_t i = 0; i < pixels.size(); ++i) {
      int index = (pixels[i] - low) * 256 / (high - low);
      bmp[1078 + i] = static_cast<unsigned char>(index < 0 ? 0 : index > 255 ? 255 : index);
    }
    FILE* out = std::fopen(f.outBmp.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(bmp.data(), 1, bmp.size(), out) == bmp.size();
    return std::fclose(out) == 0 && written;
  }
}

void BM_Fits2pic(benchmark::State& state) {
  Files& f = TheFiles();
  bench::Interleaved t;
  bool ok = true;
  for (auto _ : state) {
    t.Measured([&] { ok = Fits2pic(f.fits.c_str(), f.outPic.c_str(), 0.0, 0, 0) == 0 && ok; });
    t.Baseline([&] { ok = FitsPlainLoop(f) && ok; });
  }
  if (!ok) {
    state.SkipWithError("a conversion failed");
    return;
  }
  t.Report(state, "ratio");
}

void BM_PicToBmp(benchmark::State& state) {
  Files& f = TheFiles();
  ImageFileInfo info{};
  std::strcpy(info.path, f.pic.c_str());
  GetPicImageInfo(&info);
  std::vector<int16_t> pixels(static_cast<size_t>(kSide * kSide));
  bench::Interleaved t;
  bool ok = true;
  for (auto _ : state) {
    t.Measured([&] { ok = PicToBmp(f, info, pixels) && ok; });
    t.Baseline([&] { ok = PicToBmpPlainLoop(f, info, pixels) && ok; });
  }
  if (!ok) {
    state.SkipWithError("a conversion failed");
    return;
  }
  t.Report(state, "ratio");
}

BENCHMARK(BM_Fits2pic)->Apply(bench::FiveRepetitions)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PicToBmp)->Apply(bench::FiveRepetitions)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunAll(argc, argv); }
