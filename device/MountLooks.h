// Looks into mounts that may never answer: a stopped FUSE daemon or a stuck
// card reader holds a look in the kernel for as long as it likes.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace kivora
{

// How long finding the camera waits for a mount to answer.
inline constexpr std::chrono::milliseconds kMountAnswerLimit{1000};

// Each look's answer, or nothing for one that has not answered within
// `limit` of when it started. The looks share one thread until they keep it
// busy for a moment; then each one not started yet gets a thread of its
// own, so that a stuck or slow mount holds up no other look and several
// stuck ones cost one limit together. A look left without an answer keeps
// its thread, which the process never waits for.
std::vector<std::optional<bool>> LookWithin(std::vector<std::function<bool()>> looks,
                                            std::chrono::milliseconds limit = kMountAnswerLimit);

// What several looks into one place found together: yes when one found it;
// otherwise nothing when one did not answer, no when none found it.
std::optional<bool> FoundByAnyLook(const std::vector<std::optional<bool>>& answers);

}  // namespace kivora
