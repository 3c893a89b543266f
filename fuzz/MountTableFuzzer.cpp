// /proc/self/mountinfo as the kernel may write it: any text. Its folders are
// named by whoever mounted them, a camera's label among them.
// - each line stands alone: the table gives the mounts of its lines, one
//   after the other;
// - a mount read back from a line that names its fields with every byte
//   escaped as the kernel escapes a space is the same mount;
// - the camera drives found are mounts that may hold a camera and whose
//   VER.BIN is there, each file system once, in order; the folders that did
//   not answer are each named once, in order, and only those looked into.
#include "FuzzCheck.h"

#include "device/CameraFiles.h"
#include "device/MountTable.h"

#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

using namespace kivora;

namespace
{

bool SameMount(const Mount& a, const Mount& b)
{
    return a.folder == b.folder && a.type == b.type && a.device == b.device && a.root == b.root &&
           a.superOptions == b.superOptions;
}

bool SameMounts(const std::vector<Mount>& a, const std::vector<Mount>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameMount);
}

// Every byte as a three-digit octal escape, "\040" for a space.
std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const unsigned char c : text)
    {
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        escaped += octal;
    }
    return escaped;
}

// The mountinfo line of `mount`, with two optional fields.
std::string LineOf(const Mount& mount)
{
    return "36 35 " + mount.device + " " + Escaped(mount.root) + " " + Escaped(mount.folder.native()) +
           " rw,relatime shared:1 master:2 - " + mount.type + " /dev/sdz1 " + mount.superOptions + "\n";
}

// What a probe says of a file: a stable answer of its name, yes, no or none.
std::optional<bool> AnswerFor(const std::filesystem::path& file)
{
    switch (std::hash<std::string>()(file.native()) % 3)
    {
    case 0:
        return true;
    case 1:
        return false;
    default:
        return std::nullopt;
    }
}

template <typename T> bool SortedOnce(const std::vector<T>& items)
{
    return std::adjacent_find(items.begin(), items.end(), [](const T& a, const T& b) { return !(a < b); }) ==
           items.end();
}

void CheckSurroundings(const std::vector<Mount>& mounts)
{
    std::vector<std::filesystem::path> looked;
    const DriveSurroundings surroundings = SurroundingsFromMounts(mounts, "/home/me/videos", "/home/me",
                                                                  [&](const std::vector<std::filesystem::path>& files) {
                                                                      looked = files;
                                                                      std::vector<std::optional<bool>> answers;
                                                                      for (const std::filesystem::path& file : files)
                                                                          answers.push_back(AnswerFor(file));
                                                                      return answers;
                                                                  });
    FUZZ_CHECK(SortedOnce(surroundings.cameras) && SortedOnce(surroundings.notAnswering));
    for (const std::filesystem::path& camera : surroundings.cameras)
    {
        const auto last = std::find_if(mounts.rbegin(), mounts.rend(),
                                       [&](const Mount& m) { return m.folder == camera; });
        FUZZ_CHECK(last != mounts.rend() && MayHoldCamera(*last));
        FUZZ_CHECK(AnswerFor(CameraFile(camera, kVersionFileName)) == true);
    }
    for (const std::filesystem::path& folder : surroundings.notAnswering)
        FUZZ_CHECK(std::any_of(looked.begin(), looked.end(), [&](const std::filesystem::path& file) {
            return (file == CameraFile(folder, kVersionFileName) || file == CameraFile(folder, kMarkFileName)) &&
                   !AnswerFor(file);
        }));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return wxInitialize() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<Mount> mounts = ParseMountInfo(text);

    std::vector<Mount> byLine;
    for (std::string_view rest = text; !rest.empty();)
    {
        const size_t end = std::min(rest.find('\n'), rest.size());
        for (const Mount& mount : ParseMountInfo(rest.substr(0, end)))
            byLine.push_back(mount);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    FUZZ_CHECK(SameMounts(mounts, byLine));

    for (const Mount& mount : mounts)
    {
        FUZZ_CHECK(!mount.type.empty() && !mount.device.empty());
        FUZZ_CHECK(SameMounts(ParseMountInfo(LineOf(mount)), {mount}));
    }
    CheckSurroundings(mounts);
    return 0;
}
