/*
 * Hands each message to the installed sinks as a LogEntry, and also prints it to stderr when echo
 * is on or no sink is installed. One mutex guards the sink list, the id counter and the echo flag.
 * LogCapture is a sink itself: it installs on construction, gathers entries, and searches them in
 * order of arrival.
 */
#include "engine/core/Log.hpp"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool echo = true;
};

// Built on first call, so logging works even during static initialisation.
LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "INFO";
        case LogLevel::Warning: return "WARN";
        case LogLevel::Error: return "ERROR";
    }
    return "?";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogEntry entry{level, std::string(text)};
    std::vector<Sink> sinks;
    bool echo = false;
    {
        // Sinks are copied out so that a sink may log or remove itself without deadlock.
        std::lock_guard lock(State().mutex);
        for (auto& [id, sink] : State().sinks) sinks.push_back(sink);
        echo = State().echo || State().sinks.empty();
    }
    if (echo) std::fprintf(stderr, "[%s] %s\n", Prefix(level), entry.text.c_str());
    // The copied list is fixed for this message: a sink removed by an earlier one in this loop
    // still gets it, and one added waits for the next.
    for (auto& sink : sinks) sink(entry);
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    // Ids are not reused after a removal, so a stale id cannot remove a newer sink.
    int id = State().nextId++;
    State().sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetEchoToStderr(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

LogCapture::LogCapture() {
    // The sink holds this, so the capture must stay at one address and unregister in its
    // destructor.
    sinkId_ = Log::AddSink([this](const LogEntry& entry) { entries_.push_back(entry); });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

bool LogCapture::Has(LogLevel level, std::string_view text) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text == text) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

// Passing the last hit plus one finds the next: for texts a1, b, a2 and prefix a, from 0 gives 0
// and from 1 gives 2.
int LogCapture::IndexOf(std::string_view prefix, int from) const {
    for (int i = from; i < static_cast<int>(entries_.size()); ++i)
        if (entries_[static_cast<size_t>(i)].text.starts_with(prefix)) return i;
    return -1;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& e : entries_)
        if (e.level == level) ++n;
    return n;
}

}  // namespace engine
