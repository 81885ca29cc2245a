// The service's answers as the http transport reads them. Whatever the body, reading gives
// entries or a reason, never a crash or an exception.
#include <string>

#include "fuzz/support/FuzzSupport.hpp"
#include "leaderboard/HttpTransport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool kQuiet = fuzz::QuietLog();
    (void)kQuiet;
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto entries = leaderboard::HttpTransport::ParseEntries(body, error);
    if (!entries) FUZZ_CHECK(!error.empty(), "a refused answer without a reason");
    (void)leaderboard::HttpTransport::ParseError(body);
    return 0;
}
