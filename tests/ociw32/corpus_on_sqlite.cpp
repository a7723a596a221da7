// The query corpus on the SQLite file it was built in: every case gives its result.
#include "corpus_back_end.h"

namespace ociw32_test {
namespace {

class SqliteCorpus : public CorpusBackEnd {
public:
    std::string Open(const std::string& path, std::string*, bool*) override { return path; }
    const CorpusOutcome* Listed(std::string_view) const override { return nullptr; }
};

}  // namespace

std::unique_ptr<CorpusBackEnd> MakeCorpusBackEnd() { return std::make_unique<SqliteCorpus>(); }

}  // namespace ociw32_test
