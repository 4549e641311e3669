// Test support: runs `press` and turns down every modal dialog it opens, so
// that a test can see which dialogs a control opens without anyone there to
// close them. Answers with their class names, in the order they came.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace testsupport {

inline QStringList ModalDialogsOf(const std::function<void()>& press) {
  QStringList shown;
  QTimer closer;
  closer.setInterval(0);
  QObject::connect(&closer, &QTimer::timeout, [&shown] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      shown << QString::fromLatin1(d->metaObject()->className());
      d->reject();
    }
  });
  closer.start();
  press();
  closer.stop();
  return shown;
}

}  // namespace testsupport
