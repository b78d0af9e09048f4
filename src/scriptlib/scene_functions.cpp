/*
 * Script-facing readers of the active session's scene values. Each function calls sceneValues()
 * anew, so it sees whichever session is active at call time. endDemo and the inserting lookup in
 * getCurveData are the only writes.
 */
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
    // find is used rather than operator[], so asking for a tag never adds one to the table.
    const std::map<std::string, float>& tags = sceneValues().timeTagTable;
    const auto found = tags.find(name);
    // A missing tag gives -1, the same value as a tag stored at time -1.
    return found == tags.end() ? -1.0f : found->second;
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
    const std::map<std::string, Curve>& curves = sceneValues().curveByName;
    const auto found = curves.find(name);
    return found == curves.end() ? 0.0f : evaluateCurve(found->second, position);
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

// Returns the same value as engineGetQualitySettings(0); PixShaders below matches
// engineGetQualitySettings(1).
int engineGetQualitySettings_ReduceLOD()
{
    return sceneValues().qualitySetting0;
}

int engineGetQualitySettings_PixShaders()
{
    return sceneValues().qualitySetting1;
}
