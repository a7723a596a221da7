// host_api.cpp: log on, open and close cursors, log off, and the detail of the last failure.
#include "ociw32/ociw32.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "area_layout.h"
#include "entry_guard.h"
#include "handle_registry.h"
#include "session.h"

namespace {

namespace ora = ociw32::ora;

// The words of the last logon that failed on this thread, and its area: OciErrorDetail gives
// them for that area, which holds no login to keep them.
thread_local std::string failedLogonDetail;
thread_local const void* failedLogonArea = nullptr;

int Finish(void* area, ociw32::OraCode code) {
    if (area != nullptr) ociw32::area::WriteReturnCode(area, static_cast<std::uint16_t>(code));
    return code;
}

}  // namespace

extern "C" {

OCIW32_EXPORTED int OCI7_CALL OciLogOn(void* loginArea, const char* connectString) {
    if (loginArea == nullptr || connectString == nullptr) return ora::kMissingParameter;
    return Finish(loginArea, ociw32::Guarded([&]() -> ociw32::OraCode {
                      std::unique_ptr<ociw32::Session> session;
                      std::string detail;
                      ociw32::area::Write32(loginArea, ociw32::area::kTag, 0);
                      ociw32::OraCode code =
                          ociw32::Session::Open(connectString, &session, &detail);
                      failedLogonArea = nullptr;
                      if (code != ora::kSuccess) {
                          failedLogonDetail = std::move(detail);
                          failedLogonArea = loginArea;
                          return code;
                      }
                      return ociw32::RegisterLogin(loginArea, std::move(session));
                  }));
}

OCIW32_EXPORTED int OCI7_CALL OciLogOff(void* loginArea) {
    if (loginArea == nullptr) return ora::kNotLoggedOn;
    return Finish(loginArea, ociw32::Guarded([&]() -> ociw32::OraCode {
                      return ociw32::CloseLogin(loginArea) ? ora::kSuccess : ora::kNotLoggedOn;
                  }));
}

OCIW32_EXPORTED int OCI7_CALL OciOpenCursor(void* cursorArea, void* loginArea) {
    if (cursorArea == nullptr) return ora::kMissingParameter;
    return Finish(cursorArea,
                  ociw32::Guarded([&] { return ociw32::OpenCursor(cursorArea, loginArea); }));
}

OCIW32_EXPORTED int OCI7_CALL OciCloseCursor(void* cursorArea) {
    if (cursorArea == nullptr) return ora::kInvalidCursor;
    return Finish(cursorArea, ociw32::Guarded([&]() -> ociw32::OraCode {
                      return ociw32::CloseCursor(cursorArea) ? ora::kSuccess : ora::kInvalidCursor;
                  }));
}

OCIW32_EXPORTED int OCI7_CALL OciErrorDetail(void* loginArea, char* buffer, int bufferSize) {
    if (buffer == nullptr || bufferSize <= 0) return 0;
    buffer[0] = '\0';
    ociw32::Session* session = ociw32::FindLogin(loginArea);
    if (session == nullptr && (loginArea == nullptr || loginArea != failedLogonArea)) return 0;
    const std::string& detail = session != nullptr ? session->detail() : failedLogonDetail;
    int length = std::min(static_cast<int>(detail.size()), bufferSize - 1);
    std::memcpy(buffer, detail.data(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return length;
}

}  // extern "C"
