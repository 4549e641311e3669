// What every dialog of the main window shares: activation at each showing
// and when the user comes to it from another window of this program (never
// when coming back from another program, which would discard typed text);
// no push button clicks itself on Enter; Enter on a focused button clicks
// it; Esc runs the dialog's own Esc action; F1 opens its help context.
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
  // What F1 opens: the help window lives above this layer and installs
  // itself here; until then F1 does nothing.
  using HelpOpener = std::function<void(int context, QWidget* owner)>;
  static void SetHelpOpener(HelpOpener opener);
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
