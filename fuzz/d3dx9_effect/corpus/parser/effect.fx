static const int N = 2;
shared float4x4 g_world : WORLD;
row_major float4x3 g_bones[N * 2];
float4 g_color < string UIName = "Colour"; float UIMin = -1; > = float4(1, 0.5f, 0x10, .25);
float2 g_offsets[2] = { {1, 2}, float2(3, 4) };
string g_name = "x";
texture2D g_tex;
textureCUBE g_env;
struct Light { float3 dir; float4 colour; };
Light g_light;
sampler2D g_s : register(s1) = sampler_state { Texture = <g_tex>; MinFilter = Linear; AddressU = Wrap; };
struct VS_OUT { float4 pos : POSITION; float2 uv : TEXCOORD0; };
VS_OUT VS(float4 p : POSITION, uniform int n) { VS_OUT o; o.pos = mul(p, g_world) * n; o.uv = p.xy; return o; }
float4 PS(float2 uv : TEXCOORD0, uniform bool lit) : COLOR0 { return tex2D(g_s, uv) * (lit ? g_color : 1); }
int g_index = 1;
VertexShader g_vs[2] = { compile vs_2_0 VS(1), compile vs_2_0 VS(2) };
technique T < string Mode = "a"; >
{
    pass P0 { VertexShader = compile vs_1_1 VS(3); PixelShader = compile ps_2_0 PS(true); ZEnable = true; ColorOp[0] = Modulate; }
    pass { VertexShader = (g_vs[g_index]); PixelShader = NULL; LightPosition[0] = <g_color>; BlendFactor = float4(0, 0, 1, 1); }
}
