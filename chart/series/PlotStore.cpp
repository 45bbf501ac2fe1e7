// Chart files: the header words, the chart's component stream in binary or
// text form, and reading a file into an existing chart.
#include "chart/series/PlotStore.h"

#include <algorithm>

using namespace SysUtils;

// Writes a chart to a stream or file and reads one back into an existing chart. Writing puts a
// four-byte header before the component stream and turns the result into text on request; reading
// brings either form back to binary, tries it on a throwaway chart, and only then clears and
// refills the real one. The chart's name and the store flags of its series are changed while it is
// written, and scope objects undo that. Initialization registers two extra chart classes, so that
// files naming them pass the reader's root class check.
KV_CLASS_IMPL(TChartChart, TChart) {}
KV_CLASS_IMPL(TODBCChart, TChart) {}

namespace {

[[noreturn]] void Raise(const std::string& Message) { throw ChartException(Message); }

std::string ReadLeft(TStream& Stream) { return Stream.ReadAll(); }

// The first bytes of the stream without moving it.
std::string PeekBytes(TStream& Stream, int64_t Count) {
  const int64_t pos = Stream.GetPosition();
  std::string b(static_cast<size_t>(Count), '\0');
  const int64_t got = Stream.Read(b.data(), Count);
  Stream.SetPosition(pos);
  // A short read leaves fewer bytes than asked for and a failed one leaves none, so callers must
  // check the size.
  b.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
  return b;
}

void CopyRest(TStream& Source, TStream& Target) {
  const std::string rest = ReadLeft(Source);
  Target.WriteBuffer(rest.data(), static_cast<int64_t>(rest.size()));
}

// Series get the store or the no-store flag while the chart is written and
// their own flags back afterwards, also after an error.
class TStoreFlagsScope {
public:
  TStoreFlagsScope(TCustomAxisPanel& Chart, bool WithData) {
    for (int32_t i = 0; i < Chart.SeriesCount(); ++i) {
      TChartSeries* s = Chart.GetSeries(i);
      FSaved.push_back({s, s->AlwaysStoreData, s->NeverStoreData});
      // The two flags are set as opposites, so what a series had chosen for itself does not
      // compete with WithData during the write.
      s->AlwaysStoreData = WithData;
      s->NeverStoreData = !WithData;
    }
  }
  ~TStoreFlagsScope() {
    for (const TSaved& f : FSaved)
      if (f.Series) {
        f.Series->AlwaysStoreData = f.Always;
        f.Series->NeverStoreData = f.Never;
      }
  }
  TStoreFlagsScope(const TStoreFlagsScope&) = delete;
  TStoreFlagsScope& operator=(const TStoreFlagsScope&) = delete;

private:
  struct TSaved {
    // Weak, so that a series freed before the scope ends is skipped when the flags are put back.
    WeakRef<TChartSeries> Series;
    bool Always, Never;
  };
  std::vector<TSaved> FSaved;
};

// The chart is written without its component name; the name comes back afterwards.
class TNameScope {
public:
  explicit TNameScope(TComponent& C) : FComponent(C), FName(C.GetName()) {
    if (!C.ComponentState.Contains(TComponentStateItem::csDesigning)) C.SetName("");
  }
  ~TNameScope() {
    // An exception leaving a destructor would end the program, so a failing rename is swallowed.
    try {
      FComponent.SetName(FName);
    } catch (...) {
      // The name was valid before; nothing can have taken it meanwhile.
    }
  }
  TNameScope(const TNameScope&) = delete;
  TNameScope& operator=(const TNameScope&) = delete;

private:
  TComponent& FComponent;
  std::string FName;
};

// The length of the point record at Bytes[At] (a flags byte, a 4-byte point
// count, then the points); 0 when it is damaged or does not fit.
size_t SeriesRecordLength(const std::string& Bytes, size_t At, int32_t ExtraLists) {
  const size_t size = Bytes.size();
  // At must not lie beyond the end, or this unsigned subtraction would wrap around.
  if (size - At < 5) return 0;
  const auto byte = [&](size_t Pos) { return static_cast<unsigned char>(Bytes[Pos]); };
  const uint8_t flags = byte(At);
  if (flags & ~uint8_t{15}) return 0;
  const uint32_t n = uint32_t(byte(At + 1)) | uint32_t(byte(At + 2)) << 8 | uint32_t(byte(At + 3)) << 16 |
                     uint32_t(byte(At + 4)) << 24;
  if (n > uint32_t(INT32_MAX)) return 0;
  // Flag 1 adds 8 bytes and flag 2 adds 4 to the fixed 8; flag 4 adds a label with a length byte,
  // and flag 8 adds 34 bytes after it. With flags 5, no extra lists and one point with a 3-byte
  // label, the point takes 16 + 1 + 3 = 20 bytes and the record 5 + 20 = 25.
  const size_t beforeLabel = ((flags & 1) ? 8 : 0) + 8 + ((flags & 2) ? 4 : 0);
  const size_t afterLabel = 8 * size_t(std::max(ExtraLists, 0)) + ((flags & 8) ? 34 : 0);
  size_t pos = At + 5;
  // A point takes at least 8 bytes, so a huge count in a damaged record soon runs out of bytes and
  // returns 0.
  for (uint32_t p = 0; p < n; ++p) {
    size_t point = beforeLabel + afterLabel;
    if (flags & 4) {
      if (size - pos < beforeLabel + 1) return 0;
      point += 1 + byte(pos + beforeLabel);
    }
    if (size - pos < point) return 0;
    pos += point;
  }
  // A record without points still gives 5, which leaves 0 free to mean damaged.
  return pos - At;
}

// Reads the component stream at Bytes into Chart, keeping Chart's name.
void ReadInto(TCustomChart& Chart, const std::string& Bytes, bool ReadData, const TChartReadErrorEvent& OnError) {
  TMemoryStream stream;
  stream.WriteString(Bytes);
  stream.SetPosition(0);
  const std::string name = Chart.GetName();
  TChartReader reader(stream);
  reader.OnChartError = OnError;
  reader.ReadRootComponent(&Chart);
  // A chart that had no name keeps whatever name the stream gave it.
  if (!name.empty() && Chart.GetName() != name) Chart.SetName(name);
  if (ReadData && stream.GetPosition() < stream.GetSize()) PlotStore::ReadAppendedSeriesData(&Chart, stream);
}

TCustomChart* NewChartLike(const TCustomChart& Chart) {
  TClass cls = Chart.ClassType();
  if (cls->CanCreate())
    if (auto* c = dynamic_cast<TCustomChart*>(cls->CreateInstance(nullptr))) return c;
  return Create<TChart>(nullptr);
}

void RemoveSeriesAndTools(TCustomChart& Chart) {
  // The tools then go from last to first; the loop relies on Free taking each tool off the list.
  Chart.FreeAllSeries();
  TChartTools& tools = Chart.GetTools();
  while (tools.Count() > 0) tools.ToolAt(tools.Count() - 1)->Free();
}

}  // namespace

