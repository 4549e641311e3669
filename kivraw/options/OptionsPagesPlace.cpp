// The pages of time, place and program: date, location, paths, atlas
// images, telescope and the rest.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "options/OptionsPages.h"
#include "chart/NightVisionToggle.h"
#include "settings/StringTable.h"

namespace Options {

using namespace Param;
using B = Binding;

// Builds the controls of six tabs: date, location, folders, atlas images, telescope and program
// switches. A constructor makes its controls in the order the Tab key visits them, because the
// page helpers record a stop as they make a control; the layout calls merely place them, so cell
// and Tab order are independent. Controls that map plainly onto a setting go to Bind, for Load and
// Store to walk later, and the rest stay reachable through the page's public members. Date boxes
// carry their messages and range from construction, and option pairs that must both stay reachable
// use a button that repairs its group's focus policy.
DateBox::DateBox(const char* name, int16_t emptyMessage, int16_t notIntegerMessage, int16_t rangeMessage,
                 int16_t minimum, int16_t maximum, QWidget* parent)
    : QLineEdit(parent),
      emptyMessage_(emptyMessage),
      notIntegerMessage_(notIntegerMessage),
      rangeMessage_(rangeMessage),
      minimum_(minimum),
      maximum_(maximum) {
  setObjectName(QLatin1String(name));
}

namespace {

// An option of a pair whose two options both keep their tab stop. Qt takes
// the tab stop from every other option of a group when one gets the focus;
// this option gives it back to its partners.
class PairOption : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;
  // Returns the plain base type, so Group and the layouts treat it like any other option. The
  // parent owns the button. No tab stop is recorded here; that happens when the option is handed
  // to Group.
  static QRadioButton* Make(QWidget* parent, const char* name, int message) {
    auto* o = new PairOption(Messages::Text(message), parent);
    o->setObjectName(QLatin1String(name));
    return o;
  }

 protected:
  // The base handler must run first: it is the one that takes the tab stop from the partners, so
  // restoring the stops before it would be undone at once.
  void focusInEvent(QFocusEvent* event) override {
    QRadioButton::focusInEvent(event);
    // An option outside a QButtonGroup has no partners to restore, and group() is then null.
    if (!group()) return;
    // The tab bit is added to whatever policy is left, so click focus survives. A StrongFocus
    // partner (11) that Qt cut to 10 becomes 10 | 1 = 11 again.
    for (QAbstractButton* b : group()->buttons()) b->setFocusPolicy(Qt::FocusPolicy(b->focusPolicy() | Qt::TabFocus));
  }
};

// A small calendar drawn for the date picker's picture.
QPixmap CalendarPicture() {
  QPixmap p(20, 20);
  // A new pixmap holds undefined pixels, so it is cleared before painting; what lies outside the
  // sheet stays transparent.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(Qt::black);
  g.setBrush(Qt::white);
  // With a one-pixel pen the outline runs one pixel past the given size, over x 2 to 17 and y 3 to
  // 17. The red band below fills x 3 to 16 and y 4 to 7 and so stays inside it.
  g.drawRect(2, 3, 15, 14);
  g.fillRect(3, 4, 14, 4, QColor(200, 0, 0));
  for (int r = 0; r < 3; ++r) {
    // Gives dots at x 5, 8, 11 and 14 and at y 10, 12 and 14, clear of the band that ends at y 7.
    for (int c = 0; c < 4; ++c) g.drawPoint(5 + c * 3, 10 + r * 2);
  }
  return p;
}

}  // namespace

