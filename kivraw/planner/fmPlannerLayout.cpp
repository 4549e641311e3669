// The planner window's controls: the object, search zone and limit groups,
// the button row, the list and the message line, and what each one does.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QVBoxLayout>

#include "planner/fmPlanner.h"
#include "settings/NightVision.h"

namespace Planner {

// Creates the whole window from top to bottom: the criteria groups side by side, then the button
// row, the list and the message line. Each builder stores its controls in the public members,
// which stay null until it has run.
void fmPlanner::BuildControls() {
  auto* root = new QVBoxLayout(this);
  // The window keeps to the size its layout asks for, and the user cannot resize it.
  root->setSizeConstraint(QLayout::SetFixedSize);
  auto* top = new QHBoxLayout;
  top->addWidget(BuildObjectsGroup());
  top->addWidget(BuildSearchZoneGroup());
  auto* middle = new QHBoxLayout;
  middle->addWidget(BuildPositionGroup());
  middle->addWidget(BuildMagnitudeGroup());
  middle->addLayout(BuildSizeColumn());
  // The limits beside the objects and the search zone: below them, with the
  // list, they made the window taller than a 1000-pixel screen.
  top->addLayout(middle);
  // Without the alignment the limit groups would be stretched to the height of the taller groups
  // beside them.
  top->setAlignment(middle, Qt::AlignTop);
  root->addLayout(top);
  root->addLayout(BuildButtonRow());
  BuildListAndMessage(root);
  // Has to follow all the builders, since it uses the buttons, the boxes and grid_ through their
  // members.
  ConnectCommands();
  NoAutoDefault();
  CompactRows();
}

// Only the diameter boxes have a length limit; the others take what is typed.
QLineEdit* fmPlanner::NewBox(int maxLength, int width) {
  auto* box = new QLineEdit(this);
  if (maxLength > 0) box->setMaxLength(maxLength);
  // A length limit overrides the width argument: NewBox(3) is 34 pixels wide, NewBox() 52, and
  // NewBox(0, 34) is 34 wide with no limit on its text.
  box->setFixedWidth(maxLength > 0 ? 34 : width);
  SelectAllOnFocus(box);
  return box;
}

// Ties option buttons together so that one at a time is on, and passes the chosen one's position
// in the list to the handler. The ids count from 0, so they equal the indexes of the member arrays
// as long as the caller lists the buttons in array order.
void fmPlanner::GroupButtons(std::initializer_list<QRadioButton*> buttons, std::function<void(int)> handler) {
  auto* g = new QButtonGroup(this);
  int i = 0;
  for (QRadioButton* b : buttons) g->addButton(b, i++);
  // Groups without a handler only keep their buttons exclusive. The signal also comes when code
  // checks a button, not just on a click, so setting an option from the program runs the handler
  // too.
  if (handler)
    connect(g, &QButtonGroup::idToggled, this, [handler](int id, bool on) {
      // A change of choice signals twice, once for the button going off and once for the one going
      // on; only the second is passed on, so the handler runs once per change.
      if (on) handler(id);
    });
  groups_.push_back(g);
}

// A row of a limit group: its label, its box and the box's clear button.
void fmPlanner::AddLimitRow(QGridLayout* grid, int row, const QString& label, QLineEdit*& box, QPushButton*& clear,
                            QLabel** labelOut) {
  auto* l = new QLabel(label, this);
  // Only a caller that needs the label later asks for it; the others leave labelOut null.
  if (labelOut) *labelOut = l;
  // box and clear are references to the window's member pointers, so these assignments are what
  // fills the members in. ConnectCommands later joins each button to its box.
  box = NewBox();
  clear = new QPushButton(QStringLiteral("X"), this);
  clear->setFixedWidth(22);
  grid->addWidget(l, row, 0);
  grid->addWidget(box, row, 1);
  grid->addWidget(clear, row, 2);
}

namespace {
// The style draws the square of a check box and the ring of an option button
// in a shade of the window colour: the night's black on black, so that an
// unticked box cannot be seen; so does it the frame of a text box. At night
// they take the text colour of the program's palette instead.
class NightIndicators : public QProxyStyle {
 public:
  // Night vision is looked up at every paint, so switching it on or off needs no new style, just a
  // repaint. The option is const, so the night's colour goes into a copy and the caller's palette
  // stays as it was.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    // A disabled control takes the disabled shade of the text colour, so it still looks different
    // from an enabled one at night.
    const QPalette::ColorGroup group = option->state & State_Enabled ? QPalette::Active : QPalette::Disabled;
    const QColor outline = NightVision::NightPalette().color(group, QPalette::Text);
    // The cast gives null when the option is of another kind, so the element test below is reached
    // only with button data.
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (button && NightVision::NightVisionOn() == -1 &&
        (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton)) {
      // Only the Window role changes, the one the outline is derived from; the tick and the other
      // colours stay as the control has them.
      QStyleOptionButton night = *button;
      night.palette.setColor(QPalette::Window, outline);
      QProxyStyle::drawPrimitive(element, &night, painter, widget);
      return;
    }
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // A text box can ask for its panel or for its frame alone, so both elements are caught.
    if (frame && NightVision::NightVisionOn() == -1 && (element == PE_FrameLineEdit || element == PE_PanelLineEdit)) {
      QStyleOptionFrame night = *frame;
      night.palette.setColor(QPalette::Window, outline);
      QProxyStyle::drawPrimitive(element, &night, painter, widget);
      return;
    }
    // By day, and for every other element at night, the drawing goes on unchanged.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};
}  // namespace

// Has to run after BuildControls, because findChildren sees only controls that already exist; a
// box added later would keep the ordinary style.
void fmPlanner::ShowIndicatorsAtNight() {
  auto* style = new NightIndicators;
  // QWidget::setStyle does not take ownership, so the window owns the one style that all these
  // controls share.
  style->setParent(this);
  for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
    // Push buttons are QAbstractButtons as well and are left out here.
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) b->setStyle(style);
  }
  for (QLineEdit* box : findChildren<QLineEdit*>()) box->setStyle(style);
}

