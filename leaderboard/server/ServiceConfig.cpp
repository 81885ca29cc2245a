/*
 * Turns TOML text into a ServiceConfig and decides whether the result can be served. Each step
 * returns nullopt on success or a finished message, and callers hand the first message straight
 * up, so one problem is reported at a time. ParseConfig writes over the values already in the
 * config as it goes and undoes nothing, so after a failure the config may be half filled.
 * CheckConfig holds the rules that span several boards and must run once the config is complete.
 */
#include "leaderboard/server/ServiceConfig.hpp"

#include <toml++/toml.h>
#include <charconv>
#include <filesystem>
#include <set>
#include <sstream>

#include "leaderboard/Validation.hpp"

namespace leaderboard::server {
namespace {

// CheckConfig looks zone names up here, so a machine without this directory has every time zone
// refused.
constexpr const char* kZoneInfo = "/usr/share/zoneinfo";

std::string Where(const toml::node& node, std::string_view source) {
    std::ostringstream out;
    out << source << ":" << node.source().begin.line;
    return out.str();
}

// Reads the string `key` of `table` into `out` when present; the reason when it is not a string.
std::optional<std::string> ReadString(const toml::table& table, std::string_view key, std::string_view source,
                                      std::string& out) {
    const toml::node* node = table.get(key);
    // An absent key leaves the target untouched, which is how defaults survive; a key present as
    // "" does overwrite it.
    if (!node) return std::nullopt;
    auto value = node->value<std::string>();
    if (!node->is_string() || !value)
        return Where(*node, source) + ": " + std::string(key) + " must be a string";
    out = *value;
    return std::nullopt;
}

// The range is tested on the 64-bit TOML value before the cast, so min and max must themselves fit
// Int or the cast could change the number. A float such as 5.0 is not a TOML integer and is
// refused.
template <class Int>
std::optional<std::string> ReadInt(const toml::table& table, std::string_view key, std::string_view source,
                                   long long min, long long max, Int& out) {
    const toml::node* node = table.get(key);
    if (!node) return std::nullopt;
    auto value = node->as_integer();
    if (!value || value->get() < min || value->get() > max) {
        return Where(*node, source) + ": " + std::string(key) + " must be a whole number from " +
               std::to_string(min) + " to " + std::to_string(max);
    }
    out = static_cast<Int>(value->get());
    return std::nullopt;
}

std::optional<std::string> ReadBoards(const toml::node& node, std::string_view source,
                                      ServiceConfig& config) {
    const toml::array* boards = node.as_array();
    if (!boards) return Where(node, source) + ": boards must be an array of tables ([[boards]])";
    for (const toml::node& item : *boards) {
        const toml::table* table = item.as_table();
        if (!table) return Where(item, source) + ": each board must be a table";
        BoardConfig board;
        // Pairs each TOML key with the field it fills; a mirror the table leaves out stays empty,
        // meaning no such mirror.
        for (auto [key, out] : {std::pair<const char*, std::string*>{"key", &board.key},
                                {"all_time", &board.allTime},
                                {"weekly_even", &board.weeklyEven},
                                {"weekly_odd", &board.weeklyOdd}}) {
            if (auto problem = ReadString(*table, key, source, *out)) return problem;
        }
        if (board.key.empty()) return Where(item, source) + ": a board needs its key";
        // Appends, so boards already in the config are kept. Key format and duplicates are left to
        // CheckConfig, which sees the whole list.
        config.boards.push_back(board);
    }
    return std::nullopt;
}

std::optional<std::string> ReadRewards(const toml::node& node, std::string_view source,
                                       ServiceConfig& config) {
    const toml::table* table = node.as_table();
    // A node that is not a table and a places entry that is missing or not an array both end as
    // null here and share one message.
    const toml::array* places = table ? table->get_as<toml::array>("places") : nullptr;
    if (!places)
        return Where(node, source) + ": rewards needs places = [[{ name = \"...\", amount = N }, ...], ...]";
    // Unlike boards, rewards replace what the config held, since a position in the list is the
    // place it rewards.
    config.rewards.clear();
    for (const toml::node& place : *places) {
        const toml::array* items = place.as_array();
        if (!items) return Where(place, source) + ": each place must be an array of rewards";
        std::vector<RewardItem> rewards;
        for (const toml::node& item : *items) {
            const toml::table* reward = item.as_table();
            if (!reward) return Where(item, source) + ": each reward must be { name = \"...\", amount = N }";
            RewardItem out;
            if (auto problem = ReadString(*reward, "name", source, out.rewardName)) return problem;
            if (auto problem = ReadInt(*reward, "amount", source, 0, kMaxScore, out.amountReward))
                return problem;
            if (out.rewardName.empty()) return Where(item, source) + ": a reward needs its name";
            rewards.push_back(std::move(out));
        }
        // An empty inner array is pushed too, so later places keep their index: [[], [{...}]]
        // rewards place 2 only.
        config.rewards.push_back(std::move(rewards));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseListen(std::string_view text, ServiceConfig& config) {
    // Splits at the last colon because an IPv6 host has colons of its own: "[::1]:8080" splits at
    // index 5 into "[::1]" and "8080", and the host is stored as "::1" once its brackets are
    // dropped.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return "listen address must be HOST:PORT";
    std::string_view port = text.substr(colon + 1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // Requiring end to reach the end of the text refuses "80x", which from_chars would accept as
    // 80. The 65535 bound keeps the later cast to uint16_t from wrapping.
    if (ec != std::errc() || end != port.data() + port.size() || port.empty() || value > 65535) {
        return "listen port must be a number from 0 to 65535";
    }
    std::string_view host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // Both fields are set only after every check has passed, so a refused address leaves the
    // config as it was.
    config.listenHost = std::string(host);
    config.listenPort = static_cast<uint16_t>(value);
    return std::nullopt;
}

std::optional<std::string> ParseConfig(std::string_view text, std::string_view source,
                                       ServiceConfig& config) {
    toml::table root;
    try {
        root = toml::parse(text, source);
    } catch (const toml::parse_error& error) {
        std::ostringstream out;
        out << source << ":" << error.source().begin.line << ": " << error.description();
        return out.str();
    }
    std::string listen;
    if (auto problem = ReadString(root, "listen", source, listen)) return problem;
    if (!listen.empty()) {
        // ParseListen knows nothing of the source, so its name is put in front here.
        if (auto problem = ParseListen(listen, config)) return std::string(source) + ": " + *problem;
    }
    if (auto problem = ReadString(root, "db", source, config.db)) return problem;
    if (auto problem = ReadString(root, "time_zone", source, config.timeZone)) return problem;
    if (const toml::node* boards = root.get("boards")) {
        if (auto problem = ReadBoards(*boards, source, config)) return problem;
    }
    if (const toml::node* limitsNode = root.get("limits")) {
        const toml::table* limits = limitsNode->as_table();
        if (!limits) return Where(*limitsNode, source) + ": limits must be a table";
        ServiceLimits& l = config.limits;
        // Each limit is optional by itself. The upper bound 16 << 20 is 16777216 bytes.
        if (auto p = ReadInt(*limits, "max_body_bytes", source, 1024, 16 << 20, l.maxBodyBytes)) return p;
        if (auto p = ReadInt(*limits, "read_timeout_seconds", source, 1, 600, l.readTimeoutSeconds)) return p;
        if (auto p = ReadInt(*limits, "write_timeout_seconds", source, 1, 600, l.writeTimeoutSeconds))
            return p;
        // The two rate limits accept 0, which switches them off; the other limits start above it.
        if (auto p = ReadInt(*limits, "uploads_per_identity_per_minute", source, 0, 1000000,
                             l.uploadsPerIdentityPerMinute)) {
            return p;
        }
        if (auto p = ReadInt(*limits, "requests_per_address_per_second", source, 0, 10000000,
                             l.requestsPerAddressPerSecond)) {
            return p;
        }
        if (auto p = ReadInt(*limits, "threads", source, 1, 4096, l.threads)) return p;
    }
    if (const toml::node* rewards = root.get("rewards")) {
        if (auto problem = ReadRewards(*rewards, source, config)) return problem;
    }
    return std::nullopt;
}

std::optional<std::string> CheckConfig(const ServiceConfig& config) {
    if (config.boards.empty()) return "no board to serve: give --board KEY or [[boards]] in the config";
    std::set<std::string> written;
    // Mirrors are gathered first and compared after the loop, because a mirror may name a board
    // listed later: with A mirrored to B and B listed second, B is not yet in written when A is
    // handled.
    std::set<std::string> mirrors;
    for (const BoardConfig& board : config.boards) {
        if (!IsValidBoardKey(board.key)) return "board key is not 64 lowercase hex: " + board.key;
        if (!written.insert(board.key).second) return "board listed twice: " + board.key;
        for (const std::string* mirror : {&board.allTime, &board.weeklyEven, &board.weeklyOdd}) {
            if (mirror->empty()) continue;
            if (!IsValidBoardKey(*mirror)) return "mirror board key is not 64 lowercase hex: " + *mirror;
            mirrors.insert(*mirror);
        }
        // A write to a weekly board deletes entries of earlier weeks, so one board serving both
        // would lose last week's scores at the first upload of the new week.
        if (!board.weeklyEven.empty() && board.weeklyEven == board.weeklyOdd) {
            return "the even and odd weekly boards must differ: " + board.weeklyEven;
        }
    }
    for (const std::string& mirror : mirrors) {
        if (written.count(mirror)) return "a board cannot be both uploaded to and mirrored: " + mirror;
    }
    // A name, not a path: no way out of the zone database, and a name glibc would silently
    // read as UTC is refused.
    const std::string& zone = config.timeZone;
    // The leading slash must be tested before the join, since appending an absolute path with /
    // discards kZoneInfo. Asking for a regular file also refuses a directory such as "Asia".
    if (zone.empty() || zone.front() == '/' || zone.find("..") != std::string::npos ||
        !std::filesystem::is_regular_file(std::filesystem::path(kZoneInfo) / zone)) {
        return "unknown time zone: " + zone;
    }
    return std::nullopt;
}

}  // namespace leaderboard::server