// The Tab key goes from the PC clock option to its local/universal pair, then to the fixed date
// option, the time pair, day, month, year, the date button, hours, minutes, seconds, the two time
// buttons, the increment list and the last check box. Moving a creation line or a Stop call
// changes that path.
DatePage::DatePage(QWidget* page, QObject* filter) : OptionsPage(page, filter) {
  auto* grid = new QGridLayout(page);
  QRadioButton* pc = Option(page, "optDate(0)", 350);
  QRadioButton* fixed = Option(page, "optDate(1)", 351);
  // Each way of dating is followed by its own controls.
  optDate = Unstopped({pc, fixed});
  // The option is recorded by hand because its group is Unstopped: Group would record both options
  // side by side, ahead of the controls that belong to the first.
  Stop(pc, TabStop::IfChosen);
  fraPCDateTime = Frame(page, "fraPCDateTime", 0, "   ");
  auto* p = new QHBoxLayout(fraPCDateTime);
  QRadioButton* local = Option(fraPCDateTime, "optDateLocalTUTime(0)", 352);
  QRadioButton* universal = Option(fraPCDateTime, "optDateLocalTUTime(1)", 353);
  // The order in the group must match the codes bound below: local is option 0 and stores 1,
  // universal is option 1 and stores 0. A stored value that is neither shows universal.
  optDateLocalTUTime = Group({local, universal});
  p->addWidget(local);
  p->addWidget(universal);
  Stop(fixed, TabStop::IfChosen);
  fraFixedDateTime = Frame(page, "fraFixedDateTime", 0, "   ");
  auto* f = new QGridLayout(fraFixedDateTime);
  QRadioButton* ut = PairOption::Make(fraFixedDateTime, "optTime(0)", 5196);
  QRadioButton* lt = PairOption::Make(fraFixedDateTime, "optTime(1)", 5197);
  // With FixedDate in place of the default IfChosen, both options are stops, which works only
  // because PairOption keeps their focus policy. Date_input_loc 0 shows the first option and any
  // other value the second.
  optTime = Group({ut, lt}, TabStop::FixedDate);
  // The date boxes are made directly and not through Box, so no stop is recorded yet; the loop
  // below does that in its own order.
  txtFixedDateDay = new DateBox("txtFixedDateDay", 366, 367, 368, 1, 31, fraFixedDateTime);
  txtFixedDateMonth = new DateBox("txtFixedDateMonth", 363, 364, 365, 1, 12, fraFixedDateTime);
  txtFixedDateYear = new DateBox("txtFixedDateYear", 360, 361, 362, 0, 0, fraFixedDateTime);
  // The 0 to 0 given to the constructor is not the year's range; this call marks the box as taking
  // its range from the planetary theory.
  txtFixedDateYear->SetYearRange();
  txtFixedDateHours = new DateBox("txtFixedDateHours", 369, 370, 371, 0, 23, fraFixedDateTime);
  txtFixedDateMinutes = new DateBox("txtFixedDateMinutes", 372, 373, 374, 0, 59, fraFixedDateTime);
  txtFixedDateSeconds = new DateBox("txtFixedDateSeconds", 375, 376, 377, 0, 59, fraFixedDateTime);
  const char* heads[] = {"lblFixedDateDay",   "lblFixedDateMonth",   "lblFixedDateYear",
                         "lblFixedDateHours", "lblFixedDateMinutes", "lblFixedDateSeconds"};
  // Boxes() copies the six member pointers, so it may be called only once all six are assigned.
  // Its order, day to seconds, is the one `heads` and the head messages 354 to 359 follow.
  const std::array<DateBox*, 6> boxes = Boxes();
  imgDateTime = Label(fraFixedDateTime, "imgDateTime", 0);
  NightVision::ShowLabelPicture(imgDateTime, CalendarPicture());
  // A QLabel has no clicked signal, so the filter has to catch the mouse events on the picture.
  imgDateTime->installEventFilter(filter_);
  f->addWidget(ut, 0, 0, 1, 2);
  f->addWidget(lt, 0, 2, 1, 2);
  // Runs apart from i because the picture takes a column of its own: day, month and year get 0 to
  // 2, the picture 3, and hours, minutes and seconds 4 to 6.
  int column = 0;
  for (int i = 0; i < 6; ++i) {
    const auto k = static_cast<size_t>(i);
    lblFixedDate[k] = Label(fraFixedDateTime, heads[i], 354 + i);
    lblFixedDate[k]->setAlignment(Qt::AlignCenter);
    boxes[k]->setMaxLength(i == 2 ? 4 : 2);
    // The width follows the font: one digit more than the box accepts (five zeros for the year,
    // three elsewhere) plus 12 pixels.
    boxes[k]->setFixedWidth(boxes[k]->fontMetrics().horizontalAdvance(QString(i == 2 ? 5 : 3, QLatin1Char('0'))) + 12);
    Stop(boxes[k], TabStop::FixedDate);
    f->addWidget(lblFixedDate[k], 1, column);
    f->addWidget(boxes[k], 2, column);
    ++column;
    if (i == 2) {
      f->addWidget(imgDateTime, 2, column++);
      // The date's button follows the date's boxes.
      cmdCurrentDate = Button(fraFixedDateTime, "cmdCurrentDate", 423, nullptr, TabStop::FixedDate);
    }
  }
  cmdCurrentTime = Button(fraFixedDateTime, "cmdCurrentTime", 424, nullptr, TabStop::FixedDate);
  cmdCurrentTimeZero = Button(fraFixedDateTime, "cmdCurrentTimeZero", 0, "0", TabStop::FixedDate);
  cmdCurrentTimeZero->setFixedWidth(28);
  // The buttons line up with the boxes they serve: the date under columns 0 to 2, the time under 4
  // and 5, the zero under 6, with nothing below the picture in column 3.
  f->addWidget(cmdCurrentDate, 3, 0, 1, 3);
  f->addWidget(cmdCurrentTime, 3, 4, 1, 2);
  f->addWidget(cmdCurrentTimeZero, 3, 6);
  // The list gets no entries here. Its binding falls back to entry 2 for an index outside the
  // list, so at least three entries must be there before the settings are loaded.
  cmbTimeIncrement = List(page, "cmbTimeIncrement", false);
  chkDisplayLocalTime = Check(page, "chkDisplayLocalTime", 5191);
  grid->addWidget(pc, 0, 0);
  grid->addWidget(fraPCDateTime, 1, 0, 1, 2);
  grid->addWidget(fixed, 2, 0);
  grid->addWidget(fraFixedDateTime, 3, 0, 1, 2);
  auto* increment = new QHBoxLayout;
  // A label takes no Tab key, so it can be made this late without disturbing the order of the
  // stops.
  increment->addWidget(Label(page, "lblTimeIncrement", 767));
  increment->addWidget(cmbTimeIncrement);
  increment->addStretch(1);
  grid->addLayout(increment, 4, 0, 1, 2);
  grid->addWidget(chkDisplayLocalTime, 5, 0, 1, 2);
  // The empty row after the last one takes the spare height and keeps the controls together at the
  // top.
  grid->setRowStretch(6, 1);
  // The fixed date's boxes are checked as a whole and shifted by the time
  // zone (the dialog's rules).
  Bind({B::Choice(optDate, Date_PC_time, {1, 0}, 1, 0), B::Choice(optDateLocalTUTime, Date_local_time, {1, 0}, 1, 0),
        B::Choice(optTime, Date_input_loc, {0, 1}, 1, 1), B::Index(cmbTimeIncrement, Time_increment, 2),
        B::Set(chkDisplayLocalTime, Time_display_local_time)});
}