// ============================================================================
// TChartReader
// ============================================================================

bool TChartReader::Error(const std::string& Message) {
  // The result is true or an exception, never false: a refused problem ends the whole read.
  if (!OnChartError) return true;
  if (OnChartError(*this, Message)) return true;
  throw EReadError(Message);
}

bool TChartReader::UnknownProperty(const TPersistent* Instance, const std::string& Name, TValueType Value) {
  // A handler name of another program: the event simply stays unassigned.
  const size_t dot = Name.rfind('.');
  // Only the part after the last dot is tested, so Sub.OnClick is treated like OnClick.
  const std::string last = dot == std::string::npos ? Name : Name.substr(dot + 1);
  if (Value == TValueType::vaIdent && last.size() > 2 && SameText(last.substr(0, 2), "On")) return true;
  return TReader::UnknownProperty(Instance, Name, Value);
}

void TChartReader::CheckRootClass(const std::string& ClassName) {
  // A name without a registered class is refused in the same way as a class that does not descend
  // from the axis panel.
  TClass cls = ClassInfo::GetClass(ClassName);
  if (!cls || !cls->InheritsFrom(TCustomAxisPanel::StaticClass())) Raise(PlotConst::MsgWrongChartFileFormat);
}

// ============================================================================
// PlotStore
// ============================================================================

