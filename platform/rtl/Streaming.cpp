/*
 * Writes component trees in a tagged binary form, reads them back, and converts that form to and
 * from text. TWriter walks an object's property table and its children and puts a type byte before
 * each value; TReader looks at that byte, checks it against the property and sets the value.
 * References between components travel as names and are set after the whole tree has been read,
 * before Loaded() is called. The two converters use TReader and TWriter for simple values.
 * Malformed structure raises an exception, while a property that cannot be set may be passed over
 * through OnError.
 */
#include "platform/rtl/Streaming.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

using SysUtils::Format;

namespace {

// Deeper nesting than this is taken as a damaged or hostile stream rather
// than risking the stack.
constexpr int MaxNesting = 200;

// Has no terminating zero, so its length of 4 must be given wherever it is used.
constexpr char Signature[4] = {'T', 'P', 'F', '0'};

// Puts the low byte first whatever the machine's own order, so that streams can move between
// machines: the int16_t 258 gives 02 01.
template <class T>
void PutLE(TStream& S, T Value) {
  unsigned char b[sizeof(T)];
  std::memcpy(b, &Value, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof(T));
  S.WriteBuffer(b, sizeof(T));
}

// Bytes must hold at least sizeof(T) bytes. The callers pass exactly that many, obtained from
// reads that throw when the stream is too short.
template <class T>
T FromLE(const std::string& Bytes) {
  unsigned char b[sizeof(T)];
  std::memcpy(b, Bytes.data(), sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof(T));
  T v;
  std::memcpy(&v, b, sizeof(T));
  return v;
}

bool IsAscii(std::string_view S) {
  return std::all_of(S.begin(), S.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The names both stream forms carry (classes, components, properties, set
// elements): a letter or '_', then letters, digits and '_', at most 255 bytes.
bool IsIdentStart(char C) { return std::isalpha(static_cast<unsigned char>(C)) || C == '_'; }
// The cast keeps bytes from 0x80 up from being negative, for which std::isalnum is undefined.
bool IsIdentChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

bool IsIdentifier(std::string_view S) {
  return !S.empty() && S.size() <= 255 && IsIdentStart(S.front()) && std::all_of(S.begin(), S.end(), IsIdentChar);
}

// A property path ("Pen.Color") or a reference to a component of another
// form ("Form1.Chart1"): identifiers joined by single dots.
bool IsDottedIdentifier(std::string_view S) {
  // The limit is for the whole path, because it is written with a single length byte.
  if (S.size() > 255) return false;
  for (;;) {
    const size_t dot = S.find('.');
    // An empty part fails here, so a..b, .a and a. are all refused.
    if (!IsIdentifier(S.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    S.remove_prefix(dot + 1);
  }
}

// A set element stored by ordinal for a set without element names.
bool IsOrdinalText(std::string_view S) {
  // Two digits are enough for the 64 bits of a set, 0 to 63. The range itself is checked in
  // SetElement.
  return !S.empty() && S.size() <= 2 && std::all_of(S.begin(), S.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

bool IsIntegerType(TValueType T) {
  return T == TValueType::vaInt8 || T == TValueType::vaInt16 || T == TValueType::vaInt32 || T == TValueType::vaInt64;
}

bool IsStringType(TValueType T) {
  return T == TValueType::vaString || T == TValueType::vaLString || T == TValueType::vaUTF8String ||
         T == TValueType::vaWString;
}

// UTF-16 and UTF-8; a lone surrogate or a malformed sequence becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view W) {
  std::string out;
  out.reserve(W.size());
  for (size_t i = 0; i < W.size(); ++i) {
    uint32_t cp = W[i];
    // A high surrogate followed by a low one is a single character: D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600. The index is moved once more because two units are used up.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < W.size() && W[i + 1] >= 0xDC00 && W[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (W[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    // The lead byte tells the length and each following byte carries six bits: 0x20AC takes three
    // bytes, E2 82 AC.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view S) {
  std::u16string out;
  out.reserve(S.size());
  size_t i = 0;
  while (i < S.size()) {
    const auto b = static_cast<uint8_t>(S[i]);
    // The leading bits of the first byte give the length, so E2, whose upper half is 14, starts
    // three bytes. Length 0 marks a byte that cannot start a character.
    const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // Tested before the following bytes are read, so a character cut off at the end does not lead
    // past the text.
    bool ok = len > 0 && i + size_t(len) <= S.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<uint8_t>(S[i + size_t(k)]);
      if ((c >> 6) != 2) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      // Only one byte is passed over, so that a good character right after the damage is still
      // found. E2 82 followed by A gives U+FFFD twice and then A.
      out += char16_t(0xFFFD);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // The inverse of the joining in Utf16ToUtf8: 0x1F600 less 0x10000 is 0xF600, whose upper ten
      // bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += size_t(len);
  }
  return out;
}

// A new TValueType must be listed here, or ReadValue refuses it as unknown.
bool IsKnownType(uint8_t B) {
  switch (static_cast<TValueType>(B)) {
    case TValueType::vaNull: case TValueType::vaList: case TValueType::vaInt8: case TValueType::vaInt16:
    case TValueType::vaInt32: case TValueType::vaString: case TValueType::vaIdent: case TValueType::vaFalse:
    case TValueType::vaTrue: case TValueType::vaBinary: case TValueType::vaSet: case TValueType::vaLString:
    case TValueType::vaNil: case TValueType::vaCollection: case TValueType::vaInt64: case TValueType::vaUTF8String:
    case TValueType::vaDouble: case TValueType::vaWString:
      return true;
  }
  return false;
}

// Shortest text that reads back as the same double; always shows that it is
// not an integer ("2.0", "1e+300"), so that text and binary convert 1:1.
std::string FloatText(double V) {
  // to_chars has its own spelling for these; the words used here are the ones TTextToBinary turns
  // back into numbers.
  if (std::isnan(V)) return "NaN";
  if (std::isinf(V)) return V > 0 ? "Inf" : "-Inf";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, V);
  std::string s(buf, r.ptr);
  if (s.find_first_of(".eE") == std::string::npos) s += ".0";
  return s;
}

[[noreturn]] void NestingError() {
  throw EReadError(Format("Invalid stream format: nesting deeper than %d levels", {MaxNesting}));
}

// Counts one level of nesting for the enclosing scope. FDepth refers to the caller's counter, so
// leaving the scope by return or by exception gives the level back.
struct TDepthGuard {
  explicit TDepthGuard(int& Depth) : FDepth(Depth) {
    if (++FDepth > MaxNesting) {
      // A destructor does not run when its constructor throws, so the level has to be taken back
      // by hand.
      --FDepth;
      NestingError();
    }
  }
  ~TDepthGuard() { --FDepth; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;
  int& FDepth;
};

// Pen.Color gives Pen and Color. Text without a dot gives one part, so the result is never empty
// and ReadProperty can use its last part unchecked.
std::vector<std::string> SplitPath(const std::string& Name) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = Name.find('.', start);
    parts.push_back(Name.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

}  // namespace

// ============================================================================
// TWriter
// ============================================================================

TWriter::TWriter(TStream& Stream, int /*BufSize*/) : TFiler(Stream) {}

void TWriter::WriteSignature() { FStream.WriteBuffer(Signature, 4); }

void TWriter::WriteRootComponent(TComponent* Component) {
  if (!Component) throw EWriteError("Cannot write a missing component");
  // A Root set beforehand is kept. It is handed to GetChildren unchanged at each level of the
  // tree.
  if (!Root) Root = Component;
  WriteSignature();
  WriteComponent(Component);
}

// Writes the class name, the component's name, the properties up to a vaNull, and then the
// children up to a second vaNull. Both end marks are written even when a list is empty, because
// ReadComponentBody waits for each of them.
void TWriter::WriteComponent(TComponent* Component) {
  TDepthGuard depth(FDepth);
  // Takes csWriting off again on each way out, a throw from a property or a child included.
  struct TWritingFlag {
    TComponent* C;
    ~TWritingFlag() { C->ComponentState.Exclude(TComponentStateItem::csWriting); }
  } flag{Component};
  Component->ComponentState.Include(TComponentStateItem::csWriting);
  WriteShortString(Component->ClassName());
  WriteShortString(Component->GetName());
  // Property names are relative to the component they belong to, so a prefix left from an outer
  // object must not get into them.
  const std::string savedPath = std::exchange(FPropPath, std::string());
  WriteProperties(Component);
  FPropPath = savedPath;
  WriteValueType(TValueType::vaNull);
  Component->GetChildren([this](TComponent* Child) { WriteComponent(Child); }, Root);
  WriteValueType(TValueType::vaNull);
}

void TWriter::WriteProperties(const TPersistent* Instance) {
  TDepthGuard depth(FDepth);
  // The properties of the class table come first, then those the object defines itself. Names of
  // both kinds go through WritePropName and so carry the current FPropPath.
  for (const TPropInfo* p : Instance->ClassType()->Properties()) WriteProperty(Instance, *p);
  // Defined properties are declared by the object itself; writing does not change it.
  const_cast<TPersistent*>(Instance)->DefineProperties(*this);
}

void TWriter::WriteProperty(const TPersistent* Instance, const TPropInfo& Prop) {
  if (!Prop.Get) return;
  // Asked before the kinds are told apart, because object properties leave through the next branch
  // and do not reach IsStored.
  if (Prop.StoredRule && !Prop.StoredRule(Instance)) return;
  if (Prop.Kind == TPropKind::pkClass) {
    WriteObjectProperty(Instance, Prop, std::get<TObject*>(Prop.Get(Instance)));
    return;
  }
  // A read-only value could not be given back when reading.
  if (Prop.IsReadOnly() || !Prop.IsStored(Instance)) return;
  const TPropValue v = Prop.Get(Instance);
  WritePropName(Prop.Name);
  switch (Prop.Kind) {
    case TPropKind::pkFloat:
      WriteFloat(std::get<double>(v));
      break;
    case TPropKind::pkString:
      WriteString(std::get<std::string>(v));
      break;
    case TPropKind::pkBool:
      WriteBoolean(std::get<bool>(v));
      break;
    case TPropKind::pkEnum: {
      const int64_t i = std::get<int64_t>(v);
      // An ordinal without a name in the table is written as a number.
      if (i >= 0 && i < int64_t(Prop.EnumNames.size()))
        WriteIdent(Prop.EnumNames[size_t(i)]);
      else
        WriteInteger(i);
      break;
    }
    case TPropKind::pkSet:
      WriteSetValue(Prop, static_cast<uint64_t>(std::get<int64_t>(v)));
      break;
    // The remaining kinds hold their value as an int64_t, and WriteInteger picks the width.
    default:
      WriteInteger(std::get<int64_t>(v));
      break;
  }
}

void TWriter::WriteObjectProperty(const TPersistent* /*Instance*/, const TPropInfo& Prop, TObject* Value) {
  if (!Value) return;
  // The order of the tests matters, since a component would also pass the last cast. A collection
  // is written as one value, a component in a writable property as its name, and any other object
  // is flattened into dotted names. A null object writes nothing.
  if (auto* coll = dynamic_cast<TCollection*>(Value)) {
    WritePropName(Prop.Name);
    WriteCollection(*coll);
    return;
  }
  auto* comp = dynamic_cast<TComponent*>(Value);
  // A component without a name is left out, as ResolveFixups could not look it up. One in a
  // read-only property goes on to the last case and is written as part of this object.
  if (comp && !Prop.IsReadOnly()) {
    // A reference to another component travels as its name.
    if (!comp->GetName().empty()) {
      WritePropName(Prop.Name);
      WriteIdent(comp->GetName());
    }
    return;
  }
  auto* sub = dynamic_cast<TPersistent*>(Value);
  if (!sub) return;
  const std::string saved = FPropPath;
  // With a property Pen that has a Color, the nested call writes the name Pen.Color; deeper
  // objects add further parts. ReadProperty takes the path apart again.
  FPropPath += Prop.Name + ".";
  WriteProperties(sub);
  FPropPath = saved;
}

void TWriter::WriteCollection(const TCollection& Collection) {
  TDepthGuard depth(FDepth);
  WriteValueType(TValueType::vaCollection);
  // Names inside an item are relative to that item, so the outer prefix is set aside until the
  // collection is written. Each item is a vaList closed by a vaNull, and one more vaNull closes
  // the collection.
  const std::string saved = std::exchange(FPropPath, std::string());
  for (int i = 0; i < Collection.Count(); ++i) {
    WriteValueType(TValueType::vaList);
    WriteProperties(Collection.Items(i));
    WriteValueType(TValueType::vaNull);
  }
  FPropPath = saved;
  WriteValueType(TValueType::vaNull);
}

// Prefix and name together are subject to the 255 bytes of WriteShortString, so deep nesting uses
// up part of the room.
void TWriter::WritePropName(const std::string& Name) { WriteShortString(FPropPath + Name); }

void TWriter::WriteShortString(std::string_view Value) {
  if (Value.size() > 255)
    throw EWriteError(Format("Name '%s...' is longer than 255 characters", {std::string(Value.substr(0, 32))}));
  PutLE<uint8_t>(FStream, static_cast<uint8_t>(Value.size()));
  FStream.WriteBuffer(Value.data(), static_cast<int64_t>(Value.size()));
}

void TWriter::WriteValueType(TValueType Value) { PutLE<uint8_t>(FStream, static_cast<uint8_t>(Value)); }

// Each bit that is set becomes a name, and an empty string ends the list. With the names A, B and
// C, the bits 0 and 2 give A and C; a bit beyond the names is written as its number.
void TWriter::WriteSetValue(const TPropInfo& Prop, uint64_t Bits) {
  WriteValueType(TValueType::vaSet);
  for (unsigned i = 0; i < 64; ++i)
    if (Bits & (uint64_t(1) << i))
      WriteShortString(i < Prop.EnumNames.size() ? Prop.EnumNames[i] : SysUtils::IntToStr(int64_t(i)));
  WriteShortString("");
}

// Takes the narrowest type that holds the value: 100 needs one byte, 200 needs two because
// INT8_MAX is 127. ReadInteger accepts the four widths alike, so the choice does not affect the
// value.
void TWriter::WriteInteger(int64_t Value) {
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    WriteValueType(TValueType::vaInt8);
    PutLE<int8_t>(FStream, static_cast<int8_t>(Value));
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    WriteValueType(TValueType::vaInt16);
    PutLE<int16_t>(FStream, static_cast<int16_t>(Value));
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValueType(TValueType::vaInt32);
    PutLE<int32_t>(FStream, static_cast<int32_t>(Value));
  } else {
    WriteValueType(TValueType::vaInt64);
    PutLE<int64_t>(FStream, Value);
  }
}

void TWriter::WriteFloat(double Value) {
  WriteValueType(TValueType::vaDouble);
  PutLE<double>(FStream, Value);
}

void TWriter::WriteString(std::string_view Value) {
  // The length is stored as a signed 32-bit number, which sets the limit.
  if (Value.size() > uint64_t(INT32_MAX)) throw EWriteError("String too long for a component stream");
  // ASCII text up to 255 bytes, the empty string included, gets a one-byte length. Other text gets
  // a four-byte length in bytes, and the tag tells plain ASCII from UTF-8.
  if (IsAscii(Value) && Value.size() <= 255) {
    WriteValueType(TValueType::vaString);
    PutLE<uint8_t>(FStream, static_cast<uint8_t>(Value.size()));
  } else {
    WriteValueType(IsAscii(Value) ? TValueType::vaLString : TValueType::vaUTF8String);
    PutLE<int32_t>(FStream, static_cast<int32_t>(Value.size()));
  }
  FStream.WriteBuffer(Value.data(), static_cast<int64_t>(Value.size()));
}

void TWriter::WriteWideString(std::u16string_view Value) {
  // The stored length counts 16-bit units and the reader doubles it, so half of INT32_MAX keeps
  // the number of bytes within 32 bits as well.
  if (Value.size() > uint64_t(INT32_MAX / 2)) throw EWriteError("String too long for a component stream");
  WriteValueType(TValueType::vaWString);
  PutLE<int32_t>(FStream, static_cast<int32_t>(Value.size()));
  for (char16_t u : Value) PutLE<uint16_t>(FStream, static_cast<uint16_t>(u));
}

void TWriter::WriteIdent(std::string_view Value) {
  // These three words have type bytes of their own. The text converter sends booleans through
  // here, and ReadBoolean accepts only vaTrue and vaFalse, not an identifier.
  if (SysUtils::SameText(Value, "False"))
    WriteValueType(TValueType::vaFalse);
  else if (SysUtils::SameText(Value, "True"))
    WriteValueType(TValueType::vaTrue);
  else if (SysUtils::SameText(Value, "nil"))
    WriteValueType(TValueType::vaNil);
  else {
    WriteValueType(TValueType::vaIdent);
    WriteShortString(Value);
  }
}

void TWriter::WriteBoolean(bool Value) { WriteValueType(Value ? TValueType::vaTrue : TValueType::vaFalse); }
void TWriter::WriteListBegin() { WriteValueType(TValueType::vaList); }
void TWriter::WriteCollectionBegin() { WriteValueType(TValueType::vaCollection); }

void TWriter::WritePropertyList(const TPersistent* Instance) {
  TDepthGuard depth(FDepth);
  // The names in the list are relative to Instance, so the outer prefix is put aside meanwhile. A
  // null Instance gives an empty list.
  const std::string saved = std::exchange(FPropPath, std::string());
  WriteListBegin();
  if (Instance) WriteProperties(Instance);
  WriteListEnd();
  FPropPath = saved;
}
void TWriter::WriteListEnd() { WriteValueType(TValueType::vaNull); }

void TWriter::DefineProperty(const std::string& Name, const TReaderProc& /*ReadData*/, const TWriterProc& WriteData,
                             bool HasData) {
  // Without data not even the name is written, so the reader meets no name without a value.
  // WriteData must write exactly one value, or the reader loses its place.
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(*this);
}

void TWriter::DefineBinaryProperty(const std::string& Name, const TStreamProc& /*ReadData*/,
                                   const TStreamProc& WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  // Collected in memory first, because the length stands in front of the bytes and is known only
  // afterwards.
  TMemoryStream bytes;
  WriteData(bytes);
  if (bytes.GetSize() > INT32_MAX) throw EWriteError(Format("Property %s holds too many bytes", {Name}));
  WritePropName(Name);
  WriteValueType(TValueType::vaBinary);
  PutLE<int32_t>(FStream, static_cast<int32_t>(bytes.GetSize()));
  FStream.WriteBuffer(bytes.DataString().data(), bytes.GetSize());
}

// ============================================================================
// TReader
// ============================================================================

// Tells the reader when a component it has read is freed before the read
// ends (an owner replacing a child, such as a series given a second function).
class TReaderWatch final : public TComponent {
 public:
  explicit TReaderWatch(TReader& Reader) : TComponent(nullptr), FReader(Reader) {}
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Without this, FLoaded and the waiting references would keep pointers to a component that no
    // longer exists.
    if (Operation == TOperation::opRemove) FReader.Forget(AComponent);
  }

 private:
  TReader& FReader;
};

TReader::TReader(TStream& Stream, int /*BufSize*/) : TFiler(Stream), FWatch(new TReaderWatch(*this)) {}

TReader::~TReader() {
  // Entries are left only when FinishLoading did not run. The watch is taken off them before it is
  // freed itself.
  for (TComponent* c : FLoaded)
    if (c) FWatch->RemoveFreeNotification(c);
  FWatch->Free();
}

// Entries of FLoaded are set to null rather than erased, because FinishLoading and ReadComponent
// walk that list by position. References waiting in the freed component are dropped, since their
// Instance would go with it.
void TReader::Forget(TComponent* Component) {
  std::replace(FLoaded.begin(), FLoaded.end(), Component, static_cast<TComponent*>(nullptr));
  std::erase_if(FFixups, [Component](const TFixup& f) { return f.Holder == Component; });
  if (FHolder == Component) FHolder = nullptr;
}

void TReader::FormatError(const std::string& What) {
  throw EReadError(Format("Invalid stream format at byte %d: %s", {FStream.GetPosition(), What}));
}

std::string TReader::ReadBytes(int64_t Count) {
  const int64_t left = FStream.GetSize() - FStream.GetPosition();
  // Checked before the string is created, so a damaged length cannot ask for more memory than the
  // stream has bytes. A negative Count is refused in the same way.
  if (Count < 0 || Count > left)
    throw EReadError(Format("Stream read error: the component stream ends early (%d bytes needed at byte %d, %d left)",
                            {Count, FStream.GetPosition(), left}));
  std::string bytes(static_cast<size_t>(Count), '\0');
  if (Count > 0) FStream.ReadBuffer(bytes.data(), Count);
  return bytes;
}

uint8_t TReader::ReadByte() { return static_cast<uint8_t>(ReadBytes(1)[0]); }

int32_t TReader::ReadInt32Raw() { return FromLE<int32_t>(ReadBytes(4)); }

std::string TReader::ReadShortString() { return ReadBytes(ReadByte()); }

void TReader::ReadSignature() {
  // The size is tested first, so that a stream shorter than 4 bytes gives the message about the
  // signature and not the one from ReadBytes.
  if (FStream.GetSize() - FStream.GetPosition() < 4 || ReadBytes(4) != std::string(Signature, 4))
    throw EReadError("Invalid stream format: the signature TPF0 is missing");
}

// Steps back after reading, so the stream must be able to seek. The byte is not checked and may
// match no enumerator, which is why the switches on it need a default. At the end of the stream
// ReadByte throws, and that ends loops waiting for a vaNull.
TValueType TReader::NextValue() {
  const uint8_t b = ReadByte();
  FStream.Seek(-1, TSeekOrigin::soCurrent);
  return static_cast<TValueType>(b);
}

TValueType TReader::ReadValue() {
  const uint8_t b = ReadByte();
  if (!IsKnownType(b)) {
    // Goes back over the byte, so that the message gives the position of the unknown type itself.
    FStream.Seek(-1, TSeekOrigin::soCurrent);
    FormatError(Format("unknown value type %d", {int32_t(b)}));
  }
  return static_cast<TValueType>(b);
}

int64_t TReader::ReadInteger() {
  switch (ReadValue()) {
    // The signed template type takes care of the sign: the single byte FF gives -1, not 255.
    case TValueType::vaInt8: return FromLE<int8_t>(ReadBytes(1));
    case TValueType::vaInt16: return FromLE<int16_t>(ReadBytes(2));
    case TValueType::vaInt32: return FromLE<int32_t>(ReadBytes(4));
    case TValueType::vaInt64: return FromLE<int64_t>(ReadBytes(8));
    default: FormatError("integer expected");
  }
}

double TReader::ReadFloat() {
  const TValueType t = NextValue();
  // Whole numbers are accepted because the text converter stores 2 as an integer and only 2.0 as a
  // double.
  if (IsIntegerType(t)) return static_cast<double>(ReadInteger());
  if (ReadValue() != TValueType::vaDouble) FormatError("number expected");
  return FromLE<double>(ReadBytes(8));
}

std::string TReader::ReadString() {
  switch (ReadValue()) {
    case TValueType::vaString: return ReadShortString();
    case TValueType::vaLString:
    case TValueType::vaUTF8String: return ReadBytes(ReadInt32Raw());
    case TValueType::vaWString: {
      const int64_t units = ReadInt32Raw();
      // A unit has two bytes. A negative count is passed on as -1, so that ReadBytes throws before
      // the count is used to size the string below.
      const std::string bytes = ReadBytes(units < 0 ? -1 : units * 2);
      std::u16string w(static_cast<size_t>(units), u'\0');
      for (size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<char16_t>(uint8_t(bytes[2 * i]) | (uint16_t(uint8_t(bytes[2 * i + 1])) << 8));
      return Utf16ToUtf8(w);
    }
    default: FormatError("string expected");
  }
}

std::u16string TReader::ReadWideString() { return Utf8ToUtf16(ReadString()); }

std::string TReader::ReadIdent() {
  switch (ReadValue()) {
    case TValueType::vaIdent: return ReadShortString();
    case TValueType::vaFalse: return "False";
    case TValueType::vaTrue: return "True";
    case TValueType::vaNil: return "nil";
    default: FormatError("identifier expected");
  }
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case TValueType::vaTrue: return true;
    case TValueType::vaFalse: return false;
    default: FormatError("True or False expected");
  }
}

void TReader::ReadListBegin() {
  if (ReadValue() != TValueType::vaList) FormatError("list expected");
}

void TReader::ReadListEnd() {
  if (ReadValue() != TValueType::vaNull) FormatError("end of list expected");
}

void TReader::ReadProperties(TPersistent* Instance) {
  // The vaList byte must have been read by the caller, as with ReadListBegin. The closing vaNull
  // is consumed here.
  TDepthGuard depth(FDepth);
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
}

bool TReader::EndOfList() { return NextValue() == TValueType::vaNull; }

// Passes over one whole value with everything nested in it, so that reading can go on after a
// refused property. Each case has to consume exactly what the writer puts out for that type, or
// the next name is read from the wrong place.
void TReader::SkipValue() {
  TDepthGuard depth(FDepth);
  const TValueType t = NextValue();
  switch (t) {
    case TValueType::vaList:
      ReadValue();
      while (!EndOfList()) SkipValue();
      ReadValue();
      break;
    case TValueType::vaInt8: case TValueType::vaInt16: case TValueType::vaInt32: case TValueType::vaInt64:
      ReadInteger();
      break;
    case TValueType::vaDouble:
      ReadFloat();
      break;
    case TValueType::vaString: case TValueType::vaLString: case TValueType::vaUTF8String:
    case TValueType::vaWString:
      ReadString();
      break;
    case TValueType::vaIdent: case TValueType::vaFalse: case TValueType::vaTrue: case TValueType::vaNil:
      ReadIdent();
      break;
    case TValueType::vaBinary:
      ReadValue();
      ReadBytes(ReadInt32Raw());
      break;
    case TValueType::vaSet:
      ReadValue();
      // A set ends with an empty string, not with a vaNull as the lists do.
      while (!ReadShortString().empty()) {}
      break;
    case TValueType::vaCollection:
      ReadValue();
      while (NextValue() != TValueType::vaNull) {
        // The same layout as in ReadCollection: an optional number, then a list of named values
        // for each item.
        if (IsIntegerType(NextValue())) ReadInteger();
        ReadListBegin();
        while (NextValue() != TValueType::vaNull) {
          ReadShortString();
          SkipValue();
        }
        ReadValue();
      }
      ReadValue();
      break;
    default:
      ReadValue();  // raises for unknown bytes
      // Reached for vaNull, which is a known type but ends a list and is no value.
      FormatError("value expected");
  }
}

// Returns true when OnError lets the read go on and throws otherwise; it never returns false.
// Reading continues right after it, so the value must be consumed before the call or skipped after
// it.
bool TReader::Error(const std::string& Message) {
  if (OnError && OnError(*this, Message)) return true;
  throw EReadError(Message);
}

bool TReader::UnknownProperty(const TPersistent* Instance, const std::string& Name, TValueType /*Value*/) {
  // The value has not been read yet at this point. The callers skip it when this returns true.
  return Error(Format("Error reading %s.%s: Property %s does not exist",
                      {Instance->ClassName(), Name, Name}));
}

void TReader::CheckRootClass(const std::string& /*ClassName*/) {}

// From here on the component is in FLoaded and the watch hears when it is freed, so that Forget
// can clear its entry.
void TReader::MarkLoading(TComponent* Component) {
  Component->ComponentState.Include(TComponentStateItem::csLoading);
  Component->ComponentState.Include(TComponentStateItem::csReading);
  FLoaded.push_back(Component);
  FWatch->FreeNotification(Component);
}

void TReader::FinishLoading(bool Success) {
  // Walked by index and checked each time: a Loaded() may free a component
  // further down the list.
  for (TComponent* c : FLoaded)
    if (c) c->ComponentState.Exclude(TComponentStateItem::csReading);
  // The first exception is held back until the remaining components have had their Loaded() call
  // and the list is cleaned up. Later ones are dropped.
  std::exception_ptr first;
  for (size_t i = 0; i < FLoaded.size(); ++i) {
    TComponent* c = FLoaded[i];
    if (!c) continue;
    // Loaded() is not called on components of a tree that was read only in part; they just lose
    // the flag.
    if (!Success) {
      c->ComponentState.Exclude(TComponentStateItem::csLoading);
      continue;
    }
    try {
      c->Loaded();
    } catch (...) {
      // Loaded() may have freed the component before it threw. Forget has then cleared the entry,
      // so the list is asked again and c is not used unchecked.
      if (FLoaded[i]) c->ComponentState.Exclude(TComponentStateItem::csLoading);
      if (!first) first = std::current_exception();
    }
  }
  for (TComponent* c : FLoaded)
    if (c) FWatch->RemoveFreeNotification(c);
  FLoaded.clear();
  if (first) std::rethrow_exception(first);
}

TComponent* TReader::ReadRootComponent(TComponent* RootComponent) {
  ReadSignature();
  const std::string className = ReadShortString();
  if (className.empty()) throw EReadError("Invalid stream format: class name expected");
  const std::string name = ReadShortString();
  FRootClassName = className;
  CheckRootClass(className);
  // A component passed in is used whatever class the stream names; the name goes only to
  // CheckRootClass. Without one, an instance of the named class is created.
  TComponent* root = RootComponent;
  bool created = false;
  if (!root) {
    TClass cls = ClassInfo::GetClass(className);
    if (!cls) throw EClassNotFound(Format("Class %s not found", {className}));
    if (!cls->InheritsFrom(TComponent::StaticClass()) || !cls->CanCreate())
      throw EReadError(Format("Class %s cannot be created from a component stream", {className}));
    // Created without an owner. It is freed below when the read fails, and belongs to the caller
    // once it is returned.
    TObject* obj = cls->CreateInstance(nullptr);
    root = dynamic_cast<TComponent*>(obj);
    created = true;
  }
  Root = root;
  // Components at each depth get the root as owner, whatever their parent, so that ResolveFixups
  // can ask the root for them by name.
  FOwner = root;
  FFixups.clear();
  try {
    // A component passed in keeps its own name unless RenameRoot is set.
    if (!name.empty() && (created || RenameRoot)) root->SetName(name);
    MarkLoading(root);
    ReadComponentBody(root);
    // Only now do the components exist that a reference may name further down the stream. It comes
    // before FinishLoading, so that Loaded() finds the references in place.
    ResolveFixups();
  } catch (...) {
    FFixups.clear();
    // Empties FLoaded and takes the watch off before a root created here is freed. A root passed
    // in stays, with what was already read into it.
    FinishLoading(false);
    if (created) root->Free();
    throw;
  }
  FinishLoading(true);
  return root;
}

void TReader::ReadComponentBody(TComponent* Component) {
  // FHolder names the component whose properties are being read, and each waiting reference
  // records it for Forget. The outer holder comes back on return and on a throw.
  TComponent* const outer = FHolder;
  FHolder = Component;
  struct TRestore {
    TComponent*& Holder;
    TComponent* Outer;
    ~TRestore() { Holder = Outer; }
  } restore{FHolder, outer};
  while (NextValue() != TValueType::vaNull) ReadProperty(Component);
  // Consumes the vaNull that ends the properties; the call at the end does the same for the
  // children.
  ReadByte();
  while (NextValue() != TValueType::vaNull) {
    if (!AllowChildren) FormatError("no component expected inside " + Component->ClassName());
    ReadComponent(Component);
  }
  ReadByte();
}

TComponent* TReader::ReadComponent(TComponent* Parent) {
  TDepthGuard depth(FDepth);
  const std::string className = ReadShortString();
  if (className.empty()) throw EReadError("Invalid stream format: class name expected");
  const std::string name = ReadShortString();
  TClass cls = ClassInfo::GetClass(className);
  if (!cls) throw EClassNotFound(Format("Class %s not found", {className}));
  if (!cls->InheritsFrom(TComponent::StaticClass()) || !cls->CanCreate())
    throw EReadError(Format("Class %s cannot be created from a component stream", {className}));
  auto* comp = dynamic_cast<TComponent*>(cls->CreateInstance(FOwner));
  // Marks where the entries of this component begin, so that a failure undoes this subtree only.
  const size_t first = FLoaded.size();
  try {
    if (!name.empty()) comp->SetName(name);
    MarkLoading(comp);
    comp->SetParentComponent(Parent);
    ReadComponentBody(comp);
  } catch (...) {
    // The component and whatever was created inside it go; what was read
    // before it stays with its owner. Freeing one may free another of the
    // list, which the watch then clears.
    FFixups.clear();
    // When SetName threw, MarkLoading has not run and the component is on no list. It is entered
    // now, so that the loop below frees it too.
    if (FLoaded.size() == first) {
      FLoaded.push_back(comp);
      FWatch->FreeNotification(comp);
    }
    // Runs from the last entry back to first, so inner components go before the one around them:
    // with size 5 and first 3, entry 4 is freed before entry 3.
    for (size_t i = FLoaded.size(); i-- > first;)
      if (TComponent* c = FLoaded[i]) c->Free();
    FLoaded.resize(first);
    throw;
  }
  return comp;
}

void TReader::ReadProperty(TPersistent* Instance) {
  const std::string fullName = ReadShortString();
  if (fullName.empty()) FormatError("property name expected");
  const std::vector<std::string> path = SplitPath(fullName);
  TPersistent* obj = Instance;
  // Follows the path up to its last part through object properties: for Pen.Color the Pen object
  // is fetched here, and ReadDataInto then sets Color on it.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const TPropInfo* p = obj->ClassType()->FindProperty(path[i]);
    TPersistent* sub = nullptr;
    if (p && p->Kind == TPropKind::pkClass && p->Get)
      sub = dynamic_cast<TPersistent*>(std::get<TObject*>(p->Get(obj)));
    if (!sub) {
      // The message names the whole path on the outer object. Skipping the value leaves the stream
      // at the next property name.
      if (UnknownProperty(Instance, fullName, NextValue())) SkipValue();
      return;
    }
    obj = sub;
  }
  ReadDataInto(Instance, obj, path.back(), fullName);
}

void TReader::ReadDataInto(TPersistent* Outer, TPersistent* Instance, const std::string& Name,
                           const std::string& FullName) {
  const TPropInfo* p = Instance->ClassType()->FindProperty(Name);
  // A table property without a setter is read directly only when it holds an object, whose
  // contents can still be filled. Otherwise the object's own defined properties are asked.
  if (p && (p->Set || p->Kind == TPropKind::pkClass)) {
    ReadPropValue(Instance, *p);
    return;
  }
  // A defined property's reader may read properties of its own (a list of an
  // object's properties): the name looked for and whether it was found are this
  // call's, whatever the nested reads look for.
  const std::string outerName = std::exchange(FDefinedName, Name);
  const bool outerFound = std::exchange(FDefinedFound, false);
  // The object calls back into DefineProperty or DefineBinaryProperty for each property it
  // defines. The one whose name equals FDefinedName reads the value and sets FDefinedFound.
  Instance->DefineProperties(*this);
  const bool found = FDefinedFound;
  FDefinedName = outerName;
  FDefinedFound = outerFound;
  if (found) return;
  if (UnknownProperty(Outer, FullName, NextValue())) SkipValue();
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo& Prop) {
  // Only looked at, not consumed, so that each case can still read the value or skip it whole.
  const TValueType t = NextValue();
  auto bad = [&](const std::string& Why) {
    // Skipped before the error is reported: if OnError lets the read go on, the stream must
    // already stand at the next property.
    SkipValue();
    Error(Format("Error reading %s.%s: %s", {Instance->ClassName(), Prop.Name, Why}));
  };
  TPropValue value;
  switch (Prop.Kind) {
    case TPropKind::pkClass: {
      TObject* current = std::get<TObject*>(Prop.Get(Instance));
      if (t == TValueType::vaCollection) {
        auto* coll = dynamic_cast<TCollection*>(current);
        if (!coll) return bad("Invalid property value (not a collection)");
        // Consumes the vaCollection byte, which ReadCollection expects to be behind it.
        ReadValue();
        ReadCollection(*coll);
        return;
      }
      if ((t == TValueType::vaIdent || t == TValueType::vaNil) && Prop.Set) {
        std::string name = ReadIdent();
        // A nil goes into the list too, with an empty name, and ResolveFixups then sets the
        // property to null in its turn.
        if (t == TValueType::vaNil) name.clear();
        // FAnchors is copied as it stands now: the collection items around this property.
        // ReadCollection uses it to drop the reference when one of those items goes.
        FFixups.push_back({FHolder, Instance, &Prop, std::move(name), FAnchors});
        return;
      }
      return bad("Invalid property value");
    }
    case TPropKind::pkFloat:
      if (!IsIntegerType(t) && t != TValueType::vaDouble) return bad("Invalid property value (a number expected)");
      value = ReadFloat();
      break;
    case TPropKind::pkString:
      if (!IsStringType(t)) return bad("Invalid property value (a string expected)");
      value = ReadString();
      break;
    case TPropKind::pkBool:
      if (t != TValueType::vaTrue && t != TValueType::vaFalse) return bad("Invalid property value (True or False expected)");
      value = ReadBoolean();
      break;
    case TPropKind::pkEnum:
      if (t == TValueType::vaIdent) {
        const std::string ident = ReadIdent();
        auto it = std::find_if(Prop.EnumNames.begin(), Prop.EnumNames.end(),
                               [&](const std::string& n) { return SysUtils::SameText(n, ident); });
        // The identifier is consumed already, so there is nothing left to skip before the error.
        if (it == Prop.EnumNames.end())
          return (void)Error(Format("Error reading %s.%s: Invalid property value '%s'",
                                    {Instance->ClassName(), Prop.Name, ident}));
        // The value is the position of the name in the table, so the third name gives 2.
        value = static_cast<int64_t>(it - Prop.EnumNames.begin());
      } else if (IsIntegerType(t)) {
        const int64_t v = ReadInteger();
        // Without a table of names there is no upper limit to check against, so only negative
        // numbers are refused.
        if (v < 0 || (!Prop.EnumNames.empty() && v >= int64_t(Prop.EnumNames.size())))
          return (void)Error(Format("Error reading %s.%s: Ordinal %d out of range",
                                    {Instance->ClassName(), Prop.Name, v}));
        value = v;
      } else {
        return bad("Invalid property value (a name expected)");
      }
      break;
    case TPropKind::pkSet: {
      if (t != TValueType::vaSet) return bad("Invalid property value (a set expected)");
      ReadValue();
      uint64_t bits = 0;
      // An unknown element does not end the loop, since the set must be read up to its empty
      // string before an error is reported. Of several unknown ones the last is named.
      std::string unknown;
      for (std::string item = ReadShortString(); !item.empty(); item = ReadShortString()) {
        auto it = std::find_if(Prop.EnumNames.begin(), Prop.EnumNames.end(),
                               [&](const std::string& n) { return SysUtils::SameText(n, item); });
        int64_t ord = it != Prop.EnumNames.end() ? int64_t(it - Prop.EnumNames.begin()) : -1;
        // Numbers count only where the set has no names, and only from 0 to 63, which keeps the
        // shift below within 64 bits.
        if (ord < 0 && Prop.EnumNames.empty() && SysUtils::TryStrToInt64(item, ord) && (ord < 0 || ord > 63)) ord = -1;
        if (ord < 0)
          unknown = item;
        else
          bits |= uint64_t(1) << ord;
      }
      if (!unknown.empty())
        return (void)Error(Format("Error reading %s.%s: Invalid set element '%s'",
                                  {Instance->ClassName(), Prop.Name, unknown}));
      value = static_cast<int64_t>(bits);
      break;
    }
    default: {
      if (!IsIntegerType(t)) return bad("Invalid property value (an integer expected)");
      const int64_t v = ReadInteger();
      // Takes the signed and the unsigned 32-bit range together, from -2147483648 to 4294967295.
      // The upper half wraps below, so 4294967295 becomes -1.
      if (Prop.Kind != TPropKind::pkInt64 && (v < INT32_MIN || v > UINT32_MAX))
        return (void)Error(Format("Error reading %s.%s: %d is out of range", {Instance->ClassName(), Prop.Name, v}));
      // Colours and 32-bit values written unsigned come back as the same bits.
      value = Prop.Kind == TPropKind::pkInt64 ? v : int64_t(static_cast<int32_t>(static_cast<uint32_t>(v)));
      break;
    }
  }
  try {
    // The value is consumed by now, so an exception from the setter can go through Error and be
    // passed over without losing the place in the stream.
    Prop.Set(Instance, value);
  } catch (const Exception& e) {
    Error(Format("Error reading %s.%s: %s", {Instance->ClassName(), Prop.Name, std::string(e.what())}));
  }
}

void TReader::ReadCollection(TCollection& Collection) {
  TDepthGuard depth(FDepth);
  // References waiting in items that are about to go must not be resolved.
  for (int i = 0; i < Collection.Count(); ++i) {
    TCollectionItem* item = Collection.Items(i);
    // The item may stand anywhere among the anchors, so references inside collections nested in it
    // are dropped as well.
    std::erase_if(FFixups, [item](const TFixup& f) {
      return std::find(f.Anchors.begin(), f.Anchors.end(), item) != f.Anchors.end();
    });
  }
  Collection.BeginUpdate();
  // Ends the update also when reading an item throws.
  struct TEndUpdate {
    TCollection& C;
    ~TEndUpdate() { C.EndUpdate(); }
  } endUpdate{Collection};
  Collection.Clear();
  while (NextValue() != TValueType::vaNull) {
    if (IsIntegerType(NextValue())) ReadInteger();  // an item's order index, kept as list order
    ReadListBegin();
    TCollectionItem* item = Collection.Add();
    // While the item is being read it stands on FAnchors, so each reference met inside it, at any
    // depth, is tied to it. It is taken off again on both ways out.
    FAnchors.push_back(item);
    try {
      while (NextValue() != TValueType::vaNull) ReadProperty(item);
    } catch (...) {
      FAnchors.pop_back();
      throw;
    }
    FAnchors.pop_back();
    // Consumes the vaNull that ends the item; the call after the loop consumes the one that ends
    // the collection.
    ReadValue();
  }
  ReadValue();
}

void TReader::ResolveFixups() {
  std::vector<TFixup> fixups;
  fixups.swap(FFixups);
  for (const TFixup& f : fixups) {
    TComponent* target = nullptr;
    // An empty name stands for nil: target stays null and the setter receives a null pointer.
    if (!f.Name.empty()) {
      // The root may be the target itself, so its own name is compared before its components are
      // asked.
      if (SysUtils::SameText(Root->GetName(), f.Name))
        target = Root;
      else
        target = Root->FindComponent(f.Name);
      if (!target) {
        Error(Format("Error reading %s.%s: Unresolved reference to '%s'",
                     {f.Instance->ClassName(), f.Prop->Name, f.Name}));
        continue;
      }
      // A name says nothing about the class of the component found, so it is checked against the
      // class the property declares, where there is one.
      if (f.Prop->PropClass && !target->InheritsFrom(f.Prop->PropClass())) {
        Error(Format("Error reading %s.%s: '%s' is a %s", {f.Instance->ClassName(), f.Prop->Name, f.Name,
                                                            target->ClassName()}));
        continue;
      }
    }
    try {
      f.Prop->Set(f.Instance, static_cast<TObject*>(target));
    } catch (const Exception& e) {
      Error(Format("Error reading %s.%s: %s", {f.Instance->ClassName(), f.Prop->Name, std::string(e.what())}));
    }
  }
}

void TReader::DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& /*WriteData*/,
                             bool /*HasData*/) {
  // Called for each property the object defines, but only the one asked for reads. The flag keeps
  // a second definition of the same name from reading a value that is already consumed.
  if (FDefinedFound || !ReadData || !SysUtils::SameText(Name, FDefinedName)) return;
  FDefinedFound = true;
  ReadData(*this);
}

void TReader::DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                   const TStreamProc& /*WriteData*/, bool /*HasData*/) {
  if (FDefinedFound || !ReadData || !SysUtils::SameText(Name, FDefinedName)) return;
  FDefinedFound = true;
  if (NextValue() != TValueType::vaBinary) {
    SkipValue();
    Error(Format("Error reading %s: Invalid property value (binary data expected)", {Name}));
    return;
  }
  ReadValue();
  // ReadData gets a stream of its own that holds just these bytes and stands at their start, so it
  // cannot run into the properties that follow.
  TMemoryStream bytes;
  const std::string data = ReadBytes(ReadInt32Raw());
  bytes.WriteString(data);
  bytes.SetPosition(0);
  // The bytes are consumed whatever the reader makes of them, so the stream
  // stays in step and the problem can be skipped.
  try {
    ReadData(bytes);
  } catch (const Exception& e) {
    Error(Format("Error reading %s: %s", {Name, std::string(e.what())}));
  }
}

// ============================================================================
// TStrings as a list property
// ============================================================================

void TStrings::DefineProperties(TFiler& Filer) {
  // An empty list writes nothing, so reading such a stream leaves the lines of the target as they
  // were.
  TPersistent::DefineProperties(Filer);
  Filer.DefineProperty(
      "Strings",
      [this](TReader& R) {
        // The lines are read completely before the list is touched, so a damaged stream leaves the
        // old lines in place.
        std::vector<std::string> lines;
        R.ReadListBegin();
        while (!R.EndOfList()) lines.push_back(R.ReadString());
        R.ReadListEnd();
        BeginUpdate();
        try {
          Clear();
          for (const std::string& s : lines) Add(s);
        } catch (...) {
          EndUpdate();
          throw;
        }
        EndUpdate();
      },
      [this](TWriter& W) {
        W.WriteListBegin();
        for (int i = 0; i < Count(); ++i) W.WriteString(Get(i));
        W.WriteListEnd();
      },
      Count() > 0);
}

// ============================================================================
// Binary form to text form
// ============================================================================

namespace {

// Length of the well-formed UTF-8 character at S[I] (shortest form, no
// surrogate, at most U+10FFFF) with its code point, or 0 when the byte there
// starts none.
size_t Utf8CharAt(std::string_view S, size_t I, uint32_t& Cp) {
  const auto b0 = static_cast<unsigned char>(S[I]);
  if (b0 < 0x80) {
    Cp = b0;
    return 1;
  }
  // A following byte such as 80 cannot start a character, nor can C0, C1 or anything above F4,
  // which would only begin overlong or too large codes.
  const size_t len = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
  if (len == 0 || I + len > S.size()) return 0;
  // The shift leaves the bits of the first byte that belong to the code point: 0x1F for two bytes,
  // 0x0F for three, 0x07 for four.
  uint32_t cp = b0 & (0x7Fu >> len);
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(S[I + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The smallest code point for each length. A smaller one is an overlong form, such as E0 80 80
  // for 0, and writing its code point out again would give other bytes.
  constexpr uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < Least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  Cp = cp;
  return len;
}

// The counterpart of Utf8CharAt, used for character codes in the text form: 233 gives C3 A9.
void AppendUtf8(std::string& Out, uint32_t Cp) {
  if (Cp < 0x80) {
    Out += static_cast<char>(Cp);
  } else if (Cp < 0x800) {
    Out += static_cast<char>(0xC0 | (Cp >> 6));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else if (Cp < 0x10000) {
    Out += static_cast<char>(0xE0 | (Cp >> 12));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Cp >> 18));
    Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  }
}

// Printable ASCII inside quotes (a quote doubled), other characters as #code
// (the code point, which the reader writes back as the same UTF-8 bytes), and
// a byte that is no part of a well-formed character as #$hh, the byte itself.
std::string QuotedText(std::string_view S) {
  if (S.empty()) return "''";
  std::string out;
  bool inQuotes = false;
  for (size_t i = 0; i < S.size();) {
    uint32_t cp = 0;
    const size_t len = Utf8CharAt(S, i, cp);
    const bool printable = len == 1 && cp >= 32 && cp < 127;
    // A quote is put out only where quoted and coded characters meet, so a, tab, b gives 'a'#9'b'.
    // A digit after a code stands in quotes and therefore cannot be taken for part of the code.
    if (printable != inQuotes) out += '\'';
    inQuotes = printable;
    if (printable) {
      if (cp == '\'') out += '\'';
      out += static_cast<char>(cp);
    } else if (len > 0) {
      out += '#' + std::to_string(cp);
    } else {
      constexpr char Hex[] = "0123456789ABCDEF";
      const auto b = static_cast<unsigned char>(S[i]);
      out += "#$";
      out += Hex[b >> 4];
      out += Hex[b & 15];
    }
    // A byte that starts no character has length 0 and still has to be stepped over.
    i += std::max<size_t>(len, 1);
  }
  if (inQuotes) out += '\'';
  return out;
}

// Turns the binary form into text in one pass, with FReader supplying type bytes and simple values
// and the helpers here reading names from the same stream. The text is collected in FText and put
// out at the end, so an error leaves the output untouched. Names that do not have the form of an
// identifier raise an error instead of going into the text.
class TBinaryToText {
 public:
  TBinaryToText(TStream& Input, TStream& Output) : FReader(Input), FOut(Output) {}

  void Run() {
    FReader.ReadSignature();
    WriteObject(0);
    FOut.WriteString(FText);
  }

 private:
  static std::string Indent(int Level) { return std::string(size_t(2 * Level), ' '); }
  // A refused name as the text form would quote it, so that control bytes show.
  static std::string NameText(const std::string& Name) { return QuotedText(Name.substr(0, 64)); }

  std::string ShortString() {
    const int64_t len = ByteAt();
    return Bytes(len);
  }
  int64_t ByteAt() {
    unsigned char b = 0;
    Need(1);
    FReader.Stream().ReadBuffer(&b, 1);
    return b;
  }
  std::string Bytes(int64_t N) {
    Need(N);
    std::string s(static_cast<size_t>(N), '\0');
    if (N > 0) FReader.Stream().ReadBuffer(s.data(), N);
    return s;
  }
  // Must come before each direct read, and before the string in Bytes is created, so that a
  // damaged length raises an error instead of asking for that much memory.
  void Need(int64_t N) {
    TStream& s = FReader.Stream();
    const int64_t left = s.GetSize() - s.GetPosition();
    if (N < 0 || N > left)
      throw EReadError(Format("Stream read error: the component stream ends early (%d bytes needed at byte %d, %d left)",
                              {N, s.GetPosition(), left}));
  }

  void WriteObject(int Level) {
    TDepthGuard depth(FDepth);
    const std::string className = ShortString();
    if (className.empty()) throw EReadError("Invalid stream format: class name expected");
    if (!IsIdentifier(className)) throw EReadError(Format("Invalid stream format: %s is not a class name", {NameText(className)}));
    const std::string name = ShortString();
    if (!name.empty() && !IsIdentifier(name))
      throw EReadError(Format("Invalid stream format: %s is not a component name", {NameText(name)}));
    // A component with a name gives object Panel1: TPanel, one without gives object TPanel. The
    // binary form has the class first, so the two change places.
    FText += Indent(Level) + "object " + (name.empty() ? className : name + ": " + className) + "\n";
    while (FReader.NextValue() != TValueType::vaNull) WriteProperty(Level + 1);
    // Consumes the vaNull after the properties. What follows up to the next vaNull are the child
    // objects.
    FReader.ReadValue();
    while (FReader.NextValue() != TValueType::vaNull) WriteObject(Level + 1);
    FReader.ReadValue();
    FText += Indent(Level) + "end\n";
  }

  void WriteProperty(int Level) {
    const std::string name = ShortString();
    if (name.empty()) throw EReadError("Invalid stream format: property name expected");
    if (!IsDottedIdentifier(name))
      throw EReadError(Format("Invalid stream format: %s is not a property name", {NameText(name)}));
    FText += Indent(Level) + name + " = ";
    WriteValue(Level);
    FText += "\n";
  }

  void WriteValue(int Level) {
    TDepthGuard depth(FDepth);
    const TValueType t = FReader.NextValue();
    switch (t) {
      case TValueType::vaList:
        FReader.ReadValue();
        FText += "(";
        while (FReader.NextValue() != TValueType::vaNull) {
          // Each element gets a line of its own. ParseValue needs no comma between elements, only
          // a way to tell where one ends.
          FText += "\n" + Indent(Level + 1);
          WriteValue(Level + 1);
        }
        FReader.ReadValue();
        FText += ")";
        break;
      case TValueType::vaInt8: case TValueType::vaInt16: case TValueType::vaInt32: case TValueType::vaInt64:
        FText += std::to_string(FReader.ReadInteger());
        break;
      case TValueType::vaDouble:
        FText += FloatText(FReader.ReadFloat());
        break;
      case TValueType::vaString: case TValueType::vaLString: case TValueType::vaUTF8String:
      case TValueType::vaWString:
        FText += QuotedText(FReader.ReadString());
        break;
      case TValueType::vaIdent: case TValueType::vaFalse: case TValueType::vaTrue: case TValueType::vaNil: {
        const std::string ident = FReader.ReadIdent();
        // "NaN" and "Inf" would come back as numbers.
        if (!IsDottedIdentifier(ident) || SysUtils::SameText(ident, "NaN") || SysUtils::SameText(ident, "Inf"))
          throw EReadError(Format("Invalid stream format: %s is not an identifier", {NameText(ident)}));
        FText += ident;
        break;
      }
      case TValueType::vaBinary: {
        FReader.ReadValue();
        unsigned char lenBytes[4];
        Need(4);
        FReader.Stream().ReadBuffer(lenBytes, 4);
        // The length is stored low byte first. A negative one is refused by Need when Bytes is
        // called.
        const int32_t len = FromLE<int32_t>(std::string(reinterpret_cast<char*>(lenBytes), 4));
        const std::string data = Bytes(len);
        static const char* hex = "0123456789ABCDEF";
        FText += "{";
        for (size_t i = 0; i < data.size(); ++i) {
          // Breaks the line before each group of 32 bytes, the first included. BinaryToken passes
          // over blanks and line ends, so the layout carries no meaning.
          if (i % 32 == 0) FText += "\n" + Indent(Level + 1);
          const auto b = static_cast<unsigned char>(data[i]);
          FText += hex[b >> 4];
          FText += hex[b & 15];
        }
        FText += "}";
        break;
      }
      case TValueType::vaSet: {
        FReader.ReadValue();
        FText += "[";
        bool first = true;
        for (std::string item = ShortString(); !item.empty(); item = ShortString()) {
          // Ordinals are allowed beside names, because WriteSetValue writes a bit without a name
          // as its number.
          if (!IsIdentifier(item) && !IsOrdinalText(item))
            throw EReadError(Format("Invalid stream format: %s is not a set element", {NameText(item)}));
          if (!first) FText += ", ";
          first = false;
          FText += item;
        }
        FText += "]";
        break;
      }
      case TValueType::vaCollection:
        FReader.ReadValue();
        FText += "<";
        while (FReader.NextValue() != TValueType::vaNull) {
          FText += "\n" + Indent(Level + 1) + "item";
          // A number in front of the item's list is kept, so index 3 gives item [3]. ParseValue
          // writes it back to the same place.
          if (FReader.NextValue() != TValueType::vaList) FText += " [" + std::to_string(FReader.ReadInteger()) + "]";
          FReader.ReadListBegin();
          FText += "\n";
          while (FReader.NextValue() != TValueType::vaNull) WriteProperty(Level + 2);
          FReader.ReadValue();
          FText += Indent(Level + 1) + "end";
        }
        FReader.ReadValue();
        FText += ">";
        break;
      default:
        FReader.ReadValue();  // raises for unknown bytes
        throw EReadError(Format("Invalid stream format at byte %d: value expected",
                                {FReader.Stream().GetPosition()}));
    }
  }

  TReader FReader;
  TStream& FOut;
  std::string FText;
  int FDepth = 0;
};

// ============================================================================
// Text form to binary form
// ============================================================================

class TTextToBinary {
 public:
  explicit TTextToBinary(std::string Text) : FText(std::move(Text)), FWriter(FBinary) {}

  // Takes exactly one object; anything but blanks after its end is refused. The output receives
  // bytes only once the whole text has been parsed, so an error leaves it untouched.
  void Run(TStream& Output) {
    FWriter.WriteSignature();
    ParseObject();
    SkipBlanks();
    if (FPos < FText.size()) Fail("end of text expected after the last 'end'");
    Output.WriteBuffer(FBinary.DataString().data(), FBinary.GetSize());
  }

 private:
  [[noreturn]] void Fail(const std::string& What) {
    throw EParserError(Format("Invalid text form on line %d: %s", {FLine, What}));
  }

  void SkipBlanks() {
    while (FPos < FText.size()) {
      const char c = FText[FPos];
      // Lines are counted here and in BinaryToken. Quoted strings need no counting, since
      // StringToken refuses a line end inside them.
      if (c == '\n') ++FLine;
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
      ++FPos;
    }
  }
  // Moves past blanks and shows the next character without taking it, so afterwards FPos stands on
  // that character, which the callers rely on. The end of the text shows as '\0'.
  char Peek() {
    SkipBlanks();
    return FPos < FText.size() ? FText[FPos] : '\0';
  }
  static bool IsWordChar(char c) { return IsIdentChar(c) || c == '.'; }

  // A word: identifiers joined by dots. Where the place takes a plain
  // identifier (a class or component name), Dotted is false.
  std::string Ident(bool Dotted = true) {
    if (!IsIdentStart(Peek())) Fail("identifier expected");
    const size_t start = FPos;
    while (FPos < FText.size() && IsWordChar(FText[FPos])) ++FPos;
    std::string id = FText.substr(start, FPos - start);
    if (id.size() > 255) Fail("identifier longer than 255 characters");
    // The loop above takes dots wherever they stand, so forms such as a..b are sorted out here, as
    // are dotted names where a plain one is needed.
    if (!(Dotted ? IsDottedIdentifier(id) : IsIdentifier(id))) Fail(Format("'%s' is not a valid identifier", {id}));
    return id;
  }
  // Compares the whole word, dots included, so neither ending nor end.x passes for end. The word
  // is not taken; the callers do that with Ident().
  bool PeekWord(std::string_view Word) {
    if (!IsIdentStart(Peek())) return false;
    size_t end = FPos;
    while (end < FText.size() && IsWordChar(FText[end])) ++end;
    return SysUtils::SameText(std::string_view(FText).substr(FPos, end - FPos), Word);
  }
  void Expect(char C) {
    if (Peek() != C) Fail(Format("'%s' expected", {std::string(1, C)}));
    ++FPos;
  }
  // S must be at most 255 bytes long, or the length byte would not match. Ident and SetElement see
  // to that for what is passed here.
  void ShortString(std::string_view S) {
    const uint8_t len = static_cast<uint8_t>(S.size());
    FBinary.WriteBuffer(&len, 1);
    FBinary.WriteString(S);
  }
  void Byte(TValueType T) {
    const auto b = static_cast<uint8_t>(T);
    FBinary.WriteBuffer(&b, 1);
  }

  void ParseObject() {
    TDepthGuard depth(FDepth);
    if (!PeekWord("object")) Fail("'object' expected");
    Ident();
    std::string first = Ident(false);
    // A lone identifier is the class; when a colon follows, it was the name and the class comes
    // next. Nothing is written before both are known, because the binary form starts with the
    // class.
    std::string name, className = first;
    if (Peek() == ':') {
      ++FPos;
      name = first;
      className = Ident(false);
    }
    ShortString(className);
    ShortString(name);
    while (!PeekWord("end") && !PeekWord("object")) ParseProperty();
    // The properties end at the first object or end, so in the text they must all stand before the
    // child objects.
    Byte(TValueType::vaNull);
    while (PeekWord("object")) ParseObject();
    if (!PeekWord("end")) Fail("'end' expected");
    Ident();
    Byte(TValueType::vaNull);
  }

  void ParseProperty() {
    const std::string name = Ident();
    ShortString(name);
    Expect('=');
    ParseValue();
  }

  // The first character decides the kind of value. Simple values go through FWriter, while the
  // brackets write their type bytes and end marks directly into the same buffer.
  void ParseValue() {
    TDepthGuard depth(FDepth);
    const char c = Peek();
    if (c == '\'' || c == '#') {
      FWriter.WriteString(StringToken());
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '$') {
      NumberToken();
    } else if (IsIdentStart(c)) {
      const std::string id = Ident();
      // Taken out before WriteIdent, which would store the word as a plain identifier instead of a
      // number.
      if (SysUtils::SameText(id, "NaN"))
        FWriter.WriteFloat(std::numeric_limits<double>::quiet_NaN());
      else if (SysUtils::SameText(id, "Inf"))
        FWriter.WriteFloat(std::numeric_limits<double>::infinity());
      else
        FWriter.WriteIdent(id);
    } else if (c == '[') {
      ++FPos;
      Byte(TValueType::vaSet);
      // An empty set goes straight to its closing bracket. Otherwise a comma must be followed by
      // another element, so [a,] is refused.
      if (Peek() != ']') {
        for (;;) {
          const std::string item = SetElement();
          ShortString(item);
          if (Peek() != ',') break;
          ++FPos;
        }
      }
      Expect(']');
      // The empty string that ends a set, as in WriteSetValue.
      ShortString("");
    } else if (c == '(') {
      ++FPos;
      Byte(TValueType::vaList);
      while (Peek() != ')') {
        if (Peek() == '\0') Fail("')' expected");
        ParseValue();
      }
      ++FPos;
      Byte(TValueType::vaNull);
    } else if (c == '{') {
      ++FPos;
      BinaryToken();
    } else if (c == '<') {
      ++FPos;
      Byte(TValueType::vaCollection);
      while (Peek() != '>') {
        if (!PeekWord("item")) Fail("'item' or '>' expected");
        Ident();
        // The index is optional. NumberToken writes it ahead of the vaList byte, which is where
        // ReadCollection looks for an integer.
        if (Peek() == '[') {
          ++FPos;
          NumberToken();
          Expect(']');
        }
        Byte(TValueType::vaList);
        while (!PeekWord("end")) {
          if (Peek() == '\0') Fail("'end' expected");
          ParseProperty();
        }
        Ident();
        Byte(TValueType::vaNull);
      }
      ++FPos;
      Byte(TValueType::vaNull);
    } else {
      Fail(c == '\0' ? "value expected at the end of the text" : Format("value expected at '%s'", {std::string(1, c)}));
    }
  }

  // A set element: a name, or an ordinal where the set has no names.
  std::string SetElement() {
    if (!std::isdigit(static_cast<unsigned char>(Peek()))) return Ident(false);
    const size_t start = FPos;
    while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
    std::string item = FText.substr(start, FPos - start);
    // The form is tested first, so std::stoi sees two digits at most and cannot overflow.
    if (!IsOrdinalText(item) || std::stoi(item) > 63) Fail(Format("'%s' is not a set element", {item}));
    return item;
  }

  // Quoted parts and #codes join when they touch; across blanks only after '+'.
  std::string StringToken() {
    std::string out;
    bool first = true;
    for (;;) {
      // Blanks may come before the first part and before one that follows a plus. Any other part
      // must touch the one before it, so the text is looked at without Peek.
      const char c = first ? Peek() : (FPos < FText.size() ? FText[FPos] : '\0');
      first = false;
      if (c == '\'') {
        ++FPos;
        for (;;) {
          if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r') Fail("unterminated string");
          if (FText[FPos] == '\'') {
            // Two quotes in a row stand for one quote inside the string, so 'it''s' gives it's.
            if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
              out += '\'';
              FPos += 2;
              continue;
            }
            ++FPos;
            break;
          }
          out += FText[FPos++];
        }
      } else if (c == '#') {
        ++FPos;
        // #$hh is one byte as it stands (what the writer gives a byte that is
        // no part of a UTF-8 character); #n a character code.
        const bool byte = FPos < FText.size() && FText[FPos] == '$';
        if (byte) ++FPos;
        const size_t start = FPos;
        const auto digit = [byte](char d) {
          return byte ? std::isxdigit(static_cast<unsigned char>(d)) != 0 : std::isdigit(static_cast<unsigned char>(d)) != 0;
        };
        while (FPos < FText.size() && digit(FText[FPos])) ++FPos;
        uint32_t cp = 0;
        auto r = std::from_chars(FText.data() + start, FText.data() + FPos, cp, byte ? 16 : 10);
        if (byte) {
          // The code gives a single raw byte: #$E9 adds just E9, while #233 adds the two UTF-8
          // bytes C3 A9.
          if (start == FPos || r.ec != std::errc() || cp > 0xFF) Fail("byte code of two hexadecimal digits expected after '#$'");
          out += static_cast<char>(cp);
        } else {
          if (start == FPos || r.ec != std::errc() || cp > 0x10FFFF) Fail("character code expected after '#'");
          AppendUtf8(out, cp);
        }
      } else {
        // Looks past blanks for a plus with another string part behind it. If there is none,
        // position and line number go back, and what was looked at is left for the caller: in the
        // list ('a' +1) the plus belongs to the number.
        const size_t save = FPos;
        const int saveLine = FLine;
        if (Peek() == '+') {
          ++FPos;
          const char n = Peek();
          if (n == '\'' || n == '#') {
            first = true;
            continue;
          }
        }
        FPos = save;
        FLine = saveLine;
        return out;
      }
    }
  }

  void NumberToken() {
    // Called to move past blanks, which may stand between the bracket of an item index and its
    // number.
    Peek();
    const size_t start = FPos;
    // At the end of the text this reads the terminating zero of the std::string, which is allowed.
    if (FText[FPos] == '-' || FText[FPos] == '+') ++FPos;
    if (FPos < FText.size() && FText[FPos] == '$') {
      ++FPos;
      const size_t digits = FPos;
      while (FPos < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
      uint64_t v = 0;
      auto r = std::from_chars(FText.data() + digits, FText.data() + FPos, v, 16);
      if (digits == FPos || r.ec != std::errc()) Fail("hexadecimal number expected");
      // Without a sign the digits are the 64 bits themselves ($FFFFFFFFFFFFFFFF
      // is -1); with a minus the magnitude must fit, down to -$8000000000000000.
      constexpr uint64_t MostNegative = uint64_t(1) << 63;
      int64_t value = static_cast<int64_t>(v);
      if (FText[start] == '-') {
        if (v > MostNegative)
          Fail(Format("'%s' is not an integer in range", {FText.substr(start, FPos - start)}));
        // The magnitude 2^63 does not fit an int64_t, so the lowest value is given directly
        // instead of being formed by negation.
        value = v == MostNegative ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(v);
      }
      FWriter.WriteInteger(value);
      return;
    }
    // ParseValue takes a bare Inf itself as a word, so from there only +Inf and -Inf arrive here.
    if (FText.compare(FPos, 3, "Inf") == 0 || FText.compare(FPos, 3, "inf") == 0) {
      FPos += 3;
      FWriter.WriteFloat(FText[start] == '-' ? -std::numeric_limits<double>::infinity()
                                             : std::numeric_limits<double>::infinity());
      return;
    }
    bool isFloat = false;
    while (FPos < FText.size()) {
      const char c = FText[FPos];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        ++FPos;
      } else if (c == '.' || c == 'e' || c == 'E') {
        // A point or an exponent decides for a double: 2 is stored as an integer, 2.0 and 2e3 as
        // doubles. The loop only collects characters; a form such as 1.2.3 fails below, because
        // from_chars stops before its end.
        isFloat = true;
        ++FPos;
        if ((c == 'e' || c == 'E') && FPos < FText.size() && (FText[FPos] == '-' || FText[FPos] == '+')) ++FPos;
      } else {
        break;
      }
    }
    std::string_view text(FText.data() + start, FPos - start);
    // std::from_chars accepts a leading minus but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (isFloat) {
      double v = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        Fail(Format("'%s' is not a number", {std::string(text)}));
      FWriter.WriteFloat(v);
    } else {
      int64_t v = 0;
      auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      // A number beyond 64 bits sets r.ec and is refused rather than wrapped; the pointer test
      // refuses anything left over.
      if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        Fail(Format("'%s' is not an integer in range", {std::string(text)}));
      FWriter.WriteInteger(v);
    }
  }

  void BinaryToken() {
    std::string bytes;
    // Holds the first digit of a byte until its second arrives, -1 while none is waiting. The two
    // may therefore be split by blanks or a line end: 3 and F give 3 * 16 + 15 = 63.
    int nibble = -1;
    for (;;) {
      if (FPos >= FText.size()) Fail("'}' expected");
      const char c = FText[FPos++];
      if (c == '}') break;
      if (c == '\n') ++FLine;
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
      if (!std::isxdigit(static_cast<unsigned char>(c))) Fail("hexadecimal digit expected in binary data");
      const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10);
      if (nibble < 0) {
        nibble = v;
      } else {
        bytes += static_cast<char>(nibble * 16 + v);
        nibble = -1;
      }
    }
    if (nibble >= 0) Fail("odd number of hexadecimal digits in binary data");
    if (bytes.size() > size_t(INT32_MAX)) Fail("binary data too long");
    // Written only now, because the number of bytes stands in front of them.
    Byte(TValueType::vaBinary);
    PutLE<int32_t>(FBinary, static_cast<int32_t>(bytes.size()));
    FBinary.WriteString(bytes);
  }

  std::string FText;
  size_t FPos = 0;
  int FLine = 1;
  int FDepth = 0;
  // Receives the bytes written directly as well as those of FWriter, so the two mix in the order
  // of the calls. It is declared before FWriter, so that it exists when the writer is given it.
  TMemoryStream FBinary;
  TWriter FWriter;
};

}  // namespace

namespace Streaming {

void ObjectBinaryToText(TStream& Input, TStream& Output) {
  TBinaryToText conv(Input, Output);
  conv.Run();
}

void ObjectTextToBinary(TStream& Input, TStream& Output) {
  TTextToBinary conv(Input.ReadAll());
  conv.Run(Output);
}

void WriteComponent(TStream& Stream, TComponent* Instance) {
  TWriter writer(Stream);
  writer.WriteRootComponent(Instance);
}

TComponent* ReadComponent(TStream& Stream, TComponent* Instance) {
  TReader reader(Stream);
  return reader.ReadRootComponent(Instance);
}

std::string ComponentToText(TComponent* Instance) {
  TMemoryStream binary, text;
  WriteComponent(binary, Instance);
  // The stream stands at its end after writing and has to go back to the start before it can be
  // read.
  binary.SetPosition(0);
  ObjectBinaryToText(binary, text);
  return text.DataString();
}

// Goes through the binary form, so the text is checked as a whole before any component is created
// or changed. With a null Instance a new component is created and returned, which the caller then
// has to free.
TComponent* TextToComponent(std::string_view Text, TComponent* Instance) {
  TMemoryStream text, binary;
  text.WriteString(Text);
  text.SetPosition(0);
  ObjectTextToBinary(text, binary);
  binary.SetPosition(0);
  return ReadComponent(binary, Instance);
}

}  // namespace Streaming
