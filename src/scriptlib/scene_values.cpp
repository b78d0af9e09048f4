/*
 * Returns the scene values held by the active demo session.
 */
#include "scriptlib/scene_values.h"

SceneValues& sceneValues()
{
    return DemoSession::activeState<SceneValues>();
}
