#include "device/DriveFile.h"

#include <atomic>
#include <random>
#include <string>

namespace kivora {

namespace {

namespace fs = std::filesystem;

// Name clashes with a stale temporary file are retried under the next
// name; anything else is a real failure.
constexpr int kMaxCreateAttempts = 100;

constexpr char kScratchMark[] = ".kivora-";
constexpr char kScratchEnd[] = ".tmp";

std::atomic<unsigned> g_tempCounter{0};

class DriveErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "kivora-drive"; }

    std::string message(int code) const override
    {
        switch (static_cast<DriveError>(code)) {
        case DriveError::LeadsOut:
            return "the link leads out of the camera's drive";
        case DriveError::NotRegular:
            return "not a regular file";
        case DriveError::CardFull:
            return "the camera's card is full";
        case DriveError::ReadOnly:
            return "the file is read-only";
        case DriveError::DriveRemoved:
            return "the camera's drive was removed";
        }
        return "unknown error";
    }
};

// Unique to this process, so that two programs writing the same drive
// never pick the same temporary name.
const std::string& ProcessToken()
{
    static const std::string token = std::to_string(std::random_device{}());
    return token;
}

// Same folder as the target, so the final replace never crosses file systems.
fs::path NextTempName(const fs::path& name)
{
    fs::path temp = name;
    temp += kScratchMark + ProcessToken() + "-" + std::to_string(g_tempCounter.fetch_add(1)) + kScratchEnd;
    return temp;
}

bool AllDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// NAME.kivora-<digits>-<digits>.tmp, as NextTempName makes them, for any
// of the camera's files.
bool IsScratchName(const fs::path& candidate)
{
    const std::string text = candidate.u8string();
    const size_t endLength = sizeof kScratchEnd - 1;
    const size_t mark = text.rfind(kScratchMark);
    if (mark == std::string::npos || mark == 0 || text.size() < mark + endLength ||
        text.compare(text.size() - endLength, endLength, kScratchEnd) != 0)
        return false;
    const size_t start = mark + sizeof kScratchMark - 1;
    const std::string middle = text.substr(start, text.size() - endLength - start);
    const size_t dash = middle.find('-');
    return dash != std::string::npos && AllDigits(middle.substr(0, dash)) && AllDigits(middle.substr(dash + 1));
}

// A run killed while it wrote leaves its scratch file; on FAT each costs a
// cluster of a card that may be full.
void RemoveLeftovers(const FileWriteSteps::Place& place, FileWriteSteps& steps)
{
    for (const fs::path& candidate : steps.FolderNames(place))
        if (IsScratchName(candidate))
            steps.Remove(place, candidate);
}

std::error_code CreateTempFile(const FileWriteSteps::Place& place, FileWriteSteps& steps, fs::path& tempName,
                               FileWriteSteps::Handle& handle)
{
    std::error_code error;
    for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
        tempName = NextTempName(place.name);
        error = steps.Create(place, tempName, handle);
        if (error != std::errc::file_exists)
            return error;
    }
    return error;
}

std::error_code WriteAll(FileWriteSteps::Handle handle, const uint8_t* data, size_t size, FileWriteSteps& steps)
{
    while (size > 0) {
        size_t written = 0;
        const std::error_code error = steps.Write(handle, data, size, written);
        if (error == std::errc::interrupted)
            continue;
        if (error)
            return error;
        // A write that makes no progress fails rather than looping for ever.
        if (written == 0)
            return std::make_error_code(std::errc::io_error);
        data += written;
        size -= written;
    }
    return {};
}

// Writes, syncs and closes `handle`; it is closed exactly once, whatever
// failed before.
std::error_code WriteSyncClose(const FileWriteSteps::Place* attributesFrom, FileWriteSteps::Handle handle,
                               const uint8_t* data, size_t size, FileWriteSteps& steps)
{
    std::error_code error = WriteAll(handle, data, size, steps);
    if (!error)
        error = steps.Sync(handle);
    if (!error && attributesFrom)
        steps.CopyAttributes(*attributesFrom, handle);
    const std::error_code closed = steps.Close(handle);
    return error ? error : closed;
}

// The new copy goes beside the old file and replaces it in one step.
std::error_code ReplaceWithCopy(const FileWriteSteps::Place& place, const uint8_t* data, size_t size,
                                FileWriteSteps& steps)
{
    fs::path tempName;
    FileWriteSteps::Handle handle = -1;
    std::error_code error = CreateTempFile(place, steps, tempName, handle);
    if (error)
        return error;
    error = WriteSyncClose(&place, handle, data, size, steps);
    if (!error)
        error = steps.Replace(place, tempName);
    if (error)
        steps.Remove(place, tempName);
    return error;
}

// Over the old bytes, which are already the file's clusters: no new room.
std::error_code RewriteInPlace(const FileWriteSteps::Place& place, const uint8_t* data, size_t size,
                               FileWriteSteps& steps)
{
    FileWriteSteps::Handle handle = -1;
    const std::error_code error = steps.OpenExisting(place, handle);
    return error ? error : WriteSyncClose(nullptr, handle, data, size, steps);
}

bool IsOutOfRoom(const std::error_code& error)
{
    return error == std::errc::no_space_on_device;
}

// Lets go of the place's folder however the write ends.
class HeldPlace {
public:
    explicit HeldPlace(FileWriteSteps& steps) : steps_(steps) {}
    ~HeldPlace() { steps_.Release(place); }
    HeldPlace(const HeldPlace&) = delete;
    HeldPlace& operator=(const HeldPlace&) = delete;

    FileWriteSteps::Place place;

private:
    FileWriteSteps& steps_;
};

}  // namespace

std::error_code make_error_code(DriveError error)
{
    static const DriveErrorCategory category;
    return {static_cast<int>(error), category};
}

bool WriteFileAtomically(const fs::path& path, const uint8_t* data, size_t size, std::error_code& error)
{
    FileWriteSteps steps;
    return WriteFileAtomically(path, data, size, error, steps);
}

bool WriteFileAtomically(const fs::path& path, const uint8_t* data, size_t size, std::error_code& error,
                         FileWriteSteps& steps)
{
    HeldPlace held(steps);
    const FileWriteSteps::Place& place = held.place;
    error = steps.Resolve(path, held.place);
    if (error)
        return false;
    RemoveLeftovers(place, steps);

    error = ReplaceWithCopy(place, data, size, steps);
    if (IsOutOfRoom(error)) {
        const bool sameSize = place.exists && place.size == size;
        error = sameSize ? RewriteInPlace(place, data, size, steps) : std::error_code();
        if (!sameSize || IsOutOfRoom(error))
            error = DriveError::CardFull;
    }
    if (error)
        return false;
    steps.SyncFolder(place);
    return true;
}

}  // namespace kivora
