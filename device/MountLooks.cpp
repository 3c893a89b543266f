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

using Clock = std::chrono::steady_clock;

// How long the one thread may take the looks before every look not started
// yet gets a thread of its own: one look taking that long may be stuck, or
// slow as a card reader waking up, and many mounts each a little slow add up.
constexpr std::chrono::milliseconds kLookPatience{20};

// Shared by the caller and every look's thread; the last of them frees it.
struct Answers
{
    std::mutex lock;
    std::condition_variable answered;
    std::vector<std::function<bool()>> looks;
    std::vector<std::optional<bool>> answers;
    // When each look began to wait for its answer: when a thread took it, or
    // when no thread of its own could be had for it. Its limit counts from
    // then, not from the call, so that a look is never left out for the
    // time it spent behind others.
    std::vector<std::optional<Clock::time_point>> since;
    size_t next = 0;
    size_t pending = 0;
    // Set when the caller has stopped waiting: no look starts after that.
    bool over = false;
};

// Takes the looks one after the other until none is left.
void RunWaitingLooks(const std::shared_ptr<Answers>& shared)
{
    while (true)
    {
        std::function<bool()> look;
        size_t place = 0;
        {
            const std::lock_guard<std::mutex> hold(shared->lock);
            if (shared->over || shared->next == shared->looks.size())
                return;
            place = shared->next++;
            look = std::move(shared->looks[place]);
            if (!shared->since[place])
                shared->since[place] = Clock::now();
        }
        const bool answer = look();
        const std::lock_guard<std::mutex> hold(shared->lock);
        shared->answers[place] = answer;
        --shared->pending;
        shared->answered.notify_all();
    }
}

// Whether a thread could be had to take looks.
bool StartLookThread(const std::shared_ptr<Answers>& shared)
{
    try
    {
        std::thread([shared] { RunWaitingLooks(shared); }).detach();
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}

// Gives every look not started yet a thread of its own. The looks a thread
// could not be had for wait behind the others from now on. Called with the
// lock held, which it lets go while the threads start.
void SpreadLooks(const std::shared_ptr<Answers>& shared, std::unique_lock<std::mutex>& hold)
{
    const size_t waiting = shared->looks.size() - shared->next;
    hold.unlock();
    bool failed = false;
    for (size_t n = 0; n < waiting; ++n)
        failed = !StartLookThread(shared) || failed;
    hold.lock();
    if (!failed)
        return;
    const Clock::time_point now = Clock::now();
    for (size_t place = shared->next; place < shared->looks.size(); ++place)
        shared->since[place] = now;
}

// When every look without an answer will have waited `limit`; nothing while
// one of them has not begun to wait.
std::optional<Clock::time_point> AllWaitedOut(const Answers& shared, std::chrono::milliseconds limit)
{
    Clock::time_point last = Clock::time_point::min();
    for (size_t place = 0; place < shared.answers.size(); ++place)
    {
        if (shared.answers[place])
            continue;
        if (!shared.since[place])
            return std::nullopt;
        last = std::max(last, *shared.since[place] + limit);
    }
    return last;
}

}  // namespace

std::vector<std::optional<bool>> LookWithin(std::vector<std::function<bool()>> looks, std::chrono::milliseconds limit)
{
    const auto spreadAt = Clock::now() + kLookPatience;
    const auto shared = std::make_shared<Answers>();
    shared->answers.resize(looks.size());
    shared->since.resize(looks.size());
    shared->pending = looks.size();
    shared->looks = std::move(looks);
    // Starting a thread is slow under Wine: one thread takes the looks, and
    // more only when they keep it busy.
    if (shared->pending == 0 || !StartLookThread(shared))
    {
        // No looks, or no thread to be had: look here, without a limit.
        RunWaitingLooks(shared);
        return shared->answers;
    }
    std::unique_lock<std::mutex> hold(shared->lock);
    bool spread = false;
    while (shared->pending > 0)
    {
        if (!spread && Clock::now() >= spreadAt)
        {
            spread = true;
            if (shared->next < shared->looks.size())
                SpreadLooks(shared, hold);
            continue;
        }
        const std::optional<Clock::time_point> waitedOut = AllWaitedOut(*shared, limit);
        if (waitedOut && Clock::now() >= *waitedOut)
            break;
        // A look that has not begun to wait is taken by a thread soon.
        auto until = spread ? Clock::now() + kLookPatience : spreadAt;
        if (waitedOut)
            until = std::min(until, *waitedOut);
        const size_t before = shared->pending;
        shared->answered.wait_until(hold, until, [&] { return shared->pending < before; });
    }
    shared->over = true;
    return shared->answers;
}

std::optional<bool> FoundByAnyLook(const std::vector<std::optional<bool>>& answers)
{
    if (std::find(answers.begin(), answers.end(), std::optional<bool>(true)) != answers.end())
        return true;
    if (std::find(answers.begin(), answers.end(), std::nullopt) != answers.end())
        return std::nullopt;
    return false;
}

}  // namespace kivora
