// D3DX texture creation on the recording device: size, mip and format rules,
// and the pixels that reach each level.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "gfx/dds_builder.h"
#include "gfx/recording_device_fixture.h"
#include "platform/d3dx9/d3dx9tex.h"

namespace {

using D3DXTextureTest = RecordingDeviceFixture;

// memcpy keeps the host byte order, so on a little-endian host each texel lands as blue, green,
// red, alpha bytes, which matches the default A8R8G8B8 masks of DdsBuilder.
std::vector<uint8_t> argbPixels(std::initializer_list<uint32_t> texels)
{
    std::vector<uint8_t> bytes(texels.size() * 4);
    std::memcpy(bytes.data(), std::data(texels), bytes.size());
    return bytes;
}

// Level l of a lockable texture, as 32-bit texels.
std::vector<uint32_t> readTexels(IDirect3DTexture9* texture, UINT level)
{
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<uint32_t> texels(desc.Width * desc.Height);
    // Rows are copied one at a time because the locked Pitch may be wider than Width * 4; four
    // bytes per texel is assumed, so this suits only 32-bit formats.
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&texels[y * desc.Width], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
    texture->UnlockRect(level);
    return texels;
}

// Copies count bytes straight from the start of the level, ignoring pitch, which suits
// block-compressed levels whose first bytes are their first blocks.
std::vector<uint8_t> readBytes(IDirect3DTexture9* texture, UINT level, size_t count)
{
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(locked.pBits), static_cast<uint8_t*>(locked.pBits) + count);
    texture->UnlockRect(level);
    return bytes;
}

}  // namespace

TEST_F(D3DXTextureTest, CreateTextureAppliesSizeMipAndFormatRules)
{
    struct Case {
        UINT width, height, mips;
        DWORD usage;
        D3DPOOL pool;
        UINT expectWidth, expectHeight, expectLevels;
    } cases[] = {
        {0, 0, 0, 0, D3DPOOL_MANAGED, 1, 1, 1},
        {D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DPOOL_MANAGED, 256, 256, 9},
        {100, 60, 0, 0, D3DPOOL_MANAGED, 100, 60, 7},
        {16, 16, 20, 0, D3DPOOL_MANAGED, 16, 16, 5},
        {256, 128, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 256, 128, 1},
        {64, 64, 1, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP, D3DPOOL_DEFAULT, 64, 64, 1},
    };
    // Every case passes D3DFMT_UNKNOWN and expects A8R8G8B8. Level counts follow halving to 1 x 1:
    // 100 x 60 with 0 mips gives 100, 50, 25, 12, 6, 3, 1, seven levels; 20 requested on 16 x 16
    // is cut to the five that exist; 0 x 0 becomes 1 x 1; D3DX_DEFAULT sizes become 256 x 256 with
    // nine levels. The autogen render target still reports one level.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " mips " << c.mips);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3DXCreateTexture(recorder, c.width, c.height, c.mips, c.usage, D3DFMT_UNKNOWN, c.pool, &texture),
                  D3D_OK);
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, c.expectWidth);
        EXPECT_EQ(desc.Height, c.expectHeight);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(desc.Usage, c.usage);
        EXPECT_EQ(desc.Pool, c.pool);
        EXPECT_EQ(texture->GetLevelCount(), c.expectLevels);
        texture->Release();
    }
    // A non-null placeholder proves that the failing call writes nullptr into the out pointer
    // instead of leaving it untouched.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(D3DXCreateTexture(nullptr, 4, 4, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture, nullptr);
}

TEST_F(D3DXTextureTest, CreateCubeTextureAppliesTheSameRules)
{
    IDirect3DCubeTexture9* cube = nullptr;
    // A size of 64 with 0 levels asks for the full chain 64, 32, 16, 8, 4, 2, 1, seven levels; the
    // second call shows size 0 becoming 1, as for flat textures.
    ASSERT_EQ(D3DXCreateCubeTexture(recorder, 64, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, &cube), D3D_OK);
    EXPECT_EQ(cube->GetLevelCount(), 7u);
    D3DSURFACE_DESC desc{};
    cube->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    cube->Release();
    ASSERT_EQ(D3DXCreateCubeTexture(recorder, 0, 1, D3DUSAGE_RENDERTARGET, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, &cube),
              D3D_OK);
    cube->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_RENDERTARGET));
    cube->Release();
}

