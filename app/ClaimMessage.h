// What a later start says to the kivora that holds its drive: one line with
// the desktop's token for that start (empty where the desktop gave none),
// to which the holder answers "raised\n" once it has brought its dialog
// forward. A token is printable ASCII, as launchers and compositors make
// them, so that nothing a peer sends reaches the window system unchecked.
#pragma once

#include <cstddef>
#include <string>

namespace kivora
{

class ClaimMessage
{
public:
    // The holder's answer.
    static constexpr char answer[] = "raised\n";
    // A token is a few dozen characters; a line longer than this is no
    // later start's.
    static constexpr std::size_t lineLimit = 4096;

    // Whether `token` may be sent as it is.
    static bool IsToken(const std::string& token);
    // The line that hands `token` over.
    static std::string Request(const std::string& token);

    enum class State
    {
        Reading,
        Complete,
        Refused
    };

    // Takes the next bytes of a request as they arrive, in any pieces. Once
    // the message is complete or refused, what follows is ignored.
    State Add(const char* bytes, std::size_t size);
    State Now() const { return state; }
    // The token of a complete message.
    const std::string& Token() const { return token; }

private:
    State state = State::Reading;
    std::string token;
};

}  // namespace kivora
