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

// How long the looks may go without an answer before every look not
// started yet gets a thread of its own: the one taking that long may be
// stuck, or slow as a card reader waking up, and the others with it.
constexpr std::chrono::milliseconds kLookPatience{20};

// Shared by the caller and every look's thread; the last of them frees it.
struct Answers
{
    std::mutex lock;
    std::condition_variable answered;
    std::vector<std::function<bool()>> looks;
    std::vector<std::optional<bool>> answers;
    size_t next = 0;
    size_t pending = 0;
    // Set when the caller has stopped waiting: no look starts after that.
    bool over = false;
};

// Takes the looks one after the other until none is left.
void TakeLooks(const std::shared_ptr<Answers>& shared)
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
        }
        const bool answer = look();
        const std::lock_guard<std::mutex> hold(shared->lock);
        shared->answers[place] = answer;
        --shared->pending;
        shared->answered.notify_all();
    }
}

// Whether a thread could be had to take looks.
bool StartTaker(const std::shared_ptr<Answers>& shared)
{
    try
    {
        std::thread([shared] { TakeLooks(shared); }).detach();
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}

}  // namespace

std::vector<std::optional<bool>> LookWithin(std::vector<std::function<bool()>> looks, std::chrono::milliseconds limit,
                                            const std::function<void()>& meanwhile)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto shared = std::make_shared<Answers>();
    shared->answers.resize(looks.size());
    shared->pending = looks.size();
    shared->looks = std::move(looks);
    // Starting a thread costs milliseconds under Wine: one thread takes the
    // looks, and more only when they keep it waiting.
    if (shared->pending == 0 || !StartTaker(shared))
    {
        if (meanwhile)
            meanwhile();
        // No looks, or no thread to be had: look here, without a limit.
        TakeLooks(shared);
        return shared->answers;
    }
    if (meanwhile)
        meanwhile();
    std::unique_lock<std::mutex> hold(shared->lock);
    while (shared->pending > 0)
    {
        const size_t before = shared->pending;
        const auto until = std::min(deadline, std::chrono::steady_clock::now() + kLookPatience);
        shared->answered.wait_until(hold, until, [&] { return shared->pending < before; });
        if (shared->pending == 0 || std::chrono::steady_clock::now() >= deadline)
            break;
        if (shared->pending == before && shared->next < shared->looks.size())
        {
            const size_t waiting = shared->looks.size() - shared->next;
            hold.unlock();
            for (size_t taker = 0; taker < waiting; ++taker)
                StartTaker(shared);
            hold.lock();
        }
    }
    shared->over = true;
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
