#include "device/CameraFiles.h"

#include "device/DriveFile.h"
#include "device/WatermarkCodec.h"

namespace kivora {

std::filesystem::path CameraFile(const std::filesystem::path& drive, const char* name)
{
    return drive / name;
}

wxString PathText(const std::filesystem::path& path)
{
    return wxString(path.c_str(), wxConvWhateverWorks);
}

std::optional<VersionRecord> ReadVersionFile(const std::filesystem::path& drive)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileHead(CameraFile(drive, kVersionFileName), kVersionRecordSize, bytes))
        return std::nullopt;
    return ParseVersionRecord(bytes.data(), bytes.size());
}

bool ReadWatermarkFile(const std::filesystem::path& drive, std::vector<uint8_t>& bytes)
{
    return ReadFileHead(CameraFile(drive, kWatermarkFileName), kWatermarkFileSize, bytes);
}

bool WriteCameraFile(const std::filesystem::path& drive, const char* name, const uint8_t* data, size_t size,
                     std::error_code& error)
{
    return WriteFileAtomically(CameraFile(drive, name), data, size, error);
}

}  // namespace kivora
