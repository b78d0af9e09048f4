float4 F() { return 0;
