#include "device/FileTimeFrame.h"

#include "device/LocalTime.h"
#include "device/MountTable.h"
#include "device/SettingsRecords.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include <wx/datetime.h>

namespace kivora
{

namespace
{

constexpr std::string_view kKernelFatTypes[] = {"vfat", "msdos", "fat"};

// The value of `name=` among comma-separated options, or of `name` alone as
// an empty text; nothing when it is not there.
std::optional<std::string_view> Option(std::string_view options, std::string_view name)
{
    while (!options.empty())
    {
        const size_t end = std::min(options.find(','), options.size());
        const std::string_view option = options.substr(0, end);
        options.remove_prefix(std::min(end + 1, options.size()));
        if (option == name)
            return std::string_view();
        if (option.size() > name.size() && option.substr(0, name.size()) == name && option[name.size()] == '=')
            return option.substr(name.size() + 1);
    }
    return std::nullopt;
}

std::optional<std::int64_t> MinutesOption(std::string_view options, std::string_view name)
{
    const std::optional<std::string_view> value = Option(options, name);
    int minutes = 0;
    if (!value || std::from_chars(value->data(), value->data() + value->size(), minutes).ec != std::errc())
        return std::nullopt;
    return minutes;
}

}  // namespace

FileTimeFrame MountTimeFrame(const Mount& mount, int kernelMinutesWest)
{
    const std::string_view options = mount.superOptions;
    const std::int64_t kernelZone = -std::int64_t{kernelMinutesWest} * 60;
    // The kernel shows tz=UTC for time_offset=0.
    const std::optional<std::int64_t> offsetMinutes = Option(options, "tz") == std::string_view("UTC")
                                                          ? 0
                                                          : MinutesOption(options, "time_offset");
    if (std::find(std::begin(kKernelFatTypes), std::end(kKernelFatTypes), mount.type) != std::end(kKernelFatTypes))
        return {offsetMinutes ? *offsetMinutes * 60 : kernelZone};
    // The kernel's exFAT reads a stamp without a zone in UTC unless told
    // otherwise; one with a zone is a real moment, and the camera's clock
    // knows no zone to give.
    if (mount.type == "exfat")
        return {Option(options, "sys_tz") ? kernelZone : offsetMinutes.value_or(0) * 60};
    return {};
}

std::int64_t CameraStamp(std::chrono::system_clock::time_point reported, const FileTimeFrame& frame)
{
    const std::int64_t seconds = std::chrono::floor<std::chrono::seconds>(reported.time_since_epoch()).count();
    if (frame.offset)
        return seconds + *frame.offset;
    const wxDateTime::Tm local = LocalTime(wxDateTime(wxLongLong(seconds) * 1000));
    return WallClockSeconds(static_cast<unsigned>(local.year), static_cast<unsigned>(local.mon) + 1, local.mday,
                            local.hour, local.min, local.sec);
}

}  // namespace kivora