// One column of twelve rows: the first option button in row 0 with its three check boxes in rows 1
// to 3, the second in row 4 with its six in rows 5 to 10, and the all and none buttons in row 11.
// Another check box in either block moves every row below it.
QGroupBox* fmPlanner::BuildObjectsGroup() {
  fraPlnrObjects = new QGroupBox(this);
  auto* objects = new QGridLayout(fraPlnrObjects);
  // Both option buttons are created before any check box, though the second is placed further
  // down.
  for (int i = 0; i < 2; ++i) optPlnrObjectType[static_cast<size_t>(i)] = new QRadioButton(fraPlnrObjects);
  objects->addWidget(optPlnrObjectType[0], 0, 0);
  for (int i = 0; i < 3; ++i) {
    chkPlnrSolsys[static_cast<size_t>(i)] = new QCheckBox(fraPlnrObjects);
    objects->addWidget(chkPlnrSolsys[static_cast<size_t>(i)], 1 + i, 0);
  }
  objects->addWidget(optPlnrObjectType[1], 4, 0);
  for (int i = 0; i < 6; ++i) {
    chkPlnrDeepsky[static_cast<size_t>(i)] = new QCheckBox(fraPlnrObjects);
    objects->addWidget(chkPlnrDeepsky[static_cast<size_t>(i)], 5 + i, 0);
  }
  cmdPlnrObjectAll = new QPushButton(fraPlnrObjects);
  cmdPlnrObjectNone = new QPushButton(fraPlnrObjects);
  auto* allNone = new QHBoxLayout;
  allNone->addWidget(cmdPlnrObjectAll);
  allNone->addWidget(cmdPlnrObjectNone);
  objects->addLayout(allNone, 11, 0);
  // The id that arrives is 0 or 1, the index in optPlnrObjectType.
  GroupButtons({optPlnrObjectType[0], optPlnrObjectType[1]}, [this](int i) { optPlnrObjectTypeClick(i); });
  return fraPlnrObjects;
}

