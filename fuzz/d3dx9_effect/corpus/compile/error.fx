float4 PS() : COLOR0 { return undefined; }
technique T { pass P { PixelShader = compile ps_2_0 PS(); } }
