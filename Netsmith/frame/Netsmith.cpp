#include "frame/Netsmith.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

#include "frame/Files.h"
#include "frame/Processes.h"
#include "frame/sySynthesizer.h"
#include "frame/syVendorAndFamilyStrings.h"

namespace {

InterpretParametersCallback g_interpret_parameters = nullptr;
ErrorMessageCallback g_error_message = nullptr;
std::string g_design_name;  // hand-back of the last run

// The synthesis run behind WinMain; exceptions other than the run's own end
// pass out.
int run_synthesis(const char* cmd_line) {
  std::vector<std::string> args = split_command_line(cmd_line);
  std::vector<char*> argv;
  argv.reserve(args.size());
  for (auto& a : args) argv.push_back(a.data());
  auto synthesizer = std::make_unique<TSynthesizer>();
  bool ok = synthesizer->Run(int(argv.size()), argv.data());
  g_design_name = synthesizer->DesignName();
  return ok ? 1 : 0;
}

}  // namespace

std::vector<std::string> split_command_line(const char* cmd_line) {
  std::vector<std::string> args{module_file_name()};
  std::vector<std::string> words = split_words(cmd_line ? cmd_line : "");
  args.insert(args.end(), std::make_move_iterator(words.begin()), std::make_move_iterator(words.end()));
  return args;
}

std::string take_design_name() { return std::exchange(g_design_name, std::string()); }

void hand_back_design_name(char* params, const std::string& name) {
  const std::string text = "DesignName=" + name;
  if (!name.empty() && text.size() < std::strlen(params))
    std::memcpy(params, text.c_str(), text.size() + 1);
  else
    params[0] = 0;
}

ErrorMessageCallback error_message_callback() { return g_error_message; }

// Nothing may leave an export: failures answer with the failure value.
extern "C" {

void qzNetsmith_SetCallback_ErrorMesssage(ErrorMessageCallback callback) { g_error_message = callback; }

void qzNetsmith_SetCallback_InterpretParameters(InterpretParametersCallback callback) {
  g_interpret_parameters = callback;
}

unsigned char qzNetsmithIsIOBuffersVisible(int32_t index) {
  try {
    TDevList list;
    const TDevInfo* row = list.Row(index);
    return !row || row->IOBuffersVisible();
  } catch (...) {
    return 1;
  }
}

void qzNetsmithGetVendorFromIndex(int32_t index, unsigned char* vendor) {
  if (!vendor) return;
  vendor[0] = 0;
  try {
    TDevList list;
    if (const TDevInfo* row = list.Row(index)) row->GetVendor(vendor);
  } catch (...) {
    vendor[0] = 0;
  }
}

void qzNetsmithGetFamilyFromIndex(int32_t index, unsigned char* family) {
  if (!family) return;
  family[0] = 0;
  try {
    TDevList list;
    if (const TDevInfo* row = list.Row(index)) row->GetFamily(family);
  } catch (...) {
    family[0] = 0;
  }
}

int32_t qzNetsmithGetDevlistIndex(const unsigned char* vendor, const unsigned char* family) {
  try {
    return TDevList().IndexOf(short_to_string(vendor), short_to_string(family));
  } catch (...) {
    return 0;
  }
}

void qzNetsmithGetOutputFileNameDefaultExtension(const unsigned char* vendor, const unsigned char* family,
                                                 unsigned char* ext) {
  if (!ext) return;
  ext[0] = 0;
  try {
    TDevList list;
    if (const TDevInfo* row = list.Row(list.IndexOf(short_to_string(vendor), short_to_string(family))))
      row->GetExtension(ext);
  } catch (...) {
    ext[0] = 0;
  }
}

void qzVHDLGetVendorAndFamilyStrings(NetsmithStringList* list) {
  if (!list) return;
  try {
    TDevList().GetNames(*list);
  } catch (...) {
  }
}

int32_t WinMain(const char* cmd_line) {
  try {
    return run_synthesis(cmd_line);
  } catch (...) {
    return 0;
  }
}

int32_t qzNetsmith(char* params) {
  if (!g_interpret_parameters || !params) return 0;
  try {
    std::string cmd_line;
    if (const char* text = g_interpret_parameters(params)) cmd_line = text;
    int32_t result = run_synthesis(cmd_line.c_str());
    hand_back_design_name(params, take_design_name());
    return result;
  } catch (...) {
    return 0;  // the run broke off: Params stays as it was
  }
}

}  // extern "C"
