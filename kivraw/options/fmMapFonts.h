// The Map Fonts Definition dialog: the seven fonts of the chart's texts,
// each stored at once when chosen.
#pragma once

#include <QFont>
#include <QString>
#include <array>

#include "settings/DialogBase.h"
#include "settings/SettingIndex.h"

class QFrame;
class QLabel;
class QPushButton;

namespace MapFonts {

constexpr int kFontCount = 7;

// The four settings of one chart font.
struct FontSettings {
  Param::TextSetting name;
  Param::SingleSetting size;
  Param::IntegerSetting bold;
  Param::IntegerSetting italic;
};
// Object labels, grid labels, constellation labels 1 and 2, field marker
// labels, cardinal points, map azimuth.
extern const std::array<FontSettings, kFontCount> kFonts;

// The font `i` as stored.
QFont StoredFont(int i);
// The sample text: the face, a blank and the size in the locale's
// shortest form ("Arial 8.5").
QString SampleText(int i);
// The 28 settings back to their defaults.
void RestoreDefaults();

}  // namespace MapFonts

class fmMapFonts : public KivraDialog {
  Q_OBJECT
 public:
  explicit fmMapFonts(QWidget* parent = nullptr);
  static fmMapFonts& Instance();

  void cmdFontClick(int index);
  void cmdDefaultClick();
  void cmdCloseClick() { hide(); }

 protected:
  void Activate() override;
  void EscAction() override { cmdCloseClick(); }

 private:
  std::array<QPushButton*, MapFonts::kFontCount> cmdFont{};
  std::array<QLabel*, MapFonts::kFontCount> lblFont{};
  std::array<QFrame*, MapFonts::kFontCount> linFont{};
  QPushButton *cmdDefault = nullptr, *cmdClose = nullptr;
};
