// Reads the input as a .dat file and analyses what was read, as opening it does.
#include "fuzz/FuzzSupport.h"
#include "survey/Survey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TSurvey Survey;
  Survey.OnMessage = [](const std::string&) {};
  const FuzzSupport::TInputFile Input(Data, Size, ".dat");
  if (Survey.ReadRes2dInvFile(Input.Name()) != Survey::ReadError) {
    Survey.HasObservedData = true;
    Survey.AnalyseSurvey();
  }
  return 0;
}
