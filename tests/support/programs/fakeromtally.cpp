// A stand-in for the lister RomTally in tests. Started as "fakeromtally <folder> -rename", it
// renames every Game Boy ROM of the folder (.gb, .sgb, .cgb, .gbc in any letter case) after
// the title in its cartridge header, keeping the extension. A ROM without a readable title,
// or whose new name is already taken, keeps its name.
//
//   QEL_FAKE_ROMTALLY_RECORD  file to append one record to: the number of arguments and each
//                             argument, every field ended by a NUL byte
//
// Other arguments than a folder and "-rename" rename nothing and end with status 2.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::streamoff kTitleOffset = 0x134;
constexpr std::size_t kTitleLength = 16;

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool isRom(const fs::path& path)
{
    const std::string extension = lower(path.extension().string());
    return extension == ".gb" || extension == ".sgb" || extension == ".cgb" || extension == ".gbc";
}

// The header title up to its first NUL, without trailing blanks; empty when it holds
// anything but printable ASCII or a separator.
std::string headerTitle(const fs::path& rom)
{
    std::ifstream in(rom, std::ios::binary);
    std::string title(kTitleLength, '\0');
    if (!in.seekg(kTitleOffset) || !in.read(title.data(), std::streamsize(title.size())))
        return std::string();
    title.resize(title.find('\0') == std::string::npos ? title.size() : title.find('\0'));
    while (!title.empty() && title.back() == ' ')
        title.pop_back();
    for (unsigned char c : title) {
        if (c < 0x20 || c > 0x7e || c == '/')
            return std::string();
    }
    return title;
}

void renameRoms(const fs::path& folder)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error) || !isRom(entry.path()))
            continue;
        const std::string title = headerTitle(entry.path());
        if (title.empty())
            continue;
        const fs::path target = folder / (title + entry.path().extension().string());
        if (target == entry.path() || fs::exists(target, error))
            continue;
        fs::rename(entry.path(), target, error);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const char* record = std::getenv("QEL_FAKE_ROMTALLY_RECORD");
    if (record && *record) {
        std::ofstream out(record, std::ios::binary | std::ios::app);
        out << (argc - 1) << '\0';
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\0';
    }

    if (argc != 3 || std::string(argv[2]) != "-rename" || !fs::is_directory(argv[1]))
        return 2;
    renameRoms(argv[1]);
    return 0;
}
