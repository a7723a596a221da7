/* A binary that XP cannot load: it imports GetTickCount64, which kernel32 has from Vista on,
 * or with QUEX_PROBE_SOCKETS WSAPoll, which ws2_32 has from Vista on. The import check must
 * refuse it, which shows the check reads the imports it is given and the lists it holds. */
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#ifdef QUEX_PROBE_SOCKETS
#include <winsock2.h>

int main(void) {
    WSAPOLLFD none = {0};
    return WSAPoll(&none, 0, 0) == 0 ? 0 : 1;
}
#else
#include <windows.h>

int main(void) { return GetTickCount64() == 0 ? 1 : 0; }
#endif