LocationPage::LocationPage(QWidget* page, QObject* filter) : OptionsPage(page, filter) {
  auto* grid = new QGridLayout(page);
  // Builds one coordinate frame and hands back its option group and its three boxes, in the order
  // degrees, minutes, seconds, through the last two parameters. `first` is the message of the
  // first option and first + 1 that of the second, so longitude uses 341 and 342.
  const auto dms = [&](QGroupBox* frame, const char* optionName, int first, const char* d, const char* m, const char* s,
                       int dLength, const char* hd, const char* hm, const char* hs, QLineEdit** boxes,
                       QButtonGroup** group) {
    auto* l = new QGridLayout(frame);
    QRadioButton* a = Option(frame, QStringLiteral("%1(0)").arg(QLatin1String(optionName)), first);
    QRadioButton* b = Option(frame, QStringLiteral("%1(1)").arg(QLatin1String(optionName)), first + 1);
    *group = Group({a, b});
    l->addWidget(a, 0, 0);
    l->addWidget(b, 1, 0);
    const char* names[] = {d, m, s};
    const char* headNames[] = {hd, hm, hs};
    const char* heads[] = {"°", "'", "\""};
    // Seconds as stored (12.75) must fit: a shorter box would cut them when loaded.
    const int lengths[] = {dLength, 2, 6};
    // Heads go in row 0 and boxes in row 1, from column 1 on, beside the two options in column 0.
    // The options already exist, so the Tab key reaches them before the boxes.
    for (int i = 0; i < 3; ++i) {
      auto* head = Label(frame, headNames[i], 0, heads[i]);
      head->setAlignment(Qt::AlignCenter);
      l->addWidget(head, 0, 1 + i);
      boxes[i] = Box(frame, names[i], lengths[i]);
      l->addWidget(boxes[i], 1, 1 + i);
    }
  };
  QGroupBox* longitude = Frame(page, "FraLongitude", 0, "Longitude");
  QLineEdit* lon[3];
  // `lon` is uninitialized until this call fills all three elements. Degrees get three characters
  // for values up to 180; the latitude below needs two, for 90.
  dms(longitude, "OptLonEastWest", 341, "txtLonD", "txtLonM", "txtLonS", 3, "lblLonD", "lblLonM", "lblLonS", lon,
      &OptLonEastWest);
  txtLonD = lon[0];
  txtLonM = lon[1];
  txtLonS = lon[2];
  QGroupBox* latitude = Frame(page, "FraLatitude", 0, "Latitude");
  QLineEdit* lat[3];
  dms(latitude, "OptLatSouthNorth", 343, "txtLatD", "txtLatM", "txtLatS", 2, "lblLatD", "lblLatM", "lblLatS", lat,
      &OptLatSouthNorth);
  txtLatD = lat[0];
  txtLatM = lat[1];
  txtLatS = lat[2];
  QGroupBox* altitude = Frame(page, "FraAltitude", 0, "Altitude");
  auto* a = new QHBoxLayout(altitude);
  txtAltitude = Box(altitude, "txtAltitude", 5);
  a->addWidget(txtAltitude);
  a->addWidget(Label(altitude, "lblAltitude", 346));
  QGroupBox* zone = Frame(page, "fraDeltaGMT", 0, "Delta GMT");
  auto* z = new QHBoxLayout(zone);
  txtDeltaGMT = Box(zone, "txtDeltaGMT", 6);
  z->addWidget(txtDeltaGMT);
  z->addWidget(Label(zone, "lblDeltaGMT", 347));
  // The list is editable, so its text need not be one of its entries.
  cmbPredefLoc = List(page, "cmbPredefLoc", true);
  cmbPredefLoc->setMinimumWidth(260);
  chkSummerTime = Check(page, "chkSummerTime", 454);
  grid->addWidget(longitude, 0, 0);
  grid->addWidget(latitude, 0, 1);
  grid->addWidget(altitude, 1, 0);
  grid->addWidget(zone, 1, 1);
  grid->addWidget(Label(page, "lblPreDefinedLocation", 345), 2, 0, 1, 2);
  grid->addWidget(cmbPredefLoc, 3, 0, 1, 2);
  grid->addWidget(chkSummerTime, 4, 0, 1, 2);
  grid->setRowStretch(5, 1);
  // The boxes of degrees, minutes, seconds, altitude and time zone keep
  // what does not read as their number, and the chosen site refills them
  // (the dialog's rules).
  Bind({B::Choice(OptLonEastWest, Longitude_east, {1, 0}, 1, 0),
        B::Choice(OptLatSouthNorth, Latitude_south, {1, 0}, 1, 0), B::Set(chkSummerTime, Summer_time)});
}

