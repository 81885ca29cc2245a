// Typed events: listeners run in the order they were added; listeners added or removed while
// the event runs take part from the next Invoke on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.hpp"

namespace {

using engine::Event;

// "<who><n><s>", the call a listener saw.
std::string Call(char who, int n, const std::string& s) {
    std::string out(1, who);
    out += std::to_string(n);
    out += s;
    return out;
}

TEST(EventTest, ListenersRunInAddOrderWithTheArguments) {
    Event<int, const std::string&> event;
    std::vector<std::string> calls;
    event.AddListener([&](int n, const std::string& s) { calls.push_back(Call('a', n, s)); });
    // The returned id is the only handle to this listener; the others stay until all are removed.
    int second = event.AddListener([&](int n, const std::string& s) { calls.push_back(Call('b', n, s)); });
    event.AddListener([&](int n, const std::string& s) { calls.push_back(Call('c', n, s)); });
    event.Invoke(1, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "c1x"}));

    calls.clear();
    event.RemoveListener(second);
    event.RemoveListener(second);  // unknown ids are ignored
    event.Invoke(2, "y");
    // Removing the middle listener leaves the others in their old order.
    EXPECT_EQ(calls, (std::vector<std::string>{"a2y", "c2y"}));
    EXPECT_EQ(event.ListenerCount(), 2);

    event.RemoveAllListeners();
    calls.clear();
    event.Invoke(3, "z");
    EXPECT_TRUE(calls.empty());
}

TEST(EventTest, ChangesDuringAnInvokeTakeEffectFromTheNext) {
    // Each row names a change that the first listener makes while the event runs, then what is
    // heard in that Invoke and in the next. Even a removed listener that has not had its turn yet
    // is still called in the running Invoke.
    struct Case {
        const char* name;
        std::vector<std::string> firstInvoke;
        std::vector<std::string> secondInvoke;
    };
    const Case cases[] = {
        {"add", {"first", "second"}, {"first", "second", "added"}},
        {"remove a later one", {"first", "second"}, {"first"}},
        {"remove itself", {"first", "second"}, {"second"}},
        {"remove all", {"first", "second"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Event<> event;
        std::vector<std::string> calls;
        // Declared before the listeners because the first one captures both ids by reference; they
        // get their values before Invoke reads them.
        int secondId = 0;
        int firstId = 0;
        bool changed = false;
        const std::string name = c.name;
        firstId = event.AddListener([&] {
            calls.push_back("first");
            // The change is made once, so the second Invoke shows its effect alone.
            if (changed) return;
            changed = true;
            if (name == "add") event.AddListener([&] { calls.push_back("added"); });
            if (name == "remove a later one") event.RemoveListener(secondId);
            // The next line still reads a captured variable, so the listener has to stay alive
            // until it returns even though it has just been removed.
            if (name == "remove itself") event.RemoveListener(firstId);
            if (name == "remove all") event.RemoveAllListeners();
        });
        secondId = event.AddListener([&] { calls.push_back("second"); });
        event.Invoke();
        EXPECT_EQ(calls, c.firstInvoke);
        calls.clear();
        event.Invoke();
        EXPECT_EQ(calls, c.secondInvoke);
    }
}

}  // namespace
