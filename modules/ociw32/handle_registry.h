// handle_registry.h: the client's logins and cursors, found from the handles in the areas.
//
// The registry owns every Session and ClientCursor. A handle is a 32-bit number never used
// twice in a process, so a stale copy of an area (its cursor closed, its login logged off)
// finds nothing. The host calls from one thread at a time; a mutex keeps the tables whole
// should two threads meet anyway.
#ifndef OCIW32_HANDLE_REGISTRY_H
#define OCIW32_HANDLE_REGISTRY_H

#include <cstdint>
#include <memory>

#include "client_cursor.h"
#include "oracle_errors.h"
#include "session.h"

namespace ociw32 {

// Opens a session and writes its handle into the login area. 0 or the failure code.
OraCode RegisterLogin(void* loginArea, std::unique_ptr<Session> session);
// The session of a login area, or null.
Session* FindLogin(const void* loginArea);
// Closes the login's cursors and the session. False when the area holds no login.
bool CloseLogin(void* loginArea);

// Opens a cursor of the login into the cursor area. 0, 1012 (no such login) or 1019.
OraCode OpenCursor(void* cursorArea, const void* loginArea);
// The cursor of a cursor area, or null.
ClientCursor* FindCursor(const void* cursorArea);
// False when the area holds no open cursor.
bool CloseCursor(void* cursorArea);

}  // namespace ociw32

#endif  // OCIW32_HANDLE_REGISTRY_H
