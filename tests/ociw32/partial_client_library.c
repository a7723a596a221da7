/* partial_client_library.c: a library with the first few of the functions the client takes from libpq
   and not the rest, to show that a library lacking one is refused whole. Never called. */
void PQclear(void) {}
void PQcmdTuples(void) {}
void PQconnectdb(void) {}
