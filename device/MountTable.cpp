// The camera drives a Linux mount table shows.
#include "device/MountTable.h"

#include "device/CameraFiles.h"
#include "device/MountLooks.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace kivora
{

namespace
{

namespace fs = std::filesystem;

constexpr std::string_view kFatTypes[] = {"vfat", "msdos", "exfat", "fuse.exfat", "fat"};

// Never looked into: network file systems can hang on a dead server, and
// automount points mount one on first look.
constexpr std::string_view kNeverProbed[] = {
    "nfs",       "nfs4",        "cifs",     "smb3",       "smbfs",    "ncpfs",     "afs",      "9p",        "ceph",
    "glusterfs", "lustre",      "davfs",    "autofs",     "proc",     "sysfs",     "devtmpfs", "devpts",    "cgroup",
    "cgroup2",   "securityfs",  "debugfs",  "tracefs",    "configfs", "fusectl",   "mqueue",   "hugetlbfs", "bpf",
    "pstore",    "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",     "selinuxfs", "ramfs",    "overlay",   "squashfs"};

template <typename List> bool Contains(const List& list, std::string_view value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

bool IsFat(const std::string& type)
{
    return Contains(kFatTypes, type);
}

// Compares whole path components, not characters: for the top "/media", "/media/me" is below it,
// while "/media" itself and "/media2" are not.
bool IsBelow(const fs::path& folder, std::string_view top)
{
    const fs::path base(top);
    const auto [end, at] = std::mismatch(base.begin(), base.end(), folder.begin(), folder.end());
    return end == base.end() && at != folder.end();
}

bool IsOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// The kernel writes space, tab, newline and backslash as octal escapes.
std::string Unescape(std::string_view field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i)
    {
        // All three digits must be there; a backslash without them is copied as it stands. For
        // "\040" the sum is 0 * 64 + 4 * 8 + 0 = 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + i + 1, field.begin() + i + 4, IsOctalDigit))
        {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        }
        else
        {
            out += field[i];
        }
    }
    return out;
}

// The fields of one line, split at runs of spaces and tabs.
std::vector<std::string_view> Words(std::string_view line)
{
    // These views point into the caller's text, so they are good only as long as it is.
    std::vector<std::string_view> words;
    constexpr std::string_view blanks = " \t";
    for (size_t start = line.find_first_not_of(blanks); start != std::string_view::npos;)
    {
        const size_t end = std::min(line.find_first_of(blanks, start), line.size());
        words.push_back(line.substr(start, end - start));
        start = line.find_first_not_of(blanks, end);
    }
    return words;
}

}  // namespace

// Keeps the order of the table, which the functions below rely on: of two mounts on one folder,
// the later entry is the one in sight. A line that doesn't parse is skipped, and the rest still
// count.
std::vector<Mount> ParseMountInfo(std::string_view text)
{
    std::vector<Mount> mounts;
    while (!text.empty())
    {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::vector<std::string_view> words = Words(text.substr(0, end));
        // The last line may lack its newline; the minimum then keeps the removal within the text
        // and ends the loop.
        text.remove_prefix(std::min(end + 1, text.size()));
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const auto separator = std::find(words.begin(), words.end(), "-");
        // Six fields stand before the separator even when there are no optional ones, and the type
        // must follow it.
        if (words.size() < 5 || separator == words.end() || separator - words.begin() < 6 ||
            separator + 1 == words.end())
            continue;
        // The separator, type and source take three words, so the super options exist only when a
        // fourth is left; otherwise they are empty.
        const std::string_view superOptions = words.end() - separator > 3 ? *(separator + 3) : std::string_view();
        mounts.push_back({fs::path(Unescape(words[4])), std::string(*(separator + 1)), std::string(words[2]),
                          Unescape(words[3]), std::string(superOptions)});
    }
    return mounts;
}

bool MayHoldCamera(const Mount& mount)
{
    // Must come before the FUSE test below, which would turn "fuse.exfat" away.
    if (IsFat(mount.type))
        return true;
    // FUSE file systems other than one on a local block device may be
    // anything, a network share among them.
    if (Contains(kNeverProbed, mount.type) || (mount.type.rfind("fuse", 0) == 0 && mount.type != "fuseblk"))
        return false;
    return std::any_of(std::begin(kMediaFolders), std::end(kMediaFolders),
                       [&](std::string_view top) { return IsBelow(mount.folder, top); });
}

bool IsFatRoot(const std::vector<Mount>& mounts, const fs::path& folder)
{
    // "/media/me/CAM/" is the folder of the mount at /media/me/CAM.
    const fs::path wanted = (folder / "").lexically_normal();
    // Searches from the end, so a FAT mount covered by a later mount of another type on the same
    // folder does not count.
    const auto last = std::find_if(mounts.rbegin(), mounts.rend(), [&](const Mount& mount) {
        return (mount.folder / "").lexically_normal() == wanted;
    });
    return last != mounts.rend() && IsFat(last->type);
}

DriveSurroundings SurroundingsFromMounts(const std::vector<Mount>& mounts, const fs::path& workingDirectory,
                                         const fs::path& home, const RegularFileProbe& areRegularFiles)
{
    // A look into a folder mounted over sees only its last mount.
    std::vector<fs::path> seen;
    // Indexes into the table rather than copies, since the position later breaks ties between
    // mounts of one camera.
    std::vector<size_t> candidates;
    for (size_t place = mounts.size(); place-- > 0;)
    {
        const Mount& mount = mounts[place];
        if (std::find(seen.begin(), seen.end(), mount.folder) != seen.end())
            continue;
        // Noted before the type is checked: a mount that is never probed still hides the earlier
        // ones on its folder.
        seen.push_back(mount.folder);
        if (MayHoldCamera(mount))
            candidates.push_back(place);
    }
    // Every look at once, so that stuck mounts cost one wait together.
    std::vector<fs::path> files = {CameraFile(workingDirectory, kVersionFileName),
                                   CameraFile(workingDirectory, kMarkFileName)};
    // The two working directory files come first, so candidate n has its answer at n + 2.
    for (const size_t place : candidates)
        files.push_back(CameraFile(mounts[place].folder, kVersionFileName));
    // The probe must return one answer per file, in the same order, because the answers are read
    // by position without a check.
    const std::vector<std::optional<bool>> answers = areRegularFiles(files);

    DriveSurroundings surroundings;
    surroundings.workingDirectory = workingDirectory;
    // One file found is enough, even when the look for the other got no answer.
    const std::optional<bool> holdsCameraFile = FoundByAnyLook({answers[0], answers[1]});
    surroundings.workingDirectoryAnswers = holdsCameraFile.has_value();
    // Without an answer the folder is only reported as silent; it is not taken for a drive, even
    // if the table shows FAT there.
    if (!holdsCameraFile)
        surroundings.notAnswering.push_back(workingDirectory);
    else if (*holdsCameraFile || IsFatRoot(mounts, workingDirectory))
        surroundings.startedOnDrive = workingDirectory;
    // An empty home means it is not known, and must not match an empty working directory.
    surroundings.startedFromDesktop = workingDirectory == fs::path("/") || (!home.empty() && workingDirectory == home);

    std::vector<size_t> cameras;
    for (size_t n = 0; n < candidates.size(); ++n)
    {
        const std::optional<bool> answer = answers[n + 2];
        if (!answer)
            surroundings.notAnswering.push_back(mounts[candidates[n]].folder);
        else if (*answer)
            cameras.push_back(candidates[n]);
    }
    // The working directory can also be the folder of a silent candidate and so be listed twice;
    // sorting puts equal entries side by side for the removal.
    std::sort(surroundings.notAnswering.begin(), surroundings.notAnswering.end());
    surroundings.notAnswering.erase(std::unique(surroundings.notAnswering.begin(), surroundings.notAnswering.end()),
                                    surroundings.notAnswering.end());
    // Bind mounts and second mounts of one camera: the shortest folder, the
    // first in the table among equally long ones.
    const auto order = [&](size_t place) {
        const Mount& mount = mounts[place];
        // Device and root lead, so that mounts of one file system end up adjacent, as the removal
        // below needs. Length and then table position decide which of them comes first.
        return std::make_tuple(std::cref(mount.device), std::cref(mount.root), mount.folder.native().size(), place);
    };
    std::sort(cameras.begin(), cameras.end(), [&](size_t a, size_t b) { return order(a) < order(b); });
    const auto sameFileSystem = [&](size_t a, size_t b) {
        // The root counts too: two bind mounts showing different folders of one device stay
        // separate entries.
        return mounts[a].device == mounts[b].device && mounts[a].root == mounts[b].root;
    };
    // Keeps the first of each run. With one camera at "/media/me/CAM" (13 characters) and
    // "/mnt/cam" (8), "/mnt/cam" stays.
    cameras.erase(std::unique(cameras.begin(), cameras.end(), sameFileSystem), cameras.end());
    for (const size_t place : cameras)
        surroundings.cameras.push_back(mounts[place].folder);
    // The cameras stood in order of device text until here; the caller gets them by folder.
    std::sort(surroundings.cameras.begin(), surroundings.cameras.end());
    return surroundings;
}

}  // namespace kivora
