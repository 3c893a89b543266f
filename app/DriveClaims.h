// The claims of the drives of one dialog that sets up several cameras at
// once: each is claimed as a dialog's one drive is (DriveInstance), and one
// that another kivora shows already is left out of this run, that kivora's
// dialog brought to the front as a start on its drive brings it.
#pragma once

#include "app/DriveInstance.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace kivora
{

class DriveClaims
{
public:
    explicit DriveClaims(const std::vector<std::filesystem::path>& drives);

    // The drives this run holds, in the order given.
    const std::vector<std::filesystem::path>& Claimed() const { return claimed; }
    // The drives that another kivora shows, in the order given.
    const std::vector<std::filesystem::path>& LeftOut() const { return leftOut; }
    // Nothing while this run holds a drive; with none, the status to end
    // with: 1 when a kivora that shows one of them did not answer, else 0.
    std::optional<int> EndStatus() const;
    // DriveInstance::AnswerLaterStarts for every drive held.
    void AnswerLaterStarts();

private:
    std::vector<std::unique_ptr<DriveInstance>> instances;
    std::vector<std::filesystem::path> claimed;
    std::vector<std::filesystem::path> leftOut;
    int leftOutStatus = 0;
};

}  // namespace kivora
