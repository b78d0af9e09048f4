#pragma once
// Texture-stage and blending set-ups offered to scripts. Every state goes
// through the state stacks, so a pop undoes it.

void textureOp_null();
void textureOp_stdLighting();
void textureOp_modulate(int mode, float factor);
void textureOp_customColorStage(int stage, int op, int first, int second, int result);
void textureOp_customAlphaStage(int stage, int op, int first, int second);

void blendOp_colorBurn();
void blendOp_2stageModulateAlpha();
void blendOp_null();
void blendOp_additiveBlending();
void blendOp_additiveBlendingFactor(float factor);
void blendOp_blend(float factor);
void blendOp_alphaDecal(float ignored);
