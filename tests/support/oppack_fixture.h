#pragma once
// A front end with the real package STANDARD, analysed from a copy of the
// repository's library source in a scratch folder, and a run environment:
// what the stored operator packages need to analyse into library std.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "FrontTestSupport.h"
#include "elaborate/Oppack_c.h"
#include "frame/MemManage.h"
#include "frame/syEnvironment.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Typecheck_c.h"
#include "vhdl/library_c.h"

namespace oppackfix {

namespace fs = std::filesystem;

// The cache file of STANDARD goes to the scratch folder.
class Packages : public fronttest::FrontState {
 protected:
  void SetUp() override {
    FrontState::SetUp();
    char name[] = "/tmp/oppackXXXXXX";
    dir_ = mkdtemp(name);
    fs::copy_file(fs::path(TEST_DIR) / "../../data/library/vhdl_lib/std.vhd", dir_ / "std.vhd");
    saved_ = run_environment;
    env_ = new_environment();
    run_environment = env_;
    env_->library_dir = save_string(dir_.c_str());
    yylex_init();
    init_universal_types();
    library_manager_install();
    scope_stack_clear();
    scope_push();
    vhdl_front_state& s = vhdl_state();
    std_ = scope_declare("std");
    std_->kind = SK_LIBRARY;
    s.current_library = std_;
    library_load((dir_ / "std.vhd").c_str(), std_, nullptr, LIBRARY_LOAD_FILE);
    vhdl_symbol* standard = symtab_lookup(std_->library.units, "standard", false);
    ASSERT_TRUE(standard && standard->package.scope);
    s.scope_slots[0] = standard->package.scope;
    init_standard_types();
    work_ = scope_declare("work");
    work_->kind = SK_LIBRARY;
    work_->library.units = symtab_new_registered();
    s.current_library = work_;
    scope_push();  // a design unit's level
  }
  void TearDown() override {
    yylex_close_all();
    vhdl_state_release();
    free_environment(env_);
    run_environment = saved_;
    fs::remove_all(dir_);
    FrontState::TearDown();
  }
  // The package's table; a run that ends fails the test with its text.
  scope_table* load(int32_t package) {
    try {
      return predefined_package(package);
    } catch (const ELongJmpException&) {
      ADD_FAILURE() << operator_package_name(package) << ": " << sink_.text;
      return nullptr;
    }
  }
  fs::path dir_;
  TEnvironment* saved_ = nullptr;
  TEnvironment* env_ = nullptr;
  vhdl_symbol* std_ = nullptr;
  vhdl_symbol* work_ = nullptr;
};

}  // namespace oppackfix
