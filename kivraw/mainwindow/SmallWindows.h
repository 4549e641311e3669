// The splash, welcome, wait-message and popup windows.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QWidget>

class QCheckBox;
class QPushButton;

// The splash picture shown while the program starts.
class fmLoading : public QWidget {
  Q_OBJECT
 public:
  // Loads the picture from `programFolder`/Kivraw_eng.bmp (message 290 when
  // it cannot be loaded) and the caption of message 202.
  explicit fmLoading(const QString& programFolder, QWidget* parent = nullptr);
  QLabel* lblLoading = nullptr;
  QLabel* imgLoading = nullptr;
};

// The welcome window, shown modal at start while Display_welcome_window is 1.
class fmWelcome : public QDialog {
  Q_OBJECT
 public:
  explicit fmWelcome(QWidget* parent = nullptr);
  QCheckBox* chkWelcomeDisplay = nullptr;
  QPushButton* cmdWelcomeContinue = nullptr;
  QLabel* lblWebSite = nullptr;
  // Display_welcome_window: 1 becomes 0, anything else 1.
  void chkWelcomeDisplayClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A one-line wait window.
class fmMessage : public QWidget {
  Q_OBJECT
 public:
  explicit fmMessage(QWidget* parent = nullptr);
  QLabel* lblMsg = nullptr;
  // Sets the text, shows the window and paints it at once.
  void ShowText(const QString& text);
};

// A borderless tip window placed by its callers.
class fmPopup : public QWidget {
  Q_OBJECT
 public:
  explicit fmPopup(QWidget* parent = nullptr);
  QLabel* lblInfo = nullptr;
  // Sets the text and colour and sizes the window to the label (4 pixels
  // wider and 2 higher).
  void SetInfo(const QString& text, const QColor& colour);
};
