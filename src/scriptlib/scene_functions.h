#pragma once

#include <string>

#include "platform/d3dx9/math/d3dx9math.h"

// Script functions that read the running scene, time tags, curves and the
// quality settings, and endDemo.

float getSceneStart();
float getSceneEnd();
float getSceneProgress();
D3DXVECTOR3 getScenePos();
D3DXVECTOR3 getSceneScale();
D3DXVECTOR3 getSceneRot();
D3DXVECTOR3 getSceneDir();
D3DXVECTOR3 getSceneUp();

// The tag's time, or -1 when there is no such tag.
float getTimeTag(const std::string& name);

void endDemo();

// The named curve's value at the current time; an unknown name is added to
// the table with 0 and gives 0.
float getCurveData(const std::string& name);

// The named curve at a fraction of its window; 0 for an unknown name.
float getCurveDataValue(const std::string& name, float position);

// Setting 0 and 1 as start-up gives them, 1 for 2 and 3, 0 otherwise.
int engineGetQualitySettings(int which);
int engineGetQualitySettings_ReduceLOD();
int engineGetQualitySettings_PixShaders();
