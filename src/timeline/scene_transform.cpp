/*
 * Turns a scriplet scene's standard placement parameters into its world matrix. readScenePlacement
 * reads fifteen floats from the host, sceneWorldMatrix composes them with the saved world, and
 * applySceneTransform saves the device's world in the timeline, publishes the placement in the
 * scene values and sets the new matrix. The frame driver restores savedWorld after the scene's
 * entry call.
 */
#include "timeline/scene_transform.h"

#include "platform/d3d9/d3d9.h"
#include "script/script_engine_host.h"
#include "scriptlib/scene_values.h"
#include "timeline/demo_timeline.h"

namespace {

void readVector(const ScriptEngineHost& host, const std::string& scene, const char* prefix, D3DXVECTOR3& v)
{
    // Names are the prefix plus "_x", "_y" or "_z", as "script_pos_x"; each component starts from
    // the ScenePlacement default.
    const std::string base = prefix;
    host.getParameterFloat(scene, base + "_x", v.x);
    host.getParameterFloat(scene, base + "_y", v.y);
    host.getParameterFloat(scene, base + "_z", v.z);
}

// Left-multiplies w by m: w = m x w.
void premultiply(D3DXMATRIX& w, const D3DXMATRIX& m)
{
    // w is copied first so the product is formed from its old value while w is overwritten.
    const D3DXMATRIX right = w;
    D3DXMatrixMultiply(&w, &m, &right);
}

} // namespace

ScenePlacement readScenePlacement(const ScriptEngineHost& host, const std::string& sceneName)
{
    ScenePlacement p;
    readVector(host, sceneName, "script_pos", p.pos);
    readVector(host, sceneName, "script_scal", p.scale);
    readVector(host, sceneName, "script_rot", p.rot);
    readVector(host, sceneName, "script_dir", p.dir);
    readVector(host, sceneName, "script_up", p.up);
    return p;
}

D3DXMATRIX sceneWorldMatrix(const D3DXMATRIX& savedWorld, const ScenePlacement& p)
{
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, p.pos.x, p.pos.y, p.pos.z);
    D3DXMATRIX w;
    D3DXMatrixMultiply(&w, &savedWorld, &translation);

    D3DXMATRIX rotation;
    // Each premultiply puts the new matrix on the left, so with row vectors the scale, basis and Z
    // rotation act before the Y and X rotations.
    premultiply(w, *D3DXMatrixRotationX(&rotation, p.rot.x));
    premultiply(w, *D3DXMatrixRotationY(&rotation, p.rot.y));
    premultiply(w, *D3DXMatrixRotationZ(&rotation, p.rot.z));

    D3DXVECTOR3 side;
    D3DXVec3Cross(&side, &p.dir, &p.up);
    // With the defaults dir (1,0,0) and up (0,1,0), side is (0,0,1) and the basis is the identity.
    const D3DXMATRIX basis(p.dir.x, p.dir.y, p.dir.z, 0.0f, p.up.x, p.up.y, p.up.z, 0.0f, side.x, side.y, side.z,
                           0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    premultiply(w, basis);

    D3DXMATRIX scaling;
    premultiply(w, *D3DXMatrixScaling(&scaling, p.scale.x, p.scale.y, p.scale.z));
    return w;
}

void applySceneTransform(DemoTimeline& timeline, const std::string& sceneName)
{
    // Without a device, savedWorld keeps its earlier value and is still used for the matrix.
    if (timeline.device != nullptr)
        timeline.device->GetTransform(D3DTS_WORLD, &timeline.savedWorld);
    const ScenePlacement p = readScenePlacement(timeline.host, sceneName);
    SceneValues& values = timeline.values;
    values.currentScenePos = p.pos;
    values.currentSceneScale = p.scale;
    values.currentSceneRot = p.rot;
    values.currentSceneDir = p.dir;
    values.currentSceneUp = p.up;
    const D3DXMATRIX world = sceneWorldMatrix(timeline.savedWorld, p);
    if (timeline.device != nullptr)
        timeline.device->SetTransform(D3DTS_WORLD, &world);
}
