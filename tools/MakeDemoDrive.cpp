// Prepares a folder that looks like a camera drive, so that a first start
// of kivora shows real settings instead of the "no files" message.
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // VGA, 15 fps, 60 s, timestamp on, description mark off, light on,
    // then the firmware text, zero-padded to 32 bytes.
    unsigned char record[32] = {0, 1, 1, 0x01, 1, 'D', 'E', 'M', 'O', ' ', '1', '.', '0'};
    const std::string path = std::string(argv[1]) + "/VER.BIN";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        std::perror(path.c_str());
        return 1;
    }
    const bool written = std::fwrite(record, 1, sizeof record, file) == sizeof record;
    return std::fclose(file) == 0 && written ? 0 : 1;
}
