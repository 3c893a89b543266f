// Which folder is the camera's drive for this run.
#pragma once

#include "device/DriveDiscovery.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace kivora
{

struct DriveChoice
{
    enum class Kind
    {
        // The DRIVE given on the command line.
        Given,
        // The folder kivora was started in.
        WorkingDirectory,
        // The one camera drive mounted.
        OnlyCamera,
        // Several camera drives: the user picks among `cameras`.
        Ask,
        // No camera drive and started from the desktop, or in a working
        // directory that does not answer: the user picks a folder, starting
        // in `drive`, where removable media are mounted.
        Browse,
    };
    Kind kind;
    std::filesystem::path drive;
    // The camera drives mounted.
    std::vector<std::filesystem::path> cameras;
};

// The first rule that applies: a DRIVE given; the working directory when it
// is a camera's drive; the one camera drive mounted, or a question among
// several; with none, a folder chooser when started from the desktop or in
// a working directory that does not answer, else the working directory.
DriveChoice ChooseDrive(const std::optional<std::filesystem::path>& given, const DriveSurroundings& surroundings);

}  // namespace kivora
