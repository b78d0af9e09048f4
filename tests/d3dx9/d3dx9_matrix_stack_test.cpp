// ID3DXMatrixStack: levels, world and local forms, reference counting.
#include "d3dx9/math_expect.h"
#include "platform/d3dx9/math/d3dx9_matrix_stack.h"

#include <memory>

using qxtest::expectNear;
using qxtest::identityMatrix;
using qxtest::transformPoint;

namespace {

// The deleter calls Release rather than delete, so each test drops the reference that creation
// handed out.
struct ReleaseStack {
    void operator()(ID3DXMatrixStack* s) const { s->Release(); }
};
using StackPtr = std::unique_ptr<ID3DXMatrixStack, ReleaseStack>;

// A failed creation is recorded through EXPECT_EQ and does not stop the test; the result is
// wrapped as is.
StackPtr createStack()
{
    ID3DXMatrixStack* raw = nullptr;
    EXPECT_EQ(D3DXCreateMatrixStack(0, &raw), S_OK);
    return StackPtr(raw);
}

D3DXVECTOR3 origin() { return D3DXVECTOR3(0, 0, 0); }

} // namespace

TEST(D3DXMatrixStack, StartsWithOneIdentityLevel)
{
    StackPtr stack = createStack();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(*stack->GetTop(), identityMatrix());
    // A null out-pointer is rejected with D3DERR_INVALIDCALL.
    EXPECT_EQ(D3DXCreateMatrixStack(0, nullptr), D3DERR_INVALIDCALL);
}

