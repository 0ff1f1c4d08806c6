#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/background.h"

namespace flickwell::inline platform {

// One worker thread that runs the tasks in the order they came. Destroying it waits for the task under way;
// the ones that had not begun never run.
class ThreadWorkers : public BackgroundWorkers {
 public:
  ThreadWorkers();
  ~ThreadWorkers() override;
  std::shared_ptr<BackgroundTask> Start(std::function<void()> work) override;

 private:
  struct Queued {
    std::function<void()> work;
    std::shared_ptr<BackgroundTask> task;
  };
  void Work();

  std::mutex lock;
  std::condition_variable wake;
  std::deque<Queued> queue;
  bool stop = false;
  std::thread worker;  // last: it starts once everything above is made
};

}  // namespace flickwell::inline platform