TEST_F(D3DXTextureTest, LoaderRoundsPictureUpToPowersOfTwoKeysBlackAndBuildsMips)
{
    // A 3 x 1 ARGB picture: opaque black, white, half-transparent red.
    DdsBuilder b;
    b.width = 3;
    b.height = 1;
    b.pixels = argbPixels({0xFF000000, 0xFFFFFFFF, 0x80FF0000});
    std::vector<uint8_t> file = b.build();
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    // In order: 0 x 0 takes the size from the file, 4 mip levels, no usage, the file's format,
    // point filtering for the top level, the default mip filter and 0xFF000000 as colour key.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(recorder, file.data(), UINT(file.size()), 0, 0, 4, 0,
                                                  D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_FILTER_POINT, D3DX_DEFAULT,
                                                  0xFF000000, &info, nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(info.Width, 3u);
    EXPECT_EQ(info.Height, 1u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    // The 3-texel-wide picture is rounded up to the next power of two, 4, while info still reports
    // the file's 3 x 1.
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(texture->GetLevelCount(), 3u) << "4 requested, but a 4 x 1 chain has 3 levels";
    // Point sampling 3 texels onto 4: source columns 0, 1, 1, 2; black became transparent.
    EXPECT_EQ(readTexels(texture, 0), (std::vector<uint32_t>{0x00000000, 0xFFFFFFFF, 0xFFFFFFFF, 0x80FF0000}));
    // Mips average neighbouring pairs after keying, rounding halves up: transparent black with
    // white gives (0 + 0xFF) / 2 = 0x80 in every channel, and white with 0x80FF0000 gives alpha
    // (0xFF + 0x80) / 2 = 0xC0, red 0xFF, green and blue 0x80.
    EXPECT_EQ(readTexels(texture, 1), (std::vector<uint32_t>{0x80808080, 0xC0FF8080}));
    // Averaging the two level-1 texels: alpha (0x80 + 0xC0) / 2 = 0xA0, red (0x80 + 0xFF) / 2
    // rounds to 0xC0, green and blue stay 0x80.
    EXPECT_EQ(readTexels(texture, 2), (std::vector<uint32_t>{0xA0C08080}));
    texture->Release();
}

TEST_F(D3DXTextureTest, TextureLoaderArgumentsWorkInTheDefaultPool)
{
    DdsBuilder b;
    b.width = b.height = 8;
    b.pixels.assign(8 * 8 * 4, 0x40);
    std::vector<uint8_t> file = b.build();
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(recorder, file.data(), UINT(file.size()), 0, 0, 4, 0,
                                                  D3DFMT_FROM_FILE, D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                                  0xFF000000, nullptr, nullptr, &texture),
              D3D_OK);
    ASSERT_NE(texture, nullptr);
    // The four requested levels fit the 8, 4, 2, 1 chain, and the texture stays in the default
    // pool it was asked for.
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    texture->Release();
}

TEST_F(D3DXTextureTest, BlockCompressedDdsKeepsItsFormatAndStoredLevels)
{
    DdsBuilder b;
    b.width = b.height = 8;
    b.fourCCFormat("DXT1").mips(4);
    // 56 bytes: two by two 8-byte DXT1 blocks for the 8 x 8 top level, then one block for each of
    // the 4 x 4, 2 x 2 and 1 x 1 levels.
    for (int i = 0; i < 4 * 8 + 3 * 8; ++i)
        b.pixels.push_back(uint8_t(i));
    std::vector<uint8_t> file = b.build();
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(recorder, file.data(), UINT(file.size()), 0, 0, 4, 0,
                                                  D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                                  0xFF000000, nullptr, nullptr, &texture),
              D3D_OK);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_DXT1);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    // Stored levels are copied as they are: level 0 starts with the file's first block and level 3
    // is its last block, so these levels were neither regenerated nor decoded.
    EXPECT_EQ(readBytes(texture, 0, 8), std::vector<uint8_t>(b.pixels.begin(), b.pixels.begin() + 8));
    EXPECT_EQ(readBytes(texture, 3, 8), std::vector<uint8_t>(b.pixels.end() - 8, b.pixels.end()));
    texture->Release();
}

TEST_F(D3DXTextureTest, PicturesDecodeThroughTheSameLoader)
{
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/fuzz/gfx/corpus/picture/rgba_2x2.png", std::ios::binary);
    std::vector<char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    // The PNG is loaded with one level and a colour key of 0.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(recorder, png.data(), UINT(png.size()), 0, 0, 1, 0,
                                                  D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                  &info, nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(readTexels(texture, 0), (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0x800000FF, 0xFF000000}));
    texture->Release();
}

