/*
 * Sorts the drives into held and left out as it claims them in turn; the held claims last as long
 * as the object.
 */
#include "app/DriveClaims.h"

#include <algorithm>

namespace kivora
{

DriveClaims::DriveClaims(const std::vector<std::filesystem::path>& drives)
{
    for (const std::filesystem::path& drive : drives)
    {
        auto instance = std::make_unique<DriveInstance>(drive);
        if (const std::optional<int> status = instance->EndStatus())
        {
            leftOut.push_back(drive);
            // The worst status wins: 0, 1, 0 gives 1.
            leftOutStatus = std::max(leftOutStatus, *status);
            continue;
        }
        instances.push_back(std::move(instance));
        claimed.push_back(drive);
    }
}

std::optional<int> DriveClaims::EndStatus() const
{
    // An empty list of drives also ends here, with 0.
    if (claimed.empty())
        return leftOutStatus;
    return std::nullopt;
}

void DriveClaims::AnswerLaterStarts()
{
    for (const std::unique_ptr<DriveInstance>& instance : instances)
        instance->AnswerLaterStarts();
}

}  // namespace kivora
