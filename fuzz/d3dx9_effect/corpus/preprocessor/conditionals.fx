#ifdef A
#ifndef B
x
#endif
#elif (1 << 3) > 7 ? 1 : 0
y /* multi
line */ z \
 continued
#endif
#undef A
#pragma once
