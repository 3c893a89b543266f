/*
 * Request ends a token with a newline and Add gathers it up to there, under the same limits that
 * IsToken tests.
 */
#include "app/ClaimMessage.h"

#include <algorithm>

namespace kivora
{

namespace
{

bool IsTokenCharacter(char character)
{
    return character >= ' ' && character <= '~';
}

}  // namespace

bool ClaimMessage::IsToken(const std::string& token)
{
    return token.size() < lineLimit && std::all_of(token.begin(), token.end(), IsTokenCharacter);
}

std::string ClaimMessage::Request(const std::string& token)
{
    return token + '\n';
}

ClaimMessage::State ClaimMessage::Add(const char* bytes, std::size_t size)
{
    if (state != State::Reading)
        return state;
    const char* end = std::find(bytes, bytes + size, '\n');
    // Tested before appending, so the kept token stays at 4095 characters or fewer even if no
    // newline comes.
    if (token.size() + (end - bytes) >= lineLimit || !std::all_of(bytes, end, IsTokenCharacter))
        return state = State::Refused;
    token.append(bytes, end);
    // Without a newline in this piece, `end` is past its last byte and reading goes on.
    if (end != bytes + size)
        state = State::Complete;
    return state;
}

}  // namespace kivora
