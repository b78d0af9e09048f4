#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/d3dx9/d3dx9math.h"
#include "timeline/curve.h"

// Process-wide values that the frame driver and the scene placement write
// before each scriplet call and that the scene functions read, so scripts can
// ask for them without arguments.

// The frame's time (0 while scriplets are initialised).
extern float currentDemoTime;
// The running scene's window and progress through it (0 to 1).
extern float currentSceneStart;
extern float currentSceneEnd;
extern float currentSceneProgress;
extern std::string currentSceneName;

// The running scene's placement, as its parameters give it.
extern D3DXVECTOR3 currentScenePos;
extern D3DXVECTOR3 currentSceneRot;
extern D3DXVECTOR3 currentSceneScale;
extern D3DXVECTOR3 currentSceneDir;
extern D3DXVECTOR3 currentSceneUp;

// The timeline's time tags, copied every frame.
extern std::map<std::string, float> timeTagTable;

// Each curve scene's curve, rebuilt on every evaluation, and its value at the
// current time (entries are overwritten, never removed).
extern std::map<std::string, Curve> curveByName;
extern std::map<std::string, float> curveValue;

// Set by endDemo(); the main loop ends after the current frame.
extern std::uint8_t demoEndRequested;

// The two quality settings start-up hands to scripts.
extern std::int32_t qualitySetting0;
extern std::int32_t qualitySetting1;
