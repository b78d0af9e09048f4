float4x4 g_wvp;
row_major float4x3 g_bones[4];
float4 g_tint = {1, 1, 1, 1};
int g_count = 2;
bool g_lit = true;
texture2D g_tex;
sampler g_s = sampler_state { Texture = <g_tex>; MinFilter = Linear; };
struct VS_OUT { float4 pos : POSITION; float2 uv : TEXCOORD0; float4 c : COLOR0; };
VS_OUT VS(float4 p : POSITION, float4 w : BLENDWEIGHT, float2 uv : TEXCOORD0, uniform int bones)
{
    VS_OUT o;
    float wa[4] = (float[4])w;
    float3 q = 0;
    for (int i = 0; i < bones; ++i) q += mul(p, g_bones[i]) * wa[i];
    o.pos = mul(float4(q, 1), g_wvp);
    o.uv = uv;
    o.c = g_lit ? g_tint : 1;
    return o;
}
float4 PS(float2 uv : TEXCOORD0, float4 c : COLOR0, float face : VFACE, uniform bool useTex) : COLOR0
{
    float4 r = c * face;
    if (useTex) r *= tex2D(g_s, uv);
    return r;
}
technique T
{
    pass P0 { VertexShader = compile vs_2_0 VS(2); PixelShader = compile ps_3_0 PS(true); }
    pass P1 { VertexShader = compile vs_1_1 VS(1); PixelShader = compile ps_2_0 PS(false); }
}
