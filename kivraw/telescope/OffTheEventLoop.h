// A blocking call to a device made on a thread of its own, its result
// handed back to the event loop's thread: a device that does not answer
// never holds the program's windows for its time-out.
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Telescope {

// `call` on a new thread; `then` hears its result on the thread of `owner`
// once it has ended, unless `owner` is gone by then (the connection to a
// destroyed object is dropped by Qt, whichever thread ends first).
template <class Result>
void OffTheEventLoop(QObject* owner, std::function<Result()> call, std::function<void(Result)> then) {
  auto result = std::make_shared<std::optional<Result>>();
  QThread* thread = QThread::create([call = std::move(call), result] { *result = call(); });
  QObject::connect(thread, &QThread::finished, owner, [result, then = std::move(then)] {
    if (result->has_value()) then(std::move(**result));
  });
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

}  // namespace Telescope
