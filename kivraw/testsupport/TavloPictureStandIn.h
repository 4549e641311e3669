// Test support: stands in for the file queries of the atlas images
// (TavloPicture::CurrentAtlasFileHost()). A test sets the query it wants to
// fail or answer; the other does what the program does. While it lives it is
// the registered host.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "images/TavloPicture.h"

namespace testsupport {

class TavloPictureStandIn final : public TavloPicture::AtlasFileHost {
 public:
  std::function<bool(const QString& root)> rootReadable;
  std::function<std::optional<QString>(const QString& path)> find;

  TavloPictureStandIn() : previousHost_(TavloPicture::SetAtlasFileHost(this)) {}
  ~TavloPictureStandIn() override { TavloPicture::SetAtlasFileHost(previousHost_); }
  TavloPictureStandIn(const TavloPictureStandIn&) = delete;
  TavloPictureStandIn& operator=(const TavloPictureStandIn&) = delete;

  bool RootReadable(const QString& root) override {
    return rootReadable ? rootReadable(root) : AtlasFileHost::RootReadable(root);
  }
  std::optional<QString> Find(const QString& path) override {
    return find ? find(path) : AtlasFileHost::Find(path);
  }

 private:
  TavloPicture::AtlasFileHost* previousHost_;
};

}  // namespace testsupport
