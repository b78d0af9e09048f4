#define SQ(x) ((x)*(x))
#define CAT(a,b) a##b
#define S(x) #x
#if defined(SQ) && SQ(2) == 4
CAT(float,4) v = S(hello);
#elif 1
#else
#endif
