#include "frame/syPhaseEnvironments.h"

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/VirtualFile.h"

source_position* elab_position_copy(const source_position* position) {
  if (!position) return nullptr;
  auto* copy = static_cast<source_position*>(mem_alloc_array(1, sizeof(source_position)));
  copy->file_name = position->file_name ? save_string(position->file_name) : nullptr;
  copy->line = position->line;
  return copy;
}

void elab_position_free(source_position* position) {
  if (!position) return;
  mem_release(const_cast<char*>(position->file_name));
  mem_release(position);
}

void elab_model_free(elab_model* model) {
  if (!model) return;
  mem_release(model->name);
  vfile_free(model->header);
  vfile_free(model->body);
  elab_position_free(model->position);
  mem_release(model);
}

void elab_model_list_free(elab_model* list) {
  while (list) {
    elab_model* next = list->next;
    elab_model_free(list);
    list = next;
  }
}

void model_name_table_free(hash_table* names) {
  if (!names) return;
  hash_generator* gen = hash_gen_start(names);
  void* key = nullptr;
  void* value = nullptr;
  while (hash_gen_next(gen, &key, &value)) {
    if (value != key) mem_release(value);
    mem_release(key);
  }
  hash_gen_free(gen);
  hash_table_free(names);
}

void release_phase_models() {
  if (TElaboratorEnvironment* ee = elaborator_environment) {
    elab_model_list_free(ee->models);
    elab_model_list_free(ee->second_models);
    model_name_table_free(ee->model_names);
    ee->models = ee->second_models = nullptr;
    ee->model_names = nullptr;
  }
  if (TOptimizerEnvironment* oe = optimizer_environment) {
    elab_model_list_free(oe->models);
    elab_model_list_free(oe->second_models);
    model_name_table_free(oe->model_names);
    vfile_free(oe->design_text);
    oe->models = oe->second_models = nullptr;
    oe->model_names = nullptr;
    oe->design_text = nullptr;
  }
}