// The check box for searching everywhere stands above two inner groups, one for the centre of the
// zone and one for its diameter. Each has three option buttons with its entry boxes in the rows
// below them.
QGroupBox* fmPlanner::BuildSearchZoneGroup() {
  fraPlnrSearchZone = new QGroupBox(this);
  auto* zone = new QVBoxLayout(fraPlnrSearchZone);
  chkPlnrSearchEverywhere = new QCheckBox(fraPlnrSearchZone);
  zone->addWidget(chkPlnrSearchEverywhere);
  fraPlnrSearchZoneCenter = new QGroupBox(fraPlnrSearchZone);
  auto* centre = new QGridLayout(fraPlnrSearchZoneCenter);
  for (int i = 0; i < 3; ++i) {
    optPlnrSearchZoneCenter[static_cast<size_t>(i)] = new QRadioButton(fraPlnrSearchZoneCenter);
    // The span of 7 matches the coordinate rows below: one label, then three pairs of box and
    // unit.
    centre->addWidget(optPlnrSearchZoneCenter[static_cast<size_t>(i)], i, 0, 1, 7);
  }
  GroupButtons({optPlnrSearchZoneCenter[0], optPlnrSearchZoneCenter[1], optPlnrSearchZoneCenter[2]},
               [this](int i) { optPlnrSearchZoneCenterClick(i); });
  lblPlnrRA = new QLabel(fraPlnrSearchZoneCenter);
  lblPlnrDE = new QLabel(QStringLiteral("DE"), fraPlnrSearchZoneCenter);
  // The first argument of 0 means no length limit, so the width has to be given to get boxes as
  // narrow as those of the diameter.
  txtPlnrRAh = NewBox(0, 34), txtPlnrRAm = NewBox(0, 34), txtPlnrRAs = NewBox(0, 34);
  txtPlnrDEd = NewBox(0, 34), txtPlnrDEm = NewBox(0, 34), txtPlnrDEs = NewBox(0, 34);
  lblPlnrRAh = new QLabel(QStringLiteral("h"), this), lblPlnrRAm = new QLabel(QStringLiteral("m"), this),
  lblPlnrRAs = new QLabel(QStringLiteral("s"), this);
  // U+00B0 is the degree sign.
  lblPlnrDEd = new QLabel(QString(QChar(0xB0)), this), lblPlnrDEm = new QLabel(QStringLiteral("'"), this),
  lblPlnrDEs = new QLabel(QStringLiteral("\""), this);
  // Both coordinates use the same columns, so hours stand above degrees and the minutes and
  // seconds line up. Rows 0 to 2 belong to the option buttons.
  centre->addWidget(lblPlnrRA, 3, 0);
  centre->addWidget(txtPlnrRAh, 3, 1), centre->addWidget(lblPlnrRAh, 3, 2);
  centre->addWidget(txtPlnrRAm, 3, 3), centre->addWidget(lblPlnrRAm, 3, 4);
  centre->addWidget(txtPlnrRAs, 3, 5), centre->addWidget(lblPlnrRAs, 3, 6);
  centre->addWidget(lblPlnrDE, 4, 0);
  centre->addWidget(txtPlnrDEd, 4, 1), centre->addWidget(lblPlnrDEd, 4, 2);
  centre->addWidget(txtPlnrDEm, 4, 3), centre->addWidget(lblPlnrDEm, 4, 4);
  centre->addWidget(txtPlnrDEs, 4, 5), centre->addWidget(lblPlnrDEs, 4, 6);
  zone->addWidget(fraPlnrSearchZoneCenter);
  fraPlnrSearchZoneDiam = new QGroupBox(fraPlnrSearchZone);
  auto* diam = new QGridLayout(fraPlnrSearchZoneDiam);
  for (int i = 0; i < 3; ++i) {
    optPlnrSearchZoneDiam[static_cast<size_t>(i)] = new QRadioButton(fraPlnrSearchZoneDiam);
    // Six columns here, as the diameter row has three pairs of box and unit but no label in front.
    diam->addWidget(optPlnrSearchZoneDiam[static_cast<size_t>(i)], i, 0, 1, 6);
  }
  GroupButtons({optPlnrSearchZoneDiam[0], optPlnrSearchZoneDiam[1], optPlnrSearchZoneDiam[2]},
               [this](int i) { optPlnrSearchZoneDiamClick(i); });
  // Three characters for degrees and two each for minutes and seconds. This limits the length
  // only: 99 still fits in the minutes box.
  txtPlnrValD = NewBox(3), txtPlnrValM = NewBox(2), txtPlnrValS = NewBox(2);
  lblPlnrValD = new QLabel(QString(QChar(0xB0)), this), lblPlnrValM = new QLabel(QStringLiteral("'"), this),
  lblPlnrValS = new QLabel(QStringLiteral("\""), this);
  diam->addWidget(txtPlnrValD, 3, 0), diam->addWidget(lblPlnrValD, 3, 1);
  diam->addWidget(txtPlnrValM, 3, 2), diam->addWidget(lblPlnrValM, 3, 3);
  diam->addWidget(txtPlnrValS, 3, 4), diam->addWidget(lblPlnrValS, 3, 5);
  zone->addWidget(fraPlnrSearchZoneDiam);
  return fraPlnrSearchZone;
}

