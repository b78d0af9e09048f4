/*
 * Stores the clear colour in the scene values as the integer part of each channel times 255, with
 * no clamping, so r 0.5 gives 127. Also returns the screen size globals.
 */
#include "gfx/render_state/frame_settings.h"

#include "script/runtime_values.h"
#include "gfx/render_state/integer_part.h"
#include "scriptlib/scene_values.h"

void setClearColor(const D3DXCOLOR& colour)
{
    std::int32_t(&clearColour)[3] = sceneValues().clearColour;
    clearColour[0] = integerPart(colour.r * 255.0f);
    clearColour[1] = integerPart(colour.g * 255.0f);
    clearColour[2] = integerPart(colour.b * 255.0f);
}

int getScreenWidth()
{
    return screenWidth;
}

int getScreenHeight()
{
    return screenHeight;
}
