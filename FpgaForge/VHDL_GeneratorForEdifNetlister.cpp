/*
 * Writes the structural VHDL file and puts the EDIF netlists of its components beside it. Execute
 * settles the output name and hands over to WriteOutputFile; AfterDocument walks the distinct
 * components of one document and sends each to CopyModelNetlist, when a fitting EDIFLIB model
 * exists, or else to CopyXilinxMacro. Both work out a source path and share CopyMacro, which forms
 * the target from the library reference and DefaultExtension. DeviceName, Family and
 * DefaultExtension must be set before the first document comes. A copy that fails is posted as a
 * warning and the walk goes on.
 */
#include "VHDL_GeneratorForEdifNetlister.h"

#include <filesystem>
#include <utility>

#include "ModelAccess.h"
#include "RT_ClientServerInterface.h"
#include "RT_Workspace.h"
#include "Rt_Param.h"
#include "VFSAPI.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "EdifNetlist";
constexpr const char* kProcess = "EditEDIF:ViewError";

// Folds ASCII letters alone, so the result does not depend on the locale.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The value of the first parameter of object whose name matches, or none.
template <class Match>
bool parameter_value(IDMObject* object, Match match, std::string& value) {
  // The first match ends the search even when its value is empty. Without a match value stays as
  // the caller passed it; the callers here start from an empty string and read that as "no
  // parameter".
  std::int32_t count = HostGet(object, &IDMObject::ParameterCount);
  for (std::int32_t i = 0; i < count; ++i) {
    TIntfPtr<IDesignParameter> p = HostItemAt(object, &IDMObject::ParameterAt, i);
    if (p && match(HostGet(p.get(), &IDesignParameter::Name))) {
      value = HostGet(p.get(), &IDesignParameter::Value);
      return true;
    }
  }
  return false;
}

// The path of the component's document, the document its messages name.
std::string document_text(IPart* component) {
  TIntfPtr<IDocument> doc;
  HostCall(component->Document(doc.Out()));
  return doc ? HostGet(doc.get(), &IDocument::DocumentPath) : std::string();
}

// A library reference becomes a file name in two folders: only a plain name
// may, never one that leaves them.
bool plain_file_name(const std::string& name) {
  // Two dots are refused anywhere, so "A..B" fails as well as "../A". The cast in the loop matters
  // where char is signed: a byte above 0x7F would be negative there, count as below 0x20 and be
  // refused as a control character.
  if (name.find("..") != std::string::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || (unsigned char)c < 0x20 || c == 0x7F) return false;
  return true;
}

// Whether path, its links resolved, lies directly in folder.
bool lies_in(const std::string& path, const std::string& folder) {
  std::error_code ec1, ec2;
  // weakly_canonical accepts a path whose last part does not exist yet, as a target before its
  // first copy. A target that is already a link is followed: one that leads to /lib/A.edf has the
  // parent /lib and fails for the folder /out.
  fs::path p = fs::weakly_canonical(path, ec1), f = fs::weakly_canonical(folder, ec2);
  if (ec1 || ec2) return false;
  // The folder comes with a trailing separator, which can leave an empty last element; it is
  // dropped, as parent_path of the file carries none.
  if (!f.has_filename()) f = f.parent_path();
  return p.parent_path() == f;
}

}  // namespace

// Whole names are compared, so "virtex2" cannot stop at the "virtex" row and the order of the
// table does not matter. Several families share one folder.
std::string XilinxMacroFolder(std::string_view family) {
  static const std::pair<const char*, const char*> folders[] = {
      {"4ke", "Xc4000e"},        {"4kl", "Xc4000e"},         {"4kex", "Xc4000x"},       {"4kxv", "Xc4000x"},
      {"7k", "Xc9500"},          {"9k", "Xc9500"},           {"9kxv", "Xc9500"},        {"9kxl", "Xc9500"},
      {"spartan", "Spartan"},    {"spartan2", "SpartanII"},  {"spartan2e", "SpartanII"}, {"spartanxl", "SpartanXL"},
      {"virtex", "Virtex"},      {"virtexe", "Virtex"},      {"virtex2", "VirtexII"},   {"virtex2p", "VirtexII"},
      {"coolrunner2", "CoolRunnerII"}, {"coolrunnerXPLA3", "CoolRunnerXPLA3"}};
  for (const auto& [f, folder] : folders)
    if (SameText(f, family)) return folder;
  return "";  // 3k, 4k, 5k and every other family have none
}

