/* fake_export.h: how the two test doubles export their control functions.
 *
 * Control functions use the C calling convention and undecorated names. On POSIX they are
 * made visible here; on Windows each module's .def file lists them. */
#ifndef QUEX_TESTS_FAKES_FAKE_EXPORT_H
#define QUEX_TESTS_FAKES_FAKE_EXPORT_H

#if defined(_WIN32)
#define FAKE_EXPORT
#else
#define FAKE_EXPORT __attribute__((visibility("default")))
#endif

#endif /* QUEX_TESTS_FAKES_FAKE_EXPORT_H */
