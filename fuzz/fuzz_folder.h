#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A private folder for one fuzzing or replay process (settings file, user key, result files),
// made on first use and removed when the process ends.
class FuzzFolder {
  public:
    static const std::filesystem::path& path() {
        static const FuzzFolder folder;
        return folder.path_;
    }

  private:
    FuzzFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "lumora-fuzz-XXXXXX").string();
        path_ = ::mkdtemp(name.data()) ? std::filesystem::path(name) : std::filesystem::path();
    }
    ~FuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::filesystem::path path_;
};
