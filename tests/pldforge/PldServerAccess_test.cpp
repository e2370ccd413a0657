// The PLD server through GetPldInterface, with and without the host's
// client and the server module.
#include <gtest/gtest.h>

#include "PldTestKit.h"
#include "Rt_Quillon.h"

namespace {

const char* kProject = R"({"project": {"path": "p.prj"}, "documents": []})";

class PldServerAccess : public pldkit::HostFixture {};

}  // namespace

TEST_F(PldServerAccess, TheClientStartsTheServerThenQuillonAnswers) {
  Start(kProject);
  // Starts as a non-null dummy, so the pointer checked later must have been written by the call.
  IPld* raw = reinterpret_cast<IPld*>(1);
  ASSERT_EQ(GetPldInterface(&raw), S_OK);
  // Takes over the reference already counted for the caller; one left over would fail the
  // fixture's teardown.
  TIntfPtr<IPld> pld = TIntfPtr<IPld>::Adopt(raw);
  ASSERT_TRUE(pld);
  EXPECT_EQ(host->Client().ServersStarted(), std::vector<std::string>{"PLD"});
  std::uint8_t family = 0;
  EXPECT_EQ(pld->GetDeviceFamily("Virtual", "Virtual", &family), S_OK);
  EXPECT_EQ(family, 9);
  EXPECT_TRUE(RequirePldInterface("test"));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(PldServerAccess, WithoutTheServerModuleThereIsNoInterface) {
  Start(kProject, {"Quillon"});
  IPld* raw = reinterpret_cast<IPld*>(1);
  // A missing server is not an error status: the call returns S_OK with a null pointer, so callers
  // must check the pointer as well.
  EXPECT_EQ(GetPldInterface(&raw), S_OK);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(host->Client().ServersStarted(), std::vector<std::string>{"PLD"});
  EXPECT_FALSE(RequirePldInterface("SchToPLD"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"[Error] SchToPLD: PLD server not available"});
  EXPECT_EQ(host->Panel().Entries()[0].Image, 71);
}

TEST_F(PldServerAccess, WithoutTheClientTheServerModuleStillAnswers) {
  Start(kProject, {"client"});
  TIntfPtr<IPld> pld;
  EXPECT_EQ(GetPldInterface(pld.Out()), S_OK);
  EXPECT_TRUE(pld);
  // Nothing is recorded as started, because the client that does the starting is absent; the
  // module is found without it.
  EXPECT_EQ(host->Client().ServersStarted(), std::vector<std::string>{});
}
