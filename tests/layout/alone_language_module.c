/* quex/language_module.h compiles alone as C: it includes all it needs. */
#include "quex/language_module.h"

/* A translation unit must declare something. */
typedef int language_module_header_alone;
