// FITS 4096 x 4096 16-bit to PIC, and PIC to 8-bit palette BMP, through
// tavlo32 and through the same work done with CFITSIO's own read (or one
// fread) and plain loops. The ratio of each pair is the library's overhead.
#include <benchmark/benchmark.h>
#include <fitsio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tavlo32.h"

namespace {

constexpr long kSide = 4096;

struct Files {
  std::string dir, fits, pic, outPic, outBmp;
  Files() {
    char pattern[] = "/tmp/tavlo-bench-XXXXXX";
    dir = mkdtemp(pattern);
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

void BM_Fits2pic(benchmark::State& state) {
  Files& f = TheFiles();
  for (auto _ : state) {
    if (Fits2pic(f.fits.c_str(), f.outPic.c_str(), 0.0, 0, 0) != 0) state.SkipWithError("Fits2pic");
  }
}

// CFITSIO reads all pixels as floats in one call; a loop truncates them and
// one fwrite stores header and pixels. Like a library call, each round
// starts with fresh memory.
void BM_FitsPlainLoop(benchmark::State& state) {
  Files& f = TheFiles();
  for (auto _ : state) {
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
    unsigned char header[290] = {};
    std::fwrite(header, 1, sizeof header, out);
    std::fwrite(pixels.data(), 2, pixels.size(), out);
    std::fclose(out);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void BM_PicToBmp(benchmark::State& state) {
  Files& f = TheFiles();
  ImageFileInfo info{};
  std::strcpy(info.path, f.pic.c_str());
  GetPicImageInfo(&info);
  std::vector<int16_t> pixels(static_cast<size_t>(kSide * kSide));
  for (auto _ : state) {
    ImageFileInfo in = info;
    if (readpic(&in, pixels.data()) != 0) state.SkipWithError("readpic");
    ImageFileInfo out = info;
    std::strcpy(out.path, f.outBmp.c_str());
    out.palette = TavloPaletteOrange;
    if (savebmp(&out, pixels.data()) != 0) state.SkipWithError("savebmp");
  }
}

// One fread of the pixels, a loop mapping them to indices, one fwrite.
void BM_PicToBmpPlainLoop(benchmark::State& state) {
  Files& f = TheFiles();
  ImageFileInfo info{};
  std::strcpy(info.path, f.pic.c_str());
  GetPicImageInfo(&info);
  const int low = info.lowThreshold, high = info.highThreshold;
  std::vector<int16_t> pixels(static_cast<size_t>(kSide * kSide));
  for (auto _ : state) {
    std::vector<unsigned char> bmp(1078 + pixels.size());
    FILE* in = std::fopen(f.pic.c_str(), "rb");
    std::fseek(in, 290, SEEK_SET);
    if (std::fread(pixels.data(), 2, pixels.size(), in) != pixels.size()) state.SkipWithError("fread");
    std::fclose(in);
    for (size_t i = 0; i < pixels.size(); ++i) {
      int index = (pixels[i] - low) * 256 / (high - low);
      bmp[1078 + i] = static_cast<unsigned char>(index < 0 ? 0 : index > 255 ? 255 : index);
    }
    FILE* out = std::fopen(f.outBmp.c_str(), "wb");
    std::fwrite(bmp.data(), 1, bmp.size(), out);
    std::fclose(out);
  }
}

BENCHMARK(BM_Fits2pic)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FitsPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PicToBmp)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PicToBmpPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
