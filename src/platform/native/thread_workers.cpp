/*
 * Start queues work under the lock and wakes the one thread, which takes entries from the front
 * and runs each with the lock released.
 */
#include "platform/native/thread_workers.h"

#include "platform/log.h"

namespace flickwell::inline platform {

ThreadWorkers::ThreadWorkers() : worker([this] { Work(); }) {}

ThreadWorkers::~ThreadWorkers() {
  {
    std::lock_guard hold(lock);
    stop = true;
  }
  wake.notify_all();
  worker.join();
}

std::shared_ptr<BackgroundTask> ThreadWorkers::Start(std::function<void()> work) {
  auto task = std::make_shared<BackgroundTask>();
  {
    std::lock_guard hold(lock);
    queue.push_back({std::move(work), task});
  }
  wake.notify_one();
  return task;
}

void ThreadWorkers::Work() {
  for (;;) {
    Queued next;
    {
      std::unique_lock hold(lock);
      wake.wait(hold, [&] { return stop || !queue.empty(); });
      // Checked before the queue, so work still waiting is dropped at shutdown.
      if (stop) return;
      next = std::move(queue.front());
      queue.pop_front();
    }
    try {
      next.work();
    } catch (const std::exception& failure) {
      Log::Error(std::string("a background task failed: ") + failure.what());
    }
    // Reached after a caught exception too, so the task is finished either way.
    next.task->Finish();
  }
}

}  // namespace flickwell::inline platform
