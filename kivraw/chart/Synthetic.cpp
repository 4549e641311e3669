/*
 * Hands out decoded star pictures for one Gaussian width at a time. ColouredStarPicture compares
 * the wanted width with Tables::SyntheticListGaussian and, when they differ, opens the pack, cuts
 * out and decodes that width's 200 images, then closes the pack again. Pack bytes, pictures and
 * the fallback flag share one static state, while lengths and offsets come from a table built
 * once. Extraction yields bytes only between an open and a close.
 */
#include "chart/Synthetic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "chart/ChartTables.h"
#include "chart/DrawMessages.h"
#include "chart/StarPackLayout.h"
#include "settings/SettingTables.h"
#include "settings/System.h"

namespace Synthetic {

namespace {

struct PackLayout {
  std::array<int16_t, kPictureCount> lengths{};
  std::array<int32_t, kPictureCount> offsets{};
  PackLayout() {
    int32_t offset = 0;
    for (int i = 0; i < kPictureCount; ++i) {
      const int sigma = i / kPicturesPerSigma;
      // Eight consecutive images share a size class: i = 313 gives sigma 1, then 113 / 8 + 1 =
      // class 15, so 981 bytes.
      const int sizeClass = (i % kPicturesPerSigma) / 8 + 1;
      lengths[static_cast<size_t>(i)] = StarPack::kPictureLengths[sigma][sizeClass];
      // Stored before the length is added, so picture 0 starts at 0 and picture 1 at 903.
      offsets[static_cast<size_t>(i)] = offset;
      offset += lengths[static_cast<size_t>(i)];
    }
  }
};

const PackLayout& PackTables() {
  static const PackLayout tables;
  return tables;
}

// The module's state, in one place for the whole run.
struct SyntheticState {
  QByteArray pack;  // the open pack; empty when closed
  bool open = false;
  std::vector<QImage> pictures;  // ilStars_color, index = image number - 1
  bool colouredFallback = false;  // Synthetic.h says what it means
};

SyntheticState& SyntheticModule() {
  static SyntheticState state;
  return state;
}

}  // namespace

int16_t PictureLength(int index) {
  if (index < 0 || index >= kPictureCount) return 0;
  return PackTables().lengths[static_cast<size_t>(index)];
}

int32_t PictureOffset(int index) {
  if (index < 0 || index >= kPictureCount) return -1;
  return PackTables().offsets[static_cast<size_t>(index)];
}

int16_t PictureIndex(int16_t sigma, int16_t image) {
  if (sigma < 0 || sigma > 2 || image < 1 || image > kPicturesPerSigma) return -1;
  return static_cast<int16_t>(sigma * kPicturesPerSigma + image - 1);
}

bool OpenSyntheticStarPack(const QString& catalogFolder) {
  // Dropping the old pack first means a failed open leaves none open.
  CloseSyntheticStarPack();
  const QString path = QDir(catalogFolder).filePath(QStringLiteral("helvo.csy"));
  QFile file(path);
  if (!QFileInfo::exists(path) || !file.open(QIODevice::ReadOnly)) {
    Draw::DeferMessage(System::ComposeMessageWithText(5722, path, -1));
    return false;
  }
  SyntheticModule().pack = file.readAll();
  SyntheticModule().open = true;
  return true;
}

QByteArray ExtractSyntheticStarImage(int16_t sigma, int16_t image) {
  const int16_t index = PictureIndex(sigma, image);
  if (!SyntheticModule().open || index < 0) return {};
  const int32_t offset = PictureOffset(index);
  const int16_t length = PictureLength(index);
  if (offset + length > SyntheticModule().pack.size()) return {};  // a short pack: the picture is missing
  return SyntheticModule().pack.mid(offset, length);
}

void CloseSyntheticStarPack() {
  SyntheticModule().pack.clear();
  SyntheticModule().open = false;
}

const QImage* ColouredStarPicture(int16_t gaussian, int sizeClass, int colourClass) {
  if (ColouredFallback() || gaussian < 0 || gaussian > 2) return nullptr;
  if (::Tables::SyntheticListGaussian() != gaussian) {
    SyntheticModule().pictures.clear();
    if (!OpenSyntheticStarPack(Param::Txt(Param::Catalog_path))) {
      // Once set, later calls return at the top, so a missing pack is not tried again, nor its
      // message repeated, for every star.
      ColouredFallback() = true;
      return nullptr;
    }
    ::Tables::SyntheticListGaussian() = gaussian;
    SyntheticModule().pictures.reserve(kPicturesPerSigma);
    for (int16_t n = 1; n <= kPicturesPerSigma; ++n) {
      QImage picture;
      picture.loadFromData(ExtractSyntheticStarImage(gaussian, n));
      // An image that fails to decode is still pushed, as a null picture, so the later ones keep
      // their index.
      SyntheticModule().pictures.push_back(picture.convertToFormat(QImage::Format_RGB32));
    }
    CloseSyntheticStarPack();
  }
  const int size = std::clamp(sizeClass, 1, 25);
  const int colour = std::clamp(colourClass, 1, 8);
  // Size class 15 and colour 3 give 14 * 8 + 2 = 114, the entry of image number 115.
  const size_t index = static_cast<size_t>((size - 1) * 8 + colour - 1);
  if (index >= SyntheticModule().pictures.size() || SyntheticModule().pictures[index].isNull()) return nullptr;
  // Points into the vector, so it holds only until another width is loaded or the pictures are
  // reset.
  return &SyntheticModule().pictures[index];
}

QSize LoadedPictureSize() {
  for (const QImage& p : SyntheticModule().pictures)
    if (!p.isNull()) return p.size();
  return {};
}

void ResetLoadedPictures() {
  // The width goes back to -1 as well, which matches no valid request, so the next one loads
  // afresh.
  SyntheticModule().pictures.clear();
  ::Tables::SyntheticListGaussian() = -1;
  ColouredFallback() = false;
  CloseSyntheticStarPack();
}

bool& ColouredFallback() { return SyntheticModule().colouredFallback; }

}  // namespace Synthetic
