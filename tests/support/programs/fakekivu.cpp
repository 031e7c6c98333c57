// A stand-in for the emulator in tests: it records how it was started and ends.
//
//   QEL_FAKE_KIVU_RECORD  file to append one record to: program name, current folder, the
//                         standard input read (when QEL_FAKE_KIVU_READ_INPUT is set), the
//                         number of arguments and each argument, every field ended by a NUL
//                         byte; appending shows whether anything else ran as well. The real
//                         path of the game file the last argument names (empty when it names
//                         none) goes to the file of the same name + ".games", ended by a NUL.
//
// Like the emulator it opens its last argument as a game: the file itself, or for a save
// state (handed over without its extension) the file of that name with ".rts" in any case.
// When there is no such file it ends with status 3.
//   QEL_FAKE_KIVU_OUTPUT  text to write to standard output
//   QEL_FAKE_KIVU_SLEEP_MS  time to stay running before writing anything
//   QEL_FAKE_KIVU_EXIT    exit status
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include <cctype>
#include <climits>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string currentFolder()
{
    std::string buffer(4096, '\0');
    if (!getcwd(buffer.data(), buffer.size()))
        return std::string();
    buffer.resize(std::char_traits<char>::length(buffer.data()));
    return buffer;
}

bool isRegularFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string realPath(const std::string& path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool isRtsExtension(const std::string& name, const std::string& stem)
{
    if (name.size() != stem.size() + 4 || name.compare(0, stem.size(), stem) != 0 || name[stem.size()] != '.')
        return false;
    std::string extension = name.substr(stem.size() + 1);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == "rts";
}

// The game file the argument names, as its real path; empty when there is none.
std::string gameFile(const std::string& argument)
{
    if (argument.empty())
        return std::string();
    if (isRegularFile(argument))
        return realPath(argument);
    const std::filesystem::path path(argument);
    const std::string stem = path.filename().string();
    std::error_code error;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (isRtsExtension(entry.path().filename().string(), stem) && isRegularFile(entry.path()))
            return realPath(entry.path().string());
    }
    return std::string();
}

} // namespace

int main(int argc, char** argv)
{
    std::string input;
    if (!environment("QEL_FAKE_KIVU_READ_INPUT").empty())
        input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());

    const std::string sleepMs = environment("QEL_FAKE_KIVU_SLEEP_MS");
    if (!sleepMs.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleepMs.c_str())));

    const std::string game = argc > 1 ? gameFile(argv[argc - 1]) : std::string();
    const std::string record = environment("QEL_FAKE_KIVU_RECORD");
    if (!record.empty()) {
        std::ofstream out(record, std::ios::binary | std::ios::app);
        out << argv[0] << '\0' << currentFolder() << '\0' << input << '\0' << (argc - 1) << '\0';
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\0';
        std::ofstream games(record + ".games", std::ios::binary | std::ios::app);
        games << game << '\0';
    }

    const std::string output = environment("QEL_FAKE_KIVU_OUTPUT");
    if (!output.empty()) {
        std::fwrite(output.data(), 1, output.size(), stdout);
        std::fflush(stdout);
    }

    const std::string status = environment("QEL_FAKE_KIVU_EXIT");
    if (!status.empty())
        return std::atoi(status.c_str());
    return game.empty() ? 3 : 0;
}
