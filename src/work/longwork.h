#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace qel {

// Work that can take long (a big folder, archive or list) runs on a worker thread while the
// main thread keeps the window painting and answering the window manager. QEL is busy meanwhile
// (busy.h): what the user types or clicks is dropped, as if the program were blocked, the tray
// icon ignores clicks and a request to close waits for the end of the work. A busy cursor shows
// once the work has taken a moment. A question the work asks shows the normal pointer and takes
// input. The caller gets control back only when the work is done, so the order of steps is that
// of a plain call.
//
// The work must not touch widgets: anything it asks the user goes through onMainThread().
class LongWork {
public:
    // Runs `work` and returns once it has ended. Called off the main thread, or without an
    // application object, the work simply runs in place.
    static void run(const std::function<void()>& work);

    // The same for work with a result.
    template <typename Work> static std::invoke_result_t<Work&> result(Work work)
    {
        std::optional<std::invoke_result_t<Work&>> value;
        run([&] { value.emplace(work()); });
        return std::move(*value);
    }

    // From inside the work: runs `call` on the main thread and returns its answer once it has
    // ended. In place when already on the main thread.
    static int onMainThread(const std::function<int()>& call);

    // True while long work runs.
    static bool isRunning();
};

} // namespace qel
