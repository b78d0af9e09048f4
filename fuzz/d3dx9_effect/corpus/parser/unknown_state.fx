technique T { pass P { Unknown = 1; } }