TEST(D3DXMatrixStack, PushDuplicatesAndPopRestores)
{
    StackPtr stack = createStack();
    stack->Translate(1, 2, 3);
    D3DXMATRIX saved = *stack->GetTop();
    // Push copies the current top, so the new level starts equal to saved; the later Scale changes
    // only that copy.
    EXPECT_EQ(stack->Push(), S_OK);
    EXPECT_EQ(*stack->GetTop(), saved);
    stack->Scale(5, 5, 5);
    EXPECT_NE(*stack->GetTop(), saved);
    EXPECT_EQ(stack->Pop(), S_OK);
    EXPECT_EQ(*stack->GetTop(), saved);

    D3DXMATRIX loaded = D3DXMATRIX(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // LoadMatrix replaces the top outright, whatever the earlier Translate and Scale left there.
    stack->LoadMatrix(&loaded);
    EXPECT_EQ(*stack->GetTop(), loaded);
    stack->LoadIdentity();
    EXPECT_EQ(*stack->GetTop(), identityMatrix());
}

TEST(D3DXMatrixStack, PoppingTheLastLevelKeepsOneIdentityLevel)
{
    StackPtr stack = createStack();
    stack->Translate(4, 0, 0);
    // With a single level, Pop fails and yet resets that level to identity, which discards the
    // Translate by (4, 0, 0).
    EXPECT_EQ(stack->Pop(), D3DERR_INVALIDCALL);
    EXPECT_EQ(*stack->GetTop(), identityMatrix());
    EXPECT_EQ(stack->Pop(), D3DERR_INVALIDCALL);
    // Still usable afterwards.
    stack->Push();
    stack->Translate(1, 0, 0);
    // After the failed pops, Push and Pop still balance and return to the identity level.
    EXPECT_EQ(stack->Pop(), S_OK);
    EXPECT_EQ(*stack->GetTop(), identityMatrix());
}

TEST(D3DXMatrixStack, WorldFormsApplyAfterLocalFormsBefore)
{
    // Translate (1, 0, 0), then a world scale by 2 moves the origin to (2, 0, 0);
    // a local scale acts before the translation and leaves it at (1, 0, 0).
    StackPtr world = createStack();
    world->Translate(1, 0, 0);
    world->Scale(2, 2, 2);
    expectNear(transformPoint(origin(), *world->GetTop()), D3DXVECTOR3(2, 0, 0));

    StackPtr local = createStack();
    local->Translate(1, 0, 0);
    local->ScaleLocal(2, 2, 2);
    expectNear(transformPoint(origin(), *local->GetTop()), D3DXVECTOR3(1, 0, 0));
    // The local scale acts first: (1, 0, 0) becomes (2, 0, 0), and the translation then gives (3,
    // 0, 0).
    expectNear(transformPoint(D3DXVECTOR3(1, 0, 0), *local->GetTop()), D3DXVECTOR3(3, 0, 0));

    // Quarter turn about z: world form turns the translated point, local form does not.
    D3DXVECTOR3 zAxis(0, 0, 1);
    StackPtr rotWorld = createStack();
    rotWorld->Translate(1, 0, 0);
    rotWorld->RotateAxis(&zAxis, D3DX_PI / 2.0f);
    expectNear(transformPoint(origin(), *rotWorld->GetTop()), D3DXVECTOR3(0, 1, 0));
    StackPtr rotLocal = createStack();
    rotLocal->Translate(1, 0, 0);
    rotLocal->RotateAxisLocal(&zAxis, D3DX_PI / 2.0f);
    expectNear(transformPoint(origin(), *rotLocal->GetTop()), D3DXVECTOR3(1, 0, 0));
    // The local rotation turns (1, 0, 0) into (0, 1, 0) before the translation adds (1, 0, 0),
    // giving (1, 1, 0).
    expectNear(transformPoint(D3DXVECTOR3(1, 0, 0), *rotLocal->GetTop()), D3DXVECTOR3(1, 1, 0));

    // TranslateLocal after a scale moves by the scaled amount.
    StackPtr moved = createStack();
    moved->Scale(3, 3, 3);
    moved->TranslateLocal(1, 0, 0);
    // The top is the local translation times the scale, so the origin goes to (1, 0, 0) and then,
    // scaled by 3, to (3, 0, 0). The world Translate on the next line is applied after that and
    // adds 1 in x.
    expectNear(transformPoint(origin(), *moved->GetTop()), D3DXVECTOR3(3, 0, 0));
    moved->Translate(1, 0, 0);
    expectNear(transformPoint(origin(), *moved->GetTop()), D3DXVECTOR3(4, 0, 0));
}

TEST(D3DXMatrixStack, MultMatrixOrderAndYawPitchRoll)
{
    // a and b hold shear and translation terms, so a * b differs from b * a and a wrong
    // multiplication order would show.
    D3DXMATRIX a(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1);
    D3DXMATRIX b(2, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 4, 0, 1);
    StackPtr stack = createStack();
    stack->LoadMatrix(&a);
    stack->MultMatrix(&b);
    // MultMatrix multiplies the top on the right (top times M); MultMatrixLocal multiplies on the
    // left (M times top).
    expectNear(*stack->GetTop(), a * b);
    stack->LoadMatrix(&a);
    stack->MultMatrixLocal(&b);
    expectNear(*stack->GetTop(), b * a);

    D3DXMATRIX ypr;
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.2f, 0.4f, 0.6f);
    stack->LoadMatrix(&a);
    stack->RotateYawPitchRoll(0.2f, 0.4f, 0.6f);
    expectNear(*stack->GetTop(), a * ypr);
    stack->LoadMatrix(&a);
    stack->RotateYawPitchRollLocal(0.2f, 0.4f, 0.6f);
    expectNear(*stack->GetTop(), ypr * a);

    // Null matrix pointers are rejected and leave the stack as it was.
    EXPECT_EQ(stack->LoadMatrix(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(stack->MultMatrix(nullptr), D3DERR_INVALIDCALL);
}

TEST(D3DXMatrixStack, ReferenceCountedLikeCom)
{
    ID3DXMatrixStack* stack = nullptr;
    ASSERT_EQ(D3DXCreateMatrixStack(0, &stack), S_OK);
    // Creation hands out one reference. AddRef makes it two, and the successful QueryInterface
    // below adds a third, which is why three Releases are needed to reach zero.
    EXPECT_EQ(stack->AddRef(), 2u);
    void* again = nullptr;
    EXPECT_EQ(stack->QueryInterface(IID_ID3DXMatrixStack, &again), S_OK);
    EXPECT_EQ(again, stack);
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // An unknown GUID gives E_NOINTERFACE, clears the out-pointer and adds no reference.
    EXPECT_EQ(stack->QueryInterface(other, &again), E_NOINTERFACE);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(stack->Release(), 2u);
    EXPECT_EQ(stack->Release(), 1u);
    EXPECT_EQ(stack->Release(), 0u);
}
