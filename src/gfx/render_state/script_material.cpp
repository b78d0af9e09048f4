/*
 * Zeroes new script materials and, if there is a device, hands it either this material or null
 * when use is zero.
 */
#include "gfx/render_state/script_material.h"

#include <cstring>

#include "script/script_device.h"

void constructMaterial(D3DMATERIAL9* material)
{
    std::memset(material, 0, sizeof(*material));
}

void setCurrentMaterial(int use, D3DMATERIAL9* material)
{
    if (device)
        device->SetMaterial(use ? material : nullptr);
}
