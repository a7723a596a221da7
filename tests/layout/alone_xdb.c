/* xbase/xdb.h compiles alone as C: it includes all it needs. */
#include "xbase/xdb.h"

/* A translation unit must declare something. */
typedef int xdb_header_alone;
