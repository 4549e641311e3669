#include "telescope/ThcMessage.h"

#include <QLabel>
#include <QVBoxLayout>

fmThcMessage::fmThcMessage(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("fmThcMessage"));
  setModal(false);
  // The swing goes on while the window is up: it must not take the keys
  // (the "s" of the emergency stop goes to the hand controller).
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  lblMsg = new QLabel(this);
  lblMsg->setObjectName(QStringLiteral("lblMsg"));
  lblMsg->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 16, 24, 16);
  layout->addWidget(lblMsg);
}

void fmThcMessage::ShowText(const QString& text) {
  if (text.isEmpty()) {
    hide();
    return;
  }
  lblMsg->setText(text);
  adjustSize();
  show();
  raise();
  repaint();
}
