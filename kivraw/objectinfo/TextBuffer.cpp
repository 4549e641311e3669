#include "objectinfo/TextBuffer.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <cmath>

#include "chart/ChartHost.h"

namespace Info {

namespace {
TextBufferControls controls;
// The text is kept here with its CR LF separators: the edit box shows
// lines, the clipboard gets the buffer as collected.
QString content;

void FocusChart() {
  if (controls.chart) controls.chart->setFocus(Qt::OtherFocusReason);
}

void ShowContent() {
  if (!controls.buffer) return;
  controls.buffer->setPlainText(QString(content).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  QTextCursor cursor = controls.buffer->textCursor();
  cursor.movePosition(QTextCursor::End);
  controls.buffer->setTextCursor(cursor);
  controls.buffer->ensureCursorVisible();
}
}  // namespace

void SetTextBufferControls(const TextBufferControls& c) {
  controls = c;
  ShowContent();
}

QString TextBufferText() { return content; }

void AppendToTextBuffer(const QString& text) {
  content = content.isEmpty() ? text : content + QStringLiteral("\r\n") + text;
  ShowContent();
}

void ToggleTextBuffer() {
  const bool shown = controls.buffer && controls.buffer->isVisible();
  if (controls.buffer) controls.buffer->setVisible(!shown);
  const int lefts[3] = {120, 480, 840};
  QWidget* buttons[3] = {controls.copy, controls.clear, controls.close};
  for (int i = 0; i < 3; ++i) {
    if (!buttons[i]) continue;
    if (!shown) {
      // Tops 0 and lefts 120, 480, 840 twips in their parent, the chart
      // picture: the row above the text box.
      buttons[i]->move(static_cast<int>(std::lround(lefts[i] / Global::Host().TwipsPerPixelX())), 0);
      buttons[i]->raise();
    }
    buttons[i]->setVisible(!shown);
  }
  if (controls.menuItem) controls.menuItem->setChecked(!shown);
  FocusChart();
}

void CopyTextBuffer() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->clear();
    clipboard->setText(content);
  }
  FocusChart();
}

void ClearTextBuffer() {
  content.clear();
  ShowContent();
  FocusChart();
}

}  // namespace Info
