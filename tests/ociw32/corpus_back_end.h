// corpus_back_end.h: the database the query corpus runs on.
//
// The corpus builds its tables through the client in an SQLite file and works out its expected
// rows from that file. A back end gives the connect string of a database holding the same
// tables, and lists the cases that fail there with the code and the reason (ORA-03001 for a
// form the client refuses on it): a failure not listed, or a result that differs, fails the
// test.
#ifndef QUEX_TESTS_OCIW32_CORPUS_BACK_END_H
#define QUEX_TESTS_OCIW32_CORPUS_BACK_END_H

#include <memory>
#include <string>
#include <string_view>

namespace ociw32_test {

struct CorpusOutcome {
    int code;
    const char* reason;
};

class CorpusBackEnd {
public:
    virtual ~CorpusBackEnd() = default;
    // The connect string of a database holding the tables of the SQLite file at path; empty
    // when there is none, with *why, and *fatal when that is a failure rather than a skip.
    virtual std::string Open(const std::string& path, std::string* why, bool* fatal) = 0;
    // How a case fails on the back end (the case named by its description, or by its
    // statement where a table of cases has no description), or null when it must give the
    // case's result.
    virtual const CorpusOutcome* Listed(std::string_view what) const = 0;
};

std::unique_ptr<CorpusBackEnd> MakeCorpusBackEnd();

}  // namespace ociw32_test

#endif  // QUEX_TESTS_OCIW32_CORPUS_BACK_END_H
