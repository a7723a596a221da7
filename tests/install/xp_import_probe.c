/* A binary that XP cannot load: it imports GetTickCount64, which kernel32 has from Vista on.
 * The import check must refuse it, which shows the check reads the imports it is given. */
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#include <windows.h>

int main(void) { return GetTickCount64() == 0 ? 1 : 0; }
