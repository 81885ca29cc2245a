// A reply body decoded by its Content-Type's charset. The input's first line is the header
// value, the rest the body. Whatever the bytes, decoding gives UTF-8 or a reason, never a
// crash; what it gives decodes again as UTF-8.
#include <string>

#include "engine/platform/HttpClient.hpp"
#include "fuzz/support/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool kQuiet = fuzz::QuietLog();
    (void)kQuiet;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t feed = input.find('\n');
    const std::string contentType = feed == std::string::npos ? input : input.substr(0, feed);
    const std::string body = feed == std::string::npos ? std::string() : input.substr(feed + 1);
    std::string text;
    std::string error;
    if (!engine::DecodeHttpBody(contentType, body, text, error)) {
        FUZZ_CHECK(!error.empty(), "a refused body without a reason");
        return 0;
    }
    std::string again;
    FUZZ_CHECK(engine::DecodeHttpBody("text/plain; charset=utf-8", text, again, error),
               "the result is not UTF-8");
    return 0;
}
