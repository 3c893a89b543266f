#include "device/DriveFile.h"

#include <atomic>
#include <optional>
#include <string>

#include <wx/translation.h>

namespace kivora
{

namespace
{

namespace fs = std::filesystem;

// Name clashes with a stale temporary file are retried under the next
// name; anything else is a real failure.
constexpr int kMaxCreateAttempts = 100;

// A scratch name is an 8.3 name, which a card mounted as msdos keeps as it
// is: the writer's process id in 8 hex digits (as wide as a process id gets,
// on Windows too), ".~", and the run's counter in 2.
constexpr size_t kProcessDigits = 8;
constexpr char kShortMark[] = ".~";
constexpr size_t kCounterDigits = 2;
constexpr unsigned kCounterValues = 256;

// Earlier versions named them NAME.kivora-<process>-<n>.tmp, and may have
// left some behind.
constexpr char kLongMark[] = ".kivora-";
constexpr char kLongEnd[] = ".tmp";
// More digits than any process id has; a longer number names no process.
constexpr size_t kMaxProcessDigits = 10;

std::atomic<unsigned> g_scratchCounter{0};

class DriveErrorCategory : public std::error_category
{
public:
    const char* name() const noexcept override { return "kivora-drive"; }

    // The dialog shows these translated (wxTRANSLATE marks them for the
    // catalog's tests); the command line as they are.
    std::string message(int code) const override
    {
        switch (static_cast<DriveError>(code))
        {
        case DriveError::LeadsOut:
            return wxTRANSLATE("the link leads out of the camera's drive");
        case DriveError::NotRegular:
            return wxTRANSLATE("not a regular file");
        case DriveError::CardFull:
            return wxTRANSLATE("the camera's card is full");
        case DriveError::ReadOnly:
            return wxTRANSLATE("the file is read-only");
        case DriveError::DriveRemoved:
            return wxTRANSLATE("the camera's drive was removed");
        case DriveError::Unsynced:
            return wxTRANSLATE("the new file may not have reached the card; press OK again");
        case DriveError::Busy:
            return wxTRANSLATE("another kivora was still writing to the camera's drive");
        case DriveError::NoAnswer:
            return wxTRANSLATE("the camera's card does not answer");
        }
        return "unknown error";
    }
};

std::string Hex(std::uint64_t value, size_t digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(digits, '0');
    for (size_t at = digits; at-- > 0; value >>= 4)
        text[at] = kDigits[value & 0xF];
    return text;
}

// Beside the file, so that the final replace never crosses file systems.
// The process tells a later run whether the writer still runs; the counter
// keeps one run's names apart.
fs::path ScratchName()
{
    return Hex(CurrentProcessId(), kProcessDigits) + kShortMark +
           Hex(g_scratchCounter.fetch_add(1) % kCounterValues, kCounterDigits);
}

unsigned DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return 16;
}

// `text` as a number in `base` (10 or 16), when it is nothing else; msdos
// shows hex digits in small letters.
std::optional<std::uint64_t> Number(const std::string& text, unsigned base)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text)
    {
        if (DigitValue(c) >= base)
            return std::nullopt;
        value = value * base + DigitValue(c);
    }
    return value;
}

// A decimal number as earlier versions wrote them: no leading zero.
std::optional<std::uint64_t> Decimal(const std::string& text)
{
    return text.size() > 1 && text[0] == '0' ? std::nullopt : Number(text, 10);
}

// The writer of an 8.3 scratch name.
std::optional<std::uint64_t> ShortScratchWriter(const std::string& text)
{
    const size_t mark = sizeof kShortMark - 1;
    if (text.size() != kProcessDigits + mark + kCounterDigits || text.compare(kProcessDigits, mark, kShortMark) != 0 ||
        !Number(text.substr(kProcessDigits + mark), 16))
        return std::nullopt;
    return Number(text.substr(0, kProcessDigits), 16);
}

// The writer of a scratch copy of `name` as earlier versions named them.
std::optional<std::uint64_t> LongScratchWriter(const std::string& text, const fs::path& name)
{
    const std::string start = name.u8string() + kLongMark;
    const size_t endLength = sizeof kLongEnd - 1;
    if (text.size() < start.size() + endLength || text.compare(0, start.size(), start) != 0 ||
        text.compare(text.size() - endLength, endLength, kLongEnd) != 0)
        return std::nullopt;
    const std::string middle = text.substr(start.size(), text.size() - endLength - start.size());
    const size_t dash = middle.find('-');
    const std::string process = middle.substr(0, dash);
    if (dash == std::string::npos || process.size() > kMaxProcessDigits || !Decimal(middle.substr(dash + 1)))
        return std::nullopt;
    return Decimal(process);
}

