// Runs a fuzz target over saved inputs (its seed corpus and every crash it ever found) as an
// ordinary test, so a fixed fault stays fixed in builds without the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Replay(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv)
{
    int count = 0;
    for (int k = 1; k < argc; ++k) {
        const std::filesystem::path root(argv[k]);
        if (!std::filesystem::exists(root)) {
            continue;
        }
        if (std::filesystem::is_regular_file(root)) {
            Replay(root);
            ++count;
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) {
                Replay(entry.path());
                ++count;
            }
        }
    }
    // An empty run would pass without testing anything.
    std::printf("%d inputs replayed\n", count);
    return count > 0 ? 0 : 1;
}
