#include "app/DriveInstance.h"

#include "device/CameraFiles.h"

#include <wx/msgout.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace kivora
{

namespace
{

// How long a later start waits for the first to answer; the first may be
// busy for a moment, syncing a write to a slow card, or be between its
// claim and its window.
constexpr auto answerTime = std::chrono::seconds(5);
constexpr auto retryTime = std::chrono::milliseconds(50);

}  // namespace

// FNV-1a: the same in every run and build, as std::hash need not be.
std::string DriveInstanceKey(const std::string& canonicalPath)
{
    std::uint64_t hash = 14695981039346656037u;
    for (const unsigned char byte : canonicalPath)
        hash = (hash ^ byte) * 1099511628211u;
    char key[32];
    std::snprintf(key, sizeof key, "drive-%016llx", static_cast<unsigned long long>(hash));
    return key;
}

std::optional<int> DriveInstance::EndStatus() const
{
    return endStatus;
}

std::optional<int> ClaimOrAskFirst(const std::filesystem::path& drive, const std::function<bool()>& claim,
                                   const std::function<bool(std::chrono::steady_clock::time_point)>& askFirst)
{
    const auto deadline = std::chrono::steady_clock::now() + answerTime;
    while (!claim())
    {
        if (askFirst(deadline))
            return EXIT_SUCCESS;
        if (std::chrono::steady_clock::now() >= deadline)
        {
            wxMessageOutput::Get()->Printf("Another kivora shows the drive %s but does not answer\n", PathText(drive));
            return EXIT_FAILURE;
        }
        // The first is between its claim and its answer, or has just ended.
        std::this_thread::sleep_for(retryTime);
    }
    return std::nullopt;
}

}  // namespace kivora
