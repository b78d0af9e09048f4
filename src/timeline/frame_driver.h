#pragma once

class DemoTimeline;

// Runs once after loading, before the clock starts: initialises every compiled
// scriplet (its init entry, once) while the loading bar advances.
void prepare(DemoTimeline& timeline);

// Runs once per frame after the main loop has cleared the back buffer and set
// the host's currentTime, before Present. Evaluates curves, resolves time
// tags, and walks all scenes in four passes: begin and preRender; sharing of
// global parameters among the active scenes; BeginScene, the clear, camera
// paths and render; postRender and end; then EndScene.
void renderFrame(DemoTimeline& timeline);
