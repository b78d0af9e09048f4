#pragma once

#include <string>

#include "platform/d3dx9/math/d3dx9math.h"

class DemoTimeline;
class ScriptEngineHost;

// A scriplet scene's placement, read from its standard parameters.
struct ScenePlacement {
    D3DXVECTOR3 pos{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 rot{0.0f, 0.0f, 0.0f}; // radians
    D3DXVECTOR3 scale{1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 dir{1.0f, 0.0f, 0.0f};
    D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
};

// Reads the placement parameters of a scene; a component whose text is
// missing or not a number keeps its default.
ScenePlacement readScenePlacement(const ScriptEngineHost& host, const std::string& sceneName);

// The scene's world matrix in Direct3D's row-vector order:
// S x B x Rz x Ry x Rx x savedWorld x T, where B has the rows dir, up and
// dir x up (used as given, not normalised). The translation comes after the
// saved world, so pos moves the scene by exactly pos in world space.
D3DXMATRIX sceneWorldMatrix(const D3DXMATRIX& savedWorld, const ScenePlacement& placement);

// Saves the device's world transform in the timeline's savedWorld, publishes
// the placement for the scene functions and sets the scene's world matrix.
void applySceneTransform(DemoTimeline& timeline, const std::string& sceneName);