// Without a colon find gives npos, and substr takes npos as "to the end".
std::string TextBeforeColon(const std::string& text) { return text.substr(0, text.find(':')); }

void TVHDLGeneratorForEdifNetlister::Execute() {
  // A name set beforehand is kept. Without a project the name is composed from an empty path.
  if (OutputFileName.empty()) {
    std::string path;
    if (TIntfPtr<IProject> project = GetProject()) HostCall(project->Path(&path));
    ComposeOutputFileName(ClientExtractFileNameFromPath(path), FileExtension, EditorKind, OutputFileName);
  }
  WriteOutputFile();
}

void TVHDLGeneratorForEdifNetlister::AfterDocument(IDocument* document) {
  std::int32_t count = HostGet(document, &IDocument::DistinctComponentCount);
  for (std::int32_t i = 0; i < count; ++i) {
    TIntfPtr<IComponent> component = HostItemAt(document, &IDocument::DistinctComponentAt, i);
    if (!component) continue;
    ClientStatusMessage(1, "Looking for EDIF file for " + HostGet<IPart>(component.get(), &IPart::LibraryReference));
    // A component with a fitting model does not fall back to the Xilinx folders, even if the
    // model's file cannot be located: CopyModelNetlist then warns and stops.
    if (FindImplementation(component.get(), "EDIFLIB", DeviceName))
      CopyModelNetlist(component.get());
    else
      CopyXilinxMacro(component.get());
  }
}

std::string TVHDLGeneratorForEdifNetlister::ArchitectureOf(IImplementation* model) {
  std::string value;
  parameter_value(model, [](const std::string& name) { return name == "ARCHITECTURE"; }, value);
  return lower(value);
}

TIntfPtr<IImplementation> TVHDLGeneratorForEdifNetlister::FindImplementation(IPart* component,
                                                                             const std::string& kind,
                                                                             const std::string& deviceName) const {
  std::int32_t count = HostGet(component, &IPart::ModelCount);
  for (std::int32_t i = 0; i < count; ++i) {
    TIntfPtr<IImplementation> model = HostItemAt(component, &IPart::ModelAt, i);
    if (!model || HostGet(model.get(), &IImplementation::Kind) != kind) continue;
    std::string architecture = ArchitectureOf(model.get());
    // A model without an architecture fits every device. The first fit wins, so such a model
    // listed ahead of one made for DeviceName hides it.
    if (architecture.empty() || SameText(architecture, deviceName)) return model;
  }
  return nullptr;
}

std::string TVHDLGeneratorForEdifNetlister::CrossProbeParameters(IPart* component) {
  auto text = [&](std::int32_t (IDMObject::*slot)(std::string*)) { return HostGet<IDMObject>(component, slot); };
  const std::pair<const char*, std::string> values[] = {
      {"FullDocumentPath", text(&IDMObject::FullDocumentPath)},
      {"DoCommand", "SCH:CrossProbeNotify"},
      {"Kind", "NetlistObject"},
      {"ObjectKind", text(&IDMObject::ObjectKind)},
      {"PrimaryId", text(&IDMObject::PrimaryId)},
      {"SecondaryId", text(&IDMObject::SecondaryId)},
      {"TargetFilename", text(&IDMObject::DocumentFileName)},
      {"FocusWindows", "True"},
  };
  // A "|" would point the cross-probe at another object.
  for (const auto& [name, value] : values)
    if (value.find('|') != std::string::npos) return "";
  // Filled after all values have passed the check, so the request is either complete or empty.
  std::string buffer;
  for (const auto& [name, value] : values) SetParamValue(buffer, name, value);
  return buffer;
}

