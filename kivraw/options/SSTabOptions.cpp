/*
 * Builds a tab strip from checkable push buttons in a grid, above a stack holding one page per
 * button. Button, page and visibility flag share the tab's index, and a click goes through SetTab,
 * which checks the right button, shows the page and then emits the signal. Hiding or showing a tab
 * lays the whole strip out again.
 */
#include "options/SSTabOptions.h"

#include <QGridLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

SSTabOptions::SSTabOptions(int tabCount, int tabsPerRow, QWidget* parent)
    : QWidget(parent), perRow_(tabsPerRow > 0 ? tabsPerRow : 1) {
  setObjectName("SSTabOptions");
  setFocusPolicy(Qt::NoFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  strip_ = new QGridLayout;
  strip_->setSpacing(0);
  layout->addLayout(strip_);
  stack_ = new QStackedWidget(this);
  stack_->setFrameShape(QFrame::StyledPanel);
  layout->addWidget(stack_, 1);
  for (int i = 0; i < tabCount; ++i) {
    auto* page = new QWidget(stack_);
    page->setObjectName(QStringLiteral("SSTabOptionsPage%1").arg(i));
    stack_->addWidget(page);
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("SSTabOptionsTab%1").arg(i));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, i] {
      SetTab(i);
      buttons_[static_cast<size_t>(i)]->setChecked(true);
    });
    buttons_.push_back(button);
    visible_.push_back(true);
  }
  // Checked directly, not through SetTab: tab 0 is already current, and no Click is due while
  // building.
  if (tabCount > 0) buttons_[0]->setChecked(true);
  LayOutButtons();
}

QWidget* SSTabOptions::Page(int index) const { return stack_->widget(index); }

void SSTabOptions::SetCaption(int index, const QString& caption) {
  buttons_[static_cast<size_t>(index)]->setText(caption);
}

QString SSTabOptions::Caption(int index) const { return buttons_[static_cast<size_t>(index)]->text(); }

void SSTabOptions::SetTabVisible(int index, bool visible) {
  visible_[static_cast<size_t>(index)] = visible;
  LayOutButtons();
}

bool SSTabOptions::IsTabVisible(int index) const { return visible_[static_cast<size_t>(index)]; }

void SSTabOptions::SetTab(int index) {
  if (index < 0 || index >= Count() || !visible_[static_cast<size_t>(index)]) return;
  // Runs even when the tab stays the same, because clicking a checked button has just unchecked
  // it. setChecked does not emit clicked, so this does not come back here.
  for (int i = 0; i < Count(); ++i) buttons_[static_cast<size_t>(i)]->setChecked(i == index);
  if (index == current_) return;
  const int previous = current_;
  // Updated before the signal, so a slot that calls Tab() already gets the new tab.
  current_ = index;
  stack_->setCurrentIndex(index);
  emit Click(previous);
}

void SSTabOptions::LayOutButtons() {
  // removeWidget only takes the buttons out of the grid; they remain children of this widget and
  // can be placed again.
  for (QPushButton* b : buttons_) strip_->removeWidget(b);
  int slot = 0;
  for (int i = 0; i < Count(); ++i) {
    QPushButton* b = buttons_[static_cast<size_t>(i)];
    b->setVisible(visible_[static_cast<size_t>(i)]);
    if (!visible_[static_cast<size_t>(i)]) continue;
    // Hidden tabs use up no slot: with 3 per row and tab 1 hidden, tab 4 gets slot 3, which is row
    // 1, column 0.
    strip_->addWidget(b, slot / perRow_, slot % perRow_);
    ++slot;
  }
}
