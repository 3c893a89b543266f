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

enum class Step
{
    OpenDrive,
    Resolve,
    Create,
    Write,
    ShortWrite,
    Sync,
    Close,
    Replace,
    SyncFolder,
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
    // Called before each step with its record, to change the drive then.
    std::function<void(const std::string&)> beforeStep;

    std::error_code OpenDrive(const std::filesystem::path& drive, Handle& folder) override
    {
        if (Take("OpenDrive"))
            return Error(pullError);
        return failing_ == Step::OpenDrive ? error_ : FileWriteSteps::OpenDrive(drive, folder);
    }

    void CloseDrive(Handle folder) override
    {
        Take("CloseDrive");
        FileWriteSteps::CloseDrive(folder);
    }

    DrivePresence LookAtHeldDrive(const std::filesystem::path& drive, Handle folder) override
    {
        Take("LookAtHeldDrive");
        return FileWriteSteps::LookAtHeldDrive(drive, folder);
    }

    bool StillLeadsTo(const std::filesystem::path& drive, Handle folder) override
    {
        Take("StillLeadsTo");
        return !pulled_ && FileWriteSteps::StillLeadsTo(drive, folder);
    }

    std::error_code Resolve(const std::filesystem::path& drive, Handle folder, const std::filesystem::path& name,
                            Place& place) override
    {
        if (Take("Resolve " + name.u8string()))
            return Error(pullError);
        return failing_ == Step::Resolve ? error_ : FileWriteSteps::Resolve(drive, folder, name, place);
    }

    void RemoveAbandoned(const Place& place, const std::filesystem::path& name, std::uint64_t writer) override
    {
        Take("RemoveAbandoned " + name.u8string() + " " + std::to_string(writer));
        FileWriteSteps::RemoveAbandoned(place, name, writer);
    }

    std::error_code Create(const Place& place, const std::filesystem::path& name, Handle& handle,
                           Handle& claim) override
    {
        if (Take("Create"))
            return Error(pullError);
        if (failing_ == Step::Create)
            return error_;
        const std::error_code error = FileWriteSteps::Create(place, name, handle, claim);
        opened += !error;
        return error;
    }

    void Unclaim(Handle claim) override
    {
        Take("Unclaim");
        FileWriteSteps::Unclaim(claim);
    }

    std::error_code OpenExisting(const Place& place, Handle& handle) override
    {
        if (Take("OpenExisting"))
            return Error(pullError);
        const std::error_code error = FileWriteSteps::OpenExisting(place, handle);
        opened += !error;
        inPlace += !error;
        return error;
    }

    std::error_code Write(Handle handle, const uint8_t* data, size_t size, size_t& written) override
    {
        if (Take("Write"))
            return Error(pullError);
        // Rewriting in place needs no new room: only the new copy fails.
        if (inPlace == 0 && (failing_ == Step::Write || (failing_ == Step::ShortWrite && wroteOnce_)))
            return error_;
        wroteOnce_ = true;
        const bool halve = failing_ == Step::ShortWrite && inPlace == 0;
        return FileWriteSteps::Write(handle, data, halve ? size / 2 : size, written);
    }

    std::error_code Sync(Handle handle) override
    {
        if (Take("Sync"))
            return Error(pullError);
        return failing_ == Step::Sync ? error_ : FileWriteSteps::Sync(handle);
    }

    std::error_code Close(Handle handle) override
    {
        const bool pulled = Take("Close");
        ++closed;
        const std::error_code error = FileWriteSteps::Close(handle);
        return pulled ? Error(pullError) : failing_ == Step::Close ? error_ : error;
    }

    std::error_code Replace(const Place& place, const std::filesystem::path& name) override
    {
        if (Take("Replace"))
            return Error(pullError);
        return failing_ == Step::Replace ? error_ : FileWriteSteps::Replace(place, name);
    }

    void Remove(const Place& place, const std::filesystem::path& name) override
    {
        Take("Remove");
        FileWriteSteps::Remove(place, name);
    }

    std::error_code SyncFolder(const Place& place) override
    {
        if (Take("SyncFolder"))
            return Error(pullError);
        return failing_ == Step::SyncFolder ? error_ : FileWriteSteps::SyncFolder(place);
    }

private:
    // Records `step`; true when it fails because the card is gone.
    bool Take(const std::string& step)
    {
        if (beforeStep)
            beforeStep(step);
        if (!pullBefore.empty() && step.compare(0, pullBefore.size(), pullBefore) == 0)
            pulled_ = true;
        taken.push_back(step);
        return pulled_ && pullError != 0;
    }

    Step failing_;
    std::error_code error_;
    bool wroteOnce_ = false;
    bool pulled_ = false;
};

}  // namespace kivora
