#include "scriptlib/scene_values.h"

float currentDemoTime = 0.0f;
float currentSceneStart = 0.0f;
float currentSceneEnd = 0.0f;
float currentSceneProgress = 0.0f;
std::string currentSceneName;

D3DXVECTOR3 currentScenePos(0.0f, 0.0f, 0.0f);
D3DXVECTOR3 currentSceneRot(0.0f, 0.0f, 0.0f);
D3DXVECTOR3 currentSceneScale(1.0f, 1.0f, 1.0f);
D3DXVECTOR3 currentSceneDir(1.0f, 0.0f, 0.0f);
D3DXVECTOR3 currentSceneUp(0.0f, 1.0f, 0.0f);

std::map<std::string, float> timeTagTable;
std::map<std::string, Curve> curveByName;
std::map<std::string, float> curveValue;

std::uint8_t demoEndRequested = 0;

std::int32_t qualitySetting0 = 0;
std::int32_t qualitySetting1 = 1;