// Azimuth and altitude are built alike: AddLimitRow fills columns 0 to 2 of each group, and column
// 3 holds the high precision label with its check box underneath.
QGroupBox* fmPlanner::BuildPositionGroup() {
  fraPlnrPosCriteria = new QGroupBox(this);
  auto* pos = new QVBoxLayout(fraPlnrPosCriteria);
  fraPlnrPosAz = new QGroupBox(fraPlnrPosCriteria);
  auto* az = new QGridLayout(fraPlnrPosAz);
  AddLimitRow(az, 0, QStringLiteral("Min :"), txtPlnrPosAzMin, cmdPlnrPosAzMinClear);
  AddLimitRow(az, 1, QStringLiteral("Max :"), txtPlnrPosAzMax, cmdPlnrPosAzMaxClear);
  lblHpAz = new QLabel(this);
  chkAzHighPrecision = new QCheckBox(this);
  az->addWidget(lblHpAz, 0, 3), az->addWidget(chkAzHighPrecision, 1, 3);
  pos->addWidget(fraPlnrPosAz);
  fraPlnrPosAlt = new QGroupBox(fraPlnrPosCriteria);
  auto* alt = new QGridLayout(fraPlnrPosAlt);
  AddLimitRow(alt, 0, QStringLiteral("Min :"), txtPlnrPosAltMin, cmdPlnrPosAltMinClear);
  AddLimitRow(alt, 1, QStringLiteral("Max :"), txtPlnrPosAltMax, cmdPlnrPosAltMaxClear);
  lblHpAlt = new QLabel(this);
  chkAltHighPrecision = new QCheckBox(this);
  alt->addWidget(lblHpAlt, 0, 3), alt->addWidget(chkAltHighPrecision, 1, 3);
  pos->addWidget(fraPlnrPosAlt);
  return fraPlnrPosCriteria;
}

// The limits take rows 0 and 1, the framed pair of option buttons row 2, and the second pair rows
// 3 and 4, directly in the outer group.
QGroupBox* fmPlanner::BuildMagnitudeGroup() {
  fraPlnrMagnitude = new QGroupBox(QStringLiteral("Magnitude"), this);
  auto* mag = new QGridLayout(fraPlnrMagnitude);
  AddLimitRow(mag, 0, QStringLiteral("Min :"), txtPlnrMagMin, cmdPlnrMagMinClear);
  AddLimitRow(mag, 1, QStringLiteral("Max :"), txtPlnrMagMax, cmdPlnrMagMaxClear);
  fraPlnrNoMag = new QGroupBox(fraPlnrMagnitude);
  auto* noMag = new QVBoxLayout(fraPlnrNoMag);
  // The assignment inside the call stores the new button in its member and hands it to the layout
  // in one step.
  for (int i = 0; i < 2; ++i) noMag->addWidget(optPlnrWoMag[static_cast<size_t>(i)] = new QRadioButton(fraPlnrNoMag));
  mag->addWidget(fraPlnrNoMag, 2, 0, 1, 3);
  for (int i = 0; i < 2; ++i)
    mag->addWidget(optPlnrMagType[static_cast<size_t>(i)] = new QRadioButton(fraPlnrMagnitude), 3 + i, 0, 1, 3);
  // Two separate groups, so a choice in one pair leaves the other alone. Neither runs a handler
  // when it changes.
  GroupButtons({optPlnrWoMag[0], optPlnrWoMag[1]}, nullptr);
  GroupButtons({optPlnrMagType[0], optPlnrMagType[1]}, nullptr);
  return fraPlnrMagnitude;
}

