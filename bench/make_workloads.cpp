// Writes the workloads as files for the peer comparison: for each, a data
// folder with the settings file, the message as the host reads it, and the
// body and keywords in UTF-8 for the peer tools.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "workloads.h"

namespace {

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void Emit(const std::filesystem::path& root, const std::string& name, const pwbench::Workload& w) {
  const auto dir = root / name;
  std::filesystem::create_directories(dir / "data" / "mailbox");
  Write(dir / "data" / "Postwarden.xml", w.settingsXml);
  Write(dir / "message.eml", w.sourceIso2022Jp);
  Write(dir / "body.txt", w.bodyUtf8);
  Write(dir / "keywords.txt", w.keywordsUtf8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: postwarden-workloads OUTDIR\n";
    return 2;
  }
  try {
    const std::filesystem::path root = argv[1];
    for (const auto& shape : {pwbench::W1(), pwbench::W2(), pwbench::W3(), pwbench::W3b(), pwbench::W2Keywords(100),
                              pwbench::W2Keywords(1000), pwbench::W2Keywords(10000)}) {
      Emit(root, shape.name, pwbench::Make(shape));
    }
    Emit(root, "long-keyword", pwbench::LongKeywordOverOneLetter(2001, 10 * 1024 * 1024));
    Emit(root, "long-boundary", pwbench::LongBoundaryOverOneLetter(20001, 5 * 1024 * 1024));
  } catch (const std::exception& e) {
    std::cerr << "postwarden-workloads: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
