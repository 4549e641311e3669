/*
 * Carries out one chart action on the object under a picture point. ActOnObjectAt has the point
 * identified first, then reads the result from the shared IdentifiedObject and hands it to the
 * information window, the image steps, the view or a telescope entry. The image action also
 * depends on ObjectImageSource, which has to be set before the call.
 */
#include "objectinfo/Actions.h"

#include "chart/ChartHost.h"
#include "chart/Markers.h"
#include "chart/View.h"
#include "chart/ViewState.h"
#include "helvo.h"
#include "objectinfo/AtlasImage.h"
#include "objectinfo/Identify.h"
#include "objectinfo/Info.h"
#include "settings/Entries.h"
#include "settings/System.h"

namespace Info {

namespace {
// Reads the shared identified object at the time of the call, so it is meaningful only after a
// successful identification.
float ObjectPictureX() { return Global::PictureX(IdentifiedObject().object.x); }
float ObjectPictureY() { return Global::PictureY(IdentifiedObject().object.y); }

// Runs a telescope step on the object's place when the telescope installed it.
// A telescope step on the object's place (RA, Dec radians).
void OnObjectPlace(const Commands::EntryName<void(float ra, float dec)>& step, const DrawnObject& o) {
  Commands::Enter(step, o.ra, o.dec);
}

void CentreOn(float ra, float dec) {
  // The field size is kept. The place becomes the centre of the view, so the arrow goes to the
  // chart centre and needs no conversion.
  View::SetView(ra, dec, Global::ViewState().FieldWidth, Global::ViewState().FieldHeight);
  Global::DrawArrowMarker(Global::ChartScale().CentreX, Global::ChartScale().CentreY);
}
}  // namespace

void ActOnObjectAt(int16_t action, float x, float y) {
  System::ShowStatus(4);
  Global::Host().SetBusyPointer(true);
  // -1 is the library's way of saying true: an object was found.
  const bool found = IdentifyObjectAt(x, y) == -1;
  const DrawnObject& o = IdentifiedObject().object;
  if (found) {
    switch (action) {
      case 1:
        ShowObjectInfo(0);
        Global::DrawArrowMarker(ObjectPictureX(), ObjectPictureY());
        break;
      case 2:
        if (ObjectImageSource() == 1) {
          ShowAtlasImageOfObject();
        } else if (ObjectImageSource() == 2) {
          System::ShowStatus(14);
          Commands::Enter(Entries::ShowUserImages);
          System::ShowStatus(1);
        } else {
          System::ShowStatus(9);
        }
        break;
      case 3:
        CentreOn(o.ra, o.dec);
        break;
      case 4:
        Global::DrawArrowMarker(ObjectPictureX(), ObjectPictureY());
        OnObjectPlace(Entries::TelescopeCalibrateOn, o);
        break;
      case 5:
        Global::DrawArrowMarker(ObjectPictureX(), ObjectPictureY());
        OnObjectPlace(Entries::TelescopeSlewTo, o);
        break;
      case 6:
        Commands::Enter(Entries::ShowVisibilityGraph);
        break;
      case 7:
        OnObjectPlace(Entries::TelescopeFillCalibrationFields, o);
        break;
      default:
        break;
    }
  } else if (action == 3) {
    // With no object there, the point is turned back into a sky position: twips to chart plane,
    // then to ra and dec under the current rotation and mirroring, without which a turned or
    // mirrored chart would be centred on the wrong place.
    ObjectCoordinates c{};
    c.x = Global::ChartPlaneX(x);
    c.y = Global::ChartPlaneY(y);
    c.rotation = Global::ViewState().Rotation;
    c.mirror = Global::ViewState().Mirror;
    ComputeObjectCoordinates(&c);
    CentreOn(c.ra, c.dec);
  } else {
    System::ShowStatus(5);
  }
  Global::Host().SetBusyPointer(false);
  if (found && (action == 4 || action == 5)) System::ShowStatus(1);
}

}  // namespace Info

namespace Info {

// The module's one state value, for the whole run (Actions.h says what it
// holds).
int16_t& ObjectImageSource() {
  static int16_t value = 0;
  return value;
}

}  // namespace Info
