// Request bodies of the leaderboard service: uploads (to the main board and to a board it
// fills itself) and feedback. Whatever the bytes, the answer is one of the protocol's
// statuses with a JSON object body; an accepted upload is on the board at the rank it was
// answered, under the public id of its secret, with its name and score as sent.
#include <nlohmann/json.hpp>

#include "fuzz/support/ServiceFixture.hpp"
#include "leaderboard/Identity.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& fixture = fuzz::ServiceFixture::Get();
    if (size == 0) return 0;
    const uint8_t route = data[0] % 3;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    if (route == 2) {
        fuzz::CheckReply(fixture.service->Feedback(body), {202, 400, 503});
        return 0;
    }
    const std::string& board = route == 0 ? fuzz::kMainBoard : fuzz::kMirrorBoard;
    auto reply = fuzz::CheckReply(fixture.service->Upload(board, body), {200, 400, 403, 503});
    FUZZ_CHECK(route == 0 || !reply.contains("rank"), "a mirror board took an upload");
    if (!reply.contains("rank")) return 0;
    FUZZ_CHECK(reply["rank"].is_number_integer() && reply["rank"].get<int>() >= 1, "rank below 1");
    const auto sent = nlohmann::json::parse(body);
    const auto userId = leaderboard::Identity::PublicIdOf(sent["secret"].get<std::string>());
    FUZZ_CHECK(userId.has_value(), "an accepted secret has no public id");
    // The board's entry at the answered rank is the upload (the board holds many entries of
    // the same name by now, so a name filter's first page need not).
    const int rank = reply["rank"].get<int>();
    std::multimap<std::string, std::string> params{{"skip", std::to_string(rank - 1)}, {"take", "1"}};
    auto fetched = fuzz::CheckReply(fixture.service->Fetch(board, params), {200});
    FUZZ_CHECK(fetched["entries"].size() == 1, "no entry at the answered rank");
    const auto& entry = fetched["entries"][0];
    FUZZ_CHECK(entry["userId"] == *userId, "the entry at the answered rank is another's");
    FUZZ_CHECK(entry["rank"] == rank, "the listed rank differs from the answered one");
    FUZZ_CHECK(entry["score"] == sent["score"], "the stored score differs from the upload");
    FUZZ_CHECK(entry["name"] == sent["name"], "the stored name differs from the upload");
    return 0;
}
