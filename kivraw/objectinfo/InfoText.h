// What the information window shows of an object: every box's text, the
// captions and states the content decides, and the details lines, built from
// the identified object, the library and the program's tables. Nothing here
// touches a window; the window only shows an InfoContent.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "helvo/helvo_records.h"
#include "objectinfo/InfoLibrary.h"
#include "objectinfo/ObjectSteps.h"

namespace Info {

// The atlas image the Image commands open (image base name, object name for
// the caption, hour of the shown right ascension) and, once located, its file.
struct AtlasImageRequestRecord {
  QString imageName;
  QString objectName;
  int16_t raHour = 0;
  QString imagePath;
};
AtlasImageRequestRecord& AtlasImageRequest();

// Everything the content depends on besides the library.
struct InfoInputs {
  DrawnObject object{};
  // Settings.
  int16_t solsysTopo = 1;           // Solsys_topo
  int16_t timeDisplayLocal = 0;     // Time_display_local_time
  int16_t planetaryPos = 0;         // Solsys_planetary_pos: 0 BDL82, 1 SLP98
  int16_t languageIsEnglish = 1;
  // Site and chart date (UT) with its local sidereal time.
  ObservingSite site{};
  ChartDate date{};
  double siderealTime = 0;
  // The polynomial ephemeris in use.
  QString ephemerisPath;
  double ephemerisFirst = 0, ephemerisLast = 0;
  // The solar-system tables of the last chart.
  std::array<QString, 10> bodyNames;
  std::array<double, 10> illuminated{}, diameter{}, distance{};
  // The places shown as text (the frame Solsys_equinox_date names, made
  // topocentric when Solsys_topo is 1), radians; read when `bodiesComputed`.
  std::array<double, 10> textRa{}, textDec{};
  bool bodiesComputed = false;
  struct Satellite {
    QString name;
    float deltaX = 0, deltaY = 0;
  };
  std::vector<Satellite> satellites;
  struct Ac {
    int32_t number = 0;
    QString name;
  };
  std::vector<Ac> acTable;  // indexed by the object's record index
  // Whether the user has images of an object of that name.
  std::function<bool(const QString&)> findUserImage;
  // The user catalogue paths of helvo.ucl as read now; nothing when unreadable.
  std::function<std::optional<std::vector<UserCatalogueFile>>()> loadUserCatalogues;
};

// A message box the fill asks for: two message numbers, error icon.
struct InfoMessage {
  int16_t first = 0, second = 0;
};

struct InfoContent {
  QString object, name, ra, dec, magnitude, spectralType;
  // The count-down tab's place: the place of the chart's date, whose right
  // ascension goes with the local sidereal time shown there.
  QString circlesRa, circlesDec;
  QString raCaption, deCaption;  // "RA"/"DE" or their solar-system forms
  bool imageEnabled = false, magnitudeEnabled = false, nameEnabled = true, spectralVisible = false;
  int16_t imageSource = 0;       // ObjectImageSource
  std::optional<AtlasImageRequestRecord> atlasRequest;  // written for an atlas object with an image
  QStringList lines;             // the details, joined by CR LF in txtInfoMisc
  std::vector<InfoMessage> messages;
  QString Details() const { return lines.join(QStringLiteral("\r\n")); }
};

// Info.FillObjectInfo without the window.
InfoContent BuildObjectInfo(const InfoInputs& inputs, InfoLibrary& library);

// The rise, transit and set line of the chart's UT day.
QString RiseTransitSetLine(const InfoInputs& inputs, InfoLibrary& library);

// Azimuth, altitude and hour angle of the J2000 place (ra, dec) at the
// instant `jdUt` (UT) of local mean sidereal time `siderealTime` and the
// site, from the place of that date.
struct HorizontalTexts {
  QString azimuth, altitude, hourAngle;
};
HorizontalTexts HorizontalInfo(float ra, float dec, double jdUt, double siderealTime, const ObservingSite& site);

// The inputs from the program's current state (settings, site, date, tables).
InfoInputs CurrentInputs();

}  // namespace Info
