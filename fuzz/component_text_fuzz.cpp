// Converts the input between the text and the binary form of component streams,
// the way chart files and stored forms are read. A binary stream that converts
// to text must convert back, and to the same text again: what one converter
// writes, the other reads unchanged.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "platform/rtl/Streaming.h"

namespace {

std::string Convert(const std::string& Input, bool FromText) {
  TMemoryStream In, Out;
  In.WriteString(Input);
  In.SetPosition(0);
  if (FromText)
    Streaming::ObjectTextToBinary(In, Out);
  else
    Streaming::ObjectBinaryToText(In, Out);
  return Out.DataString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Input = FuzzSupport::Text(Data, Size);
  try {
    (void)Convert(Input, true);
  } catch (const Exception&) {
  }
  std::string Text;
  try {
    Text = Convert(Input, false);
  } catch (const Exception&) {
    return 0;
  }
  try {
    if (Convert(Convert(Text, true), false) != Text) std::abort();
  } catch (const Exception&) {
    std::abort();
  }
  return 0;
}