namespace PlotStore {

void WritePlotHeader(TStream& Stream) {
  // Low byte first: 0x3060 becomes the bytes 60 30 and 0x0157 becomes 57 01.
  const unsigned char header[4] = {ChartFileMagic & 0xFF, ChartFileMagic >> 8, ChartFileVersion & 0xFF,
                                   ChartFileVersion >> 8};
  Stream.WriteBuffer(header, 4);
}

std::string PlotFileName(const std::string& Name) {
  // A name like report.v2 already has an extension and stays unchanged.
  if (!ExtractFileExt(Name).empty()) return Name;
  return Name + "." + PlotConst::MsgChartFileExtension;
}

namespace {

// The binary chart stream; for the text form its properties take only the layouts
// the text form holds.
void WritePlotBinary(TCustomChart* Chart, TStream& Stream, bool WithData, bool TextForm) {
  WritePlotHeader(Stream);
  // Both scopes are declared before the writer, so they outlive it and restore the chart on every
  // way out, errors included.
  TNameScope name(*Chart);
  TStoreFlagsScope flags(*Chart, WithData);
  TWriter writer(Stream, 4096);
  writer.Root = Chart->Owner() ? Chart->Owner() : Chart;
  writer.TextForm = TextForm;
  writer.WriteSignature();
  writer.WriteComponent(Chart);
}

}  // namespace

void WritePlotStream(TCustomChart* Chart, TStream& Stream, bool WithData, bool AsText) {
  if (!Chart) Raise(PlotConst::MsgInvalidChartFile);
  if (AsText) {
    TMemoryStream binary;
    WritePlotBinary(Chart, binary, WithData, true);
    binary.SetPosition(0);
    PlotBinaryToText(binary, Stream);
    return;
  }
  WritePlotBinary(Chart, Stream, WithData, false);
}

void WritePlotFile(TCustomChart* Chart, const std::string& FileName, bool WithData, bool AsText) {
  TMemoryStream stream;
  // The chart is streamed to memory first, so an error there leaves an existing file untouched.
  WritePlotStream(Chart, stream, WithData, AsText);
  stream.SaveToFile(PlotFileName(FileName));
}

bool IsBinaryPlotStream(TStream& Stream) {
  const std::string b = PeekBytes(Stream, 2);
  return b.size() == 2 && static_cast<unsigned char>(b[0]) == (ChartFileMagic & 0xFF) &&
         static_cast<unsigned char>(b[1]) == (ChartFileMagic >> 8);
}

bool IsPlotStream(TStream& Stream) {
  if (IsBinaryPlotStream(Stream)) return true;
  // The text form begins with the word "object", so its first letter in either case is taken as
  // the sign.
  const std::string b = PeekBytes(Stream, 1);
  return b == "O" || b == "o";
}

void PlotTextToBinary(TStream& Source, TStream& Target) {
  if (IsBinaryPlotStream(Source)) {
    CopyRest(Source, Target);
  } else if (IsPlotStream(Source)) {
    WritePlotHeader(Target);
    Streaming::ObjectTextToBinary(Source, Target);
  } else {
    Raise(PlotConst::MsgWrongChartFileFormat);
  }
}

void PlotBinaryToText(TStream& Source, TStream& Target) {
  if (IsBinaryPlotStream(Source)) {
    // Steps over the four header bytes, which are not part of the component stream.
    Source.Seek(4, TSeekOrigin::soCurrent);
    Streaming::ObjectBinaryToText(Source, Target);
  } else if (IsPlotStream(Source)) {
    CopyRest(Source, Target);
  } else {
    Raise(PlotConst::MsgWrongChartFileFormat);
  }
}

void ReadAppendedSeriesData(TCustomChart* Chart, TStream& Stream) {
  const std::string rest = ReadLeft(Stream);
  size_t at = 0;
  for (int32_t i = 0; i < Chart->SeriesCount() && at < rest.size(); ++i) {
    TChartSeries* series = Chart->GetSeries(i);
    const size_t length = SeriesRecordLength(rest, at, series->ValueLists().Count() - 2);
    if (length == 0)
      Raise(Format("The point data of series %s are damaged or end early in the chart file.",
                   {PlotEngine::SeriesTitleOrName(series)}));
    // Each series reads from a stream that holds just its own record, so it cannot run on into the
    // next one.
    TMemoryStream record;
    record.WriteString(std::string_view(rest).substr(at, length));
    record.SetPosition(0);
    series->ReadData(record);
    at += length;
  }
  // ReadLeft took everything, so the stream is moved back to the first byte that no record used.
  Stream.Seek(-static_cast<int64_t>(rest.size() - at), TSeekOrigin::soCurrent);
}

void ReadPlotStream(TCustomChart*& Chart, TStream& Stream, bool ReadData, const TChartReadErrorEvent& OnError) {
  if (Stream.GetSize() - Stream.GetPosition() <= 0) Raise(PlotConst::MsgEmptyChartFile);
  if (!IsPlotStream(Stream)) Raise(PlotConst::MsgWrongChartFileFormat);
  if (!Chart) Raise(PlotConst::MsgInvalidChartFile);

  // Both forms end up as the same kind of binary bytes, which the trial and the real read then
  // share.
  std::string bytes;
  if (IsBinaryPlotStream(Stream)) {
    bytes = ReadLeft(Stream);
  } else {
    TMemoryStream binary;
    PlotTextToBinary(Stream, binary);
    bytes = binary.DataString();
  }
  if (bytes.size() < 4) Raise(PlotConst::MsgWrongChartFileFormat);
  // Converted text carries the header too, because PlotTextToBinary writes it.
  bytes.erase(0, 4);

  // A trial read into a chart of its own: any error stops here, before the
  // chart loses its series and tools.
  {
    TCustomChart* trial = NewChartLike(*Chart);
    // Frees the trial chart also when ReadInto throws.
    struct TFreeTrial {
      TCustomChart* C;
      ~TFreeTrial() { C->Free(); }
    } freeTrial{trial};
    ReadInto(*trial, bytes, ReadData, OnError);
  }

  // Repainting stays off while the old series are gone and the new ones are still being read.
  Chart->AutoRepaint = false;
  try {
    RemoveSeriesAndTools(*Chart);
    // What the trial read let pass is let pass again, without asking twice.
    ReadInto(*Chart, bytes, ReadData, [](TReader&, const std::string&) { return true; });
  } catch (...) {
    Chart->AutoRepaint = true;
    throw;
  }
  Chart->AutoRepaint = true;
  Chart->Invalidate();
}

// With no handler, recoverable problems are skipped without asking.
void ReadChartStream(TCustomChart*& Chart, TStream& Stream) { ReadPlotStream(Chart, Stream, true, nullptr); }

void Initialization() {
  ClassInfo::RegisterClass(TChartChart::StaticClass());
  ClassInfo::RegisterClass(TODBCChart::StaticClass());
}

void Finalization() {
  ClassInfo::UnRegisterClass(TChartChart::StaticClass());
  ClassInfo::UnRegisterClass(TODBCChart::StaticClass());
}

}  // namespace PlotStore
