#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/d3dx9/math/d3dx9math.h"
#include "script/demo_session.h"
#include "scriptlib/curve.h"

// Values of the running demo that the frame driver and the scene placement
// write before each scriplet call and that the scene functions read, so
// scripts can ask for them without arguments. One set per demo session.
struct SceneValues : SessionState {
    // The frame's time (0 while scriplets are initialised).
    float currentDemoTime = 0.0f;
    // The running scene's window and progress through it (0 to 1).
    float currentSceneStart = 0.0f;
    float currentSceneEnd = 0.0f;
    float currentSceneProgress = 0.0f;
    std::string currentSceneName;

    // The running scene's placement, as its parameters give it.
    D3DXVECTOR3 currentScenePos{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 currentSceneRot{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 currentSceneScale{1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 currentSceneDir{1.0f, 0.0f, 0.0f};
    D3DXVECTOR3 currentSceneUp{0.0f, 1.0f, 0.0f};

    // The timeline's time tags, copied every frame.
    std::map<std::string, float> timeTagTable;

    // Each curve scene's curve, rebuilt on every evaluation, and its value at
    // the current time (entries are overwritten, never removed).
    std::map<std::string, Curve> curveByName;
    std::map<std::string, float> curveValue;

    // Set by endDemo(); the main loop ends after the current frame.
    std::uint8_t demoEndRequested = 0;

    // The two quality settings start-up hands to scripts.
    std::int32_t qualitySetting0 = 0;
    std::int32_t qualitySetting1 = 1;

    // Frame clear colour, 0 to 255 each; the timeline clears with it and
    // scripts change it.
    std::int32_t clearColour[3] = {0, 0, 64};
};

// The active session's scene values. With no session alive (a tool that
// only parses), a spare set that belongs to no demo.
SceneValues& sceneValues();
