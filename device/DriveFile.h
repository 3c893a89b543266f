// Reading and safely replacing the camera's files on its drive; no window.
// A link (or reparse point) that leads out of the drive's folder is never
// followed: a stick may carry any file system and any link.
#pragma once

#include "device/DrivePresence.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include <wx/string.h>

namespace kivora
{

// The writer's and reader's own reasons, beside the system's.
enum class DriveError
{
    // A link that points outside the drive's folder.
    LeadsOut = 1,
    // A folder, device or pipe where a camera file belongs.
    NotRegular,
    // No room for the new copy, and none to rewrite the old one in place.
    CardFull,
    // The file is marked read-only (Windows' attribute).
    ReadOnly,
    // The camera's drive went away, as a pulled stick does.
    DriveRemoved,
    // The folder could not be synced after the replace: the new file may
    // be lost when the camera is pulled.
    Unsynced,
    // Another writer kept the drive past the time a writer waits for its
    // turn (DriveLock).
    Busy,
    // The card kept the write waiting past the program's limit; its thread
    // may still finish it.
    NoAnswer,
};

std::error_code make_error_code(DriveError error);

// A reason as the user reads it, after a file's name: the system's own
// words in the user's language where it has them.
wxString ReasonText(const std::error_code& error);

// Reads at most `maxBytes` from the start of the camera file `path`, which
// must stay inside its parent folder, into `out`. Only a regular file counts
// as readable: a folder, device, named pipe or dangling link gives false
// without blocking, as does a read error. On false `out` is empty.
// `modified`, when given, receives the file's modification time.
bool ReadFileHead(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out,
                  std::chrono::system_clock::time_point* modified = nullptr);

// The platform's file calls that the writer is made of. The defaults are
// this system's own calls; tests override single steps to record them or
// make them fail. Each step returns the system's error, or none.
class FileWriteSteps
{
public:
    // A descriptor, or a HANDLE on Windows.
    using Handle = std::intptr_t;

    // The file a write replaces, as Resolve found it: the folder that holds
    // it, open where the system allows (so that nothing can move it between
    // the checks and the replace), its name there, and what it was.
    struct WriteTarget
    {
        Handle folder = -1;
        std::filesystem::path folderPath;
        std::filesystem::path name;
        bool exists = false;
        std::uintmax_t size = 0;
        // Names the file has (RewritableInPlace); 1 where the system does
        // not tell it by name.
        std::uintmax_t links = 1;
    };

