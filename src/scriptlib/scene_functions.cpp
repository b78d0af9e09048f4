#include "scriptlib/scene_functions.h"

#include "scriptlib/scene_values.h"

float getSceneStart()
{
    return sceneValues().currentSceneStart;
}

float getSceneEnd()
{
    return sceneValues().currentSceneEnd;
}

float getSceneProgress()
{
    return sceneValues().currentSceneProgress;
}

D3DXVECTOR3 getScenePos()
{
    return sceneValues().currentScenePos;
}

D3DXVECTOR3 getSceneScale()
{
    return sceneValues().currentSceneScale;
}

D3DXVECTOR3 getSceneRot()
{
    return sceneValues().currentSceneRot;
}

D3DXVECTOR3 getSceneDir()
{
    return sceneValues().currentSceneDir;
}

D3DXVECTOR3 getSceneUp()
{
    return sceneValues().currentSceneUp;
}

float getTimeTag(const std::string& name)
{
    const auto found = sceneValues().timeTagTable.find(name);
    return found == sceneValues().timeTagTable.end() ? -1.0f : found->second;
}

void endDemo()
{
    sceneValues().demoEndRequested = 1;
}

float getCurveData(const std::string& name)
{
    return sceneValues().curveValue[name];
}

float getCurveDataValue(const std::string& name, float position)
{
    const auto found = sceneValues().curveByName.find(name);
    return found == sceneValues().curveByName.end() ? 0.0f : evaluateCurve(found->second, position);
}

int engineGetQualitySettings(int which)
{
    switch (which) {
    case 0:
        return sceneValues().qualitySetting0;
    case 1:
        return sceneValues().qualitySetting1;
    case 2:
    case 3:
        return 1;
    default:
        return 0;
    }
}

int engineGetQualitySettings_ReduceLOD()
{
    return sceneValues().qualitySetting0;
}

int engineGetQualitySettings_PixShaders()
{
    return sceneValues().qualitySetting1;
}
