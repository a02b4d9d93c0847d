/*
 * Helpers for tool tests: run a tool as a child process and wait for its exit status, give a test
 * a temporary folder named by tag and process id, and read a file whole.
 */
#include "ToolRunner.h"

#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tooltest {

int RunProgram(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> all;
    all.push_back(program);
    all.insert(all.end(), args.begin(), args.end());
    // argv points into the strings of `all`, which must stay alive and unchanged until posix_spawn
    // returns.
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A child ended by a signal also gives -1, so it cannot be confused with an exit status of 0
    // to 255.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

ScratchFolder::ScratchFolder(const std::string& tag)
{
    path_ = std::filesystem::temp_directory_path() /
            ("delvora_" + tag + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tooltest
