// Both toolbars: their buttons, check states and the grid type menu.
#include "mainwindow/MainInteraction.h"

#include "mainwindow/MainInteractionParts.h"

using namespace MainInteractionParts;

// Meant to run once: a second call would connect everything again, and one click would then run
// its command twice.
void MainInteraction::ConnectToolbars() {
  for (const char* key : Toolbars::kMainEntries) {
    if (*key == '\0') continue;
    QToolButton* b = Button(key);
    if (!b) continue;
    const QString k = QString::fromLatin1(key);
    // Qt changes a checkable button's state before it emits clicked(), so the handlers read the
    // new state from isChecked().
    connect(b, &QToolButton::clicked, this, [this, k] { MainToolbarClick(k); });
    if (b->menu()) {
      for (QAction* a : b->menu()->actions()) {
        const QString entry = a->objectName();
        connect(a, &QAction::triggered, this, [this, entry] { GridTypeMenuClick(entry); });
      }
    }
  }
  for (const char* key : Toolbars::kSecondaryKeys) {
    if (QAction* a = Secondary(key)) {
      const QString k = QString::fromLatin1(key);
      connect(a, &QAction::triggered, this, [this, k] { SecondaryToolbarClick(k); });
    }
  }
}

// ---------------------------------------------------------------- toolbars

void MainInteraction::ToolbarCheckToggle(const char* key) {
  // The button leads and the setting follows: the setting is brought into line with the state the
  // click has already given the button.
  QToolButton* b = Button(key);
  if (!b) return;
  const bool pressed = b->isChecked();
  struct Check {
    const char* key;
    Param::IntegerSetting setting;
    bool inverted;
    bool recompute;
  };
  // An inverted row stores 0 for a pressed button: pressing "starsBw" sets Colored_SAO_stars to 0,
  // releasing it sets 1. Only "horizon" is content with a redraw; the other rows need the chart
  // recomputed.
  const Check checks[] = {{"horizon", Param::Display_horizon, false, false},
                          {"starsBw", Param::Colored_SAO_stars, true, true},
                          {"stars", Param::Display_stars, false, true},
                          {"deepSky", Param::Display_deepsky, false, true},
                          {"solsys", Param::Solsys_display, false, true},
                          {"solsyspaths", Param::Solsys_paths, false, true},
                          {"ac", Param::Solsys_ac, false, true}};
  for (const Check& c : checks) {
    if (std::strcmp(c.key, key) != 0) continue;
    const int16_t on = c.inverted ? 0 : 1;
    const int16_t off = c.inverted ? 1 : 0;
    // The setting moves only when it holds exactly the opposite value. With "stars" pressed and
    // Display_stars 0 it becomes 1 and the chart is recomputed; if it is 1 already, the function
    // returns without drawing.
    if (pressed && I(c.setting) == off) {
      I(c.setting) = on;
    } else if (!pressed && I(c.setting) == on) {
      I(c.setting) = off;
    } else {
      return;
    }
    // The moon phase picture belongs to the solar system display, so it is shown and hidden with
    // it.
    if (c.setting == Param::Solsys_display) {
      if (QWidget* moon = Legend("picMoonPhase")) moon->setVisible(pressed);
    }
    if (c.recompute) {
      Recompute();
    } else {
      Redraw();
    }
    return;
  }
}

// Finds the button's row in the toolbar table and hands its command to Command() with the button's
// check state. A row without a command, or a key not in the table, runs nothing.
void MainInteraction::MainToolbarClick(const QString& key) {
  MainWindow::FocusTarget() = 1;
  const QByteArray k = key.toLatin1();
  for (const CommandModel::Button& b : CommandModel::kMainToolbar) {
    if (k != b.key) continue;
    // A pressed button gives its state as a checked item does.
    QToolButton* button = Button(b.key);
    if (*b.command) Command(QString::fromLatin1(b.command), button && button->isChecked());
    return;
  }
}

