// The log and LogCapture: every message reaches every capture alive at the time.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.hpp"

namespace {

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

// Four messages go in, so the entries hold Info, Warning, Error, Info at indexes 0 to 3, and the
// expected positions and counts below follow from that order.
TEST(LogTest, CaptureRecordsLevelsAndTexts) {
    LogCapture capture;
    Log::Info("Game Load: /tmp/save.json");
    Log::Warning("SFX: Boom Not Found");
    Log::Error("Leaderboard: upload failed");
    Log::Write(LogLevel::Info, "Game saved: /tmp/save.json");

    ASSERT_EQ(capture.Entries().size(), 4u);
    EXPECT_EQ(capture.Entries()[1].level, LogLevel::Warning);
    EXPECT_TRUE(capture.Has(LogLevel::Warning, "SFX: Boom Not Found"));
    EXPECT_FALSE(capture.Has(LogLevel::Error, "SFX: Boom Not Found")) << "the level must match";
    EXPECT_FALSE(capture.Has(LogLevel::Warning, "SFX: Boom")) << "Has wants the whole text";
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "upload"));
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "upload"));
    EXPECT_EQ(capture.IndexOf("Game"), 0);
    // The second argument is the index where the search starts, and the result still counts from
    // the first entry: starting at 1 skips the match at 0 and reports 3.
    EXPECT_EQ(capture.IndexOf("Game", 1), 3);
    EXPECT_EQ(capture.IndexOf("Nothing"), -1);
    EXPECT_EQ(capture.Count(LogLevel::Info), 2);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    capture.Clear();
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(LogTest, EveryLivingCaptureSeesTheMessagesOfItsLifetime) {
    LogCapture outer;
    Log::Info("before");
    {
        LogCapture inner;
        Log::Info("during");
        // The inner capture was made after "before" was logged, so it holds only "during".
        EXPECT_EQ(inner.Entries().size(), 1u);
    }
    Log::Info("after");
    ASSERT_EQ(outer.Entries().size(), 3u);
    EXPECT_EQ(outer.Entries()[2].text, "after");
}

TEST(LogTest, ASinkMayLogAndRemoveItself) {
    LogCapture capture;
    int id = 0;
    // The lambda takes id by reference because AddSink returns the number only after the lambda
    // has been built. A copy would stay 0 and RemoveSink would get the wrong id.
    id = Log::AddSink([&id](const engine::LogEntry& e) {
        if (e.text == "trigger") {
            Log::RemoveSink(id);
            Log::Info("from the sink");
        }
    });
    Log::Info("trigger");
    Log::Info("trigger");
    // Two triggers plus one message from the sink make 3. A sink still registered at the second
    // trigger would log again and make it 4.
    EXPECT_EQ(capture.Count(LogLevel::Info), 3);
    EXPECT_TRUE(capture.Has(LogLevel::Info, "from the sink"));
}

}  // namespace
