// The Linux side of finding the camera's drive: the kernel's mount table.
#include "device/DriveDiscovery.h"

#include "device/CameraFiles.h"
#include "device/MountLooks.h"
#include "device/MountTable.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivora
{

namespace
{

namespace fs = std::filesystem;

fs::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home).lexically_normal();
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? fs::path(user->pw_dir) : fs::path();
}

// udisks mounts under /run/media/USER on some desktops, /media/USER on others.
fs::path MediaFolder()
{
    std::error_code error;
    const passwd* user = getpwuid(getuid());
    if (user && user->pw_name)
    {
        for (const char* top : {"/run/media", "/media"})
        {
            const fs::path folder = fs::path(top) / user->pw_name;
            if (fs::is_directory(folder, error))
                return folder;
        }
    }
    return fs::is_directory("/media", error) ? fs::path("/media") : fs::path("/");
}

bool IsRegularFile(const fs::path& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::optional<bool>> AreRegularFiles(const std::vector<fs::path>& files)
{
    std::vector<std::function<bool()>> looks;
    for (const fs::path& file : files)
        looks.emplace_back([file] { return IsRegularFile(file); });
    return LookWithin(std::move(looks));
}

std::vector<Mount> MountTable()
{
    std::ifstream table("/proc/self/mountinfo");
    return ParseMountInfo(std::string{std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()});
}

}  // namespace

DriveSurroundings LookAround()
{
    std::error_code error;
    DriveSurroundings surroundings = SurroundingsFromMounts(MountTable(), fs::current_path(error), HomeFolder(),
                                                            AreRegularFiles);
    // Only a run that may ask for a folder needs the chooser's start: every
    // other start is spared the read of the user's entry in the password
    // database.
    if (!surroundings.startedOnDrive && surroundings.cameras.empty())
        surroundings.mediaFolder = MediaFolder();
    return surroundings;
}

fs::path DriveFolder(const fs::path& given)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(given, error);
    return error ? given : absolute.lexically_normal();
}

wxString DriveDisplayName(const fs::path& drive)
{
    return PathText(drive.filename()) + "  (" + PathText(drive) + ")";
}

wxString DriveTitleName(const fs::path& drive)
{
    return DriveFolderName(drive);
}

void LeaveWorkingDirectory()
{
    std::error_code error;
    fs::current_path("/", error);
}

// A folder's parent on another device is a mount's root; so is the one
// folder that is its own parent, "/".
bool IsMountPoint(const fs::path& folder)
{
    struct stat self, parent;
    if (stat((folder / ".").c_str(), &self) != 0 || !S_ISDIR(self.st_mode) ||
        stat((folder / "..").c_str(), &parent) != 0)
        return false;
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

// The mount table names folders without links, as the chooser may not. The
// looks' threads may outlive this call: each has its own copy of what it uses.
std::optional<bool> LooksLikeCameraDrive(const fs::path& folder)
{
    return FoundByAnyLook(LookWithin({[file = CameraFile(folder, kVersionFileName)] { return IsRegularFile(file); },
                                      [folder, mounts = MountTable()] {
                                          std::error_code error;
                                          const fs::path real = fs::canonical(folder, error);
                                          return !error && IsFatRoot(mounts, real);
                                      }}));
}

std::error_code CheckDriveFolder(const fs::path& drive)
{
    std::error_code error;
    const fs::file_status status = fs::status(drive, error);
    if (error)
        return error;
    return fs::is_directory(status) ? std::error_code() : std::make_error_code(std::errc::not_a_directory);
}

}  // namespace kivora