// The commands only the main toolbar has, under their buttons' keys.
void MainInteraction::RegisterToolbarCommands() {
  // The registered functions may outlast this object. QPointer becomes null when it is destroyed,
  // and a command entered after that does nothing.
  QPointer<MainInteraction> self(this);
  const auto on = [self](const char* key, std::function<void(MainInteraction&)> run) {
    Commands::Register(QString::fromLatin1(key), [self, run](const Commands::Context&) {
      if (self) run(*self);
    });
  };
  // Each arrow button passes its key's code to KeyDown, so the handling of movement stays in one
  // place.
  static constexpr std::pair<const char*, int> kArrows[] = {{"right", 39}, {"left", 37}, {"up", 38}, {"down", 40}};
  for (const auto& [key, code] : kArrows) {
    const int keyCode = code;
    on(key, [keyCode](MainInteraction& m) { m.KeyDown(keyCode, 0); });
  }
  for (const char* key : {"horizon", "starsBw", "stars", "deepSky", "solsys", "solsyspaths", "ac"}) {
    // Capturing the bare pointer is enough here, because the keys are string literals and live as
    // long as the program.
    on(key, [key](MainInteraction& m) { m.ToolbarCheckToggle(key); });
  }
  on("location", [](MainInteraction& m) { m.OptionsOnTab(6); });
  on("date", [](MainInteraction& m) { m.OptionsOnTab(5); });
}

void MainInteraction::GridTypeMenuClick(const QString& key) {
  QToolButton* b = Button("gridType");
  QAction* e = nullptr;
  QAction* a = nullptr;
  for (QAction* x : b->menu()->actions()) {
    if (x->objectName() == QLatin1String("gridTypeE")) e = x;
    if (x->objectName() == QLatin1String("gridTypeA")) a = x;
  }
  bool changed = false;
  // Grid_type 0 goes with gridTypeE and 1 with gridTypeA. An entry acts only when the other type
  // is set, so picking the current type again costs no recomputation.
  if (key == QLatin1String("gridTypeE") && I(Param::Grid_type) == 1) {
    I(Param::Grid_type) = 0;
    changed = true;
  } else if (key == QLatin1String("gridTypeA") && I(Param::Grid_type) == 0) {
    I(Param::Grid_type) = 1;
    changed = true;
  }
  if (!changed) return;
  // The entry of the type in use is disabled and the other enabled: after a change to 1, E can be
  // chosen and A cannot. SetGridTypeEntries in the options host keeps the same rule.
  if (e) e->setEnabled(I(Param::Grid_type) != 0);
  if (a) a->setEnabled(I(Param::Grid_type) == 0);
  // With the grid hidden, the new type is only stored, as the chart would look the same.
  if (I(Param::Grid_displayed) == 1) Recompute();
}

void MainInteraction::SecondaryToolbarClick(const QString& key) {
  const auto is = [&](const char* n) { return key == QLatin1String(n); };
  // Sizes are in degrees, those with an "m" key being arc minutes over 60: "30m" is 0.5 and "1m"
  // is 1/60. They pass through D2R before SetSquareField, so 0.5 becomes about 0.0087 radians.
  const std::pair<const char*, double> sizes[] = {{"120d", 120}, {"60d", 60}, {"30d", 30},       {"10d", 10},
                                                  {"5d", 5},     {"2d", 2},   {"1d", 1},         {"30m", 0.5},
                                                  {"10m", 1.0 / 6}, {"5m", 1.0 / 12}, {"1m", 1.0 / 60}};
  if (is("global")) {
    // The stored global field is passed on as it is, without the conversion the fixed sizes below
    // go through.
    View::SetSquareField(Param::Sng(Param::Global_field_value));
    return;
  }
  for (const auto& [k, degrees] : sizes) {
    if (is(k)) {
      View::SetSquareField(static_cast<float>(D2R(degrees)));
      return;
    }
  }
  for (int m = 0; m < 3; ++m) {
    // The keys count from 1 and the marker table from 0, so "M2" takes SizeX[1].
    if (key == QStringLiteral("M%1").arg(m + 1)) {
      View::SetSquareField(Tables::FieldMarkers().SizeX[static_cast<size_t>(m)]);
      return;
    }
  }
  // Qt toggles a checkable action before it emits triggered(), so isChecked() is already the
  // wanted state. When the setting agrees with it, nothing is applied, and the field history is
  // kept.
  if (is("hSym") || is("vSym")) {
    QAction* a = Secondary(is("hSym") ? "hSym" : "vSym");
    int16_t& setting = I(is("hSym") ? Param::Map_symmetry_H : Param::Map_symmetry_V);
    if (a->isChecked() && setting == 0) {
      setting = 1;
    } else if (!a->isChecked() && setting == 1) {
      setting = 0;
    } else {
      return;
    }
    View::ApplyViewSettings();
    Recompute();
    Global::ResetFieldHistory();
    return;
  }
  // These buttons act as the typed characters do, through KeyPress. A key that matches nothing in
  // this function falls through here without effect.
  if (is("incrMinus")) KeyPress(QLatin1Char('-'));
  if (is("incrPlus")) KeyPress(QLatin1Char('+'));
  if (is("incrEqual")) KeyPress(QLatin1Char('='));
}
