/*
 * Gathers the factories for the PLD settings, file maker and properties form, and creates an
 * output generator from them under the name in kPldGeneratorName.
 */
#include "PLD_Generator.h"

#include "PLD_FileMaker.h"
#include "PLD_PropertiesForm.h"
#include "PLD_Settings.h"

TOutputFactories PldOutputFactories() {
  TOutputFactories factories;
  factories.Settings = CreatePldSettings;
  factories.FileMaker = CreatePldFileMaker;
  factories.PropertiesForm = CreatePldPropertiesForm;
  return factories;
}

std::int32_t CreatePldOutputGenerator(IOutputGenerator** generator) {
  return CreateOutputGenerator(PldOutputFactories(), kPldGeneratorName, generator);
}
