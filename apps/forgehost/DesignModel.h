#pragma once
// The design model the plug-ins read: the project, its documents and every
// object in them as host objects behind the interfaces of HostInterfaces.h,
// built from the project file's data by fixed rules (apps/forgehost/README.md):
// net members, the five counts and the naming objects come from the net
// names; kind texts, object kinds and identifiers are fixed per class.
#include <string>
#include <vector>

#include "HostInterfaces.h"
#include "HostObject.h"
#include "ProjectFile.h"

namespace forgehost {

// Object kinds ([13]), one number per class.
enum class EObjectKind : int {
  Project = 1,
  Document = 2,
  Component = 3,
  Part = 4,
  Pin = 5,
  Port = 6,
  SheetEntry = 7,
  NetLabel = 8,
  PowerObject = 9,
  Net = 10,
  SheetSymbol = 11,
  Text = 12,
  Implementation = 13,
};

class TDesignModel {
 public:
  explicit TDesignModel(const TProjectData& data);
  TDesignModel(const TDesignModel&) = delete;
  TDesignModel& operator=(const TDesignModel&) = delete;
  ~TDesignModel();

  const TProjectData& Data() const { return data_; }
  // The host's reference stays with the model; callers AddRef what they keep.
  IProject* Project() const { return project_; }
  // The path Initialize receives: the top document's, else the first
  // document's, else "".
  std::string InitialDocumentPath() const;
  std::vector<std::string> OutstandingRefs() const { return ledger_.Outstanding(); }

 private:
  TProjectData data_;
  TRefLedger ledger_;
  IProject* project_ = nullptr;
};

}  // namespace forgehost
