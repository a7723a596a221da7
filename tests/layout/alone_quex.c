/* quex/quex.h compiles alone as C: it includes all it needs. */
#include "quex/quex.h"

/* A translation unit must declare something. */
typedef int quex_header_alone;
