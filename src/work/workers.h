#pragma once

#include <QThreadPool>

#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace qel {

// The threads that all of QEL's background work runs on: a thread is made only when none is
// free, and one that has ended a piece of work takes the next, so that each piece does not pay
// for a thread of its own (and for fresh memory of its own). They end with the application.
// There is always a thread for new work: work never waits for other work to end first.
QThreadPool& workers();

// Starts `work` on a worker and returns the future of its result.
template <typename Work> std::future<std::invoke_result_t<Work&>> onWorker(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::future<Result> result = task->get_future();
    workers().start([task] { (*task)(); });
    return result;
}

} // namespace qel
