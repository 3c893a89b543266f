// A fresh folder per test, standing in for the camera drive.
#pragma once

#include "device/DriveFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kivora
{

// Gives each test an empty folder of its own under the system's temporary directory, with helpers
// to fill it, read it back and list it. SetUp makes the folder before the test body and TearDown
// removes it with its contents, so tests share no files. The free WriteInFolder functions run the
// real write path on one file and reduce its outcome to a bool and an error code.
class DriveFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter keeps names apart within one process, the random number between processes.
        dir_ = std::filesystem::temp_directory_path() /
               ("kivora-drive-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++created_));
        // create_directory returns false for a folder that already exists, so a name clash fails
        // the test instead of running it among leftovers.
        ASSERT_TRUE(std::filesystem::create_directory(dir_));
    }

    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }

    std::filesystem::path PathOf(const std::string& name) const { return dir_ / name; }

    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        // The temporary stream closes at the end of this statement, so the bytes can be read as
        // soon as Put returns.
        std::ofstream(PathOf(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<uint8_t> Contents(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        // A missing file gives an empty vector, just as an empty file does.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.insert(entry.path().filename().u8string());
        return names;
    }

    static std::vector<uint8_t> Pattern(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        // Bytes run 1, 8, 15 and wrap at 256: index 37 gives 260, stored as 4.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + 1);
        return bytes;
    }

    std::filesystem::path dir_;

private:
    static inline int created_ = 0;
};

// Replaces the file `path` as the camera's files are replaced, through its
// folder held open.
inline bool WriteInFolder(const std::filesystem::path& path, const uint8_t* data, size_t size, std::error_code& error,
                          FileWriteSteps& steps)
{
    const DriveFolderForWrite folder(path.parent_path(), steps);
    // A folder that did not open gives its own error, and the write is not tried.
    error = folder.OpenError() ? folder.OpenError() : WriteFileAtomically(folder, path.filename(), data, size);
    return !error;
}

inline bool WriteInFolder(const std::filesystem::path& path, const uint8_t* data, size_t size, std::error_code& error)
{
    FileWriteSteps steps;
    return WriteInFolder(path, data, size, error, steps);
}

}  // namespace kivora
