// A stand-in for the emulator in tests: it records how it was started and ends.
//
//   QEL_FAKE_KIVU_RECORD  file to append one record to: program name, current folder, the
//                         standard input read (when QEL_FAKE_KIVU_READ_INPUT is set), the
//                         number of arguments and each argument, every field ended by a NUL
//                         byte; appending shows whether anything else ran as well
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

}  // namespace

int main(int argc, char** argv)
{
    std::string input;
    if (!environment("QEL_FAKE_KIVU_READ_INPUT").empty())
        input.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());

    const std::string sleepMs = environment("QEL_FAKE_KIVU_SLEEP_MS");
    if (!sleepMs.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleepMs.c_str())));

    const std::string record = environment("QEL_FAKE_KIVU_RECORD");
    if (!record.empty()) {
        std::ofstream out(record, std::ios::binary | std::ios::app);
        out << argv[0] << '\0' << currentFolder() << '\0' << input << '\0' << (argc - 1) << '\0';
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\0';
    }

    const std::string output = environment("QEL_FAKE_KIVU_OUTPUT");
    if (!output.empty()) {
        std::fwrite(output.data(), 1, output.size(), stdout);
        std::fflush(stdout);
    }

    const std::string status = environment("QEL_FAKE_KIVU_EXIT");
    return status.empty() ? 0 : std::atoi(status.c_str());
}
