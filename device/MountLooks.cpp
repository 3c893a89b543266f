/*
 * Runs looks that may block on detached threads and collects what they answered before one common
 * deadline. The caller and the threads hold the same counted state, so a thread that answers late
 * still writes into live memory after the caller has returned with its copy of the answers.
 */
#include "device/MountLooks.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace kivora
{

namespace
{

// Shared by the caller and every look's thread; the last of them frees it.
struct Answers
{
    std::mutex lock;
    std::condition_variable answered;
    std::vector<std::optional<bool>> answers;
    size_t pending = 0;
};

}  // namespace

std::vector<std::optional<bool>> LookWithin(std::vector<std::function<bool()>> looks, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto shared = std::make_shared<Answers>();
    shared->answers.resize(looks.size());
    shared->pending = looks.size();
    for (size_t place = 0; place < looks.size(); ++place)
    {
        const auto run = [shared, place, look = std::move(looks[place])] {
            // The look runs before the lock is taken, so a stuck one holds up neither the other
            // threads nor the caller.
            const bool answer = look();
            const std::lock_guard<std::mutex> hold(shared->lock);
            shared->answers[place] = answer;
            --shared->pending;
            shared->answered.notify_all();
        };
        try
        {
            // The thread gets a copy of `run`, so the catch below can still call it.
            std::thread(run).detach();
        }
        catch (const std::system_error&)
        {
            // No thread to be had: look here, without a limit.
            run();
        }
    }
    std::unique_lock<std::mutex> hold(shared->lock);
    // With no looks at all, `pending` is 0 and this returns at once.
    shared->answered.wait_until(hold, deadline, [&] { return shared->pending == 0; });
    return shared->answers;
}

std::optional<bool> AnyYes(const std::vector<std::optional<bool>>& answers)
{
    if (std::find(answers.begin(), answers.end(), std::optional<bool>(true)) != answers.end())
        return true;
    if (std::find(answers.begin(), answers.end(), std::nullopt) != answers.end())
        return std::nullopt;
    return false;
}

}  // namespace kivora