// The size group with the display box below it.
QVBoxLayout* fmPlanner::BuildSizeColumn() {
  // Returned without a parent; BuildControls hands it to the middle row, which then owns it.
  auto* sizeColumn = new QVBoxLayout;
  fraPlnrSize = new QGroupBox(this);
  auto* size = new QGridLayout(fraPlnrSize);
  // These two rows keep their labels in members, unlike the other limit rows, whose labels cannot
  // be reached through the window's members.
  AddLimitRow(size, 0, QStringLiteral("Min :"), txtPlnrSizeMin, cmdPlnrSizeMinClear, &lblPlnrSizeMin);
  AddLimitRow(size, 1, QStringLiteral("Max :"), txtPlnrSizeMax, cmdPlnrSizeMaxClear, &lblPlnrSizeMax);
  fraPlnrNoSize = new QGroupBox(fraPlnrSize);
  auto* noSize = new QVBoxLayout(fraPlnrNoSize);
  for (int i = 0; i < 2; ++i) noSize->addWidget(optPlnrWoSize[static_cast<size_t>(i)] = new QRadioButton(fraPlnrNoSize));
  size->addWidget(fraPlnrNoSize, 2, 0, 1, 3);
  GroupButtons({optPlnrWoSize[0], optPlnrWoSize[1]}, nullptr);
  sizeColumn->addWidget(fraPlnrSize);
  chkPlnrDisplay = new QCheckBox(this);
  sizeColumn->addWidget(chkPlnrDisplay);
  return sizeColumn;
}

QHBoxLayout* fmPlanner::BuildButtonRow() {
  auto* buttons = new QHBoxLayout;
  // Makes a button that shows an icon and no text, and adds it to the row at once, so the order of
  // the calls below is the order on the screen from left to right.
  auto picture = [&](const char* name, QStyle::StandardPixmap icon) {
    auto* b = new QPushButton(this);
    b->setObjectName(QLatin1String(name));
    b->setIcon(style()->standardIcon(icon));
    b->setFixedSize(32, 28);
    buttons->addWidget(b);
    return b;
  };
  cmdPlnrLoad = picture("cmdPlnrLoad", QStyle::SP_DialogOpenButton);
  cmdPlnrSave = picture("cmdPlnrSave", QStyle::SP_DialogSaveButton);
  cmdPlnrPrint = picture("cmdPlnrPrint", QStyle::SP_FileDialogDetailedView);
  cmdPlnrSaveText = picture("cmdPlnrSaveText", QStyle::SP_FileIcon);
  cmdPlnrCenter = picture("cmdPlnrCenter", QStyle::SP_DialogYesButton);
  cmdPlnrTelescope = picture("cmdPlnrTelescope", QStyle::SP_ArrowForward);
  cmdPlnrDelete = picture("cmdPlnrDelete", QStyle::SP_TrashIcon);
  cmdPlnrRefresh = picture("cmdPlnrRefresh", QStyle::SP_BrowserReload);
  cmdPlnrClear = picture("cmdPlnrClear", QStyle::SP_DialogResetButton);
  cmdPlnrApply = picture("cmdPlnrApply", QStyle::SP_DialogApplyButton);
  // The stretch takes up the free width and pushes the close button to the right edge.
  buttons->addStretch();
  cmdPlnrClose = new QPushButton(this);
  cmdPlnrClose->setObjectName(QStringLiteral("cmdPlnrClose"));
  buttons->addWidget(cmdPlnrClose);
  return buttons;
}

