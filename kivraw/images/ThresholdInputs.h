// The low and high threshold inputs of the image windows: each a text box,
// its up-down and a slider over 0..32767, kept in step with one another.
// The window creates the controls (their order is its tab order) and hands
// them over; this class wires them the same way for every window.
#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>

class QEvent;
class QLineEdit;
class QSlider;
class UpDown;

class ThresholdInputs : public QObject {
  Q_OBJECT
 public:
  struct Input {
    QLineEdit* box = nullptr;
    UpDown* upDown = nullptr;
    QSlider* slider = nullptr;
  };

  // Sets both sliders to 0..32767 with a page of 1000 and connects the
  // three controls of each input. `window` is the parent.
  ThresholdInputs(QObject* window, Input low, Input high);

  const Input& Low() const { return low_; }
  const Input& High() const { return high_; }

  // Both values at once; an up-down that kept its value still shows it and
  // moves its slider.
  void Set(int16_t low, int16_t high);
  // The value a box stands for: its number rounded half to even and
  // saturated to 16 bits, or the up-down's last valid value when the box
  // holds no number.
  static int16_t ValueOf(const Input& input);
  // The slider (one of the two) moved to `value` as a drag by the user does.
  void Drag(QSlider* slider, int value);

 signals:
  // An up-down moved its slider (after a typed value, an arrow or a drag).
  void moved();
  // The mouse let go of a slider (raised once the release was handled).
  void released();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Connect(const Input& input);
  void TextChanged(const Input& input);
  void UpDownChanged(const Input& input);
  void Scrolled(const Input& input);

  Input low_, high_;
  // When an arrow of either up-down was last pressed: held longer, an arrow
  // takes bigger steps.
  std::chrono::steady_clock::time_point pressTime_{};
};