    virtual ~FileWriteSteps() = default;
    // Opens the drive's folder once for a whole write: every camera file is
    // then found, written and replaced relative to it, never by the drive's
    // path again, so a pull cannot turn the write to the folder left behind.
    // On Windows the folder is held open without sharing its deletion.
    virtual std::error_code OpenDrive(const std::filesystem::path& drive, Handle& folder);
    virtual void CloseDrive(Handle folder);
    // What marks the held folder as the camera's now.
    virtual DrivePresence LookAtHeldFolder(const std::filesystem::path& drive, Handle folder);
    // Whether the drive's path still leads to the held folder and its
    // device is still there: false once the card was pulled or unmounted,
    // even lazily, or another folder took its place.
    virtual bool PathLeadsToHeldFolder(const std::filesystem::path& drive, Handle folder);
    // Finds the target `name` inside the held folder, following links
    // that stay in the drive. An existing file must be regular, and one that
    // the user may not write is refused here.
    virtual std::error_code Resolve(const std::filesystem::path& drive, Handle folder,
                                    const std::filesystem::path& name, WriteTarget& target);
    // Lets go of the target's folder.
    virtual void Release(WriteTarget& target);
    // Creates the new file `name` in the target's folder, which must not
    // exist yet, and claims it as this run's own until Unclaim (on POSIX an
    // advisory lock held through a second descriptor, so that it lasts
    // past Close and the replace); `claim` may stay -1. A name whose new
    // file another run holds for a moment counts as taken.
    virtual std::error_code Create(const WriteTarget& target, const std::filesystem::path& name, Handle& handle,
                                   Handle& claim);
    virtual void Unclaim(Handle claim);
    // Opens the existing file of the target for writing over its bytes; it
    // must still be the regular file of the size found (NotRegular), and
    // still RewritableInPlace (CardFull).
    virtual std::error_code OpenExisting(const WriteTarget& target, Handle& handle);
    virtual std::error_code Write(Handle handle, const uint8_t* data, size_t size, size_t& written);
    virtual std::error_code Sync(Handle handle);
    // Gives the new file the permission bits of the target's file, and its
    // owner where the user may; best effort, as on FAT they mean nothing.
    virtual void CopyAttributes(const WriteTarget& target, Handle handle);
    virtual std::error_code Close(Handle handle);
    // Puts `name` in the place of the target's file in one step.
    virtual std::error_code Replace(const WriteTarget& target, const std::filesystem::path& name);
    // Removes this run's own scratch file after a failure.
    virtual void Remove(const WriteTarget& target, const std::filesystem::path& name);
    // The names in the target's folder.
    virtual std::vector<std::filesystem::path> FolderNames(const WriteTarget& target);
    // Removes the scratch file `name` that the process `writer` made, only
    // when that writer is gone: it does not run on this computer, and
    // nothing holds the file (its lock is free and it has bytes, which its
    // writer gives it only once it holds the lock; on Windows it can be
    // deleted at all).
    virtual void RemoveAbandoned(const WriteTarget& target, const std::filesystem::path& name, std::uint64_t writer);
    // Makes a replace in the target's folder durable before the camera is
    // pulled. A file system that cannot sync a folder is no failure.
    virtual std::error_code SyncFolder(const WriteTarget& target);
};

// The camera's drive folder, held open for one write (see OpenDrive).
class DriveFolderForWrite
{
public:
    DriveFolderForWrite(const std::filesystem::path& drive, FileWriteSteps& steps);
    ~DriveFolderForWrite();
    DriveFolderForWrite(const DriveFolderForWrite&) = delete;
    DriveFolderForWrite& operator=(const DriveFolderForWrite&) = delete;

    // Why the folder could not be opened, or none; DriveRemoved for the
    // reasons a pulled card gives.
    const std::error_code& OpenError() const { return openError_; }
    // What marks it as the camera's now.
    DrivePresence Look() const;
    // Whether the drive's path still leads to it (the step of that name).
    bool PathLeadsToHeldFolder() const;

    const std::filesystem::path& Path() const { return drive_; }
    FileWriteSteps::Handle Folder() const { return folder_; }
    FileWriteSteps& Steps() const { return steps_; }

private:
    std::filesystem::path drive_;
    FileWriteSteps& steps_;
    FileWriteSteps::Handle folder_ = -1;
    std::error_code openError_;
};

// Replaces the file `name` in the drive's folder with `size` bytes of
// `data`, or leaves it as it was, as the camera must never find half a
// file: a synced scratch copy beside it (PPPPPPPP.~NN, process id and
// counter, an 8.3 name that msdos keeps) takes its place in one step, or on
// a full card the file is rewritten over its own bytes (RewritableInPlace).
// A link that stays in the drive stays. Scratch files of runs now gone go
// first, also those earlier versions named NAME.kivora-<process>-<n>.tmp.
// DriveRemoved whenever the drive has gone, whatever the failure looked
// like; Unsynced when the file is in place but its folder's sync failed;
// otherwise nothing of the attempt remains.
std::error_code WriteFileAtomically(const DriveFolderForWrite& drive, const std::filesystem::path& name,
                                    const uint8_t* data, size_t size);

// The id of this process, as scratch names carry it.
unsigned long CurrentProcessId();

// Whether a file of `fileSize` bytes and `links` names may take `size` new
// bytes over its own, as a full card leaves no room for a new copy: only
// with the same size, and with one name only, as one with another (a hard
// link, maybe out of the drive) would change there too. The writer asks it
// of the file it found, and OpenExisting again of the file it opened.
bool RewritableInPlace(std::uintmax_t fileSize, std::uintmax_t links, std::uintmax_t size);

}  // namespace kivora

namespace std
{
template <> struct is_error_code_enum<kivora::DriveError> : true_type
{
};
}  // namespace std
