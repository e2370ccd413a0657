#pragma once
// FpgaForge's tests run the host stand-in in-process: a design model read
// from a JSON fixture of data/, the host's modules registered, the client
// layer bound to them as in a freshly loaded plug-in, and a generator whose
// settings hand the writers the project, an output folder and a report
// callback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ForgeHost.h"
#include "ModelAccess.h"
#include "ProjectFile.h"
#include "Rt_AbstractOutput.h"
#include "SdkUnits.h"

namespace forgekit {

namespace fs = std::filesystem;

inline std::string DataPath(const std::string& name) { return std::string(TEST_DIR) + "/data/" + name; }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text with every CR LF folded to LF.
inline std::string CrlfToLf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// A fresh folder, removed with everything in it at the end of the test.
class TScratch {
 public:
  TScratch() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("fpgaforge-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TScratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::string str() const { return path_.string(); }

 private:
  fs::path path_;
};

struct TReport {
  int Kind;
  std::string File;
  friend bool operator==(const TReport&, const TReport&) = default;
};

inline std::vector<TReport>& Reports() {
  static std::vector<TReport> reports;
  return reports;
}

inline std::int32_t RecordReport(std::int32_t, std::uint8_t kind, const char* file) {
  Reports().push_back({kind, file});
  return 0;
}

class THostTest : public testing::Test {
 protected:
  // The fixture data/<name>, or a project text when it starts with "{".
  // A generator of the given factories (none by default) is initialised on
  // the project as the host does it, with the scratch folder as its output
  // directory.
  void Start(const std::string& project, forgehost::THostOptions options = {}, const TOutputFactories& factories = {}) {
    if (options.HostFolder.empty()) options.HostFolder = dir.str();
    forgehost::TProjectData data = project.starts_with("{") ? forgehost::ParseProjectFile(dir / "p.json", project)
                                                            : forgehost::LoadProjectFile(DataPath(project));
    host = std::make_unique<forgehost::THost>(data, options);
    SdkInitializeUnits();
    Reports().clear();
    IOutputGenerator* generator = nullptr;
    ASSERT_EQ(CreateOutputGenerator(factories, "Test", &generator), S_OK);
    generator_ = TIntfPtr<IOutputGenerator>::Adopt(generator);
    ASSERT_EQ(generator->Initialize(RecordReport, 0, host->Project(), "", host->Model().InitialDocumentPath().c_str()),
              S_OK);
    ASSERT_EQ(generator->SetOutputDirectory((dir.str() + "/").c_str()), S_OK);
  }
  // Unbinds the client layer and checks that every reference is back.
  void Stop() {
    generator_.reset();
    if (!host) return;
    SdkFinalizeUnits();
    EXPECT_EQ(host->OutstandingRefs(), std::vector<std::string>{});
    host.reset();
  }
  void TearDown() override { Stop(); }

  // What a file maker is made with: the generator's settings.
  TOutputSettings* Settings() { return static_cast<TOutputGenerator*>(generator_.get())->Settings(); }

  // The document of the project at index.
  TIntfPtr<IDocument> Document(std::int32_t index) { return HostItemAt(host->Project(), &IProject::DocumentAt, index); }

  // What the message panel shows, one line per entry: class, text, source,
  // document, process, parameters and image, separated by " | ".
  std::vector<std::string> Panel() {
    std::vector<std::string> lines;
    for (const auto& e : host->Panel().Entries())
      lines.push_back(e.Class + " | " + e.Text + " | " + e.Source + " | " + e.Document + " | " + e.Process + " | " +
                      e.Parameters + " | " + std::to_string(e.Image));
    return lines;
  }

  TScratch dir;
  std::unique_ptr<forgehost::THost> host;

 private:
  TIntfPtr<IOutputGenerator> generator_;
};

}  // namespace forgekit
