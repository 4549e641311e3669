/*
 * Two arrow buttons that step a clamped whole number and write it into an optional text box. Mouse
 * events on the buttons are caught in the event filter: a press steps once and starts the timer,
 * each timeout steps again, and the release stops it. All changes go through setValue, which
 * clamps, updates the box and emits valueChanged, in that order.
 */
#include "images/UpDown.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

UpDown::Clock& UpDownClock() {
  static UpDown::Clock clock;
  return clock;
}

}  // namespace

UpDown::UpDown(QWidget* parent, QLineEdit* buddy)
    : QWidget(parent), buddy_(buddy), up_(new QToolButton(this)), down_(new QToolButton(this)),
      repeat_(new QTimer(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->installEventFilter(this);
    layout->addWidget(b);
  }
  connect(repeat_, &QTimer::timeout, this, [this] {
    // The first repeat comes after the 400 ms set at the press, later ones every 50 ms.
    repeat_->setInterval(50);
    RepeatArrow();
  });
  if (buddy_) buddy_->setText(QString::number(value_));
}

void UpDown::setValue(int value) {
  value = std::clamp(value, minimum_, maximum_);
  // Ends here without a signal, which stops loops between linked controls; the box isn't rewritten
  // either.
  if (value == value_) return;
  value_ = value;
  if (buddy_) buddy_->setText(QString::number(value_));
  emit valueChanged(value_);
}

void UpDown::SetName(const QString& name) {
  setAccessibleName(name);
  up_->setAccessibleName(name);
  down_->setAccessibleName(name);
}

void UpDown::setRange(int minimum, int maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  // Clamps the present value to the new limits and emits only if it had to move.
  setValue(value_);
}

void UpDown::PressArrow(int direction) {
  direction_ = direction;
  // Sent before the first step, so a listener can still set the step size for it.
  emit pressed();
  RepeatArrow();
}

void UpDown::RepeatArrow() {
  // The direction is 0 after a release, so a late call changes nothing.
  if (direction_ != 0) setValue(value_ + direction_ * step_);
}

void UpDown::ReleaseArrow() {
  direction_ = 0;
  repeat_->stop();
  emit released();
}

void UpDown::SetClock(Clock clock) { UpDownClock() = std::move(clock); }

std::chrono::steady_clock::time_point UpDown::Now() {
  // An empty clock means the steady clock.
  return UpDownClock() ? UpDownClock()() : std::chrono::steady_clock::now();
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  if (watched == up_ || watched == down_) {
    if (!isEnabled()) return false;
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      PressArrow(watched == up_ ? 1 : -1);
      repeat_->start(400);
      // The event is passed on, so the button still draws itself pressed.
      return false;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      ReleaseArrow();
      return false;
    }
  }
  return QWidget::eventFilter(watched, event);
}
