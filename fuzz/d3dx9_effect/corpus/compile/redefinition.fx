float4 VS(float4 w : POSITION) : POSITION
{
    float w[4] = (float[4])w;
    return w[0];
}
static float4 s;
static float s[2];
technique T { pass P { VertexShader = compile vs_2_0 VS(); } }
