// Libraries opened at run time: a missing library or a missing function is a clear error,
// never a half-bound table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/platform/SharedLibrary.hpp"

namespace {

using engine::LibraryTable;
using engine::SharedLibrary;

struct StringFunctions {
    // Taking the type from the standard declaration keeps the pointer's signature right. It stays
    // null until the table's binder fills it.
    decltype(&std::strlen) strlen = nullptr;
};

TEST(SharedLibraryTest, BindsEveryFunctionOfAPresentLibrary) {
    // The binder returns the name of the function it could not find, or null when all are bound.
    // The cast is needed because a lambda's return statements must deduce one type, and a bare
    // nullptr would not match const char*.
    LibraryTable<StringFunctions> table("libc.so.6", [](const SharedLibrary& library, StringFunctions& f) {
        if (!library.Bind(f.strlen, "strlen")) return "strlen";
        return static_cast<const char*>(nullptr);
    });
    std::string error;
    const StringFunctions* functions = table.Get(&error);
    ASSERT_NE(functions, nullptr) << error;
    EXPECT_EQ(functions->strlen("gabus"), 5u);
}

TEST(SharedLibraryTest, AMissingLibraryOrFunctionIsAnErrorAndNoTable) {
    struct Case {
        const char* name;
        const char* file;
        const char* function;
        const char* errorMentions;
    };
    const Case cases[] = {
        {"no such library", "libesgabus-no-such-library.so.9", "strlen", "libesgabus-no-such-library.so.9"},
        {"no such function", "libc.so.6", "esgabus_no_such_function",
         "libc.so.6 has no esgabus_no_such_function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing `c` by reference is fine because the table dies within the same loop pass.
        LibraryTable<StringFunctions> table(c.file, [&c](const SharedLibrary& library, StringFunctions& f) {
            if (!library.Bind(f.strlen, c.function)) return c.function;
            return static_cast<const char*>(nullptr);
        });
        std::string error;
        EXPECT_EQ(table.Get(&error), nullptr);
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
        // Passing null also shows that the error text is optional.
        EXPECT_EQ(table.Get(nullptr), nullptr) << "asking again answers the same";
    }
}

}  // namespace