// The process that wrote `candidate`, when it is a scratch file as this
// program names them, or a scratch copy of `name` as earlier versions did;
// nothing for any other name, such as a user's "holiday.kivora-2024-06.tmp"
// or "CONFIG.BIN.kivora-2024-06.tmp". No process of id 0 runs kivora.
std::optional<std::uint64_t> ScratchWriter(const fs::path& candidate, const fs::path& name)
{
    const std::string text = candidate.u8string();
    std::optional<std::uint64_t> writer = ShortScratchWriter(text);
    if (!writer)
        writer = LongScratchWriter(text, name);
    return writer && *writer != 0 ? writer : std::nullopt;
}

// A run killed while it wrote leaves its scratch file, which takes room on
// a card that may be full. Only those whose writer is gone go: another run
// may be writing its own right now.
void RemoveLeftovers(const FileWriteSteps::WriteTarget& target, const fs::path& name, FileWriteSteps& steps)
{
    for (const fs::path& candidate : steps.FolderNames(target))
        if (const std::optional<std::uint64_t> writer = ScratchWriter(candidate, name))
            steps.RemoveAbandoned(target, candidate, *writer);
}

bool Interrupted(const std::error_code& error)
{
    return error == std::errc::interrupted;
}

// Calls `step` again while a signal interrupts it before it has done
// anything.
template <typename Step> std::error_code Uninterrupted(Step step)
{
    std::error_code error;
    do
        error = step();
    while (Interrupted(error));
    return error;
}

std::error_code CreateScratch(const FileWriteSteps::WriteTarget& target, FileWriteSteps& steps, fs::path& scratch,
                              FileWriteSteps::Handle& handle, FileWriteSteps::Handle& claim)
{
    std::error_code error;
    for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt)
    {
        scratch = ScratchName();
        error = Uninterrupted([&] { return steps.Create(target, scratch, handle, claim); });
        if (error != std::errc::file_exists)
            return error;
    }
    return error;
}

