float4 PS() : COLOR { return 1 - s--; }
technique T { pass P { PixelShader = compile ps_2_0 PS(); } }
