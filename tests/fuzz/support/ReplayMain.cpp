// Runs a fuzz target over files instead of under libFuzzer: every regular file named on the
// command line, or found below a folder named there, is passed once to LLVMFuzzerTestOneInput,
// in sorted order so that a failure names the same file every time. A folder that does not
// exist counts as empty (a target may have no reproducers yet). A target reports a broken
// property by aborting, so this exits 0 only when every input passed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> InputsBelow(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (std::filesystem::is_regular_file(root, ec)) return {root};
    if (!std::filesystem::is_directory(root, ec)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::filesystem::path& file : InputsBelow(argv[i])) {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
                return 1;
            }
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Named before the run: a failing input aborts the process.
            std::fprintf(stderr, "replay: %s\n", file.c_str());
            // A copy of exactly the file's size, so that ASan sees a read past the end; never a
            // null pointer, as libFuzzer never passes one either.
            std::vector<uint8_t> input(bytes.begin(), bytes.end());
            static const uint8_t kNothing = 0;
            LLVMFuzzerTestOneInput(input.empty() ? &kNothing : input.data(), input.size());
            ++replayed;
        }
    }
    std::printf("replay: %d inputs passed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
