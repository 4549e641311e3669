// One of the hand controller's large displays: a pair of digits, after a sign
// in the first display of each frame ("+20", "-11", or "23" for a right
// ascension), in its own large font.
//
// The window asks for Arial, which a machine without it replaces by the
// family it has: DejaVu Sans' digits are a seventh wider than Arial's and its
// plus nearly half as wide again, and "+20" then needs 62 pixels of a display
// 56 wide, its sign or a digit cut off. The display measures its widest
// reading in the family the machine actually gives it, at each font it is
// given (the text scale of the desktop included) and at each size, and takes
// the largest point size, up to the one asked for, at which every reading
// fits.
#pragma once

#include <QFont>
#include <QLabel>
#include <QStringList>

namespace Telescope {

// Every text a display shows: two digits, and with `withSign` the same after
// a plus and after a minus too (the hour display of the right ascension
// shows none).
QStringList LargeDisplayReadings(bool withSign);

// The width `label` needs to show `text` in `font` on one line, as the label
// itself measures it (its size hint): the text and the label's margins.
int WidthNeeded(const QLabel& label, const QFont& font, const QString& text);

// `asked`, or the same family at the largest point size below it (in quarter
// points, or pixels for a font asked for in pixels) at which each of
// `readings` needs no more than `label`'s width; at worst a quarter point.
QFont FittedFont(const QLabel& label, const QFont& asked, const QStringList& readings);

class LargeDigits final : public QLabel {
 public:
  LargeDigits(bool withSign, QWidget* parent);

  // The font the display was last given; font() is the one it shows.
  QFont Asked() const { return asked_; }

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();

  const QStringList readings_;
  QFont asked_;
  // The font the display last fitted, and shows.
  QFont shown_;
  // Set while the display gives itself its fitted font.
  bool fitting_ = false;
};

}  // namespace Telescope
