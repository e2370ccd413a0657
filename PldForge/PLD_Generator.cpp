#include "PLD_Generator.h"

#include "PLD_PropertiesForm.h"
#include "PLD_Settings.h"

TOutputFactories PldOutputFactories() {
  TOutputFactories factories;
  factories.Settings = CreatePldSettings;
  // No file maker yet: Generate reports failure until the translator and
  // the compile step are in.
  factories.FileMaker = nullptr;
  factories.PropertiesForm = CreatePldPropertiesForm;
  return factories;
}

std::int32_t CreatePldOutputGenerator(IOutputGenerator** generator) {
  return CreateOutputGenerator(PldOutputFactories(), kPldGeneratorName, generator);
}
