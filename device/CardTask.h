// Work with the camera's files on a thread of its own. A card that stops
// answering, as a stalled card reader or a stopped FUSE daemon does, then
// holds that thread in the kernel, and the window or the script command
// that waits for it gives up at a limit and goes on.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace kivora
{

// How long a read or write of the camera's files may take before the
// program says that the card does not answer.
inline constexpr std::chrono::milliseconds kCardAnswerLimit{5000};
// When the window begins to say that it waits for the card.
inline constexpr std::chrono::milliseconds kCardWaitShown{1000};
// How long the window waits in place before it goes on answering while
// the card works: a card that answers at once looks as it always has.
inline constexpr std::chrono::milliseconds kCardMoment{200};

// The camera file that the work reads or writes at this moment; nothing
// before it begins.
using CardFile = std::atomic<const char*>;

// Runs `job` on a new thread that nobody waits for, or here when no thread
// can be had. The thread ends with the process, which a wait in the kernel
// may keep alive until the device answers.
void RunOnCardThread(std::function<void()> job);

// One piece of work started on its own thread (RunOnCardThread): its
// result, and the file it is at. Dropping the task never waits for it; the
// work and the place for its result stay with its thread.
template <typename Result> class CardTask
{
public:
    // `work` is called with the CardFile to note its files in. It must own
    // all it uses: the caller may be gone before it ends.
    template <typename Work> explicit CardTask(Work work) : file(std::make_shared<CardFile>(nullptr))
    {
        auto job = std::make_shared<std::packaged_task<Result()>>(
            [work = std::move(work), file = file]() mutable { return work(*file); });
        result = job->get_future();
        RunOnCardThread([job] { (*job)(); });
    }

    // Whether the result is there, waiting at most `wait` for it.
    bool Ended(std::chrono::steady_clock::duration wait = {}) const
    {
        return result.wait_for(wait) == std::future_status::ready;
    }
    // The result, once Ended.
    Result Take() { return result.get(); }
    // The file the work is at.
    const char* File() const { return file->load(); }

private:
    std::shared_ptr<CardFile> file;
    std::future<Result> result;
};

}  // namespace kivora
