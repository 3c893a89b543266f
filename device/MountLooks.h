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

// Runs the looks on one thread, one after the other; when they have not all
// started within a moment, every look not started yet gets a thread of its
// own, so that a stuck mount holds up only the thread it holds and many slow
// ones do not queue behind each other. Each look is waited for at most
// `limit` from when it started, so that several stuck mounts cost about one
// limit together, not one each, and a look is never left out for its place
// in the queue. A look that has not answered by then gives nothing: its
// thread is left where the kernel holds it and ends with the process, which
// never waits for it; the look and the place for its answer stay with that
// thread. `meanwhile`, when given, runs once on the calling thread while
// the first looks run on theirs: work the caller needs anyway, done in the
// time it would otherwise wait.
std::vector<std::optional<bool>> LookWithin(std::vector<std::function<bool()>> looks,
                                            std::chrono::milliseconds limit = kMountAnswerLimit,
                                            const std::function<void()>& meanwhile = {});

// What several looks into one place say together: yes when one says yes;
// otherwise nothing when one did not answer, no when all said no.
std::optional<bool> AnyYes(const std::vector<std::optional<bool>>& answers);

}  // namespace kivora
