// The small modeless window that tells the user a meridian swing is under
// way: one line of text, no buttons; the swing shows and hides it.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

class fmThcMessage : public QDialog {
  Q_OBJECT
 public:
  explicit fmThcMessage(QWidget* parent = nullptr);

  // Shows the window with `text` (modeless, painted at once); an empty
  // text hides it.
  void ShowText(const QString& text);

  QLabel* lblMsg;
};
