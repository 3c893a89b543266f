/*
 * Reads a camera's state or writes its settings, storing the current file's name in an atomic
 * before the steps that may block. Another thread that gives up waiting can then tell which file
 * the work is stuck on.
 */
#include "device/CardWork.h"

#include "device/DriveFile.h"

#include <utility>

namespace kivora
{

namespace
{

// The system's steps, noting each camera file as its place is found.
class NotingSteps : public FileWriteSteps
{
public:
    explicit NotingSteps(CardFile& file) : file(file) {}

    std::error_code Resolve(const std::filesystem::path& drive, Handle folder, const std::filesystem::path& name,
                            WriteTarget& target) override
    {
        // The CardFile keeps a bare pointer, so it gets a lasting constant, not text from `name`
        // that may be gone when read.
        file = name == kMarkFileName ? kMarkFileName : kConfigFileName;
        return FileWriteSteps::Resolve(drive, folder, name, target);
    }

private:
    CardFile& file;
};

}  // namespace

CameraState ReadCameraState(const std::filesystem::path& drive, bool withMarkFile, CardFile& file)
{
    CameraState state;
    // The look finds VER.BIN.
    file = kVersionFileName;
    state.presence = LookAtDrive(drive);
    if (withMarkFile)
    {
        file = kMarkFileName;
        std::vector<uint8_t> bytes;
        if (ReadMarkFile(drive, bytes))
            state.markFile = std::move(bytes);
    }
    file = kVersionFileName;
    state.record = ReadVersionFile(drive, &state.versionWritten);
    // Waiting settings are judged against this record and its time; without them CONFIG.BIN stays
    // unread, but the presence and WM.BIN's bytes are still returned.
    if (!state.record)
        return state;
    file = kConfigFileName;
    LastSettings last = ReadLastSettings(drive, *state.record, state.versionWritten);
    state.waiting = std::move(last.waiting);
    state.afterStart = std::move(last.afterStart);
    return state;
}

SettingsWrite WriteCameraSettings(const DriveLock& turn, const DrivePresence& atLoad, const ConfigRecord& config,
                                  const std::vector<uint8_t>* markFile, CardFile& file)
{
    file = kConfigFileName;
    NotingSteps steps(file);
    // `steps` is a FileWriteSteps, so this picks that overload and does not call itself.
    return WriteCameraSettings(turn, atLoad, config, markFile, steps);
}

}  // namespace kivora
