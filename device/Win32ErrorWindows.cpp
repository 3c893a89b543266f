/*
 * Wraps Win32 codes in a std::error_code whose category supplies the rest on demand: message()
 * asks the system for the text, and a comparison with a std::errc value goes through
 * default_error_condition().
 */
#include "device/Win32Error.h"

#include <cwchar>
#include <string>

#include <wx/string.h>

#include <windows.h>

namespace kivora
{

namespace
{

class Win32Category : public std::error_category
{
public:
    const char* name() const noexcept override { return "win32"; }

    std::string message(int code) const override
    {
        wchar_t* text = nullptr;
        // The system allocates the buffer and stores its address in `text`, hence the cast. No
        // arguments are passed, so placeholders such as %1 must stay unexpanded.
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
            static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        std::wstring message = length > 0 ? std::wstring(text, length) : L"Windows error " + std::to_wstring(code);
        // Freed only after the copy above; after a failure `text` is still null, which LocalFree
        // accepts.
        LocalFree(text);
        // The system's texts end in a full stop (an ideographic one in
        // Chinese and Japanese) and a line break; the reason goes after a
        // file's name.
        while (!message.empty() && std::wcschr(L"\r\n .\u3002", message.back()))
            message.pop_back();
        return std::string(wxString(message).utf8_str());
    }

    std::error_condition default_error_condition(int code) const noexcept override
    {
        switch (code)
        {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::errc::file_exists;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::errc::no_space_on_device;
        case ERROR_ACCESS_DENIED:
            return std::errc::permission_denied;
        case ERROR_WRITE_PROTECT:
            return std::errc::read_only_file_system;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return std::errc::no_such_file_or_directory;
        }
        // Any other code stays a condition of this category and so equals no std::errc value.
        return {code, *this};
    }
};

}  // namespace

std::error_code Win32Error(unsigned long code)
{
    // Error codes keep a pointer to their category and compare it by address, so all share this
    // one object.
    static const Win32Category category;
    return {static_cast<int>(code), category};
}

}  // namespace kivora
