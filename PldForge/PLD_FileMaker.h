#pragma once
// The PLD generator's file maker: takes the focused CUPL document or
// translates the schematic, has the PLD server compile it and reports each
// output file.
#include <filesystem>
#include <memory>
#include <string>

#include "Rt_AbstractOutput.h"

class TPldSettings;

// A file's last-write time; TFileDate::min() when it does not exist.
using TFileDate = std::filesystem::file_time_type;
TFileDate GetFileDate(const std::string& path);
// Creates or truncates to, and copies the whole of from; false on failure.
bool CopyFileContents(const std::string& from, const std::string& to);

class TPLDFileMaker : public TOutputFileMaker {
 public:
  explicit TPLDFileMaker(TOutputSettings* settings);
  void Execute() override;

  std::string Extension;
  std::string EditorKind;

 private:
  TPldSettings& PldSettings() const;
  bool UseFocusedCuplDocument();
  void CopySimulationInput();
  bool TranslateSchematic();
  void OfferSave(const std::string& path, const std::string& kind);
  void PostNotice(const std::string& path, const std::string& text, bool crossProbe) const;
  void ReportOutputFile(const std::string& path, bool crossProbe, TFileDate oldDate) const;
  std::string PrepareOutputFile(const std::string& sourcePath, const std::string& extension, TFileDate& oldDate) const;
  void PostError(const std::string& text) const;
  void WriteSimulationHandOver() const;

  std::string source_, pldPath_;
  bool abort_ = false;
};

std::unique_ptr<TOutputFileMaker> CreatePldFileMaker(TOutputSettings* settings);
