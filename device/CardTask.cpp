#include "device/CardTask.h"

#include <system_error>
#include <thread>

namespace kivora
{

void RunOnCardThread(std::function<void()> job)
{
    try
    {
        std::thread(job).detach();
    }
    catch (const std::system_error&)
    {
        // Without a thread the work is done here, without a limit.
        job();
    }
}

}  // namespace kivora