void fmPlanner::BuildListAndMessage(QVBoxLayout* root) {
  fgPlanner = new QTableWidget(this);
  fgPlanner->setMinimumSize(560, 200);
  // The wrapper gets the finished table and has to exist before ConnectCommands, which connects to
  // its signals.
  grid_ = new PlannerGrid(fgPlanner);
  root->addWidget(fgPlanner);
  txtMessage = new QLineEdit(this);
  txtMessage->setReadOnly(true);
  // The background is filled with the Button role, and the transparent Base set below lets that
  // fill show through where the text box would paint its own colour.
  txtMessage->setBackgroundRole(QPalette::Button);
  txtMessage->setAutoFillBackground(true);
  {
    // The line shows the button colour it stands on, whatever the program's
    // palette becomes later (night vision); a copy of the colour of the
    // moment would keep the night's by day.
    QPalette p = txtMessage->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    txtMessage->setPalette(p);
  }
  root->addWidget(txtMessage);
}

// Joins the controls to the command handlers. The lambdas drop the checked flag that clicked and
// toggled carry, as the handlers take no arguments.
void fmPlanner::ConnectCommands() {
  connect(cmdPlnrApply, &QPushButton::clicked, this, [this] { cmdPlnrApplyClick(); });
  connect(cmdPlnrCenter, &QPushButton::clicked, this, [this] { cmdPlnrCenterClick(); });
  connect(cmdPlnrTelescope, &QPushButton::clicked, this, [this] { cmdPlnrTelescopeClick(); });
  connect(cmdPlnrDelete, &QPushButton::clicked, this, [this] { cmdPlnrDeleteClick(); });
  connect(cmdPlnrClear, &QPushButton::clicked, this, [this] { cmdPlnrClearClick(); });
  connect(cmdPlnrClose, &QPushButton::clicked, this, [this] { cmdPlnrCloseClick(); });
  connect(cmdPlnrRefresh, &QPushButton::clicked, this, [this] { cmdPlnrRefreshClick(); });
  connect(cmdPlnrSaveText, &QPushButton::clicked, this, [this] { cmdPlnrSaveTextClick(); });
  connect(cmdPlnrSave, &QPushButton::clicked, this, [this] { cmdPlnrSaveClick(); });
  connect(cmdPlnrLoad, &QPushButton::clicked, this, [this] { cmdPlnrLoadClick(); });
  connect(cmdPlnrPrint, &QPushButton::clicked, this, [this] { cmdPlnrPrintClick(); });
  connect(cmdPlnrObjectAll, &QPushButton::clicked, this, [this] { cmdPlnrObjectAllClick(); });
  connect(cmdPlnrObjectNone, &QPushButton::clicked, this, [this] { cmdPlnrObjectNoneClick(); });
  // clicked comes only from the user, so setting this box from code does not run its handler.
  connect(chkPlnrDisplay, &QCheckBox::clicked, this, [this] { chkPlnrDisplayClick(); });
  // toggled comes with every change of state, so ticking this box from code runs the handler just
  // as a click does.
  connect(chkPlnrSearchEverywhere, &QCheckBox::toggled, this, [this] { chkPlnrSearchEverywhereClick(); });
  const std::pair<QPushButton*, QLineEdit*> clears[] = {
      {cmdPlnrMagMinClear, txtPlnrMagMin},       {cmdPlnrMagMaxClear, txtPlnrMagMax},
      {cmdPlnrSizeMinClear, txtPlnrSizeMin},     {cmdPlnrSizeMaxClear, txtPlnrSizeMax},
      {cmdPlnrPosAzMinClear, txtPlnrPosAzMin},   {cmdPlnrPosAzMaxClear, txtPlnrPosAzMax},
      {cmdPlnrPosAltMinClear, txtPlnrPosAltMin}, {cmdPlnrPosAltMaxClear, txtPlnrPosAltMax}};
  // The pointer is copied into the lambda because the array is gone when the method returns. The
  // box is the receiver, so the connection ends with it.
  for (const auto& [button, box] : clears) connect(button, &QPushButton::clicked, box, [b = box] { b->clear(); });
  // The list's clicks are taken from the wrapper's signals, not from the table's own.
  connect(grid_, &PlannerGrid::clicked, this, [this] { fgPlannerClick(); });
  connect(grid_, &PlannerGrid::doubleClicked, this, [this] { fgPlannerDblClick(); });
}

}  // namespace Planner