// One table row yields a label, a box, a picker button, an entry in `paths` and a binding. The
// order of the table is therefore the Tab order, the Enter order and the order of loading and
// storing at once.
PathsPage::PathsPage(QWidget* page, QObject* filter) : OptionsPage(page, filter) {
  auto* grid = new QGridLayout(page);
  grid->setVerticalSpacing(2);
  struct Row {
    const char* label;
    int message;
    const char* box;
    const char* button;
    bool file;
    TextSetting setting;
  };
  const Row rows[] = {
      {"lblOptionsCatalogPath", 197, "txtOptionsCatalogPath", "cmdDirCatalogues", false, Catalog_path},
      {"lblOptionsTavloImagesPath", 198, "txtOptionsTavloImagesPath", "cmdDirTavlo", false, Tavlo_images_path},
      {"lblOptionsUserImagesPath", 5858, "txtOptionsUserImagesPath", "cmdDirUserImages", false, User_images_path},
      {"lblOptionsGuideStarPath", 199, "txtOptionsGuideStarPath", "cmdDirGuideStar", false, GuideStar_path},
      {"lblOptionsTycho2Path", 697, "txtOptionsTycho2Path", "cmdFileTycho2", true, Tycho2_path},
      {"lblOptionsUsnoPath", 330, "txtOptionsUsnoPath", "cmdDirUSNO", false, Usno_path},
      {"lblOptionsUsnoPathAlt", 994, "txtOptionsUsnoPathAlt", "cmdDirUSNOa", false, Usno_path_alt},
      {"lblOptionsUcac1Path", 5004, "txtOptionsUcac1Path", "cmdFileUCAC1", true, Ucac1_path},
      {"lblOptionsUcac2Path", 5677, "txtOptionsUcac2Path", "cmdFileUCAC2", false, Ucac2_path},
  };
  int r = 0;
  for (const Row& row : rows) {
    // Each table row uses two grid rows: the first label sits in row 0 with its box and button in
    // row 1, the next in rows 2 and 3. After nine rows r is 18, which becomes the stretching row.
    grid->addWidget(Label(page, row.label, row.message), r++, 0, 1, 2);
    QLineEdit* box = Box(page, row.box);
    box->setMinimumWidth(380);
    QPushButton* button = Button(page, row.button, 0, "...");
    button->setFixedWidth(28);
    grid->addWidget(box, r, 0);
    grid->addWidget(button, r++, 1);
    paths.push_back({box, button, row.file});
    Bind({B::Path(box, row.setting)});
  }
  grid->setRowStretch(r, 1);
}

