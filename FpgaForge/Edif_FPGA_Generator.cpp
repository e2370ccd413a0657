/*
 * Runs one EDIF generation: the schematic is written as VHDL, the settings are turned into a
 * parameter string, and Netsmith synthesizes the netlist from it. Execute drives the run; it
 * merges the external parameters over the settings, checks the device and file names, and
 * registers two callbacks before it starts Netsmith. InterpretEdifParameters turns the parameter
 * string into a command line, and ReportSynthesisMessage passes diagnostics to the message panel.
 * The text Netsmith leaves in the parameter buffer then supplies the design name for the final
 * file name. The external parameters and the last command line are kept in globals shared by all
 * generators.
 */
#include "Edif_FPGA_Generator.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "EDIF_FPGA_PropertiesForm.h"
#include "Edif_FPGA_Settings.h"
#include "RT_ClientServerInterface.h"
#include "RT_Workspace.h"
#include "Rt_Param.h"
#include "Rt_Util.h"
#include "VFSAPI.h"
#include "VHDL_GeneratorForEdifNetlister.h"

namespace fs = std::filesystem;

namespace {

// No value means that no text was set or that nil cleared it; an empty text is still a value and
// gets merged.
std::optional<std::string> g_external;
// Owns the text InterpretEdifParameters returns, because the caller receives a bare pointer.
std::string g_commandLine;

constexpr const char* kDiagnosticSource = "EdifNetlist";
constexpr std::int32_t kDiagnosticImage = 73;
constexpr std::size_t kMaxValue = 255;

std::string Value(const TParameterList& list, const char* name) {
  std::string value;
  list.GetState_ParameterAsString(name, value);
  return value;
}

bool IsListed(const TParameterList& list, const char* name) { return list.GetState_ParameterByName(name) != nullptr; }

// A value that can sit in Netsmith's command line without adding options.
bool IsPlainFileValue(const std::string& value) {
  // The unsigned type matters: byte 0xC3 of a UTF-8 name is 195 here and passes, while as a signed
  // char it would be -61 and fail the c < 0x20 test.
  for (unsigned char c : value)
    if (c == '"' || c < 0x20 || c == 0x7f) return false;
  return true;
}

// Vendor and family must be codes of Netsmith's device table: they go into
// the command line unquoted.
bool IsKnownDevice(const TEdifSettings& settings, const std::string& vendor, const std::string& family) {
  bool vendorKnown = false;
  for (std::int32_t i = 0; i < std::int32_t(settings.GetDeviceNames().size()); ++i) {
    if (NetsmithVendorFromIndex(i) != vendor) continue;
    vendorKnown = true;
    // Vendor and family have to match in the same row, so a family listed under another vendor is
    // refused. An empty family is satisfied by the vendor's first row. The comparison is
    // case-sensitive.
    if (family.empty() || NetsmithFamilyFromIndex(i) == family) return true;
  }
  return vendorKnown && family.empty();
}

void PostError(const std::string& text) {
  AddWorkspaceMessage("[Error]", text, kDiagnosticSource, "", "", "", kDiagnosticImage);
}

}  // namespace

void SetExternalParameters(const char* text) {
  if (text)
    g_external = text;
  else
    g_external.reset();
}

// The pointer leads into the global itself, so it must not be kept across a call of
// SetExternalParameters.
const std::string* ExternalParameters() { return g_external ? &*g_external : nullptr; }

// Only a space brings in the quotes. A quote inside the value is not escaped, which is why Execute
// turns such file names away before the run.
std::string QuoteIfBlank(const std::string& value) {
  return value.find(' ') == std::string::npos ? value : "\"" + value + "\"";
}

const char* InterpretEdifParameters(const char* params) {
  TParameterList list;
  ParamStringToList(list, params);
  // Vendor xilinx, family 4k and buffers switched on begin the line as "-f xilinx -p 4k "; with
  // buffers off, "-h " follows.
  std::string line = "-f " + Value(list, "Vendor") + " ";
  // An empty family would make Netsmith take the next option as the family.
  std::string family = Value(list, "Family");
  if (!family.empty()) line += "-p " + family + " ";
  bool buffers = false;
  // A missing InsertIoBuffers entry counts as false here, so -h is added then too.
  if (!list.GetState_ParameterAsBoolean("InsertIoBuffers", buffers) || !buffers) line += "-h ";
  if (IsListed(list, "LogFileName")) line += "-g " + QuoteIfBlank(Value(list, "LogFileName")) + " ";
  if (IsListed(list, "TargetFileName")) line += "-o " + QuoteIfBlank(Value(list, "TargetFileName")) + " ";
  // The input file has no option letter and closes the line.
  if (IsListed(list, "InputFileName")) line += QuoteIfBlank(Value(list, "InputFileName"));
  g_commandLine = std::move(line);
  return g_commandLine.c_str();
}

