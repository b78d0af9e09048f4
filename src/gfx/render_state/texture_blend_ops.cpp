/*
 * Script texture and blend presets, each a sequence of tracked sets. Every write is journaled on
 * the render-state or stage stack and undone by the matching pop, and nothing happens while there
 * is no device or no stacks. A preset writes only the states it lists; every other state keeps
 * whatever earlier calls left. Writes to a stage outside 0 to 3 are dropped one by one.
 */
#include "gfx/render_state/texture_blend_ops.h"

#include "gfx/render_state/integer_part.h"
#include "gfx/render_state/state_stacks.h"
#include "platform/d3d9/d3d9.h"

namespace {

void stage(int index, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    setTrackedStageState(index, state, value);
}

void render(D3DRENDERSTATETYPE state, DWORD value)
{
    setTrackedRenderState(state, value);
}

// An alpha-only texture factor: the integer part of factor x 255 in the top byte.
DWORD alphaFactor(float factor)
{
    // No clamping: 0.5 gives 127, so 0x7F000000; 2.0 gives 510, and the shift keeps only its low
    // byte, giving 0xFE000000.
    return DWORD(integerPart(factor * 255.0f)) << 24;
}

// Always writes stage 0, whichever stage the caller is configuring.
void stage0AlphaFrom(DWORD argument)
{
    stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    stage(0, D3DTSS_ALPHAARG1, argument);
}

void alphaBlending(D3DBLEND source, D3DBLEND destination)
{
    render(D3DRS_SRCBLEND, source);
    render(D3DRS_DESTBLEND, destination);
    render(D3DRS_ALPHABLENDENABLE, TRUE);
}

}  // namespace

void textureOp_null()
{
    stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    stage0AlphaFrom(D3DTA_TEXTURE);
    stage(0, D3DTSS_RESULTARG, D3DTA_CURRENT);
}

void textureOp_stdLighting()
{
    stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    stage0AlphaFrom(D3DTA_TEXTURE);
    stage(0, D3DTSS_RESULTARG, D3DTA_CURRENT);
    render(D3DRS_NORMALIZENORMALS, TRUE);
}

void textureOp_modulate(int mode, float factor)
{
    // Mode 2 picks the 2x modulate, mode 3 the 4x, and any other value the plain one.
    DWORD op = mode == 2 ? D3DTOP_MODULATE2X : mode == 3 ? D3DTOP_MODULATE4X : D3DTOP_MODULATE;
    stage(0, D3DTSS_COLOROP, op);
    stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    stage(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    render(D3DRS_ALPHABLENDENABLE, TRUE);
    render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The factor byte is copied into all four channels: 0.5 gives 0x7F7F7F7F, and because
    // channelByte masks to one byte, 2.0 gives 0xFEFEFEFE.
    render(D3DRS_TEXTUREFACTOR, channelByte(factor) * 0x01010101u);
}

void textureOp_customColorStage(int s, int op, int first, int second, int result)
{
    DeviceStates* deviceStates = currentDeviceStates();
    // Checked up front so an invalid s also skips the fixed stage 0 to 2 writes below.
    // textureOp_customAlphaStage has no such check and relies on each write's own check.
    if (!deviceStates || !deviceStates->stage(s))
        return;
    stage(s, D3DTSS_COLOROP, DWORD(op));
    stage(s, D3DTSS_COLORARG1, DWORD(first));
    stage(s, D3DTSS_COLORARG2, DWORD(second));
    stage(s, D3DTSS_RESULTARG, DWORD(result));
    stage(s, D3DTSS_TEXCOORDINDEX, 0);
    // These fixed writes follow the stage-s writes, so with s = 2 the colour op just set ends as
    // disable, and with s = 0 the alpha op becomes select-arg1 from the texture.
    stage0AlphaFrom(D3DTA_TEXTURE);
    stage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    stage(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    stage(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void textureOp_customAlphaStage(int s, int op, int first, int second)
{
    stage(s, D3DTSS_ALPHAOP, DWORD(op));
    stage(s, D3DTSS_ALPHAARG1, DWORD(first));
    stage(s, D3DTSS_ALPHAARG2, DWORD(second));
}

void blendOp_colorBurn()
{
    alphaBlending(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
}

void blendOp_2stageModulateAlpha()
{
    stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    stage0AlphaFrom(D3DTA_TEXTURE);
    // Stage 0's colour goes to the temp register; stage 1 reads that as its colour while taking
    // alpha from its own texture.
    stage(0, D3DTSS_RESULTARG, D3DTA_TEMP);
    stage(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    stage(1, D3DTSS_COLORARG2, D3DTA_TEMP);
    stage(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    stage(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    render(D3DRS_ALPHABLENDENABLE, TRUE);
    render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    stage(0, D3DTSS_TEXCOORDINDEX, 0);
    stage(1, D3DTSS_TEXCOORDINDEX, 0);
}

void blendOp_null()
{
    render(D3DRS_SRCBLEND, D3DBLEND_ONE);
    render(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // The blend factors are reset to one and one while blending itself is switched off.
    render(D3DRS_ALPHABLENDENABLE, FALSE);
    stage0AlphaFrom(D3DTA_TEXTURE);
    stage(0, D3DTSS_RESULTARG, D3DTA_CURRENT);
}

void blendOp_additiveBlending()
{
    alphaBlending(D3DBLEND_ONE, D3DBLEND_ONE);
}

void blendOp_additiveBlendingFactor(float factor)
{
    alphaBlending(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    render(D3DRS_TEXTUREFACTOR, alphaFactor(factor));
    stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    stage0AlphaFrom(D3DTA_TFACTOR);
    stage(0, D3DTSS_RESULTARG, D3DTA_CURRENT);
}

void blendOp_blend(float factor)
{
    render(D3DRS_ALPHABLENDENABLE, TRUE);
    render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    render(D3DRS_TEXTUREFACTOR, alphaFactor(factor));
    stage0AlphaFrom(D3DTA_TFACTOR);
    stage(0, D3DTSS_RESULTARG, D3DTA_CURRENT);
}

void blendOp_alphaDecal(float)
{
    alphaBlending(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
}
