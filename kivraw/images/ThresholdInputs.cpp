/*
 * Keeps a text box, an up-down and a slider in step for each of two thresholds. The up-down is the
 * hub: typed text and slider moves both go to its setValue, and its valueChanged then moves the
 * slider and raises moved. As the up-down stays silent when its value doesn't change, the signals
 * don't circle. Both inputs share one press time, from which the step size is derived while an
 * arrow is held.
 */
#include "images/ThresholdInputs.h"

#include <QEvent>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <cmath>

#include "images/PictureMath.h"
#include "images/UpDown.h"

ThresholdInputs::ThresholdInputs(QObject* window, Input low, Input high)
    : QObject(window), low_(low), high_(high) {
  for (QSlider* s : {high_.slider, low_.slider}) {
    s->setRange(0, 32767);
    s->setPageStep(1000);
    s->installEventFilter(this);
  }
  Connect(high_);
  Connect(low_);
}

void ThresholdInputs::Connect(const Input& input) {
  connect(input.box, &QLineEdit::textChanged, this, [this, input] { TextChanged(input); });
  connect(input.upDown, &UpDown::valueChanged, this, [this, input] { UpDownChanged(input); });
  connect(input.upDown, &UpDown::pressed, this, [this, input] {
    // Typed values and drags also pass through UpDownChanged and can leave a bigger step behind,
    // so each press starts again at 1.
    input.upDown->setStep(1);
    pressTime_ = UpDown::Now();
  });
  connect(input.upDown, &UpDown::released, this, [input] { input.upDown->setStep(1); });
  connect(input.slider, &QSlider::actionTriggered, this, [this, input] { Scrolled(input); });
}

void ThresholdInputs::TextChanged(const Input& input) {
  bool ok = false;
  const double value = input.box->text().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return;
  if (value < 0) {
    // setText comes back into TextChanged with the corrected text, and that call sets the up-down.
    input.box->setText(QStringLiteral("0"));
    return;
  }
  if (value > 32767) {
    input.box->setText(QStringLiteral("32767"));
    return;
  }
  input.upDown->setValue(Picture::RoundEven(value));
}

void ThresholdInputs::UpDownChanged(const Input& input) {
  using namespace std::chrono;
  // The new step counts from the next repeat: held for 1.5 seconds an arrow goes on by 5, after
  // more than 2 seconds by 10.
  const auto held = UpDown::Now() - pressTime_;
  if (held > seconds(2)) {
    input.upDown->setStep(10);
  } else if (held > seconds(1)) {
    input.upDown->setStep(5);
  }
  input.slider->setValue(input.upDown->value());
  emit moved();
}

void ThresholdInputs::Scrolled(const Input& input) {
  // Integer division rounds down to hundreds: 1234 gives 1200, and the far end 32767 gives 32700.
  input.upDown->setValue(input.slider->sliderPosition() / 100 * 100);
  // The slider snaps to what the up-down took, also when it kept its value.
  input.slider->setValue(input.upDown->value());
  input.slider->setSliderPosition(input.upDown->value());
}

void ThresholdInputs::Set(int16_t low, int16_t high) {
  low_.upDown->setValue(low);
  high_.upDown->setValue(high);
  // An unchanged up-down emits nothing, so the box and slider are written directly; otherwise a
  // box with other text would keep it.
  low_.box->setText(QString::number(low_.upDown->value()));
  high_.box->setText(QString::number(high_.upDown->value()));
  low_.slider->setValue(low_.upDown->value());
  high_.slider->setValue(high_.upDown->value());
}

int16_t ThresholdInputs::ValueOf(const Input& input) {
  bool ok = false;
  const double value = input.box->text().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return static_cast<int16_t>(input.upDown->value());
  return Picture::Saturate16(Picture::RoundEven(value));
}

void ThresholdInputs::Drag(QSlider* slider, int value) {
  // setSliderPosition raises actionTriggered only for the user's own moves.
  slider->setSliderPosition(value);
  Scrolled(slider == low_.slider ? low_ : high_);
}

bool ThresholdInputs::eventFilter(QObject* watched, QEvent* event) {
  if (watched == low_.slider || watched == high_.slider) {
    // The wheel never moves a slider; the release of the mouse acts.
    if (event->type() == QEvent::Wheel) return true;
    if (event->type() == QEvent::MouseButtonRelease) {
      // The filter runs before the slider has seen the release, so the signal waits for the event
      // loop.
      QTimer::singleShot(0, this, [this] { emit released(); });
    }
  }
  return QObject::eventFilter(watched, event);
}
