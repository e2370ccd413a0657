#pragma once
// The phase objects of a run, which carry the elaborated design from
// elaboration to the optimiser; the run creates and frees them.
#include <cstdint>

struct hash_table;
struct virtual_file_type;
struct elab_model;

// The elaborated design handed from elaboration to the optimiser; it does
// not own what it holds.
class TBlifNetlist {
 public:
  TBlifNetlist(int32_t size, elab_model* models, elab_model* second_models, hash_table* names)
      : size_(size), models_(models), second_models_(second_models), names_(names) {}
  void Unpack(int32_t& size, elab_model*& models, elab_model*& second_models, hash_table*& names) const {
    size = size_;
    models = models_;
    second_models = second_models_;
    names = names_;
  }

 private:
  int32_t size_;
  elab_model* models_;
  elab_model* second_models_;
  hash_table* names_;
};

// Marks the analysis phase.
class TParserEnvironment {};

// The model lists and the model-name table belong to the environment that
// holds them: the elaboration's until the optimiser takes them over.
class TElaboratorEnvironment {
 public:
  TElaboratorEnvironment() = default;
  ~TElaboratorEnvironment();
  TElaboratorEnvironment(const TElaboratorEnvironment&) = delete;
  TElaboratorEnvironment& operator=(const TElaboratorEnvironment&) = delete;
  int32_t total_size = 0;
  elab_model* models = nullptr;         // marked "ungroup", newest first
  elab_model* second_models = nullptr;  // all others, newest first (the top model first)
  hash_table* model_names = nullptr;
};

class TOptimizerEnvironment {
 public:
  TOptimizerEnvironment() = default;
  ~TOptimizerEnvironment();
  TOptimizerEnvironment(const TOptimizerEnvironment&) = delete;
  TOptimizerEnvironment& operator=(const TOptimizerEnvironment&) = delete;
  int32_t total_size = 0;
  elab_model* models = nullptr;
  elab_model* second_models = nullptr;
  hash_table* model_names = nullptr;
  virtual_file_type* design_text = nullptr;
};

class TMapperEnvironment {};

// The phase objects of the current (or last) run.
extern TParserEnvironment* parser_environment;
extern TElaboratorEnvironment* elaborator_environment;
extern TOptimizerEnvironment* optimizer_environment;
extern TMapperEnvironment* mapper_environment;