AtlasPage::AtlasPage(QWidget* page, QObject* filter) : OptionsPage(page, filter) {
  auto* grid = new QVBoxLayout(page);
  QGroupBox* images = Frame(page, "frmOptionsTavloImages", 178);
  auto* i = new QVBoxLayout(images);
  chkOptionsAutoRefresh = Check(images, "chkOptionsAutoRefresh", 182);
  i->addWidget(chkOptionsAutoRefresh);
  QGroupBox* format = Frame(images, "frmOptionsTavloFormat", 991);
  auto* f = new QVBoxLayout(format);
  QRadioButton* gif = PairOption::Make(format, "optOptionsTavloImageFormat(0)", 992);
  QRadioButton* pic = PairOption::Make(format, "optOptionsTavloImageFormat(1)", 993);
  // Always makes both formats stops where the default would keep just the chosen one; PairOption
  // is what keeps them reachable after one has had the focus.
  optOptionsTavloImageFormat = Group({gif, pic}, TabStop::Always);
  f->addWidget(gif);
  f->addWidget(pic);
  i->addWidget(format);
  grid->addWidget(images);
  grid->addStretch(1);
  // Only the value 1 ticks the refresh box, so a stored 2 shows unticked and is stored back as 0.
  // Tavlo_format 0 selects the first format; any other value, or no choice at all, means the
  // second.
  Bind({B::One(chkOptionsAutoRefresh, Display_auto_refresh),
        B::Choice(optOptionsTavloImageFormat, Tavlo_format, {0, 1}, 1, 1)});
}

// The controls are made and their stops recorded as on the other tabs, so the members are valid
// pointers, but Load and Store walk an empty table here.
TelescopePage::TelescopePage(QWidget* page, QObject* filter) : OptionsPage(page, filter) {
  auto* grid = new QGridLayout(page);
  chkOptionsTelescopeEnable = Check(page, "chkOptionsTelescopeEnable", 606);
  chkOptionsTelescopeAutoTracking = Check(page, "chkOptionsTelescopeAutoTracking", 328);
  QGroupBox* network = Frame(page, "fraOptionsTelescopeNetwork", 318);
  auto* n = new QGridLayout(network);
  txtOptionsTelescopeIPAddress = Box(network, "txtOptionsTelescopeIPAddress");
  txtOptionsTelescopeIPSocket = Box(network, "txtOptionsTelescopeIPSocket");
  n->addWidget(Label(network, "lblOptionsTelescopeIPAddress", 316), 0, 0);
  n->addWidget(txtOptionsTelescopeIPAddress, 0, 1);
  n->addWidget(Label(network, "lblOptionsTelescopeIPSocket", 317), 1, 0);
  n->addWidget(txtOptionsTelescopeIPSocket, 1, 1);
  grid->addWidget(chkOptionsTelescopeEnable, 0, 0);
  grid->addWidget(chkOptionsTelescopeAutoTracking, 1, 0);
  grid->addWidget(network, 2, 0);
  grid->setRowStretch(3, 1);
  // The page is never shown and binds no setting.
}

