// A small up-down control bound to a text box: its value shows at once as
// the box's text, it raises valueChanged only when its value changes, and
// holding an arrow repeats the step. The caller may change the step at any
// time (the picture window grows it while an arrow is held).
#pragma once

#include <QWidget>
#include <chrono>
#include <functional>

class QLineEdit;
class QTimer;
class QToolButton;

class UpDown : public QWidget {
  Q_OBJECT
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  UpDown(QWidget* parent, QLineEdit* buddy);

  int value() const { return value_; }
  // Limited to the range; writes the buddy's text; valueChanged only when
  // the value changes.
  void setValue(int value);
  void setRange(int minimum, int maximum);
  // The name a screen reader gives the up-down and each of its two arrows,
  // which show no text of their own; kept while tool tips are off.
  void SetName(const QString& name);
  int step() const { return step_; }
  void setStep(int step) { step_ = step < 1 ? 1 : step; }

  // An arrow pressed (+1 up, -1 down): pressed(), then one step; while held
  // the repeat goes on until ReleaseArrow. The mouse handling calls these;
  // tests call them directly.
  void PressArrow(int direction);
  void RepeatArrow();
  void ReleaseArrow();

  // The steady clock of every up-down (tests replace it; empty restores it).
  static void SetClock(Clock clock);
  static std::chrono::steady_clock::time_point Now();

 signals:
  void valueChanged(int value);
  void pressed();
  void released();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* buddy_;
  QToolButton* up_;
  QToolButton* down_;
  QTimer* repeat_;
  int value_ = 0;
  int minimum_ = 0, maximum_ = 32767;
  int step_ = 1;
  int direction_ = 0;
};
