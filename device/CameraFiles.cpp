#include "device/CameraFiles.h"

#include "device/DriveFile.h"
#include "device/DriveLock.h"
#include "device/Utf8.h"
#include "device/FileTimeFrame.h"
#include "device/SettingsReport.h"
#include "device/MarkCodec.h"

#include <string>
#include <string_view>
#include <utility>

namespace kivora
{

namespace
{

// A path's own text: bytes on POSIX, UTF-16 on Windows. Each system uses one.
[[maybe_unused]] wxString NativeText(const std::string& bytes)
{
    // Escaped first because FromUTF8 gives an empty string for bytes that are not valid UTF-8, and
    // the path would vanish from messages.
    return wxString::FromUTF8(EscapedUtf8(bytes));
}

[[maybe_unused]] wxString NativeText(const std::wstring& name)
{
    return wxString(name);
}

// A valid CONFIG.BIN and when it was written; `waits` tells whether its
// settings still wait for the camera.
std::optional<WaitingSettings> ReadWrittenSettings(const std::filesystem::path& drive,
                                                   std::chrono::system_clock::time_point versionWritten, bool& waits)
{
    std::vector<uint8_t> bytes;
    WaitingSettings written;
    // One byte more than a record: a longer file is no record.
    if (!ReadFileHead(CameraFile(drive, kConfigFileName), kConfigRecordSize + 1, bytes, &written.written))
        return std::nullopt;
    const std::optional<ConfigContents> contents = ParseConfigRecord(bytes.data(), bytes.size());
    if (!contents)
        return std::nullopt;
    // The record's clock against VER.BIN's time as the camera's clock showed
    // it, not the two files' times, which the system reads in two frames.
    // CONFIG.BIN's own time the system stamped and reads in its frame: it
    // is a real moment, on the camera's clock as its local time.
    waits = SettingsWaitForCamera(*contents, CameraStamp(versionWritten, DriveTimeFrame(drive)),
                                  CameraStamp(written.written, FileTimeFrame{}));
    written.contents = *contents;
    return written;
}

}  // namespace

std::filesystem::path CameraFile(const std::filesystem::path& drive, const char* name)
{
    return drive / name;
}

wxString PathText(const std::filesystem::path& path)
{
    return OneLine(NativeText(path.native()));
}

std::optional<VersionRecord> ReadVersionFile(const std::filesystem::path& drive,
                                             std::chrono::system_clock::time_point* written)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileHead(CameraFile(drive, kVersionFileName), kVersionRecordSize, bytes, written))
        return std::nullopt;
    return ParseVersionRecord(bytes.data(), bytes.size());
}

std::optional<WaitingSettings> ReadWaitingSettings(const std::filesystem::path& drive,
                                                   std::chrono::system_clock::time_point versionWritten)
{
    bool waits = false;
    std::optional<WaitingSettings> written = ReadWrittenSettings(drive, versionWritten, waits);
    return waits ? written : std::nullopt;
}

LastSettings ReadLastSettings(const std::filesystem::path& drive, const VersionRecord& record,
                              std::chrono::system_clock::time_point versionWritten)
{
    bool waits = false;
    LastSettings last;
    std::optional<WaitingSettings> written = ReadWrittenSettings(drive, versionWritten, waits);
    if (written && waits)
        last.waiting = std::move(written);
    else if (written)
        last.afterStart = SettingsAfterStart{*written, SettingsNotTaken(written->contents.settings, record)};
    return last;
}

bool ReadMarkFile(const std::filesystem::path& drive, std::vector<uint8_t>& bytes)
{
    return ReadFileHead(CameraFile(drive, kMarkFileName), kMarkFileSize, bytes);
}

SettingsWrite WriteCameraSettings(const DriveLock& turn, const DrivePresence& atLoad, const ConfigRecord& config,
                                  const std::vector<uint8_t>* markFile)
{
    FileWriteSteps steps;
    return WriteCameraSettings(turn, atLoad, config, markFile, steps);
}

SettingsWrite WriteCameraSettings(const DriveLock& turn, const DrivePresence& atLoad, const ConfigRecord& config,
                                  const std::vector<uint8_t>* markFile, FileWriteSteps& steps)
{
    SettingsWrite result;
    if (turn.Error())
    {
        result.failedFile = kConfigFileName;
        result.error = turn.Error();
        return result;
    }
    const DriveFolderForWrite held(turn.Drive(), steps);
    if (held.OpenError() == DriveError::DriveRemoved ||
        (!held.OpenError() && !StillMarkedAsAtLoad(atLoad, held.Look())))
    {
        result.driveLeft = true;
        return result;
    }
    result.error = held.OpenError();
    if (!result.error)
        result.error = WriteFileAtomically(held, kConfigFileName, config.data(), config.size());
    if (result.error)
    {
        result.failedFile = kConfigFileName;
        return result;
    }
    result.settingsWritten = true;
    if (markFile)
    {
        result.error = WriteFileAtomically(held, kMarkFileName, markFile->data(), markFile->size());
        if (result.error)
            result.failedFile = kMarkFileName;
    }
    return result;
}

}  // namespace kivora
