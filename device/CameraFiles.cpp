#include "device/CameraFiles.h"

#include "device/DriveFile.h"
#include "device/FileTimeFrame.h"
#include "device/WatermarkCodec.h"

#include <string>
#include <string_view>

namespace kivora {

namespace {

// The length of the well-formed UTF-8 sequence `text` starts with, or 0:
// no overlong forms, surrogates or code points past U+10FFFF.
size_t Utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](size_t n) { return static_cast<unsigned char>(text[n]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t n = 2; n < length; ++n) {
        if (byte(n) < 0x80 || byte(n) > 0xBF)
            return 0;
    }
    return length;
}

// A name in bytes as UTF-8 text, each byte that is not part of a
// well-formed sequence written as \xNN: a folder named in another encoding
// still shows, and shows apart from its neighbours.
std::string EscapedUtf8(std::string_view bytes)
{
    std::string text;
    while (!bytes.empty()) {
        const size_t length = Utf8SequenceLength(bytes);
        if (length > 0) {
            text.append(bytes.substr(0, length));
        } else {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(bytes.front());
            text += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
        }
        bytes.remove_prefix(length > 0 ? length : 1);
    }
    return text;
}

// A path's own text: bytes on POSIX, UTF-16 on Windows. Each system uses one.
[[maybe_unused]] wxString NativeText(const std::string& bytes)
{
    return wxString::FromUTF8(EscapedUtf8(bytes));
}

[[maybe_unused]] wxString NativeText(const std::wstring& name)
{
    return wxString(name);
}

}  // namespace

std::filesystem::path CameraFile(const std::filesystem::path& drive, const char* name)
{
    return drive / name;
}

wxString PathText(const std::filesystem::path& path)
{
    return NativeText(path.native());
}

std::optional<VersionRecord> ReadVersionFile(const std::filesystem::path& drive)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileHead(CameraFile(drive, kVersionFileName), kVersionRecordSize, bytes))
        return std::nullopt;
    return ParseVersionRecord(bytes.data(), bytes.size());
}

std::optional<WaitingSettings> ReadWaitingSettings(const std::filesystem::path& drive)
{
    std::vector<uint8_t> bytes;
    std::chrono::system_clock::time_point cameraWrote;
    if (!ReadFileHead(CameraFile(drive, kVersionFileName), kVersionRecordSize, bytes, &cameraWrote) ||
        bytes.size() < kVersionRecordSize)
        return std::nullopt;
    WaitingSettings waiting;
    // One byte more than a record: a longer file is no record.
    if (!ReadFileHead(CameraFile(drive, kConfigFileName), kConfigRecordSize + 1, bytes, &waiting.written))
        return std::nullopt;
    const std::optional<ConfigContents> contents = ParseConfigRecord(bytes.data(), bytes.size());
    // The record's clock against VER.BIN's time as the camera's clock showed
    // it, not the two files' times, which the system reads in two frames.
    if (!contents || !SettingsWaitForCamera(*contents, CameraStamp(cameraWrote, DriveTimeFrame(drive))))
        return std::nullopt;
    waiting.contents = *contents;
    return waiting;
}

bool ReadWatermarkFile(const std::filesystem::path& drive, std::vector<uint8_t>& bytes)
{
    return ReadFileHead(CameraFile(drive, kWatermarkFileName), kWatermarkFileSize, bytes);
}

SettingsWrite WriteCameraSettings(const std::filesystem::path& drive, const DrivePresence& atLoad,
                                  const ConfigRecord& config, const std::vector<uint8_t>* watermark)
{
    FileWriteSteps steps;
    return WriteCameraSettings(drive, atLoad, config, watermark, steps);
}

SettingsWrite WriteCameraSettings(const std::filesystem::path& drive, const DrivePresence& atLoad,
                                  const ConfigRecord& config, const std::vector<uint8_t>* watermark,
                                  FileWriteSteps& steps)
{
    SettingsWrite result;
    const HeldDrive held(drive, steps);
    if (held.OpenError() == DriveError::DriveRemoved || (!held.OpenError() && !StillInPlace(atLoad, held.Look()))) {
        result.driveLeft = true;
        return result;
    }
    result.error = held.OpenError();
    if (!result.error)
        result.error = WriteFileAtomically(held, kConfigFileName, config.data(), config.size());
    if (result.error) {
        result.failedFile = kConfigFileName;
        return result;
    }
    result.settingsWritten = true;
    if (watermark) {
        result.error = WriteFileAtomically(held, kWatermarkFileName, watermark->data(), watermark->size());
        if (result.error)
            result.failedFile = kWatermarkFileName;
    }
    return result;
}

}  // namespace kivora
