// Runs the content tools from tests and gives each test a scratch folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tooltest {

// Starts `program` with `args` (no shell) and returns its exit status, or -1
// when it could not be started or did not exit normally.
int RunProgram(const std::string& program, const std::vector<std::string>& args);

// A fresh empty folder, removed again by the destructor.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The whole content of a file, or an empty string when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

}  // namespace tooltest
