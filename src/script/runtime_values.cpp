/*
 * Defines the chosen video mode's width and height, zero until set.
 */
#include "script/runtime_values.h"

int32_t screenWidth = 0;
int32_t screenHeight = 0;
