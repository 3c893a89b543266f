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

std::atomic<unsigned> g_tempCounter{0};

// Unique to this process, so that two programs writing the same drive
// never pick the same temporary name.
const std::string& ProcessToken()
{
    static const std::string token = std::to_string(std::random_device{}());
    return token;
}

// Same folder as the target, so the final replace never crosses file systems.
fs::path NextTempName(const fs::path& target)
{
    fs::path temp = target;
    temp += ".kivora-" + ProcessToken() + "-" + std::to_string(g_tempCounter.fetch_add(1)) + ".tmp";
    return temp;
}

std::error_code CreateTempFile(const fs::path& target, FileWriteSteps& steps, fs::path& tempPath,
                               FileWriteSteps::Handle& handle)
{
    std::error_code error;
    for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
        tempPath = NextTempName(target);
        error = steps.Create(tempPath, handle);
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

}  // namespace

bool WriteFileAtomically(const fs::path& path, const uint8_t* data, size_t size, std::error_code& error)
{
    FileWriteSteps steps;
    return WriteFileAtomically(path, data, size, error, steps);
}

bool WriteFileAtomically(const fs::path& path, const uint8_t* data, size_t size, std::error_code& error,
                         FileWriteSteps& steps)
{
    fs::path target;
    error = steps.Resolve(path, target);
    if (error)
        return false;

    fs::path tempPath;
    FileWriteSteps::Handle handle = -1;
    error = CreateTempFile(target, steps, tempPath, handle);
    if (error)
        return false;

    error = WriteAll(handle, data, size, steps);
    if (!error)
        error = steps.Sync(handle);
    if (!error)
        steps.CopyAttributes(target, handle);
    // The descriptor is released even when closing reports an error, so it
    // is closed exactly once whatever happened before.
    const std::error_code closed = steps.Close(handle);
    if (!error)
        error = closed;
    if (!error)
        error = steps.Replace(tempPath, target);
    if (error) {
        steps.Remove(tempPath);
        return false;
    }
    steps.SyncFolder(target.parent_path());
    return true;
}

}  // namespace kivora
