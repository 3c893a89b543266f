// The mounts of this process's mount table that kivora may look into for a
// camera, by kivora's own rule (MayHoldCamera), so that
// tests/support/without-drives hides exactly those: one "type<TAB>folder"
// line each, the last mount first. With --media-folders, the folders where
// removable media are mounted, one a line. A tool of the tests, not of users.
#include "device/MountTable.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    const std::string_view option = argc == 2 ? argv[1] : "";
    if (argc > 2 || (argc == 2 && option != "--media-folders"))
    {
        std::cerr << "usage: " << argv[0] << " [--media-folders]\n";
        return 2;
    }
    if (option == "--media-folders")
    {
        for (const std::string_view folder : kivora::kMediaFolders)
            std::cout << folder << '\n';
        return std::cout.flush() ? 0 : 1;
    }
    std::ifstream table("/proc/self/mountinfo");
    const std::string text{std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()};
    if (!table || text.empty())
    {
        std::cerr << argv[0] << ": cannot read /proc/self/mountinfo\n";
        return 1;
    }
    const std::vector<kivora::Mount> mounts = kivora::ParseMountInfo(text);
    for (auto mount = mounts.rbegin(); mount != mounts.rend(); ++mount)
        if (kivora::MayHoldCamera(*mount))
            std::cout << mount->type << '\t' << mount->folder.native() << '\n';
    return std::cout.flush() ? 0 : 1;
}
