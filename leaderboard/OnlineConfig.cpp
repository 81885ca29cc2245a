/*
 * Turns TOML text into an OnlineConfig and builds the leaderboard client that the config asks for.
 * LoadOnlineConfig reads the file and passes its text to ParseOnlineConfig, which checks the root
 * keys and then hands each table it finds to its own reader. The helpers return a problem text,
 * with nullopt meaning that nothing is wrong, and the first problem ends the parse. Settings
 * absent from the file keep the values a fresh OnlineConfig starts with. MakeClient then takes the
 * finished config and chooses between the local database and the HTTP service.
 */
#include "leaderboard/OnlineConfig.hpp"

#include <toml++/toml.h>

#include <set>
#include <sstream>

#include "engine/platform/Application.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "leaderboard/HttpTransport.hpp"
#include "leaderboard/Identity.hpp"
#include "leaderboard/TransportClient.hpp"
#include "leaderboard/Validation.hpp"

namespace leaderboard {
namespace {

// Gives the "source:line" prefix of the messages, such as "online.toml:3" for a node that begins
// on the third line.
std::string Where(const toml::node& node, std::string_view source) {
    std::ostringstream out;
    out << source << ":" << node.source().begin.line;
    return out.str();
}

// A key of `table` outside `known`, named with its line; nullopt when there is none. Unknown
// keys are refused so that a misspelt one is not silently ignored.
std::optional<std::string> UnknownKey(const toml::table& table, std::initializer_list<std::string_view> known,
                                      std::string_view source, std::string_view tableName) {
    // toml++ keeps a table's keys sorted, so of two unknown keys the first by name is reported,
    // not the one higher up in the file.
    for (const auto& [key, node] : table) {
        bool found = false;
        for (std::string_view k : known) found = found || key.str() == k;
        if (!found)
            return Where(node, source) + ": unknown key \"" + std::string(key.str()) + "\" in " +
                   std::string(tableName);
    }
    return std::nullopt;
}

// An absent key is no problem and leaves `out` as it was, so whatever the caller put there
// beforehand serves as the default.
std::optional<std::string> ReadString(const toml::table& table, std::string_view key, std::string_view source,
                                      std::string& out) {
    const toml::node* node = table.get(key);
    if (!node) return std::nullopt;
    if (!node->is_string()) return Where(*node, source) + ": " + std::string(key) + " must be a string";
    out = *node->value<std::string>();
    return std::nullopt;
}

// Null has two meanings: with `problem` unset the key is absent, with `problem` set it holds
// something other than a table. `problem` is never cleared here, so it must come in empty.
const toml::table* SubTable(const toml::table& parent, std::string_view key, std::string_view source,
                            std::optional<std::string>& problem) {
    const toml::node* node = parent.get(key);
    if (!node) return nullptr;
    if (!node->is_table()) problem = Where(*node, source) + ": " + std::string(key) + " must be a table";
    return node->as_table();
}

// Writes into `config` while it checks, so after a problem `config` may be half filled;
// ParseOnlineConfig then returns nullopt instead of it.
std::optional<std::string> ReadLeaderboard(const toml::table& table, std::string_view source,
                                           OnlineConfig& config) {
    if (auto p = UnknownKey(table, {"transport", "endpoint", "boards"}, source, "[leaderboard]")) return p;
    std::string transport = "local";
    if (auto p = ReadString(table, "transport", source, transport)) return p;
    if (transport == "http") {
        config.transport = OnlineConfig::TransportKind::Http;
    } else if (transport != "local") {
        // The key is certain to exist here: had it been absent, `transport` would still be "local"
        // and this branch would not be reached.
        return Where(*table.get("transport"), source) + ": transport must be \"local\" or \"http\", not \"" +
               transport + "\"";
    }
    if (auto p = ReadString(table, "endpoint", source, config.endpoint)) return p;
    while (!config.endpoint.empty() && config.endpoint.back() == '/') config.endpoint.pop_back();
    // Trailing slashes are gone by now: an endpoint ending in "/api//" has become one ending in
    // "/api", and one made only of slashes has become empty, which counts as not given. The check
    // applies with the local transport too.
    if (!config.endpoint.empty() && !engine::Application::IsOpenableUrl(config.endpoint))
        return Where(*table.get("endpoint"), source) + ": endpoint must be an http:// or https:// address";
    if (config.online() && config.endpoint.empty())
        return std::string(source) + ": transport \"http\" needs an endpoint in [leaderboard]";
    std::optional<std::string> problem;
    const toml::table* boards = SubTable(table, "boards", source, problem);
    if (problem) return problem;
    if (!boards) return std::nullopt;
    // These point into `config`, so a key stored through a slot lands in the result. Each board's
    // `name` doubles as its TOML key, so the names must be filled in and distinct before this
    // runs.
    BoardConfig* slots[] = {&config.boards.main, &config.boards.allTime, &config.boards.weeklyEven,
                            &config.boards.weeklyOdd};
    if (auto p = UnknownKey(*boards, {slots[0]->name, slots[1]->name, slots[2]->name, slots[3]->name}, source,
                            "[leaderboard.boards]"))
        return p;
    for (BoardConfig* board : slots) {
        const toml::node* node = boards->get(board->name);
        if (!node) continue;
        // Read into a local first, so that a board's present key is replaced only by one that has
        // passed the check.
        std::string key;
        if (auto p = ReadString(*boards, board->name, source, key)) return p;
        if (!IsValidBoardKey(key))
            return Where(*node, source) + ": " + board->name + " must be 64 lowercase hexadecimal characters";
        board->publicKey = key;
    }
    // Boards the file leaves out take part with their initial keys, so setting one board to
    // another's untouched key is refused too. Two equal keys among the four leave three in the
    // set.
    std::set<std::string> distinct;
    for (BoardConfig* board : slots) distinct.insert(board->publicKey);
    if (distinct.size() != std::size(slots)) return std::string(source) + ": the four board keys must differ";
    return std::nullopt;
}

std::optional<std::string> ReadVersion(const toml::table& table, std::string_view source,
                                       OnlineConfig& config) {
    if (auto p = UnknownKey(table, {"url", "link"}, source, "[version]")) return p;
    if (auto p = ReadString(table, "url", source, config.versionUrl)) return p;
    if (!config.versionUrl.empty() && !engine::Application::IsOpenableUrl(config.versionUrl))
        return Where(*table.get("url"), source) + ": url must be an http:// or https:// address";
    return ReadString(table, "link", source, config.versionLink);
}

}  // namespace

std::optional<OnlineConfig> ParseOnlineConfig(std::string_view text, std::string_view source,
                                              std::string& error) {
    toml::table root;
    try {
        root = toml::parse(text, source);
    } catch (const toml::parse_error& failure) {
        std::ostringstream out;
        out << source << ":" << failure.source().begin.line << ": " << failure.description();
        error = out.str();
        return std::nullopt;
    }
    OnlineConfig config;
    // Each step runs only while `problem` is empty, which keeps the first message from being
    // overwritten and meets SubTable's need for an empty one. Empty text passes every step and
    // gives the initial config.
    std::optional<std::string> problem = UnknownKey(root, {"leaderboard", "version"}, source, "the file");
    const toml::table* leaderboardTable = problem ? nullptr : SubTable(root, "leaderboard", source, problem);
    if (!problem && leaderboardTable) problem = ReadLeaderboard(*leaderboardTable, source, config);
    const toml::table* versionTable = problem ? nullptr : SubTable(root, "version", source, problem);
    if (!problem && versionTable) problem = ReadVersion(*versionTable, source, config);
    if (problem) {
        error = *problem;
        return std::nullopt;
    }
    return config;
}

std::optional<OnlineConfig> LoadOnlineConfig(const std::filesystem::path& path, std::string& error) {
    std::string why;
    auto text = engine::ReadWholeFile(path, &why);
    if (!text) {
        error = path.string() + ": cannot read the config file: " + why;
        return std::nullopt;
    }
    // The path serves as the source name, so parse problems read as path, line and reason.
    return ParseOnlineConfig(*text, path.string(), error);
}

// Both branches load the identity from the same `dataDir`, so changing the transport does not
// change where it comes from. The client owns its transport, and the HTTP transport in turn owns
// its HTTP client.
std::unique_ptr<LeaderboardClient> MakeClient(const OnlineConfig& config,
                                              const std::filesystem::path& dataDir) {
    if (!config.online()) return MakeLocalClient(dataDir);
    return std::make_unique<TransportClient>(
        Identity::LoadOrCreate(dataDir),
        std::make_unique<HttpTransport>(config.endpoint, std::make_unique<engine::CurlHttpClient>()));
}

}  // namespace leaderboard
