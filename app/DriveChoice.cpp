/*
 * Turns what was found about the start into one choice through early returns, so that each test
 * can rely on those before it having failed.
 */
#include "app/DriveChoice.h"

namespace kivora
{

DriveChoice ChooseDrive(const std::optional<std::filesystem::path>& given, const DriveSurroundings& surroundings)
{
    using Kind = DriveChoice::Kind;
    if (given)
        return {Kind::Given, *given, {}};
    if (surroundings.startedOnDrive)
        return {Kind::WorkingDirectory, *surroundings.startedOnDrive, {}};
    if (surroundings.cameras.size() == 1)
        return {Kind::OnlyCamera, surroundings.cameras.front(), surroundings.cameras};
    if (surroundings.cameras.size() > 1)
        return {Kind::Ask, {}, surroundings.cameras};
    // No camera drive is mounted from here on: the tests above took one and several.
    if (surroundings.startedFromDesktop || !surroundings.workingDirectoryAnswers)
        return {Kind::Browse, surroundings.mediaFolder, {}};
    return {Kind::WorkingDirectory, surroundings.workingDirectory, {}};
}

}  // namespace kivora
