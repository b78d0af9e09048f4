#pragma once
// The script `arrayTexture`: a fixed-size list of texture handles. Copies in
// and out share the textures. Indices outside the list do nothing.

#include <vector>

#include "gfx/textures/texture_handles.h"

using TextureArray = std::vector<TextureHandle>;

void constructTextureArray(TextureArray* array);
// A negative count gives an empty list.
void constructTextureArrayOfSize(int count, TextureArray* array);
void setArrayTexture(int index, const TextureHandle& texture, TextureArray* array);
void getArrayTexture(int index, TextureHandle& texture, TextureArray* array);

class asIScriptEngine;
class ScriptEngineHost;

void initArrays(asIScriptEngine* engine, ScriptEngineHost& host);
