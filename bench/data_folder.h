#pragma once

// A data folder of its own for one benchmark, holding a settings file, gone
// with the object.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

class DataFolder {
 public:
  DataFolder(const std::string& name, const std::string& settings)
      : path_(std::filesystem::temp_directory_path() /
              ("postwarden-bench-" + std::to_string(getpid()) + "-" + name)) {
    std::filesystem::create_directories(path_);
    std::ofstream(path_ / "Postwarden.xml", std::ios::binary) << settings;
  }
  ~DataFolder() { std::filesystem::remove_all(path_); }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  std::string Path() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};
