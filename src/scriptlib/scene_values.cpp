#include "scriptlib/scene_values.h"

SceneValues& sceneValues()
{
    if (DemoSession* session = DemoSession::active())
        return session->state<SceneValues>();
    static SceneValues spare;
    return spare;
}
