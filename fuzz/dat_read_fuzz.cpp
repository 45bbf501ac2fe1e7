// The reading half of the .dat target: the input is read as a Res2dInv file,
// without the analysis that opening a file runs afterwards.
#include "fuzz/FuzzSupport.h"
#include "survey/Survey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TSurvey Survey;
  Survey.OnMessage = [](const std::string&) {};
  const FuzzSupport::TInputFile Input(Data, Size, ".dat");
  (void)Survey.ReadRes2dInvFile(Input.Name());
  return 0;
}
