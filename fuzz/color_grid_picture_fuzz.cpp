// Loads the input as a BMP, PNG and JPEG picture into a colour grid series,
// as the colour grid page's "Load..." does, and reads the grid back.
#include "chart/editors/PlotColorGridEdit.h"
#include "chart/extras/PlotSurfaGrid.h"
#include "fuzz/FuzzSupport.h"
#include "platform/gdi/ImageFiles.h"
#include "platform/gdi/Metafile.h"

namespace ColorGridPictureFuzz {

inline int Run(const uint8_t* Data, size_t Size) {
  // Bytes the loader knows by their signature read the same whatever the
  // file's extension, so they are loaded once; only unknown bytes go through
  // the reader of every extension.
  const std::vector<uint8_t> Bytes(Data, Data + Size);
  const bool KnownBySignature = ImageFiles::DetectKind(Bytes) != ImageFiles::TImageKind::Unknown ||
                                Emf::IsMetafileData(Bytes) || Emf::IsOldMetafileData(Bytes) ||
                                (Size >= 4 && Data[0] == 0 && Data[1] == 0 && Data[2] == 1 && Data[3] == 0);
  for (const char* Extension : {".bmp", ".png", ".jpg"}) {
    TColorGridSeries* Series = Create<TColorGridSeries>(nullptr);
    try {
      const FuzzSupport::TInputFile Input(Data, Size, Extension);
      PlotColorGridEdit::LoadGridPicture(*Series, Input.Name());
      for (int32_t X = 1; X <= Series->GetNumXValues(); ++X)
        for (int32_t Z = 1; Z <= Series->GetNumZValues(); ++Z) (void)Series->GridPoint(X, Z);
    } catch (const Exception&) {
    }
    Series->Free();
    if (KnownBySignature) break;
  }
  return 0;
}

}  // namespace ColorGridPictureFuzz

// A test program that holds another target's entry point includes this file
// with KV_FUZZ_ENTRY_ELSEWHERE defined and calls ColorGridPictureFuzz::Run.
#ifndef KV_FUZZ_ENTRY_ELSEWHERE
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  return ColorGridPictureFuzz::Run(Data, Size);
}
#endif
