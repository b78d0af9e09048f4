#include "scriptlib/scene_functions.h"

#include "scriptlib/scene_values.h"

float getSceneStart()
{
    return currentSceneStart;
}

float getSceneEnd()
{
    return currentSceneEnd;
}

float getSceneProgress()
{
    return currentSceneProgress;
}

D3DXVECTOR3 getScenePos()
{
    return currentScenePos;
}

D3DXVECTOR3 getSceneScale()
{
    return currentSceneScale;
}

D3DXVECTOR3 getSceneRot()
{
    return currentSceneRot;
}

D3DXVECTOR3 getSceneDir()
{
    return currentSceneDir;
}

D3DXVECTOR3 getSceneUp()
{
    return currentSceneUp;
}

float getTimeTag(const std::string& name)
{
    const auto found = timeTagTable.find(name);
    return found == timeTagTable.end() ? -1.0f : found->second;
}

void endDemo()
{
    demoEndRequested = 1;
}

float getCurveData(const std::string& name)
{
    return curveValue[name];
}

float getCurveDataValue(const std::string& name, float position)
{
    const auto found = curveByName.find(name);
    return found == curveByName.end() ? 0.0f : evaluateCurve(found->second, position);
}

int engineGetQualitySettings(int which)
{
    switch (which) {
    case 0:
        return qualitySetting0;
    case 1:
        return qualitySetting1;
    case 2:
    case 3:
        return 1;
    default:
        return 0;
    }
}

int engineGetQualitySettings_ReduceLOD()
{
    return qualitySetting0;
}

int engineGetQualitySettings_PixShaders()
{
    return qualitySetting1;
}
