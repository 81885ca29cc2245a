// The save file's reader. Any text is either refused with a reason or gives a record; a record
// written back has the save file's exact form and reads back as the same money.
#include <string>

#include "fuzz/support/FuzzSupport.hpp"
#include "game/core/SaveManager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    std::optional<DataGame> parsed = SaveManager::Parse(text, &why);
    if (!parsed) {
        FUZZ_CHECK(!why.empty(), "a refused save names no reason");
        return 0;
    }
    const std::string written = SaveManager::Serialize(*parsed);
    FUZZ_CHECK(written == "{\n    \"playerMoney\": " + std::to_string(parsed->playerMoney) + "\n}",
               "a record is not written in the save file's form");
    std::optional<DataGame> again = SaveManager::Parse(written, &why);
    FUZZ_CHECK(again.has_value(), "a written record does not read back");
    FUZZ_CHECK(again->playerMoney == parsed->playerMoney, "a written record reads back as other money");
    return 0;
}