void ReportSynthesisMessage(const char* kind, const char* text, std::int32_t line, const char* fileName) {
  std::string file = fileName ? fileName : "";
  std::string process, parameters;
  // Line -1 stands for a message without a position: process and parameters stay empty. Otherwise
  // they carry the document path and the line for a jump to the source, at column 1.
  if (line != -1) {
    process = "EditVHDL:ViewError";
    SetParamValue(parameters, "FullDocumentPath", file);
    SetParamValue(parameters, "EditorKind", "CUPL");
    SetParamValue(parameters, "DoCommand", "TextEdit:CrossProbeNotify");
    SetParamValue(parameters, "Kind", "Position");
    SetParamValue(parameters, "LineNumber", std::to_string(line));
    SetParamValue(parameters, "Column", "1");
  }
  AddWorkspaceMessage(kind ? kind : "", text ? text : "", kDiagnosticSource, ClientExtractWholeFileNameFromPath(file),
                      process, parameters, kDiagnosticImage);
}

void MergeExternalParameters(std::string& buffer, const std::string& external) {
  TParameterList settings, extra;
  ParamStringToList(settings, buffer.c_str());
  ParamStringToList(extra, external.c_str());
  for (int i = 0; i < extra.Count(); ++i) {
    // The reference points into extra, not settings, so it stays valid while settings loses and
    // gains entries.
    const std::string& name = extra.Items(i).Name;
    std::string value;
    if (!extra.GetState_ParameterAsString(name, value)) continue;
    // Removing first moves a replaced entry to the end instead of leaving two entries of one name.
    settings.SetState_RemoveByName(name);
    settings.SetState_AddParameterAsString(name, value);
  }
  ParamListToString(settings, buffer);
}

// The names are joined without a separator, so both folders must end in one. On failure the source
// is left in place.
bool MoveFileBetweenFolders(const std::string& name, const std::string& fromFolder, const std::string& toFolder) {
  // The target folder is private: the copy goes to a new file there first,
  // which then replaces the target in one step.
  fs::path source = fromFolder + name, target = toFolder + name;
  fs::path part = toFolder + name + ".part-" + std::to_string(getpid());
  std::error_code ec;
  // copy_options::none refuses an existing file, so a part file left behind under the same process
  // id has to go first.
  fs::remove(part, ec);
  if (!fs::copy_file(source, part, fs::copy_options::none, ec)) {
    fs::remove(part, ec);
    return false;
  }
  // Both paths lie in the same folder, so the rename does not cross file systems, which a direct
  // rename from fromFolder might.
  fs::rename(part, target, ec);
  if (ec) {
    fs::remove(part, ec);
    return false;
  }
  // A failed delete is ignored: the copy is in place, so the result is still true and the source
  // merely remains.
  fs::remove(source, ec);
  return true;
}

TEdifGenerator::TEdifGenerator(TOutputSettings* settings) : TAbstractNetlistWriter(settings) {
  WalkMode = 0;
  FileExtension = "EDF";
  EditorKind = "EDIF";
}

// The library handle is shared by the whole program. Settings that live on load it again at their
// next device query, and Execute registers the callbacks anew for each run.
TEdifGenerator::~TEdifGenerator() { UnloadNetsmithLibrary(); }

void TEdifGenerator::RenameToDesignName(const std::string& buffer) {
  std::string design;
  if (!GetParamValueStr(buffer, "DesignName", design) || design.empty()) return;
  std::string renamed;
  ComposeOutputFileName(design, FileExtension, EditorKind, renamed);
  // An unchanged name must stop here, since copying a file onto itself reports an error and would
  // post a needless warning.
  if (renamed.empty() || renamed == OutputFileName) return;
  std::error_code ec;
  if (fs::copy_file(OutputFileName, renamed, fs::copy_options::overwrite_existing, ec)) {
    fs::remove(OutputFileName, ec);
    // Changed only after the copy worked, because Execute goes on to announce OutputFileName to
    // the host.
    OutputFileName = renamed;
  } else {
    // The old file is the netlist the host gets told about.
    AddWorkspaceMessage("[Warning]", "cannot copy " + OutputFileName + " to " + renamed + ": " + ec.message(),
                        kDiagnosticSource, ClientExtractWholeFileNameFromPath(OutputFileName), "", "",
                        kDiagnosticImage);
  }
}

