#pragma once
// The phase objects of a run, which carry the elaborated design from
// elaboration to the optimiser; the run creates and frees them.
#include <cstdint>

struct hash_table;
struct virtual_file_type;

// The elaborated design handed from elaboration to the optimiser; it does
// not own what it holds.
class TBlifNetlist {
 public:
  TBlifNetlist(int32_t size, void* models, void* second_models, hash_table* names)
      : size_(size), models_(models), second_models_(second_models), names_(names) {}
  void Unpack(int32_t& size, void*& models, void*& second_models, hash_table*& names) const {
    size = size_;
    models = models_;
    second_models = second_models_;
    names = names_;
  }

 private:
  int32_t size_;
  void* models_;
  void* second_models_;
  hash_table* names_;
};

// Marks the analysis phase.
class TParserEnvironment {};

class TElaboratorEnvironment {
 public:
  int32_t total_size = 0;
  void* models = nullptr;
  void* second_models = nullptr;
  hash_table* model_names = nullptr;
};

class TOptimizerEnvironment {
 public:
  int32_t total_size = 0;
  void* models = nullptr;
  void* second_models = nullptr;
  hash_table* model_names = nullptr;
  virtual_file_type* design_text = nullptr;
};

class TMapperEnvironment {};

// The phase objects of the current (or last) run.
extern TParserEnvironment* parser_environment;
extern TElaboratorEnvironment* elaborator_environment;
extern TOptimizerEnvironment* optimizer_environment;
extern TMapperEnvironment* mapper_environment;
