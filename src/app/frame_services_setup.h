#pragma once

// Hands the frame driver what it calls at fixed points: the render-state
// stacks' sync, push and pop, the loading screen, and the process-wide
// camera that camera-path scenes drive.
void installFrameServices();
