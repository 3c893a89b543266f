// The writer's real steps, each recorded as it is taken, with faults put in:
// one step failing, or the card pulled before a step.
#pragma once

#include "device/DriveFile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace kivora
{

// The step that fails whenever it is taken; failAt fails one step once.
enum class Step
{
    OpenDrive,
    Create,
    Write,
    ShortWrite,
    None
};

inline std::error_code Error(int code)
{
    return {code, std::generic_category()};
}

class RecordingSteps : public FileWriteSteps
{
public:
    explicit RecordingSteps(Step failing = Step::None, int error = 0) : failing_(failing), error_(Error(error)) {}

    // The steps taken, in order; Resolve and RemoveAbandoned with the name.
    std::vector<std::string> taken;
    int opened = 0;
    int closed = 0;
    int inPlace = 0;
    // The card is pulled just before the first step whose record starts
    // with this: from then on the drive's path no longer leads to the held
    // folder, and with `pullError` every file step fails as on a card that
    // is gone; without, the steps go on into a file system unmounted lazily.
    std::string pullBefore;
    int pullError = 0;
    // The same by the step's place in `taken`, counted from 0.
    int pullAt = -1;
    // The step at this place in `taken` fails with `failError`, or, for
    // PathLeadsToHeldFolder, finds the drive gone.
    int failAt = -1;
    int failError = 0;
    // Writes over the file's own bytes fail with this, as on a card that has
    // no room even for that.
    int inPlaceError = 0;
    // Called before each step with its record, to change the drive then.
    std::function<void(const std::string&)> beforeStep;
    // The names of the scratch files created, in order.
    std::vector<std::filesystem::path> scratchNames;

    std::error_code OpenDrive(const std::filesystem::path& drive, Handle& folder) override
    {
        if (const std::error_code error = Take("OpenDrive"))
            return error;
        return failing_ == Step::OpenDrive ? error_ : FileWriteSteps::OpenDrive(drive, folder);
    }

    void CloseDrive(Handle folder) override
    {
        Take("CloseDrive");
        FileWriteSteps::CloseDrive(folder);
    }

    DrivePresence LookAtHeldFolder(const std::filesystem::path& drive, Handle folder) override
    {
        Take("LookAtHeldFolder");
        return FileWriteSteps::LookAtHeldFolder(drive, folder);
    }

    bool PathLeadsToHeldFolder(const std::filesystem::path& drive, Handle folder) override
    {
        const bool failed = static_cast<bool>(Take("PathLeadsToHeldFolder"));
        return !pulled_ && !failed && FileWriteSteps::PathLeadsToHeldFolder(drive, folder);
    }

    std::error_code Resolve(const std::filesystem::path& drive, Handle folder, const std::filesystem::path& name,
                            WriteTarget& target) override
    {
        if (const std::error_code error = Take("Resolve " + name.u8string()))
            return error;
        return FileWriteSteps::Resolve(drive, folder, name, target);
    }

    void RemoveAbandoned(const WriteTarget& target, const std::filesystem::path& name, std::uint64_t writer) override
    {
        Take("RemoveAbandoned " + name.u8string() + " " + std::to_string(writer));
        FileWriteSteps::RemoveAbandoned(target, name, writer);
    }

    std::error_code Create(const WriteTarget& target, const std::filesystem::path& name, Handle& handle,
                           Handle& claim) override
    {
        if (const std::error_code error = Take("Create"))
            return error;
        if (failing_ == Step::Create)
            return error_;
        const std::error_code error = FileWriteSteps::Create(target, name, handle, claim);
        opened += !error;
        if (!error)
            scratchNames.push_back(name);
        return error;
    }

    void Unclaim(Handle claim) override
    {
        Take("Unclaim");
        FileWriteSteps::Unclaim(claim);
    }

    std::error_code OpenExisting(const WriteTarget& target, Handle& handle) override
    {
        if (const std::error_code error = Take("OpenExisting"))
            return error;
        const std::error_code error = FileWriteSteps::OpenExisting(target, handle);
        opened += !error;
        inPlace += !error;
        return error;
    }

    std::error_code Write(Handle handle, const uint8_t* data, size_t size, size_t& written) override
    {
        if (const std::error_code error = Take("Write"))
            return error;
        if (inPlace > 0 && inPlaceError != 0)
            return Error(inPlaceError);
        // Rewriting in place needs no new room: only the new copy fails.
        if (inPlace == 0 && (failing_ == Step::Write || (failing_ == Step::ShortWrite && wroteOnce_)))
            return error_;
        wroteOnce_ = true;
        const bool halve = failing_ == Step::ShortWrite && inPlace == 0;
        return FileWriteSteps::Write(handle, data, halve ? size / 2 : size, written);
    }

    std::error_code Sync(Handle handle) override
    {
        if (const std::error_code error = Take("Sync"))
            return error;
        return FileWriteSteps::Sync(handle);
    }

    std::error_code Close(Handle handle) override
    {
        const std::error_code injected = Take("Close");
        ++closed;
        const std::error_code error = FileWriteSteps::Close(handle);
        return injected ? injected : error;
    }

    std::error_code Replace(const WriteTarget& target, const std::filesystem::path& name) override
    {
        if (const std::error_code error = Take("Replace"))
            return error;
        return FileWriteSteps::Replace(target, name);
    }

    void Remove(const WriteTarget& target, const std::filesystem::path& name) override
    {
        Take("Remove");
        FileWriteSteps::Remove(target, name);
    }

    std::error_code SyncFolder(const WriteTarget& target) override
    {
        if (const std::error_code error = Take("SyncFolder"))
            return error;
        return FileWriteSteps::SyncFolder(target);
    }

private:
    // Records `step`; gives the error it fails with, as the card is gone or
    // the step is the one to fail.
    std::error_code Take(const std::string& step)
    {
        if (beforeStep)
            beforeStep(step);
        const int at = static_cast<int>(taken.size());
        if ((!pullBefore.empty() && step.compare(0, pullBefore.size(), pullBefore) == 0) || at == pullAt)
            pulled_ = true;
        taken.push_back(step);
        if (pulled_ && pullError != 0)
            return Error(pullError);
        return at == failAt ? Error(failError) : std::error_code();
    }

    Step failing_;
    std::error_code error_;
    bool wroteOnce_ = false;
    bool pulled_ = false;
};

}  // namespace kivora