// Expects a library reference that the caller has passed through plain_file_name. The source's own
// extension is dropped: reference "ADD8" with DefaultExtension "edf" becomes ADD8.edf in the
// output folder.
bool TVHDLGeneratorForEdifNetlister::CopyMacro(IPart* component, const std::string& macroName,
                                               const std::string& source, bool fromHostFiles,
                                               const std::string& document, const std::string& parameters) {
  std::string reference = HostGet(component, &IPart::LibraryReference);
  std::string folder = AddTrailingBackslash(GetOutputDirectory());
  std::string target = folder + reference + "." + DefaultExtension;
  const char* process = parameters.empty() ? "" : kProcess;
  bool copied = false;
  // A plain name can still be an existing link in the output folder that leads elsewhere; lies_in
  // resolves it before anything is written.
  if (lies_in(target, folder)) {
    std::error_code ec;
    if (fromHostFiles) {
      std::string result;
      VfsExportToFile(source, target, result);
      copied = fs::is_regular_file(target, ec);
    } else {
      // Without overwrite_existing a second run would fail on the copy left by the first.
      copied = fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec) && !ec;
    }
  }
  if (!copied)
    AddWorkspaceMessage("[Warning]", "EDIF macro " + macroName + " could not be copied to " + target, kSource,
                        document, process, parameters, 72);
  return copied;
}

void TVHDLGeneratorForEdifNetlister::CopyModelNetlist(IPart* component) {
  std::string parameters = CrossProbeParameters(component);
  // AfterDocument has made the same search, but this method is public and may be called for a
  // component without a fitting model.
  TIntfPtr<IImplementation> model = FindImplementation(component, "EDIFLIB", DeviceName);
  if (!model) return;
  std::string name = HostGet(model.get(), &IImplementation::Name), location, path;
  // An empty path means not found. The location serves the closing hint alone; the copy uses path.
  HostCall(model->Locate(0, name.c_str(), "EDIFLIB", &location, &path));
  std::string instance = HostGet(component, &IPart::InstanceText), document = document_text(component);
  const char* process = parameters.empty() ? "" : kProcess;
  if (path.empty()) {
    AddWorkspaceMessage("[Warning]", "EDIF macro " + name + " not found for " + instance, kSource,
                        TextBeforeColon(document), process, parameters, 72);
    return;
  }
  std::string reference = HostGet(component, &IPart::LibraryReference);
  if (!plain_file_name(reference)) {
    AddWorkspaceMessage("[Warning]",
                        "EDIF macro " + name + " for " + instance + " not copied: the library reference \"" +
                            reference + "\" is no plain file name",
                        kSource, document, process, parameters, 72);
    return;
  }
  // The form of the path chooses the way of copying: a VFS name is exported through the host, any
  // other is copied as an ordinary file.
  if (CopyMacro(component, name, path, VfsIsVfsFileName(path), document, parameters))
    AddWorkspaceMessage("[Hint]", "Copied EDIF macro " + name + " for " + instance + " from: " + location, kSource,
                        document, process, parameters, 71);
}

// Another vendor, a family without a folder and a macro that does not exist all end quietly, since
// most parts need no macro file here; a reference that is no plain name is warned about.
void TVHDLGeneratorForEdifNetlister::CopyXilinxMacro(IPart* component) {
  std::string vendor;
  parameter_value(component, [](const std::string& name) { return SameText(name, "FPGAVendor"); }, vendor);
  if (lower(vendor) != "xilinx") return;
  std::string folder = XilinxMacroFolder(Family);
  if (folder.empty()) return;
  std::string reference = HostGet(component, &IPart::LibraryReference);
  std::string instance = HostGet(component, &IPart::InstanceText), document = document_text(component);
  std::string parameters = CrossProbeParameters(component);
  const char* process = parameters.empty() ? "" : kProcess;
  // Must come before the path is built, because the reference is appended to the library folder as
  // it stands.
  if (!plain_file_name(reference)) {
    AddWorkspaceMessage("[Warning]",
                        "EDIF macro for " + instance + " not looked for: the library reference \"" + reference +
                            "\" is no plain file name",
                        kSource, document, process, parameters, 72);
    return;
  }
  // Family "spartan2e" and reference "ADD8" give EDIF/Xilinx/SpartanII/ADD8.EDN below the library
  // folder.
  std::string macro = GetLibraryFolder() + "EDIF/Xilinx/" + folder + "/" + reference + ".EDN";
  if (!VfsFileExists(macro)) return;
  if (CopyMacro(component, reference, macro, false, document, parameters))
    AddWorkspaceMessage("[Hint]",
                        "Copied EDIF macro " + reference + " for " + instance + " from " + folder +
                            " library directory",
                        kSource, document, process, parameters, 71);
}
