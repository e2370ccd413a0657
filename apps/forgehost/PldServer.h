#pragma once
// The PLD server stand-in (IPld of "Quillon.dll"). Devices and their pin
// lists come from the project's table ("Virtual" is the server's own device:
// family 9, no pins); pin attributes are the configured parameter names; the
// device chooser answers from a scripted queue, or asks on a terminal. No
// compiler runs: Compile records the request in <PldFileName base>.req and
// writes only the outputs the scenario lists, each marked as a stand-in file.
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>

#include "HostObject.h"
#include "ProjectFile.h"
#include "Transcript.h"

namespace forgehost {

class TPldServer final : public THostObject<IPld> {
 public:
  // prompt: where the chooser asks when its queue is empty (a terminal);
  // nullptr = it cancels then. Notes go to diagnostics.
  TPldServer(const TPldData& data, TTranscript& transcript, std::istream* promptIn, std::ostream* promptOut,
             std::ostream& diagnostics);

  std::int32_t ChooseDevice(std::string* device, std::string* library, bool* ok) override;
  std::int32_t GetDeviceFamily(const char* device, const char* library, std::uint8_t* family) override;
  std::int32_t GetOutputPins(const char* device, const char* library, std::string* pins) override;
  std::int32_t GetInputPins(const char* device, const char* library, std::string* pins) override;
  std::int32_t GetIOPins(const char* device, const char* library, std::string* pins) override;
  std::int32_t Compile(const char* parameters, bool* ok) override;
  std::int32_t LookupPinAttribute(const char* name, const char* value, std::string* pins, bool* found) override;
  std::string Describe() const override { return "PLD server"; }

 protected:
  void* Cast(const TGUID& iid) override { return iid == IPld::IID ? static_cast<IPld*>(this) : THostObject::Cast(iid); }

 public:
  // The device table entry for name (case-insensitive) in library (when
  // both name one); "Virtual" answers the server's own entry.
  const TPldDeviceData* FindDevice(const std::string& name, const std::string& library) const;

 private:
  enum class EPins { Inputs, Outputs, Io };
  std::int32_t Pins(const char* method, EPins which, const char* device, const char* library, std::string* pins);
  bool Prompt(std::string* device, std::string* library);

  const TPldData& data_;
  TTranscript& transcript_;
  std::istream* prompt_in_;
  std::ostream* prompt_out_;
  std::ostream& diagnostics_;
  std::deque<TPldChoiceData> choices_;
  TPldDeviceData virtual_{"Virtual", "", 9, "", "", ""};
};

// Whether value is a comma list of pin numbers; *list is it without blanks.
bool PinNumberList(const std::string& value, std::string* list);

}  // namespace forgehost
