/* ociw32/ociw32.h compiles alone as C: it includes all it needs. */
#include "ociw32/ociw32.h"

/* A translation unit must declare something. */
typedef int ociw32_header_alone;
