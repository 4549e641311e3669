// Test support: stands in for the windows the site and date updates reach
// (SiteDate::CurrentSiteDateHost()): the visibility window, the main
// window's site caption and the options dialog's site list. A test sets the
// calls it wants to answer or see; every other call answers as when the
// window does not exist. While it lives it is the registered host.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "settings/SiteDateUpdate.h"

namespace testsupport {

class SiteDateStandIn final : public SiteDate::SiteDateHost {
 public:
  std::function<bool()> visibilityShown;
  std::function<void()> refreshVisibilityGraph;
  std::function<void(const QString& caption)> setSiteCaption;
  std::function<void(const QStringList& entries)> fillSiteList;

  SiteDateStandIn() : previousHost_(SiteDate::SetSiteDateHost(this)) {}
  ~SiteDateStandIn() override { SiteDate::SetSiteDateHost(previousHost_); }
  SiteDateStandIn(const SiteDateStandIn&) = delete;
  SiteDateStandIn& operator=(const SiteDateStandIn&) = delete;

  bool VisibilityShown() override { return visibilityShown ? visibilityShown() : SiteDateHost::VisibilityShown(); }
  void RefreshVisibilityGraph() override {
    if (refreshVisibilityGraph) refreshVisibilityGraph();
    else SiteDateHost::RefreshVisibilityGraph();
  }
  void SetSiteCaption(const QString& caption) override {
    if (setSiteCaption) setSiteCaption(caption);
    else SiteDateHost::SetSiteCaption(caption);
  }
  void FillSiteList(const QStringList& entries) override {
    if (fillSiteList) fillSiteList(entries);
    else SiteDateHost::FillSiteList(entries);
  }

 private:
  SiteDate::SiteDateHost* previousHost_;
};

}  // namespace testsupport
