// Reads the input as number text and uses it as a FormatFloat format: the first
// line is the format, the second the number formatted with it.
#include "fuzz/FuzzSupport.h"
#include "numerics/Supermath2d.h"
#include "platform/rtl/SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text = FuzzSupport::Text(Data, Size);
  double Value = 12345.678;
  for (SysUtils::TNumberText Rule : {SysUtils::TNumberText::ntFile, SysUtils::TNumberText::ntField,
                                     SysUtils::TNumberText::ntSetting, SysUtils::TNumberText::ntChart})
    (void)SysUtils::TryTextToFloat(Text, Value, Rule);
  arofdoubleM Values;
  Supermath2d::ParseDoubles(Text, 0, Values);
  const size_t Break = Text.find('\n');
  const std::string Format = Text.substr(0, Break);
  if (Break != std::string::npos)
    SysUtils::TryTextToFloat(Text.substr(Break + 1), Value, SysUtils::TNumberText::ntChart);
  try {
    (void)SysUtils::FormatFloat(Format, Value);
  } catch (const Exception&) {
  }
  return 0;
}
