// The Linux kernel's mount table and the camera drives it shows; no window.
// Plain functions over the table's text, so they build and are tested on
// every system; only Linux reads a table.
#pragma once

#include "device/DriveDiscovery.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivora
{

// One entry of the kernel's mount table.
struct Mount
{
    std::filesystem::path folder;
    std::string type;
    // The file system's device number, major:minor, and the folder of it
    // that is mounted: a bind mount or a second mount of one device shows
    // the same pair under another folder.
    std::string device;
    std::string root;
    // The file system's own options, as "rw,tz=UTC" or "rw,time_offset=540".
    std::string superOptions;
};

// The mounts of a /proc/self/mountinfo text, in its order.
std::vector<Mount> ParseMountInfo(std::string_view text);

// Where systems mount removable media: any local file system below one of
// these may be a camera's.
inline constexpr std::string_view kMediaFolders[] = {"/media", "/run/media", "/mnt"};

// Whether a look into the mount may find a camera: FAT or exFAT anywhere,
// other local file systems where removable media are mounted; never a
// network or pseudo file system, where a look can hang or mean nothing.
bool MayHoldCamera(const Mount& mount);

// Whether the last mount at `folder` in the table is FAT or exFAT: a look
// into a folder mounted over sees only its last mount.
bool IsFatRoot(const std::vector<Mount>& mounts, const std::filesystem::path& folder);

// Whether each of `files` is a regular file, all asked at once; nothing for
// one whose mount did not answer.
using RegularFileProbe =
    std::function<std::vector<std::optional<bool>>(const std::vector<std::filesystem::path>& files)>;

// The surroundings as a mount table and a probe for regular files show them.
// One file system mounted at several folders is one camera, under its
// shortest folder. A mount or working directory that does not answer the
// probe is left out and named in `notAnswering`.
DriveSurroundings SurroundingsFromMounts(const std::vector<Mount>& mounts,
                                         const std::filesystem::path& workingDirectory,
                                         const std::filesystem::path& home, const RegularFileProbe& areRegularFiles);

}  // namespace kivora