MiscPage::MiscPage(QWidget* page, QObject* filter) : OptionsPage(page, filter) {
  auto* grid = new QGridLayout(page);
  QGroupBox* info = Frame(page, "frmOptionsMiscInfoDisplay", 192);
  auto* i = new QVBoxLayout(info);
  chkOptionsMiscInfoOnTop = Check(info, "chkOptionsMiscInfoOnTop", 194);
  chkOptionsMiscInfoAutoPlace = Check(info, "chkOptionsMiscInfoAutoPlace", 195);
  i->addWidget(chkOptionsMiscInfoOnTop);
  i->addWidget(chkOptionsMiscInfoAutoPlace);
  // Made between the info and find frames, so the Tab key visits the two buttons there, although
  // they stand in the right-hand column.
  cmdOptionsMiscColors = Button(page, "cmdOptionsMiscColors", 266);
  cmdOptionsMiscFonts = Button(page, "cmdOptionsMiscFonts", 265);
  QGroupBox* find = Frame(page, "frmOptionsMiscFind", 309);
  auto* f = new QVBoxLayout(find);
  chkOptionsMiscFindOnTop = Check(find, "chkOptionsMiscFindOnTop", 310);
  f->addWidget(chkOptionsMiscFindOnTop);
  QGroupBox* help = Frame(page, "frmOptionsMiscHelp", 193);
  auto* h = new QVBoxLayout(help);
  chkOptionsMiscToolTips = Check(help, "chkOptionsMiscToolTips", 196);
  h->addWidget(chkOptionsMiscToolTips);
  QGroupBox* proxy = Frame(page, "fraProxy", 0, "Internet Proxy");
  auto* p = new QGridLayout(proxy);
  chkProxy = Check(proxy, "chkProxy", 610);
  txtProxyAddress = Box(proxy, "txtProxyAddress");
  txtProxyPort = Box(proxy, "txtProxyPort");
  txtProxyPort->setFixedWidth(60);
  p->addWidget(chkProxy, 0, 0, 1, 4);
  p->addWidget(Label(proxy, "lblProxyAddress", 611), 1, 0);
  p->addWidget(txtProxyAddress, 1, 1);
  p->addWidget(Label(proxy, "lblProxyPort", 612), 1, 2);
  p->addWidget(txtProxyPort, 1, 3);
  chkMouseWheel = Check(page, "chkMouseWheel", 5708);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdOptionsMiscColors);
  buttons->addWidget(cmdOptionsMiscFonts);
  buttons->addStretch(1);
  grid->addWidget(info, 0, 0);
  // Spans rows 0 and 1, so the buttons stand beside both the info and the find frame.
  grid->addLayout(buttons, 0, 1, 2, 1);
  grid->addWidget(find, 1, 0);
  grid->addWidget(help, 2, 0);
  grid->addWidget(proxy, 3, 0, 1, 2);
  grid->addWidget(chkMouseWheel, 4, 0, 1, 2);
  grid->setRowStretch(5, 1);
  // With the Set rule any value but 0 ticks the box and is stored back as 1, so a stored 5 turns
  // into 1. The proxy port is a text setting like the address: it is kept as typed, with no range
  // or message.
  Bind({B::Set(chkOptionsMiscInfoOnTop, Info_on_top), B::Set(chkOptionsMiscFindOnTop, Find_on_top),
        B::Set(chkOptionsMiscInfoAutoPlace, Info_auto_place), B::Set(chkOptionsMiscToolTips, Display_tooltips_help),
        B::Set(chkProxy, Proxy_ok), B::Text(txtProxyAddress, Proxy_address), B::Text(txtProxyPort, Proxy_port),
        B::Set(chkMouseWheel, Mouse_wheel)});
}

}  // namespace Options
