/*
 * Turns uploads, fetches and rewards queries into HTTP requests and each response into one
 * TransportReply. A request goes through Send to the HTTP client; its callback checks the result
 * first, then parses any body it needs, then calls the caller's reply. Requests settled without
 * the network queue a closure in immediate_ instead, so the owner has to keep calling Pump, which
 * runs those closures and then polls the client. The parsers touch no member and take an answer
 * whole or not at all: one malformed element rejects the entire list.
 */
#include "leaderboard/HttpTransport.hpp"

#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace leaderboard {
namespace {

using nlohmann::json;

// Adds the common prefix here, so callers pass text without it.
TransportReply Failure(std::string text) {
    TransportReply reply;
    reply.error = "Leaderboard: " + std::move(text);
    return reply;
}

// The strict handler makes dump throw on invalid UTF-8 instead of altering the bytes; Upload
// relies on that exception to refuse a bad name. The -1 keeps the JSON on one line.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::strict); }

// Why a failed request failed, in the words of a log line.
std::string FailureText(const engine::HttpResponse& response) {
    // Only a protocol error has a status and a body worth quoting: status 404 with {"error": "no
    // board"} gives "the service answered HTTP 404: no board". The other cases use the client's
    // own error text.
    switch (response.result) {
        case engine::HttpResult::ProtocolError: {
            std::string text = "the service answered HTTP " + std::to_string(response.status);
            std::string why = HttpTransport::ParseError(response.text);
            return why.empty() ? text : text + ": " + why;
        }
        case engine::HttpResult::DataProcessingError:
            return "the service's answer cannot be read: " + response.error;
        default: return "cannot reach the service: " + response.error;
    }
}

// Accepts only JSON integers that fit, so 3.0, "3" and 2147483648 all return false and leave `out`
// unchanged.
bool ReadInt32(const json& object, const char* key, int32_t& out) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return false;
    // The library keeps non-negative parsed integers as unsigned. They are compared as uint64_t,
    // because reading a value above the int64_t range as signed could wrap it to a negative number
    // that passes the check below.
    if (found->is_number_unsigned()) {
        if (found->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(found->get<uint64_t>());
        return true;
    }
    const int64_t value = found->get<int64_t>();
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool ReadString(const json& object, const char* key, std::string& out) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return false;
    out = found->get<std::string>();
    return true;
}

}  // namespace

std::string UrlEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Going byte by byte as unsigned keeps c >> 4 within 0 to 15; a signed char of 0x80 or more
    // would give a negative index. A space becomes %20, and the two UTF-8 bytes C3 A9 become
    // %C3%A9.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

HttpTransport::HttpTransport(std::string endpoint, std::unique_ptr<engine::HttpClient> http)
    : endpoint_(std::move(endpoint)), http_(std::move(http)) {
    while (!endpoint_.empty() && endpoint_.back() == '/') endpoint_.pop_back();
}

HttpTransport::~HttpTransport() = default;

// The one way out to the client, so both headers are set here; Content-Type goes only with a POST,
// which carries a JSON body.
void HttpTransport::Send(engine::HttpRequest request, std::function<void(const engine::HttpResponse&)> done) {
    request.headers.emplace_back("Accept", "application/json");
    if (request.method == engine::HttpMethod::Post)
        request.headers.emplace_back("Content-Type", "application/json");
    http_->Send(std::move(request), std::move(done));
}

void HttpTransport::Upload(UploadRequest request, Reply reply) {
    // The service sets the extra text of its mirrored boards itself; it takes none from a
    // client, and dropping one silently would lose it.
    if (!request.extra.empty()) {
        immediate_.push_back(
            [reply] { reply(Failure("upload failed: the service takes no extra text with an upload")); });
        return;
    }
    // The board key is not part of the body; it travels in the path below, encoded so that a "/"
    // or "?" in it cannot split the URL.
    json body{{"secret", request.secret}, {"name", request.userName}, {"score", request.score}};
    std::string text;
    try {
        text = Dump(body);
    } catch (const json::exception&) {
        immediate_.push_back([reply] { reply(Failure("the upload's name is not valid UTF-8")); });
        return;
    }
    Send(engine::HttpRequest::Post(endpoint_ + "/v1/boards/" + UrlEncode(request.boardKey) + "/entries",
                                   std::move(text)),
         [reply = std::move(reply)](const engine::HttpResponse& response) {
             if (!response.ok()) return reply(Failure("upload failed: " + FailureText(response)));
             reply(TransportReply{true, {}, {}});
         });
}