std::error_code WriteAll(FileWriteSteps::Handle handle, const uint8_t* data, size_t size, FileWriteSteps& steps)
{
    while (size > 0)
    {
        size_t written = 0;
        const std::error_code error = steps.Write(handle, data, size, written);
        if (Interrupted(error))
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
std::error_code WriteSyncClose(const FileWriteSteps::WriteTarget* attributesFrom, FileWriteSteps::Handle handle,
                               const uint8_t* data, size_t size, FileWriteSteps& steps)
{
    std::error_code error = WriteAll(handle, data, size, steps);
    if (!error)
        error = Uninterrupted([&] { return steps.Sync(handle); });
    if (!error && attributesFrom)
        steps.CopyAttributes(*attributesFrom, handle);
    // Never called again: Linux lets go of the descriptor even when a signal
    // interrupts close, and a second close could hit a descriptor opened
    // meanwhile. The bytes were synced before, so nothing is lost then.
    std::error_code closed = steps.Close(handle);
    if (Interrupted(closed))
        closed.clear();
    return error ? error : closed;
}

// The new copy goes beside the old file and replaces it in one step.
std::error_code ReplaceWithCopy(const FileWriteSteps::WriteTarget& target, const uint8_t* data, size_t size,
                                FileWriteSteps& steps)
{
    fs::path scratch;
    FileWriteSteps::Handle handle = -1;
    FileWriteSteps::Handle claim = -1;
    std::error_code error = CreateScratch(target, steps, scratch, handle, claim);
    if (error)
        return error;
    error = WriteSyncClose(&target, handle, data, size, steps);
    if (!error)
        error = Uninterrupted([&] { return steps.Replace(target, scratch); });
    if (error)
        steps.Remove(target, scratch);
    steps.Unclaim(claim);
    return error;
}

// Over the old bytes, which are already the file's clusters: no new room.
std::error_code RewriteInPlace(const FileWriteSteps::WriteTarget& target, const uint8_t* data, size_t size,
                               FileWriteSteps& steps)
{
    FileWriteSteps::Handle handle = -1;
    const std::error_code error = Uninterrupted([&] { return steps.OpenExisting(target, handle); });
    return error ? error : WriteSyncClose(nullptr, handle, data, size, steps);
}

bool IsOutOfRoom(const std::error_code& error)
{
    return error == std::errc::no_space_on_device;
}

// What opening a card's folder gives once it is pulled or unmounted: its
// files and device gone, its FUSE driver cut off, or read-only after the
// errors.
bool MayMeanPulled(const std::error_code& error)
{
    return error == std::errc::no_such_file_or_directory || error == std::errc::no_such_device ||
           error == std::errc::no_such_device_or_address || error == std::errc::io_error ||
           error == std::errc::not_connected || error == std::errc::read_only_file_system;
}

// Lets go of the target's folder however the write ends.
class ScopedWriteTarget
{
public:
    explicit ScopedWriteTarget(FileWriteSteps& steps) : steps_(steps) {}
    ~ScopedWriteTarget() { steps_.Release(target); }
    ScopedWriteTarget(const ScopedWriteTarget&) = delete;
    ScopedWriteTarget& operator=(const ScopedWriteTarget&) = delete;

    FileWriteSteps::WriteTarget target;

private:
    FileWriteSteps& steps_;
};

// The write itself; `replaced` tells that the file is in its place, so that
// an error after it is the folder's sync.
std::error_code ReplaceInFolder(const DriveFolderForWrite& drive, const fs::path& name, const uint8_t* data,
                                size_t size, bool& replaced)
{
    FileWriteSteps& steps = drive.Steps();
    ScopedWriteTarget scoped(steps);
    const FileWriteSteps::WriteTarget& target = scoped.target;
    std::error_code error = steps.Resolve(drive.Path(), drive.Folder(), name, scoped.target);
    if (error)
        return error;
    // Old scratch names are the camera's file's, also where a link leads to
    // another.
    RemoveLeftovers(target, name.filename(), steps);

    error = ReplaceWithCopy(target, data, size, steps);
    if (IsOutOfRoom(error))
    {
        const bool rewritable = target.exists && RewritableInPlace(target.size, target.links, size);
        error = rewritable ? RewriteInPlace(target, data, size, steps) : std::error_code();
        if (!rewritable || IsOutOfRoom(error))
            error = DriveError::CardFull;
    }
    if (error)
        return error;
    replaced = true;
    return Uninterrupted([&] { return steps.SyncFolder(target); });
}

}  // namespace

std::error_code make_error_code(DriveError error)
{
    static const DriveErrorCategory category;
    return {static_cast<int>(error), category};
}

// A folder that cannot be opened for a reason a pull gives went with its
// card.
DriveFolderForWrite::DriveFolderForWrite(const fs::path& drive, FileWriteSteps& steps) : drive_(drive), steps_(steps)
{
    openError_ = Uninterrupted([&] { return steps_.OpenDrive(drive_, folder_); });
    if (MayMeanPulled(openError_))
        openError_ = DriveError::DriveRemoved;
}

DriveFolderForWrite::~DriveFolderForWrite()
{
    if (!openError_)
        steps_.CloseDrive(folder_);
}

DrivePresence DriveFolderForWrite::Look() const
{
    return steps_.LookAtHeldFolder(drive_, folder_);
}

bool DriveFolderForWrite::PathLeadsToHeldFolder() const
{
    return steps_.PathLeadsToHeldFolder(drive_, folder_);
}

bool RewritableInPlace(std::uintmax_t fileSize, std::uintmax_t links, std::uintmax_t size)
{
    return fileSize == size && links == 1;
}

// A write that went well counts only while the drive's path still leads to
// the held folder: a card unmounted lazily takes the bytes and then
// vanishes with them. Any failure is named as a pull when the drive has
// indeed gone: a FAT16 card pulled under the write says "no space", and the
// user must not delete recordings for it.
std::error_code WriteFileAtomically(const DriveFolderForWrite& drive, const fs::path& name, const uint8_t* data,
                                    size_t size)
{
    bool replaced = false;
    const std::error_code error = ReplaceInFolder(drive, name, data, size, replaced);
    if (!drive.PathLeadsToHeldFolder())
        return DriveError::DriveRemoved;
    return error && replaced ? make_error_code(DriveError::Unsynced) : error;
}

}  // namespace kivora
