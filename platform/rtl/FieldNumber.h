#pragma once
// What the field rule of the number texts (SysUtils::TNumberText::ntField) makes
// of a text it refuses, so that messages can name the reason.

#include <cstdint>
#include <string_view>

namespace SysUtils {

enum class TNoNumber : uint8_t {
  nnNumber,    // the text is a number under the field rule
  nnTooLarge,  // a number whose size a double cannot hold ("1e400", "-1e309")
  nnGrouped,   // digits parted by more than one mark or by blanks ("1.234,5", "1 234"): thousands separators
  nnOther,     // anything else
};

// Why the text typed into a number field is no number under the field rule and
// the global settings.
TNoNumber WhyNoNumber(std::string_view Text);

}  // namespace SysUtils