void HttpTransport::Fetch(FetchRequest request, Reply reply) {
    const LeaderboardQuery& query = request.query;
    // This check comes before the one on take, so a query for a shorter period with a take of 0
    // gets the failure, not an empty success.
    if (query.period != TimePeriod::AllTime) {
        immediate_.push_back([reply] {
            reply(Failure("fetch failed: the service counts all time only, not a shorter period"));
        });
        return;
    }
    if (query.take <= 0) {
        immediate_.push_back([reply] { reply(TransportReply{true, {}, {}}); });
        return;
    }
    // A skip of -5 with a take of 10 asks for "?skip=0&take=10".
    std::string url = endpoint_ + "/v1/boards/" + UrlEncode(request.boardKey) +
                      "/entries?skip=" + std::to_string(std::max(query.skip, 0)) +
                      "&take=" + std::to_string(query.take);
    // An absent name leaves the parameter out, while an empty one is still sent as "&name=".
    if (query.userName) url += "&name=" + UrlEncode(*query.userName);
    // take is copied into the callback because `request`, and the `query` reference into it, are
    // gone by the time the answer arrives.
    Send(engine::HttpRequest::Get(std::move(url)),
         [reply = std::move(reply), take = query.take](const engine::HttpResponse& response) {
             if (!response.ok()) return reply(Failure("fetch failed: " + FailureText(response)));
             std::string error;
             auto entries = ParseEntries(response.text, error);
             if (!entries)
                 return reply(Failure("fetch failed: the service's answer cannot be read: " + error));
             // The client promises at most `take`; the service clamps its own take to 100.
             if (entries->size() > static_cast<size_t>(take)) entries->resize(static_cast<size_t>(take));
             reply(TransportReply{true, {}, std::move(*entries)});
         });
}

void HttpTransport::Rewards(Reply reply) {
    Send(engine::HttpRequest::Get(endpoint_ + "/v1/rewards"),
         [reply = std::move(reply)](const engine::HttpResponse& response) {
             if (!response.ok()) return reply(Failure("rewards failed: " + FailureText(response)));
             std::string error;
             auto table = ParseRewards(response.text, error);
             if (!table)
                 return reply(Failure("rewards failed: the service's answer cannot be read: " + error));
             TransportReply answer;
             answer.ok = true;
             answer.rewards = std::move(*table);
             reply(std::move(answer));
         });
}

void HttpTransport::Pump() {
    std::vector<std::function<void()>> now;
    // Swapping the queue out first lets an answer make a new request: its closure lands in the
    // emptied immediate_ and runs in the next Pump, without disturbing the loop over `now`.
    now.swap(immediate_);
    for (auto& answer : now) answer();
    http_->Poll();
}

std::optional<std::vector<LeaderboardEntry>> HttpTransport::ParseEntries(const std::string& body,
                                                                         std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value, which is tested before
    // anything else is looked up.
    json root = json::parse(body, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    auto list = root.find("entries");
    if (list == root.end() || !list->is_array()) {
        error = "no \"entries\" array";
        return std::nullopt;
    }
    std::vector<LeaderboardEntry> entries;
    entries.reserve(list->size());
    for (const json& item : *list) {
        LeaderboardEntry entry;
        if (!item.is_object()) {
            error = "an entry is not an object";
            return std::nullopt;
        }
        // Dates are read here rather than through ReadInt32, since a millisecond count such as
        // 1700000000999 is far beyond 32 bits. The missing case is tested before the iterator is
        // dereferenced, and negatives are refused because the conversion to uint64_t would wrap
        // them. The division drops the remainder, giving 1700000000.
        auto date = item.find("date");
        if (!ReadString(item, "name", entry.userName) || !ReadInt32(item, "score", entry.score) ||
            !ReadString(item, "extra", entry.extra) || !ReadInt32(item, "rank", entry.rank) ||
            !ReadString(item, "userId", entry.userId) || date == item.end() || !date->is_number_integer() ||
            (!date->is_number_unsigned() && date->get<int64_t>() < 0)) {
            error = "an entry lacks name, score, date, extra, rank or userId of the right kind";
            return std::nullopt;
        }
        // The service counts milliseconds since 1970; the entry holds seconds, as the local
        // store does.
        entry.date = date->get<uint64_t>() / 1000;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<RewardTable> HttpTransport::ParseRewards(const std::string& body, std::string& error) {
    json root = json::parse(body, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    auto places = root.find("places");
    if (places == root.end() || !places->is_array()) {
        error = "no \"places\" array";
        return std::nullopt;
    }
    RewardTable table;
    table.reserve(places->size());
    // The position in the outer array is the place, so an empty inner array still adds an empty
    // list; skipping it would shift the later places up by one.
    for (const json& place : *places) {
        if (!place.is_array()) {
            error = "a place is not an array";
            return std::nullopt;
        }
        std::vector<Reward> rewards;
        for (const json& item : place) {
            Reward reward;
            if (!item.is_object() || !ReadString(item, "rewardName", reward.name) ||
                !ReadInt32(item, "amountReward", reward.amount)) {
                error = "a reward lacks rewardName or amountReward of the right kind";
                return std::nullopt;
            }
            rewards.push_back(std::move(reward));
        }
        table.push_back(std::move(rewards));
    }
    return table;
}

// Runs on whatever body came with a failed request, so text that is not JSON, such as an HTML
// page, gives an empty string rather than an exception, and FailureText then reports the status
// alone.
std::string HttpTransport::ParseError(const std::string& body) {
    json root = json::parse(body, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return {};
    auto found = root.find("error");
    return found != root.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace leaderboard
