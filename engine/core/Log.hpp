#pragma once
// The engine's log: three levels, one line per message. Messages go to every installed
// sink; with none installed they go to stderr. Tests install a LogCapture to read them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    using Sink = std::function<void(const LogEntry&)>;
    // Returns an id for RemoveSink. Sinks are called in the order they were added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // When false, stderr stays quiet while sinks are installed (the default for tests).
    static void SetEchoToStderr(bool echo);
};

// Records every message written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    // True when some entry of that level holds `text` exactly.
    bool Has(LogLevel level, std::string_view text) const;
    // True when some entry of that level contains `fragment`.
    bool Contains(LogLevel level, std::string_view fragment) const;
    // Index of the first entry at or after `from` whose text starts with `prefix`, or -1.
    int IndexOf(std::string_view prefix, int from = 0) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
    int sinkId_;
};

}  // namespace engine
