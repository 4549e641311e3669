#include "solarsystem/Ephemeris.h"

#include <QFileDialog>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/paths/Folders.h"
#include "printing/Print.h"
#include "settings/EntryProbe.h"
#include "settings/SettingTables.h"
#include "solarsystem/fmEphemeris.h"

namespace Ephemeris {
namespace {

QPointer<fmEphemeris>& Instance() {
  static QPointer<fmEphemeris> window;
  return window;
}

fmEphemeris* Loaded() {
  if (!Instance()) Instance() = new fmEphemeris(nullptr);
  return Instance();
}

Services DefaultServices() {
  Services s;
  s.chooseSaveFile = [](const QString& filter) {
    return QFileDialog::getSaveFileName(nullptr, QString(), QString(), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
  };
  s.pageSetup = [] {
    Print::ShowPageSetup(-1);
    return true;
  };
  s.makePrinter = [] {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
      // No printer installed: the pages go to a PDF file the user can open.
      platform::EnsurePrivateFolder(platform::WritableDataFolder());
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(QString::fromStdString((platform::WritableDataFolder() / "ephemeris.pdf").string()));
    } else {
      const QString wanted = Param::Txt(Param::Printer_default);
      for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        if (info.printerName() == wanted) printer->setPrinterName(wanted);
    }
    return printer;
  };
  return s;
}

}  // namespace

Services& CurrentServices() {
  static Services services = DefaultServices();
  return services;
}

void LoadHidden() { Loaded(); }

fmEphemeris* Window() { return Instance(); }

void ShowEphemeris() {
  if (EntryProbe::Taken(QStringLiteral("ShowEphemeris"))) return;
  fmEphemeris* w = Loaded();
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace Ephemeris
