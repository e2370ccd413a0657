#pragma once
// The phase objects of a run, which carry the elaborated design from
// elaboration to the optimiser; the run creates and frees them.
#include <cstdint>

struct hash_table;
struct source_position;
struct virtual_file_type;
struct elab_model;

// One elaborated model: its ".model" and port lines (header), the same
// lines with its logic (body), where its read-back failures are reported
// (an owned copy; nil allowed) and the size measure of the body.
struct elab_model {
  char* name;
  virtual_file_type* header;
  virtual_file_type* body;
  source_position* position;
  int32_t size;
  elab_model* next;
};

// An owned copy of a position (nil gives nil), and its release.
source_position* elab_position_copy(const source_position* position);
void elab_position_free(source_position* position);
// Frees one record with its name, texts and position / a whole list.
void elab_model_free(elab_model* model);
void elab_model_list_free(elab_model* list);
// Frees the model-name table with its keys and values.
void model_name_table_free(hash_table* names);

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

// What the phase objects still hold when a run ends early: the model lists,
// the name table and the design text.
void release_phase_models();

// The phase objects of the current (or last) run.
extern TParserEnvironment* parser_environment;
extern TElaboratorEnvironment* elaborator_environment;
extern TOptimizerEnvironment* optimizer_environment;
extern TMapperEnvironment* mapper_environment;
