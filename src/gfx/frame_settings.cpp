#include "gfx/frame_settings.h"

#include "app/runtime_values.h"
#include "gfx/integer_part.h"
#include "timeline/demo_timeline.h"

void setClearColor(const D3DXCOLOR& colour)
{
    if (!currentDemoTimeline)
        return;
    currentDemoTimeline->clearColour[0] = integerPart(colour.r * 255.0f);
    currentDemoTimeline->clearColour[1] = integerPart(colour.g * 255.0f);
    currentDemoTimeline->clearColour[2] = integerPart(colour.b * 255.0f);
}

int getScreenWidth()
{
    return screenWidth;
}

int getScreenHeight()
{
    return screenHeight;
}
