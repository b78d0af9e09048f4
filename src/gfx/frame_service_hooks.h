#pragma once
// Hands the frame driver its render-state services: the stacks' sync, push
// and pop, and the camera record that camera-path scenes overwrite.

// Start-up calls this before the scriplets are prepared.
void installDeviceStateServices();
