#pragma once

class DemoTimeline;

// Runs once after loading, before the clock starts: initialises every compiled
// scriplet (its init entry, once) while the loading bar advances.
void prepare(DemoTimeline& timeline);

// Initialises the compiled scriplets that have not run init yet (after the
// timeline was loaded again while playing), without a loading bar.
void initialiseNewScenes(DemoTimeline& timeline);

// Runs once per frame after the main loop has cleared the back buffer and set
// the host's currentTime, before Present. Evaluates curves, resolves time
// tags, and walks all scenes in four passes: begin and preRender; sharing of
// global parameters among the active scenes; BeginScene, the clear, camera
// paths and render; postRender and end; then EndScene.
void renderFrame(DemoTimeline& timeline);

// Moves playback to `seconds` out of order, as an authoring tool's jump
// does: a scene that has begun and whose window does not hold the new time
// gets its end call now, so that entering its window again begins it
// afresh. Sets the host's currentTime; the next renderFrame plays there.
void seekTimeline(DemoTimeline& timeline, float seconds);
