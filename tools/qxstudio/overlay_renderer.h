#pragma once
// Draws Dear ImGui's output through the Direct3D 9 layer, over the finished
// frame: pre-transformed vertices, the font atlas as a texture, scissored
// draws. Every device state is captured before and applied after, so the
// demo's next frame finds the device as it left it.

struct IDirect3DDevice9;
struct IDirect3DTexture9;
struct ImDrawData;

class OverlayRenderer {
public:
    explicit OverlayRenderer(IDirect3DDevice9* device);
    ~OverlayRenderer();
    OverlayRenderer(const OverlayRenderer&) = delete;
    OverlayRenderer& operator=(const OverlayRenderer&) = delete;

    // Builds the font atlas texture of the current ImGui context.
    bool createFontTexture();
    void render(const ImDrawData& data);

private:
    IDirect3DDevice9* device_;
    IDirect3DTexture9* fontTexture_ = nullptr;
};
