// One dialog per camera drive. The first kivora to open a drive's dialog
// holds the drive until it ends; a later start on the same drive brings
// that dialog to the front and ends, so that two dialogs never write over
// each other's settings. Another drive has a dialog of its own.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kivora
{

class DriveInstance
{
public:
    // Claims `drive` for this run; when another kivora holds it, has that
    // one's dialog brought to the front.
    explicit DriveInstance(const std::filesystem::path& drive);
    ~DriveInstance();
    DriveInstance(const DriveInstance&) = delete;
    DriveInstance& operator=(const DriveInstance&) = delete;

    // Nothing when this run is the drive's first and goes on to its dialog;
    // otherwise the status to end with: 0 once the other dialog has been
    // brought to the front, 1 when the other kivora does not answer (said
    // on standard error).
    std::optional<int> EndStatus() const;

    // From now on, while the toolkit's event loops run, a later start on the
    // drive brings the program's top window to the front once it is shown.
    // A drive that could not be claimed is said in a box where no terminal
    // shows standard error, as no one would see it there.
    void AnswerLaterStarts();

private:
    // What the system keeps of this run's claim on the drive.
    struct Claim;
    std::unique_ptr<Claim> claim;
    std::optional<int> endStatus;
};

// The name of a drive's claim: the same for one canonical path, given as
// the file system spells it, and short enough for any system's names.
std::string DriveInstanceKey(const std::string& canonicalPath);

// The wait of a start on a drive, the same on every system: tries `claim`
// and, while another kivora holds the drive, `askFirst` to bring that one's
// dialog to the front, by the deadline it is given. Nothing once `claim`
// has taken the drive; 0 once `askFirst` has succeeded; 1, said on standard
// error, when neither has within five seconds.
std::optional<int> ClaimOrAskFirst(const std::filesystem::path& drive, const std::function<bool()>& claim,
                                   const std::function<bool(std::chrono::steady_clock::time_point)>& askFirst);

}  // namespace kivora
