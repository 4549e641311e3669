// The text buffer of the main window: lines collected by the Space key and
// the information window, copied or cleared by its buttons.
#pragma once

#include <QString>

class QAction;
class QPlainTextEdit;
class QWidget;

namespace Info {

// The main window's controls of the buffer.
struct TextBufferControls {
  QPlainTextEdit* buffer = nullptr;  // txtBuffer
  QWidget* copy = nullptr;           // cmdBufferCopy
  QWidget* clear = nullptr;          // cmdBufferClear
  QWidget* close = nullptr;          // cmdBufferClose
  QAction* menuItem = nullptr;       // TextBufferMenuItem
  QWidget* chart = nullptr;          // picMap: gets the focus back
};
void SetTextBufferControls(const TextBufferControls& controls);

// The buffer's content: lines joined by CR LF, none after the last.
QString TextBufferText();
// Appends a line, shown or not; the caret goes to the end.
void AppendToTextBuffer(const QString& text);
// Shows or hides the buffer with its buttons and the menu check mark.
void ToggleTextBuffer();
// cmdBufferCopy and cmdBufferClear.
void CopyTextBuffer();
void ClearTextBuffer();

}  // namespace Info
