/* ociw32/oci7.h compiles alone as C: it includes all it needs. */
#include "ociw32/oci7.h"

/* A translation unit must declare something. */
typedef int oci7_header_alone;
