// The about box: name, version, release, copyright and support texts, the
// System Info button and the link label, which opens the help index. The
// link's handler is public: the Product Upgrades command runs it alone.
#pragma once

#include <QStringList>
#include <functional>

#include "settings/DialogBase.h"

class QLabel;
class QPushButton;

namespace AboutBox {
// The four texts of the system version: distribution, kernel release,
// kernel build, service pack (empty on Linux).
QStringList SystemVersionTexts();
// The System Info box text: messages 5726..5729 each followed by its text,
// joined by CR LF.
QString SystemInfoText(const QStringList& texts);
}  // namespace AboutBox

class fmAbout : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmAbout(QWidget* parent = nullptr);
  static fmAbout& Instance();

  void cmdSystemInfoClick();
  void cmdAboutOkClick() { hide(); }
  // Public: opens what the link label names (the help index).
  static void lblWebSiteClick();

  QLabel *imgAbout = nullptr, *lblAboutProductName = nullptr, *lblAboutReleaseID = nullptr;
  QLabel *lblAboutProductDate = nullptr, *lblAboutCopyright1 = nullptr, *lblSupport = nullptr;
  QLabel* lblWebSite = nullptr;
  QPushButton *cmdAboutOk = nullptr, *cmdSystemInfo = nullptr;

 protected:
  void Activate() override;
  void EscAction() override { cmdAboutOkClick(); }
  void reject() override { cmdAboutOkClick(); }
  bool eventFilter(QObject* watched, QEvent* event) override;
};
