float4x4 g_m;
float4 VS(float4 p : POSITION) : POSITION
{
    float w[4] = (float[4])g_m[1];
    float u[2] = (float[2])p.xy;
    return p * w[0] * u[1];
}
technique T { pass P { VertexShader = compile vs_2_0 VS(); } }
