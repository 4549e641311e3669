// What every dialog of the main window shares: activation at each showing
// by the program and when the user comes to it from another window of this
// program (never when coming back from another program or from being
// minimised, nor at its first activation after the program came back
// through the main window, which would discard typed text);
// no push button clicks itself on Enter; Enter on a focused button clicks
// it; Esc runs the dialog's own Esc action; F1 opens its help context; its
// owner is given at each showing (settings/WindowOwner.h).
// Every window of the program derives from it, the tool windows of the
// subsystems too, so it lives in the lowest layer; the help window above
// installs itself through SetHelpHandler.
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

class KivraDialog : public QDialog {
  Q_OBJECT
 public:
  KivraDialog(QWidget* parent, int helpContext);

  // Runs Activate when `fromOwnWindow` (the window active before was one
  // of this program's). The window system's activation calls it; tests too.
  void WindowActivated(bool fromOwnWindow);
  int HelpContext() const { return helpContext_; }
  // What F1 runs with the dialog's help context; the help window installs it.
  using HelpHandler = std::function<void(int context, QWidget* owner)>;
  static void SetHelpHandler(HelpHandler handler);
  // The main window's command that F2 to F6 run in the tool windows (Find,
  // zoom in and out, previous and next field); nullptr for any other key.
  static const char* FunctionKeyCommand(int key);
  // The number of activations so far (tests read it).
  int ActivationCount() const { return activations_; }

 protected:
  virtual void Activate() = 0;
  // Esc; the default is reject() (Cancel).
  virtual void EscAction() { reject(); }
  // Buttons take no default role; call after the controls exist.
  void NoAutoDefault();
  // Text boxes select their whole text when they get the focus.
  void SelectAllOnFocus(QLineEdit* box);
  // Lays the rows of a window of many rows out densely: kRowGap pixels
  // between rows and frames kFrameMargin pixels around their controls,
  // each row as tall as the font in use needs. With the style's spacing
  // such a window was taller than a 1000-pixel screen at 125 % text scale
  // under a font with a tall line (Noto Sans' is a fifth taller than
  // DejaVu Sans'). Call after the layouts exist.
  void CompactRows();
  static constexpr int kRowGap = 2;
  static constexpr int kFrameMargin = 5;

  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RunActivate();
  int helpContext_ = 0;
  int activations_ = 0;
  bool skipNextActivation_ = false;
};
