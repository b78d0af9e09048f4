struct Light { float3 dir : DIRECTION; float4 colour; };
Light lights[2] : LIGHTS < string UIName = "lights"; >;
Light sun;
float4x4 wvp : WorldViewProjection;
float4x4 world : WORLD;
float weights[3] = {1, 2, 3};
technique T < int order = 1; > { pass First < bool on = true; > { } pass Second { } }
technique T { pass { } }
