/*
 * Produces a CUPL source, has the PLD server compile it and reports what became of each output
 * file. Execute drives it: the source comes from the focused CUPL document or, failing that, from
 * translating the schematic, and source_ and pldPath_ then carry the two paths through the later
 * steps. Each output's date is taken before the compile and compared afterwards to tell created,
 * updated and unchanged files apart. A declined save or an unusable document sets abort_, which
 * has to be tested after each step that can set it.
 */
#include "PLD_FileMaker.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "EDAClientMessageBox.h"
#include "PLD_Settings.h"
#include "RT_ClientServerInterface.h"
#include "RT_Workspace.h"
#include "Rt_Param.h"
#include "Rt_Quillon.h"
#include "Rt_Util.h"
#include "SchToPld.h"

namespace {

constexpr const char* kNoticeSource = "CUPL";
constexpr std::int32_t kNoticeImage = 71;
// Longest path or device value passed to Compile; longer ones are cut to their first 255
// characters.
constexpr std::size_t kMaxValue = 255;

// One row per optional output. Enabled points to the setting that switches it on, so one loop can
// test them all, and CrossProbe says whether its notice can open the file.
struct TOutput {
  bool TPldSettings::*Enabled;
  const char* Extension;
  bool CrossProbe;
};

// In the order they are reported; "lst" is reported last of all.
const TOutput kOutputs[] = {
    {&TPldSettings::OutputOptionAscii, "hl", true},        {&TPldSettings::OutputOptionAbsolute, "abs", false},
    {&TPldSettings::OutputOptionErrorList, "lst", true},   {&TPldSettings::OutputOptionBerkelyPla, "pla", true},
    {&TPldSettings::OutputOptionExpandedMacro, "mx", true}, {&TPldSettings::OutputOptionEdif, "edf", true},
    {&TPldSettings::OutputOptionHex, "hex", true},         {&TPldSettings::OutputOptionJedec, "jed", true},
    {&TPldSettings::OutputOptionPalasm, "pds", true},      {&TPldSettings::OutputOptionPdif, "pdf", true},
    {&TPldSettings::OutputOptionXnf, "xnf", true},
};

// Matched by extension text, so the row in kOutputs has to keep "lst" for the list file to be
// reported last.
bool is_list_output(const TOutput& o) { return std::string(o.Extension) == "lst"; }

std::string text_of_document(IEditorDocument* d, void (IEditorDocument::*method)(std::string*)) {
  std::string text;
  (d->*method)(&text);
  return text;
}

std::string path_of(IDocument* d) {
  std::string path;
  HostCall(d->FileName(&path));
  return path;
}

// A path that parameter strings can carry: no "|" and no control character.
bool fits_parameter_string(const std::string& path) {
  // The unsigned type matters: as a signed char, a byte of 0x80 or above would be negative and
  // count as a control character.
  for (unsigned char c : path)
    if (c == '|' || c < 0x20 || c == 0x7f) return false;
  return true;
}

// The name of a section header line ("[name]"), or nil.
std::optional<std::string> section_name(const std::string& line) {
  std::string t = Trim(line);
  // The length test also keeps front and back off an empty string. "[]" passes and yields an empty
  // name, not nil.
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
  return Trim(t.substr(1, t.size() - 2));
}

// The INI text with the keys set in the section: a key that is there keeps
// its place, a new one goes after the section's last entry, a missing
// section is added at the end; every other line stays as it was.
std::string with_ini_keys(const std::string& old, const std::string& section,
                          const std::vector<std::pair<std::string, std::string>>& keys) {
  std::vector<std::string> lines;
  std::istringstream in(old);
  for (std::string line; std::getline(in, line);) {
    // getline leaves the carriage return of a CRLF line; it is dropped because the output adds
    // CRLF to each line itself.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::size_t at = 0;
  while (at < lines.size() && !(section_name(lines[at]) && SameText(*section_name(lines[at]), section))) ++at;
  if (at == lines.size()) lines.push_back("[" + section + "]");
  // The section runs from at + 1 up to, but not including, end, which is the next header or the
  // end of the text.
  std::size_t end = at + 1;
  while (end < lines.size() && !section_name(lines[end])) ++end;
  for (const auto& [key, value] : keys) {
    std::size_t k = at + 1;
    for (; k < end; ++k) {
      std::size_t equals = lines[k].find('=');
      if (equals != std::string::npos && SameText(Trim(lines[k].substr(0, equals)), key)) break;
    }
    if (k < end) {
      lines[k] = key + "=" + value;
      continue;
    }
    // Steps back over trailing blank lines, so the gap before the next section survives. With
    // "[Simulation]", "A=1", "" and "[X]", end is 3 and place becomes 2, directly after "A=1".
    std::size_t place = end;
    while (place > at + 1 && Trim(lines[place - 1]).empty()) --place;
    lines.insert(lines.begin() + std::ptrdiff_t(place), key + "=" + value);
    // The section has grown by one line; without this the search for the next key would miss its
    // last line.
    ++end;
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace

// Uses the error_code overloads, so a failure gives TFileDate::min() and no exception. A directory
// counts as absent too. Because min() is below any real date, callers can compare dates without a
// separate existence test.
TFileDate GetFileDate(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return TFileDate::min();
  TFileDate date = std::filesystem::last_write_time(path, ec);
  return ec ? TFileDate::min() : date;
}

bool CopyFileContents(const std::string& from, const std::string& to) {
  // The source is opened first, so an unreadable one leaves the target untouched.
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << in.rdbuf();
  // Flushed before the state is tested, because a write error met in the destructor would go
  // unnoticed.
  out.flush();
  return bool(out);
}

TPLDFileMaker::TPLDFileMaker(TOutputSettings* settings)
    : TOutputFileMaker(settings), Extension("pld"), EditorKind("CUPL") {}

// The cast is unchecked: this maker must have been created with a TPldSettings object.
TPldSettings& TPLDFileMaker::PldSettings() const { return static_cast<TPldSettings&>(*Settings()); }

void TPLDFileMaker::PostNotice(const std::string& path, const std::string& text, bool crossProbe) const {
  std::string process, parameters;
  // Without cross-probing the process and its parameters stay empty, so the message carries no
  // command to open the file.
  if (crossProbe && !path.empty()) {
    process = "PLD:ViewError";
    TParameterList list;
    list.SetState_AddParameterAsString("FullDocumentPath", path);
    list.SetState_AddParameterAsString("EditorKind", "Text");
    ParamListToString(list, parameters);
  }
  AddWorkspaceMessage("[Notice]", text, kNoticeSource, ClientExtractWholeFileNameFromPath(path), process, parameters,
                      kNoticeImage);
}

void TPLDFileMaker::PostError(const std::string& text) const {
  AddWorkspaceMessage("[Error]", text, kNoticeSource, "", "", "", kNoticeImage);
}

// oldDate must have been taken before the file could be written. None before and a date now means
// created, a later date means updated, the same date means unchanged, and no file now means not
// generated.
void TPLDFileMaker::ReportOutputFile(const std::string& path, bool crossProbe, TFileDate oldDate) const {
  TFileDate newDate = GetFileDate(path);
  const TFileDate none = TFileDate::min();
  std::string name = ClientExtractWholeFileNameFromPath(path);
  if (newDate == none) {
    PostNotice(path, name + " was not generated.", crossProbe);
  } else if (newDate > oldDate) {
    PostNotice(path, name + (oldDate != none ? " has been successfully updated." : " has been successfully created."),
               crossProbe);
    // Only a file that was really written, and that can be cross-probed, is announced as finished.
    if (crossProbe) NotifyEndFile(path);
  } else {
    PostNotice(path, name + " has not been changed.", crossProbe);
  }
}

std::string TPLDFileMaker::PrepareOutputFile(const std::string& sourcePath, const std::string& extension,
                                             TFileDate& oldDate) const {
  std::string path = ClientForceFileNameExtension(sourcePath, extension);
  // Taken before the compile; read any later, a rewritten file would look unchanged.
  oldDate = GetFileDate(path);
  NotifyBeginFile(path);
  return path;
}

void TPLDFileMaker::OfferSave(const std::string& path, const std::string& kind) {
  TIntfPtr<IEditorDocument> document = ClientDocumentByPath(path);
  // A document that is not open, or has no unsaved changes, needs no question.
  if (!document || !document->Modified()) return;
  if (TIntfPtr<IClient> client = GetClient()) client->BeforeSaveQuestion(document.get());
  if (!ConfirmYesNo("File Modified",
                    "File " + ClientExtractWholeFileNameFromPath(path) + " has been modified. Do you wish to save?")) {
    // Declining ends the whole run, not just the save; callers have to test abort_ after this
    // call.
    abort_ = true;
    return;
  }
  std::string name = text_of_document(document.get(), &IEditorDocument::FileName);
  PostNotice(name, ClientExtractWholeFileNameFromPath(name) + " was saved.", true);
  document->Save(kind.c_str());
}

// True when the focused view holds a CUPL document; sets Abort when that
// document is not part of the project.
bool TPLDFileMaker::UseFocusedCuplDocument() {
  TIntfPtr<IEditorView> view = ClientFocusedView();
  if (!view) return false;
  TIntfPtr<IEditorDocument> document;
  view->Document(document.Out());
  if (!document) return false;
  std::string focused = text_of_document(document.get(), &IEditorDocument::FileName);
  // Any other kind of document leaves source_ untouched and sends Execute to the schematic
  // instead.
  if (text_of_document(document.get(), &IEditorDocument::Kind) != EditorKind) return false;
  source_ = focused;
  TIntfPtr<IProject> project = GetProject();
  // The getters are passed as member pointers, so one loop serves both document lists of the
  // project. Without a project neither list matches.
  auto listed = [&](std::int32_t (IProject::*count)(std::int32_t*),
                    std::int32_t (IProject::*at)(std::int32_t, IDocument**)) {
    if (!project) return false;
    std::int32_t n = 0;
    HostCall((project.get()->*count)(&n));
    for (std::int32_t i = 0; i < n; ++i) {
      TIntfPtr<IDocument> d;
      HostCall((project.get()->*at)(i, d.Out()));
      if (d && SameText(path_of(d.get()), source_)) return true;
    }
    return false;
  };
  if (listed(&IProject::DocumentCount, &IProject::DocumentAt)) {
    OfferSave(source_, EditorKind);
    // True still means that a CUPL document was focused; the refusal travels in abort_.
    if (abort_) return true;
    ComposeOutputFileName(ClientExtractFileNameFromPath(source_), Extension, EditorKind, pldPath_);
    // Runs after the save, so a fresh save counts as newer. A missing output has the minimum date
    // and is copied, and the path test keeps a file from being truncated onto itself.
    if (GetFileDate(source_) > GetFileDate(pldPath_) && pldPath_ != focused &&
        !CopyFileContents(source_, pldPath_)) {
      PostError("Cannot copy " + source_ + " to " + pldPath_);
      abort_ = true;
    }
  } else if (listed(&IProject::SecondDocumentCount, &IProject::SecondDocumentAt)) {
    // A document from the second list is compiled in place, without a copy.
    pldPath_ = source_;
    OfferSave(source_, EditorKind);
  } else {
    PostNotice(source_, ClientExtractWholeFileNameFromPath(source_) + " is not part of the current project.", true);
    abort_ = true;
  }
  return true;
}

void TPLDFileMaker::CopySimulationInput() {
  TIntfPtr<IProject> project = GetProject();
  if (!project) return;
  std::int32_t n = 0;
  HostCall(project->DocumentCount(&n));
  for (std::int32_t i = 0; i < n; ++i) {
    TIntfPtr<IDocument> d;
    HostCall(project->DocumentAt(i, d.Out()));
    if (!d) continue;
    std::string path = path_of(d.get());
    // Only the first ".SI" document counts: every path after this test returns.
    if (!SameText(ClientExtractFileExtFromPath(path), ".SI")) continue;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    OfferSave(path, "TEXT");
    if (abort_) return;
    // The copy takes the name of the compiled source: "b.si" beside a pldPath_ of "out/a.pld"
    // becomes "out/a.SI".
    std::string target = ClientForceFileNameExtension(pldPath_, "SI");
    // A failed copy is posted but does not set abort_, so the compile still goes ahead.
    if (!SameText(target, path) && !CopyFileContents(path, target)) PostError("Cannot copy " + path + " to " + target);
    return;
  }
}

bool TPLDFileMaker::TranslateSchematic() {
  TIntfPtr<IProject> project = GetProject();
  if (project) HostCall(project->Path(&source_));
  ComposeOutputFileName(ClientExtractFileNameFromPath(source_), Extension, EditorKind, pldPath_);
  OutputFileName = pldPath_;
  TPldSettings& s = PldSettings();
  bool done = false;
  {
    TSchToPldTranslator translator(project.get(), s.IsVirtualFamilyDevice(), s.UsePinNode, s.GetDeviceLibrary(),
                                   s.GetDeviceName(), pldPath_);
    // Taken before Run, so that ReportOutputFile can tell a new file from an updated one.
    TFileDate oldDate = GetFileDate(pldPath_);
    NotifyBeginFile(pldPath_);
    // Success from the translator is not enough; the file must exist as well.
    if (translator.Run() && GetFileDate(pldPath_) != TFileDate::min()) {
      ReportOutputFile(pldPath_, true, oldDate);
      done = true;
    }
  }
  return done;
}

// Written to a new file that then replaces the old one, so that a link
// planted under the fixed name is replaced rather than followed.
void TPLDFileMaker::WriteSimulationHandOver() const {
  std::string folder = GetTempFolder();
  if (folder.empty()) return;
  // Joined without a separator, so the folder text has to end in one.
  std::string path = folder + "TempPLDNet.cfg", temporary = path + ".new";
  std::string old;
  std::error_code ec;
  // symlink_status does not follow links, so a link under this name counts as no old file and its
  // target is not read.
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) {
    std::ifstream in(path, std::ios::binary);
    old.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string text = with_ini_keys(
      old, "Simulation", {{"OriginalPldFileName", source_}, {"PLDFileName", pldPath_}, {"Abort", abort_ ? "1" : "0"}});
  // Removes a leftover from an earlier run, so that the stream below creates a fresh file.
  std::filesystem::remove(temporary, ec);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      PostError("Cannot write " + path);
      return;
    }
  }
  // The inner block has closed the stream by now. Both names lie in one folder, so the rename
  // needs no copying between file systems.
  std::filesystem::rename(temporary, path, ec);
  if (ec) PostError("Cannot write " + path);
}

void TPLDFileMaker::Execute() {
  ClearWorkspaceMessages();
  bool focused = UseFocusedCuplDocument();
  // Tested before focused, because UseFocusedCuplDocument returns true for a document it has
  // rejected.
  if (abort_) {
    Success = false;
    return;
  }
  if (!focused) {
    try {
      if (!TranslateSchematic()) {
        Success = false;
        return;
      }
    } catch (const ESafecallException& e) {
      PostError(std::string("Translation failed: ") + e.what());
      Success = false;
      return;
    }
  }
  // Needs pldPath_, which either branch above has set by now.
  CopySimulationInput();
  if (abort_) {
    Success = false;
    return;
  }
  for (const std::string& path : {source_, pldPath_})
    if (!fits_parameter_string(path)) {
      PostError("Cannot compile a path holding \"|\" or a control character: " + path);
      Success = false;
      return;
    }

  TPldSettings& s = PldSettings();
  // Keeps each output's path and earlier date across the compile, for the reports that follow it.
  struct TPrepared {
    const TOutput* Output;
    std::string Path;
    TFileDate OldDate;
  };
  std::vector<TPrepared> prepared;
  for (const TOutput& o : kOutputs)
    if (s.*o.Enabled) {
      TPrepared p{&o, "", {}};
      p.Path = PrepareOutputFile(pldPath_, o.Extension, p.OldDate);
      prepared.push_back(p);
    }
  std::string report = ClientForceFileNameExtension(pldPath_, "rep");
  NotifyBeginFile(report);

  std::string settingsText, parameters;
  s.WriteParameters(settingsText);
  TParameterList list;
  // The settings text is taken apart into a list so that single entries can be replaced before it
  // is joined again.
  ParseParameterString(settingsText.c_str(), [&](const std::string& name, const std::string& value) {
    list.SetState_AddParameterAsString(name, value);
  });
  // The device entries from the settings text give way to the values of GetDeviceName and
  // GetDeviceLibrary, added below.
  list.SetState_RemoveByName("PldDeviceName");
  list.SetState_RemoveByName("PldDeviceLibrary");
  auto cut = [](std::string v) { return v.size() > kMaxValue ? v.substr(0, kMaxValue) : v; };
  list.SetState_AddParameterAsString("PldFileName", cut(pldPath_));
  list.SetState_AddParameterAsString("OriginalPldFileName", cut(source_));
  list.SetState_AddParameterAsString("PldDeviceName", cut(s.GetDeviceName()));
  list.SetState_AddParameterAsString("PldDeviceLibrary", cut(s.GetDeviceLibrary()));
  ParamListToString(list, parameters);

  TIntfPtr<IPld> pld = RequirePldInterface(kNoticeSource);
  // Stays false when no server interface is available, so that case ends like a failed compile.
  bool ok = false;
  if (pld) HostCall(pld->Compile(parameters.c_str(), &ok));
  pld = nullptr;

  // After a failed compile these files are not reported; the error list below is reported either
  // way.
  if (ok)
    for (const TPrepared& p : prepared)
      if (!is_list_output(*p.Output)) ReportOutputFile(p.Path, p.Output->CrossProbe, p.OldDate);
  if (GetFileDate(report) != TFileDate::min()) NotifyEndFile(report);
  for (const TPrepared& p : prepared)
    if (is_list_output(*p.Output)) ReportOutputFile(p.Path, true, p.OldDate);
  // Success is only ever lowered in this method, never raised.
  if (!ok) Success = false;
  // Also runs after a failed compile, but not after the early returns above.
  WriteSimulationHandOver();
}

std::unique_ptr<TOutputFileMaker> CreatePldFileMaker(TOutputSettings* settings) {
  return std::make_unique<TPLDFileMaker>(settings);
}
