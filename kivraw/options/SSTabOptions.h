// The tab control of the options dialog: rows of tab buttons over a stack of
// pages. Unlike QTabWidget it lays the tabs out in rows of a fixed count and
// its strip never takes the keyboard focus, so the Tab key walks only the
// controls of the page shown.
#pragma once

#include <QWidget>
#include <vector>

class QGridLayout;
class QPushButton;
class QStackedWidget;

class SSTabOptions : public QWidget {
  Q_OBJECT

 public:
  SSTabOptions(int tabCount, int tabsPerRow, QWidget* parent = nullptr);

  // The page of tab `index` (its controls are created on it).
  QWidget* Page(int index) const;
  void SetCaption(int index, const QString& caption);
  QString Caption(int index) const;
  // A hidden tab has no button; its page is never shown.
  void SetTabVisible(int index, bool visible);
  bool IsTabVisible(int index) const;
  int Tab() const { return current_; }
  // Shows tab `index`; raises Click with the previous tab when it changes.
  void SetTab(int index);
  int Count() const { return static_cast<int>(buttons_.size()); }
  QPushButton* TabButton(int index) const { return buttons_[static_cast<size_t>(index)]; }

 signals:
  void Click(int previousTab);

 private:
  void LayOutButtons();

  int perRow_;
  int current_ = 0;
  QGridLayout* strip_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  std::vector<QPushButton*> buttons_;
  std::vector<bool> visible_;
};