TEST_F(D3DXTextureTest, UndecodableBytesFailWithoutATexture)
{
    const char junk[] = "not a picture at all";
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    // sizeof(junk) counts the terminating zero byte too; the placeholder pointer checks that the
    // failure path writes nullptr.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(recorder, junk, sizeof(junk), 0, 0, 4, 0, D3DFMT_FROM_FILE,
                                                  D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0xFF000000, nullptr,
                                                  nullptr, &texture),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    IDirect3DVolumeTexture9* volume = nullptr;
    EXPECT_EQ(D3DXCreateVolumeTextureFromFileInMemory(recorder, junk, sizeof(junk), &volume), D3DXERR_INVALIDDATA);
    EXPECT_EQ(volume, nullptr);
}

TEST_F(D3DXTextureTest, VolumeDdsKeepsDepthFormatAndSlices)
{
    DdsBuilder b;
    b.pfFlags = 0x20000;  // luminance
    b.bitCount = 8;
    b.masks[0] = 0xFF;
    b.masks[1] = b.masks[2] = b.masks[3] = 0;
    // A 4 x 4 luminance volume of depth 2 with two levels: 32 bytes for the top level and 4 for
    // the 2 x 2 x 1 level, each byte holding its own index.
    b.volume(2).mips(2);
    for (int i = 0; i < 4 * 4 * 2 + 2 * 2; ++i)
        b.pixels.push_back(uint8_t(i));
    std::vector<uint8_t> file = b.build();
    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(D3DXCreateVolumeTextureFromFileInMemory(recorder, file.data(), UINT(file.size()), &volume), D3D_OK);
    D3DVOLUME_DESC desc{};
    volume->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 4u);
    EXPECT_EQ(desc.Depth, 2u);
    EXPECT_EQ(desc.Format, D3DFMT_L8);
    EXPECT_EQ(volume->GetLevelCount(), 2u);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto* bits = static_cast<uint8_t*>(box.pBits);
    // Slice 1, row 2, column 3 holds file byte 16 + 8 + 3 = 27; addressing through SlicePitch and
    // RowPitch keeps the check valid if the locked box pads rows or slices.
    EXPECT_EQ(bits[box.SlicePitch + 2 * box.RowPitch + 3], 16 + 2 * 4 + 3);
    volume->UnlockBox(0);
    volume->Release();
}

TEST_F(D3DXTextureTest, CubeDdsFromFileFillsEachFaceAndGeneratesMips)
{
    DdsBuilder b;
    b.width = b.height = 2;
    // No mip count is set, so the file stores one level per face; the second level checked below
    // is produced by the loader.
    b.cube();
    const uint32_t faceColours[6] = {0xFFFF0000, 0xFF00FFFF, 0xFF00FF00, 0xFFFF00FF, 0xFF0000FF, 0xFFFFFF00};
    for (uint32_t colour : faceColours) {
        std::vector<uint8_t> face = argbPixels({colour, colour, colour, colour});
        b.pixels.insert(b.pixels.end(), face.begin(), face.end());
    }
    std::vector<uint8_t> file = b.build();
    std::filesystem::path path = std::filesystem::temp_directory_path() / "qx_gfx_cube_test.dds";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    std::u16string wide;
    for (char c : path.string())
        wide += char16_t(c == '/' ? '\\' : c);  // Windows separators are accepted

    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileW(recorder, wide.c_str(), &cube), D3D_OK);
    // The file is removed as soon as it has been read, before the checks below.
    std::filesystem::remove(path);
    EXPECT_EQ(cube->GetLevelCount(), 2u);
    for (UINT face = 0; face < 6; ++face) {
        for (UINT level = 0; level < 2; ++level) {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
            uint32_t texel;
            std::memcpy(&texel, locked.pBits, 4);
            // Each face is one solid colour, so its averaged 1 x 1 level must equal that colour as
            // well.
            EXPECT_EQ(texel, faceColours[face]) << "face " << face << " level " << level;
            cube->UnlockRect(D3DCUBEMAP_FACES(face), level);
        }
    }
    cube->Release();
    // A missing file reports D3DXERR_INVALIDDATA, the same code as undecodable bytes, and the out
    // pointer is nulled.
    EXPECT_EQ(D3DXCreateCubeTextureFromFileW(recorder, u"no/such/file.dds", &cube), D3DXERR_INVALIDDATA);
    EXPECT_EQ(cube, nullptr);
}