void TEdifGenerator::Execute() {
  auto* settings = dynamic_cast<TEdifSettings*>(Settings());
  if (!settings) {
    Success = false;
    return;
  }
  // Once per generation: later entries (the writer's and Netsmith's) only add.
  ClearWorkspaceMessages();

  std::string vhdlFile;
  {
    // The inner block destroys the VHDL generator before synthesis starts; only the name of its
    // file is carried out.
    TVHDLGeneratorForEdifNetlister vhdl(settings);
    vhdl.Family = settings->Family;
    vhdl.Vendor = settings->Vendor;
    // Gives "xilinx 4k" for vendor xilinx and family 4k, and just the vendor when the family is
    // empty.
    vhdl.DeviceName = settings->Family.empty() ? settings->Vendor : settings->Vendor + " " + settings->Family;
    vhdl.DefaultExtension = NetsmithDefaultExtension(settings->Vendor, settings->Family);
    vhdl.Execute();
    vhdlFile = vhdl.OutputFileName;
  }

  std::string buffer;
  settings->WriteParameters(buffer);
  if (g_external) MergeExternalParameters(buffer, *g_external);
  {
    TParameterList list;
    ParamStringToList(list, buffer.c_str());
    std::string extension;
    // Read after the merge, so an external extension wins, and before the output name is composed
    // from it. Without an entry the extension set earlier stays.
    if (list.GetState_ParameterAsString("FileNameExtension", extension)) FileExtension = extension;
  }
  if (OutputFileName.empty()) {
    TIntfPtr<IProject> project = GetProject();
    std::string path;
    if (project) HostCall(project->Path(&path));
    ComposeOutputFileName(ClientExtractFileNameFromPath(path), FileExtension, EditorKind, OutputFileName);
  }
  ClientStatusMessage(0, "Writing Netlist to " + ClientExtractWholeFileNameFromPath(OutputFileName) + "...");
  NotifyBeginFile(OutputFileName);

  TParameterList list;
  ParamStringToList(list, buffer.c_str());
  std::string folder = ClientExtractFileDirFromPath(OutputFileName);
  std::string input;
  // FVIFN replaces the generated VHDL as the synthesis input; a missing or empty entry falls back
  // to it.
  if (!list.GetState_ParameterAsString("FVIFN", input) || input.empty()) input = vhdlFile;
  const std::pair<const char*, std::string> files[] = {{"OutputDirectory", folder},
                                                       {"LogFileName", folder + "Netsmith.log"},
                                                       {"TargetFileName", OutputFileName},
                                                       {"InputFileName", input}};
  for (const auto& [name, value] : files) {
    CheckPathFits(value, kMaxValue, SourceName());
    list.SetState_AddParameterAsString(name, value);
  }
  // What reaches the command line: an entry from the external parameters
  // comes first and wins.
  std::string vendor = Value(list, "Vendor"), family = Value(list, "Family");
  // Tests the merged values rather than the settings' own fields, as external parameters can name
  // another device.
  if (!IsKnownDevice(*settings, vendor, family)) {
    PostError("unknown device: vendor '" + vendor + "', family '" + family + "'");
    Success = false;
    return;
  }
  // These are the file values InterpretEdifParameters puts on the command line. A further one
  // added there needs its check here.
  for (const char* name : {"LogFileName", "TargetFileName", "InputFileName"}) {
    std::string value = Value(list, name);
    if (!IsPlainFileValue(value)) {
      PostError(std::string("file name with a quote or a control character: ") + name);
      Success = false;
      return;
    }
  }
  ParamListToString(list, buffer);

  const TNetsmithEntries& netsmith = NetsmithEntries();
  bool ran = false;
  if (LoadNetsmithLibrary() && netsmith.Netsmith) {
    // Both callbacks have to be registered before the run starts, as the run is what uses them.
    if (netsmith.SetCallbackInterpretParameters) netsmith.SetCallbackInterpretParameters(InterpretEdifParameters);
    if (netsmith.SetCallbackErrorMessage) netsmith.SetCallbackErrorMessage(ReportSynthesisMessage);
    // Netsmith only shortens the text in place.
    std::vector<char> params(buffer.begin(), buffer.end());
    params.push_back('\0');
    ran = netsmith.Netsmith(params.data()) != 0;
    // Takes the text up to the first zero byte, so whatever Netsmith cut off is dropped.
    buffer = params.data();
  }
  if (!ran) {
    Success = false;
    return;
  }
  // An empty text after a successful run names no design: the netlist keeps its name and the log
  // stays beside it.
  if (!buffer.empty()) {
    RenameToDesignName(buffer);
    std::string temp = GetTempFolder();  // "" when the private folder is refused
    if (!temp.empty()) MoveFileBetweenFolders("Netsmith.log", ClientExtractFileDirFromPath(OutputFileName), temp);
  }
  // Comes after the renaming, so the editor kind and the end notice go to the final file name.
  VfsSetFileEditorName(OutputFileName, EditorKind);
  NotifyEndFile(OutputFileName);
}

std::unique_ptr<TOutputFileMaker> CreateEdifGenerator(TOutputSettings* settings) {
  return std::make_unique<TEdifGenerator>(settings);
}

TOutputFactories EdifOutputFactories() {
  TOutputFactories factories;
  factories.Settings = CreateEdifSettings;
  factories.FileMaker = CreateEdifGenerator;
  factories.PropertiesForm = CreateEdifSetupForm;
  return factories;
}

std::int32_t CreateEdifOutputGenerator(IOutputGenerator** generator) {
  return CreateOutputGenerator(EdifOutputFactories(), kEdifGeneratorName, generator);
}
