// What a later start, or any process of the user, sends to the kivora that
// holds a drive: any bytes, in any pieces.
// - the message is read the same however it arrives: its state and token
//   follow from the bytes alone;
// - a complete message's token is the line before the first end of line,
//   printable ASCII and shorter than the limit; anything else is refused
//   once seen, or still being read;
// - nothing after the message changes it.
// The first byte picks the size of the pieces; the rest is the message.
#include "FuzzCheck.h"

#include "app/ClaimMessage.h"

#include <algorithm>
#include <cstdint>
#include <string>

using namespace kivora;

namespace
{

// The state the whole of `bytes` leads to, judged from the bytes alone.
ClaimMessage::State Expected(const char* bytes, size_t size)
{
    const char* end = std::find(bytes, bytes + size, '\n');
    const auto line = static_cast<size_t>(end - bytes);
    if (line >= ClaimMessage::lineLimit || std::any_of(bytes, end, [](char byte) { return byte < ' ' || byte > '~'; }))
        return ClaimMessage::State::Refused;
    return end == bytes + size ? ClaimMessage::State::Reading : ClaimMessage::State::Complete;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    ClaimMessage whole;
    whole.Add(bytes, length);
    ClaimMessage pieces;
    for (size_t offset = 0; offset < length; offset += piece)
        pieces.Add(bytes + offset, std::min(piece, length - offset));

    const ClaimMessage::State expected = Expected(bytes, length);
    FUZZ_CHECK(whole.Now() == expected && pieces.Now() == expected);
    if (expected != ClaimMessage::State::Complete)
        return 0;
    const std::string line(bytes, std::find(bytes, bytes + length, '\n'));
    FUZZ_CHECK(whole.Token() == line && pieces.Token() == line);
    FUZZ_CHECK(ClaimMessage::IsToken(line) &&
               ClaimMessage::Request(line).compare(0, line.size() + 1, bytes, line.size() + 1) == 0);
    return 0;
}
