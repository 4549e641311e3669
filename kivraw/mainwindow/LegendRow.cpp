// The legend row under the chart: the magnitude lamps and buttons, the
// sliders, and the tool tips of the window's controls.
#include "mainwindow/MainInteraction.h"

#include "mainwindow/MainInteractionParts.h"

using namespace MainInteractionParts;

// ---------------------------------------------------------------- legend row

void MainInteraction::PaintFilterLamps() {
  const auto& l = Global::ChartLimitingMagnitudes();
  const ChartInput::StarLamp star = ChartInput::StarLampState(I(Param::Display_stars), l.StarLimit, l.StarLimitAutomatic);
  const int deep = ChartInput::DeepSkyLampPicture(I(Param::Display_deepsky), l.DeepSkyLimit,
                                                  I(Param::Deepsky_messier_only), Global::DeepSkyKindFilterActive(),
                                                  I(Param::Auto_DS_filter), l.DeepSkyLimitAutomatic);
  const auto picture = [](int lamp) {
    // Flags here hold -1 for on, so night vision is tested against -1, not true. The lamp number
    // stays the same by day and night; only its picture changes.
    return QPixmap::fromImage(NightVision::NightVisionOn() == -1 ? Icons::NightLamp(lamp) : Icons::Lamp(lamp));
  };
  if (auto* lamp = qobject_cast<QLabel*>(Legend("picStarMagFilter"))) {
    lamp->setPixmap(picture(star.picture));
    lamp->setProperty("lamp", star.picture);
  }
  if (auto* lamp = qobject_cast<QLabel*>(Legend("picDeepSkyMagFilter"))) {
    lamp->setPixmap(picture(deep));
    lamp->setProperty("lamp", deep);
  }
  // Both magnitude buttons follow the star lamp's state alone; the deep-sky lamp has no say in it.
  for (const char* n : {"cmdMagPlus", "cmdMagMinus"}) {
    if (QWidget* b = Legend(n)) b->setEnabled(star.buttonsEnabled);
  }
}

// Reads the filter back from the settings, so MagButtonDown must store the new value before
// calling this.
void MainInteraction::ShowMagFilterPopup(QWidget* button) {
  const float filter = Param::Sng(Param::Star_mag_filter);
  const QString text = filter == 1000.0f ? Messages::Text(961) : ChartInput::MagnitudeText(filter);
  popup_->hide();
  popup_->SetInfo(text, Tables::ToQColor(Tables::ChartColors()[18]));
  const QPoint inWindow = button->mapTo(w_, QPoint(0, 0));
  // The popup goes 4 pixels right of the button's left edge and the main toolbar's height below
  // its top: a button at (200, 600) with a toolbar 30 high gives (204, 630) in the window.
  const QPoint global = w_->mapToGlobal(QPoint(inWindow.x() + 4, w_->tbMain->height() + inWindow.y()));
  popup_->move(global);
  popup_->raise();
  popup_->show();
}

void MainInteraction::MagButtonDown(bool plus, int button) {
  if (Global::ChartLimitingMagnitudes().StarLimitAutomatic == -1) {
    System::ShowMessage(960, 0);
    return;
  }
  // A reference into the settings: each assignment below changes the stored filter at once.
  float& filter = Param::Sng(Param::Star_mag_filter);
  if (button == 2) {
    // 1000 marks the filter as unset. A float holds it exactly, so the == tests on it are
    // reliable.
    filter = 1000;
  } else if (filter == 1000.0f) {
    // With no magnitude to step from, plus and minus both ask for a starting one. An empty answer
    // leaves the filter at 1000 and the chart untouched.
    const QString answer = inputBox(Messages::Text(958), Messages::Text(959), QString());
    if (answer.isEmpty()) return;
    // "." and "," both read as the decimal separator, as in every other box.
    const std::optional<double> value = Param::ParseNumber(answer.trimmed().toStdString());
    // Written as a negated range so that a NaN is refused too; -2 and 20 themselves pass. "6,5"
    // stores 6.5, while "25" shows message 44 and changes nothing.
    if (!value || !(*value >= -2 && *value <= 20)) {
      System::ShowMessage(44, 0);
      return;
    }
    // When MagnitudeStep below gives no next value the filter stays, but the popup and the chart
    // are still refreshed.
    filter = static_cast<float>(*value);
  } else if (const std::optional<float> next = ChartInput::MagnitudeStep(filter, plus)) {
    filter = *next;
  }
  ShowMagFilterPopup(Legend(plus ? "cmdMagPlus" : "cmdMagMinus"));
  Global::ComputeChartObjects();
  Global::InvalidateChart();
  PaintFilterLamps();
  // One second after the last press, without a nested event loop.
  magPopupTimer_.start();
}

void MainInteraction::SliderUp(QSlider* slider, int button) {
  const bool size = slider->objectName() == QLatin1String("sldSizeShift");
  int16_t& setting = I(size ? Param::SizeShift : Param::StarLut);
  // Button 1 keeps the position the slider was left at; another button puts slider and setting
  // back to 0.
  if (button == 1) {
    setting = static_cast<int16_t>(slider->value());
  } else {
    slider->setValue(0);
    setting = 0;
  }
  // The size shift needs only a new drawing of the same lists; the other slider's setting has the
  // chart objects computed again first.
  if (size) {
    Redraw();
  } else {
    Global::ComputeChartObjects();
    Global::InvalidateChart();
  }
}

// ---------------------------------------------------------------- tool tips

void MainInteraction::ApplyTooltips() {
  const auto text = [](int message) {
    return I(Param::Display_tooltips_help) != 0 ? Messages::Text(message) : QString();
  };
  for (const auto& [name, message] : kLegendTips) {
    if (QWidget* c = Legend(name)) c->setToolTip(text(message));
  }
  // These buttons are children of the chart picture, so they are searched for there and not
  // through Legend.
  for (const auto& [name, message] : kBufferTips) {
    if (auto* c = w_->picMap->findChild<QWidget*>(QString::fromLatin1(name))) c->setToolTip(text(message));
  }
  // A toolbar button shows only its picture: a screen reader reads its tool
  // tip's text as its name, tool tips shown or not.
  for (const auto& [key, message] : kMainTips) {
    if (QToolButton* b = Button(key)) {
      b->setToolTip(text(message));
      b->setAccessibleName(Messages::Text(message));
    }
  }
  for (const auto& [key, message] : kSecondaryTips) {
    if (QAction* a = Secondary(key)) a->setToolTip(text(message));
  }
}
