#define A B
#define B A
A B
#define V(a, ...) a(__VA_ARGS__)
V(f, 1, 2)
#error done
