#include "gfx/postprocess/post_process_data.h"

PostProcessData::~PostProcessData()
{
    if (vertexBuffer != nullptr)
        vertexBuffer->Release();
}
