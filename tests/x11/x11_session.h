#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace lumora::x11test {

using namespace std::chrono_literals;

// Runs `fn` on the event loop's thread and gives back its result. Works while that thread sits
// in a nested loop (a modal overlay or box). When the loop does not get to it within `limit`,
// the test fails and a default value comes back.
template <typename Fn>
auto onGui(Fn fn, std::chrono::milliseconds limit = 10s) -> std::invoke_result_t<Fn> {
    using Result = std::invoke_result_t<Fn>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(fn));
    std::future<Result> result = task->get_future();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [task] { (*task)(); }, Qt::QueuedConnection);
    if (result.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "the event loop did not answer within " << limit.count() << " ms";
        if constexpr (!std::is_void_v<Result>) {
            return Result{};
        } else {
            return;
        }
    }
    return result.get();
}

// Runs xdotool with these arguments; false (and a failure) when it fails or takes over 20 s.
bool xdotool(const QStringList& arguments);

// From the script thread: polls `condition` on the event loop's thread until it holds; false
// when `limit` passes first.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s);

// From the script thread: every X event that input so far has caused has reached the program
// and been handled, posted events included.
void settle();

// Runs `script` on a thread of its own while this thread keeps the event loop going, and
// returns when it has ended. Whatever dialogs it left open are closed afterwards, so a failed
// script never leaves the program stuck in a modal loop.
void runScript(const std::function<void()>& script, std::chrono::milliseconds limit = 90s);

}  // namespace lumora::x11test
