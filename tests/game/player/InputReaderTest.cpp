/*
 * Checks the input reader inside a running engine world. A test sets keys or the mouse on the
 * world's input system and then steps the world, so a change counts for the next frame. Press
 * latches are already cleared when the step returns, so they have to be read from within the
 * frame: a watcher component records them in its Update, or a poller checks them. Held state such
 * as zoom, and the move and look vectors, can be read from the reader afterwards. Watchers find
 * their reader through the shared static Instance, so the reader created last is the one they
 * record.
 */
#include "game/player/InputReader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "game/player/PlayerInputActions.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::Vector2;

// Writes down, in its Update, what the reader shows in that frame.
class LatchWatcher : public engine::Component {
public:
    // One entry per Update, so the index is the number of frames since the watcher was made.
    std::vector<bool> interact, jump, zoom;
    void Update() override {
        // Looked up again each frame: with no instance the entries become false instead of a dead
        // reader being used.
        InputReader* reader = InputReader::Instance.get();
        interact.push_back(reader && reader->IsInteractPressed());
        jump.push_back(reader && reader->IsJumpPressed());
        zoom.push_back(reader && reader->IsZoomIn());
    }
};

class InputReaderTest : public ::testing::Test {
protected:
    // The document is assigned in the same Build callback that adds the component. The
    // broken-document test expects the parse error to be logged by the time Build returns.
    InputReader& MakeReader(std::string json = "") {
        InputReader* reader = nullptr;
        world.Build([&] {
            reader = &world.CreateObject("InputReader").AddComponent<InputReader>();
            reader->actionsJson = std::move(json);
        });
        return *reader;
    }
    LatchWatcher& MakeWatcher() { return world.CreateObject("Watcher").AddComponent<LatchWatcher>(); }
    void Frame() { world.Step(1.0 / 60.0); }
    engine::Keyboard& Keys() { return engine::InputSystem::Require(world).keyboard(); }

    // Members are destroyed in reverse order, so the world goes first, while its data directory
    // and the log capture still exist.
    testing_support::TempDirectory dir;
    engine::LogCapture log;
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
};

using Frames = std::vector<bool>;

TEST_F(InputReaderTest, APressIsSeenByTheUpdatesOfExactlyOneFrame) {
    // One watcher updates before the reader's object and one after: both see the same.
    LatchWatcher& before = MakeWatcher();
    InputReader& reader = MakeReader();
    LatchWatcher& after = MakeWatcher();
    Frame();
    Keys().SetKey("e", true);
    Frame();
    Frame();
    Frame();  // still held: no new press
    Keys().SetKey("e", false);
    Frame();
    Keys().SetKey("e", true);
    Frame();
    // Idle, pressed, held, held, released, pressed again: only frames 2 and 6 begin a press.
    EXPECT_EQ(before.interact, (Frames{false, true, false, false, false, true}));
    EXPECT_EQ(after.interact, before.interact);
    EXPECT_FALSE(reader.IsInteractPressed()) << "cleared once the frame's updates are done";
}

TEST_F(InputReaderTest, TwoPressesWithinOneFrameSetTheLatchOnce) {
    MakeReader();
    LatchWatcher& watcher = MakeWatcher();
    // The key is already up when the frame runs, so the true comes from a latch and not from the
    // key's state. Two presses do not queue up a second true.
    for (int i = 0; i < 2; ++i) {
        Keys().SetKey("space", true);
        Keys().SetKey("space", false);
    }
    Frame();
    Frame();
    EXPECT_EQ(watcher.jump, (Frames{true, false}));
}

TEST_F(InputReaderTest, AnUnreadPressIsLost) {
    InputReader& reader = MakeReader();
    Keys().SetKey("e", true);
    Frame();  // nobody looks
    Frame();
    // Made after two frames, so its single entry belongs to the third, with E still held.
    LatchWatcher& watcher = MakeWatcher();
    Frame();
    EXPECT_FALSE(reader.IsInteractPressed());
    EXPECT_EQ(watcher.interact, (Frames{false}));
}

TEST_F(InputReaderTest, ZoomFollowsTheHeldKeyAndMoveTheKeys) {
    InputReader& reader = MakeReader();
    LatchWatcher& watcher = MakeWatcher();
    Keys().SetKey("f", true);
    Keys().SetKey("w", true);
    Frame();
    Frame();
    EXPECT_EQ(reader.Move(), Vector2(0, 1));
    Keys().SetKey("f", false);
    Frame();
    EXPECT_EQ(watcher.zoom, (Frames{true, true, false}));
    engine::InputSystem::Require(world).mouse().MoveTo({4, 2});
    Frame();
    EXPECT_EQ(reader.Look(), Vector2(4, 2));
}

TEST_F(InputReaderTest, TheReaderCreatedLastIsTheInstance) {
    InputReader& first = MakeReader();
    EXPECT_EQ(InputReader::Instance.get(), &first);
    InputReader& second = MakeReader();
    EXPECT_EQ(InputReader::Instance.get(), &second);
    Keys().SetKey("e", true);
    // Runs inside Frame(), before the latches are cleared.
    world.AddPoller(engine::FramePhase::Physics, [&] {
        EXPECT_TRUE(first.IsInteractPressed()) << "the first keeps its own working action set";
        EXPECT_TRUE(second.IsInteractPressed());
    });
    Frame();
}

TEST_F(InputReaderTest, ADestroyedReaderLeavesNothingBehind) {
    InputReader& reader = MakeReader();
    Keys().SetKey("f", true);
    Frame();
    ASSERT_TRUE(reader.IsZoomIn());
    world.Destroy(reader.gameObject());
    Frame();
    EXPECT_FALSE(InputReader::Instance) << "a destroyed instance counts as none";
    // Its map, listeners and latch clearing went with it: later input and frames touch none.
    Keys().SetKey("e", true);
    Keys().SetKey("space", true);
    world.RunFrames(2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Entries().size();
}

TEST_F(InputReaderTest, ABrokenDocumentLeavesTheReaderWithoutInputAndTheGameRunning) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(PlayerInputActions::DefaultJson());
    // Erases by position: the index must follow Sprint if the default document's actions are
    // reordered.
    doc["maps"][0]["actions"].erase(5);  // Sprint
    InputReader& reader = MakeReader(doc.dump(4));
    EXPECT_EQ(InputReader::Instance.get(), &reader) << "it is the instance all the same";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"Sprint\"")) << "the error is logged";

    LatchWatcher& watcher = MakeWatcher();
    Keys().SetKey("e", true);
    Keys().SetKey("space", true);
    Keys().SetKey("f", true);
    Keys().SetKey("d", true);
    world.RunFrames(3);
    EXPECT_EQ(watcher.interact, (Frames{false, false, false}));
    EXPECT_EQ(watcher.jump, (Frames{false, false, false}));
    EXPECT_EQ(watcher.zoom, (Frames{false, false, false}));
    EXPECT_EQ(reader.Move(), Vector2(0, 0));
    EXPECT_EQ(reader.Look(), Vector2(0, 0));
}

}  // namespace
