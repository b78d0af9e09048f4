float4x3 g_m;
float4 VS(float1 p : POSITION) : POSITION { float3 r = mul(p, g_m); return r.xyzz; }
technique T { pass P { VertexShader = compile vs_2_0 VS(); } }
