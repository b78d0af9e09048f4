/*
 * Maps a dialog selection index to its table width and height; an index out of range leaves both
 * outputs untouched.
 */
#include "app/video_modes.h"

bool translateVideoMode(int selection, int& width, int& height)
{
    if (selection < 0 || selection >= static_cast<int>(kVideoModes.size()))
        return false;
    width = kVideoModes[static_cast<std::size_t>(selection)].width;
    height = kVideoModes[static_cast<std::size_t>(selection)].height;
    return true;
}
