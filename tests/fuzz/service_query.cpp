// Query strings of a fetch, decoded as cpp-httplib decodes them. Whatever the text, a fetch
// answers 200 or 400 with a JSON object; a 200 lists at most 100 entries in rank order, each
// matching the name filter when there is one.
#include <httplib.h>

#include "fuzz/support/ServiceFixture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& fixture = fuzz::ServiceFixture::Get();
    static const bool kSeeded = [&] {
        for (int i = 0; i < 30; ++i) {
            char secret[65];
            std::snprintf(secret, sizeof secret, "%064x", i + 1);
            const std::string name = i % 3 == 0 ? "sama" : "p" + std::to_string(i);
            nlohmann::json body{{"secret", secret}, {"name", name}, {"score", i * 10}};
            FUZZ_CHECK(fixture.service->Upload(fuzz::kMainBoard, body.dump()).status == 200,
                       "seeding failed");
        }
        return true;
    }();
    (void)kSeeded;
    httplib::Params params;
    httplib::detail::parse_query_text(std::string(reinterpret_cast<const char*>(data), size), params);
    auto reply = fuzz::CheckReply(fixture.service->Fetch(fuzz::kMainBoard, params), {200, 400});
    if (!reply.contains("entries")) return 0;
    const auto& entries = reply["entries"];
    FUZZ_CHECK(entries.is_array() && entries.size() <= 100, "more than 100 entries");
    auto name = params.find("name");
    int lastRank = 0;
    for (const auto& entry : entries) {
        FUZZ_CHECK(entry["rank"].get<int>() > lastRank, "entries out of rank order");
        lastRank = entry["rank"].get<int>();
        if (name != params.end() && !name->second.empty()) {
            FUZZ_CHECK(entry["name"] == name->second, "an entry outside the name filter");
        }
    }
    return 0;
}
