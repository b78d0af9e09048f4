float big[100000000];
float x = ((((1));
