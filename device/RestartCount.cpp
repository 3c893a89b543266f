#include "device/RestartCount.h"

#include <algorithm>

namespace kivora
{

int RestartSecondsLeft(std::chrono::milliseconds sinceWrite)
{
    const std::chrono::milliseconds left = kRestartWindow - std::max(sinceWrite, std::chrono::milliseconds::zero());
    if (left <= std::chrono::milliseconds::zero())
        return 0;
    // A second begun is a second left: the count says 0 only once it is over.
    return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(left).count());
}

}  // namespace kivora
