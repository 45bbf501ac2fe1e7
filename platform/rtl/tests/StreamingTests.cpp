/*
 * Checks that component trees survive the trip through the TPF0 binary stream and its text form,
 * and that malformed input is refused with a precise error. Small component classes publish their
 * properties through KV_CLASS_IMPL, and TBox combines plain values, sub-objects, a collection, a
 * reference and raw bytes. FillBox gives a TBoxTree non-default values, Binary, ToText, ToBinary
 * and ReadBinary move it between the forms, and ExpectSameBox compares the copy with its source.
 * Tests of error wording run the failing call through Message, which turns the exception into a
 * string. The tests build their own trees, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "platform/rtl/Streaming.h"

namespace StreamingTests {

namespace {

// The enumerator order matters: the Names lists in TBox's class description are matched by
// position, so ordinal 2 of TBoxKind is streamed as bkSharp.
enum class TBoxKind : uint8_t { bkPlain, bkRound, bkSharp };
enum class TBoxOption : uint8_t { boLeft, boTop, boRight };

class TBoxPen : public TPersistent {
  KV_CLASS(TBoxPen, TPersistent)
 public:
  TColor Color = 0;
  int32_t Width = 1;
};

class TBoxItem : public TCollectionItem {
  KV_CLASS(TBoxItem, TCollectionItem)
 public:
  explicit TBoxItem(TCollection* c) : TCollectionItem(c) {}
  std::string Caption;
  double Value = 0;
};

// The main subject of the tests. Its member initialisers have to agree with the defaults given in
// its class description, because a property at its default is left out of the stream and a fresh
// box must already hold that value.
class TBox : public TComponent {
  KV_CLASS(TBox, TComponent)
 public:
  // Items gets both the item class and a factory, so Items.Add() yields TBoxItem objects; FillBox
  // relies on that when it casts without a check.
  explicit TBox(TComponent* owner)
      : TComponent(owner), Items(TBoxItem::StaticClass(), TCollection::ItemFactoryOf<TBoxItem>(), this) {}
  int32_t Count = 0;
  double Ratio = 0;
  std::string Caption;
  bool Enabled = true;
  TBoxKind Kind = TBoxKind::bkPlain;
  Flags<TBoxOption> Options;
  int64_t Big = 0;
  TBoxPen Pen;
  TStringList Lines;
  TCollection Items;
  TComponent* Buddy = nullptr;
  std::string Blob;  // raw bytes streamed as the binary property "Blob"
  // Pen, Lines and Items have getters but no setters. The reader fills the existing sub-object in
  // place, which is why a const getter hands out a mutable pointer.
  TBoxPen* GetPen() const { return const_cast<TBoxPen*>(&Pen); }
  TStringList* GetLines() const { return const_cast<TStringList*>(&Lines); }
  TCollection* GetItems() const { return const_cast<TCollection*>(&Items); }
  TComponent* GetBuddy() const { return Buddy; }
  void SetBuddy(TComponent* Value) { Buddy = Value; }
  // Throws before assigning, so a refused value leaves Count as it was. Reading goes through this
  // setter, and its message ends up behind the "Error reading TBox.Count: " prefix.
  void SetCount(int32_t Value) {
    if (Value < 0) throw EConvertError("Count must not be negative");
    Count = Value;
  }
  int32_t GetCount() const { return Count; }

  void DefineProperties(TFiler& Filer) override {
    TComponent::DefineProperties(Filer);
    // Loading replaces Blob with the whole content of the stream it is handed. The last argument
    // decides whether the property is written at all, so an empty Blob leaves no trace in the
    // output.
    Filer.DefineBinaryProperty(
        "Blob", [this](TStream& S) { Blob = S.ReadAll(); }, [this](TStream& S) { S.WriteString(Blob); },
        !Blob.empty());
  }
};

// A component written inside its box, whoever owns it.
class TBoxPart : public TComponent {
  KV_CLASS(TBoxPart, TComponent)
 public:
  explicit TBoxPart(TComponent* owner) : TComponent(owner) {}
  // Parent and owner are separate here: the parent is the component it is nested in when written,
  // while the owner is the one passed to the constructor.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return Parent; }
  void SetParentComponent(TComponent* Value) override { Parent = Value; }
  TComponent* Parent = nullptr;
  int32_t Size = 0;
  // Counts calls instead of setting a flag, so that a second Loaded() call would show up as well
  // as a missing one.
  int LoadedCalls = 0;
  void Loaded() override {
    TComponent::Loaded();
    ++LoadedCalls;
  }
};

// Holds one part at a time, like a series and its function: a part read into
// it replaces (and frees) the part before.
class TSlot : public TComponent {
  KV_CLASS(TSlot, TComponent)
 public:
  explicit TSlot(TComponent* owner) : TComponent(owner) {}
  TComponent* Part = nullptr;
  // Takes over Value and frees the part held before; null just empties the slot. Without the
  // equality check, setting the same part again would free the very object the slot keeps.
  void SetPart(TComponent* Value) {
    if (Part == Value) return;
    // Part must point to the new component before the old one is freed. The opRemove notification
    // for the old part then no longer matches Part, and the new pointer stays.
    TComponent* old = std::exchange(Part, Value);
    if (old) old->Free();
  }
  // Clears Part when the held component is destroyed by someone else, so the slot does not keep a
  // dangling pointer.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == Part) Part = nullptr;
  }
};

class TSlotPart : public TBoxPart {
  KV_CLASS(TSlotPart, TBoxPart)
 public:
  explicit TSlotPart(TComponent* owner) : TBoxPart(owner) {}
  // Moves into the slot as soon as the parent is set, which may free the part already there. For a
  // null parent, or one that is not a TSlot, the cast gives null and only Parent changes.
  void SetParentComponent(TComponent* Value) override {
    TBoxPart::SetParentComponent(Value);
    if (auto* slot = dynamic_cast<TSlot*>(Value)) {
      slot->FreeNotification(this);
      slot->SetPart(this);
    }
  }
  TComponent* Buddy = nullptr;
  TComponent* GetBuddy() const { return Buddy; }
  void SetBuddy(TComponent* Value) { Buddy = Value; }
};

// Declared like the others but never registered: files may not create it.
class TSecretPart : public TBoxPart {
  KV_CLASS(TSecretPart, TBoxPart)
 public:
  explicit TSecretPart(TComponent* owner) : TBoxPart(owner) {}
};

}  // namespace

// Each Default repeats the member's initialiser, such as Width = 1. If the two drifted apart, a
// value equal to the Default would be left out on writing and come back as the initialiser's
// value.
KV_CLASS_IMPL(TBoxPen, TPersistent) {
  c.Property("Color", &TBoxPen::Color).Kind(TPropKind::pkColor).Default(0);
  c.Property("Width", &TBoxPen::Width).Default(1);
}

KV_CLASS_IMPL(TBoxItem, TCollectionItem) {
  c.Property("Caption", &TBoxItem::Caption).Default("");
  c.Property("Value", &TBoxItem::Value).Default(0.0);
}

KV_CLASS_IMPL(TBox, TComponent) {
  // Uses the accessor pair rather than the field, so values from a stream pass the check in
  // SetCount.
  c.Property("Count", &TBox::GetCount, &TBox::SetCount).Default(0);
  c.Property("Ratio", &TBox::Ratio).Default(0.0);
  c.Property("Caption", &TBox::Caption).Default("");
  c.Property("Enabled", &TBox::Enabled).Default(true);
  c.Property("Kind", &TBox::Kind).Names({"bkPlain", "bkRound", "bkSharp"}).Default(TBoxKind::bkPlain);
  c.Property("Options", &TBox::Options).Names({"boLeft", "boTop", "boRight"}).Default(Flags<TBoxOption>());
  c.Property("Big", &TBox::Big).Default(int64_t(0));
  // Sub-object properties are streamed under dotted paths such as Pen.Color, so only the pen's
  // changed values appear.
  c.Property("Pen", &TBox::GetPen);
  c.Property("Lines", &TBox::GetLines);
  c.Property("Items", &TBox::GetItems);
  c.Property("Buddy", &TBox::GetBuddy, &TBox::SetBuddy);
}

KV_CLASS_IMPL(TBoxPart, TComponent) { c.Property("Size", &TBoxPart::Size).Default(0); }

KV_CLASS_IMPL(TSlot, TComponent) {}

KV_CLASS_IMPL(TSlotPart, TBoxPart) { c.Property("Buddy", &TSlotPart::GetBuddy, &TSlotPart::SetBuddy); }

// Written by hand in place of KV_CLASS_IMPL: the class information exists and names TBoxPart as
// its base, yet a stream that asks for the class gets the same "not found" error as for an unknown
// name.
TClass TSecretPart::StaticClass() {
  static const TClass info = ClassInfoDetail::Describe<TSecretPart>("TSecretPart", TBoxPart::StaticClass());
  return info;
}
void TSecretPart::DescribeClass(TClassBuilder<TSecretPart>&) {}

namespace {

// Owns a box that has no owner of its own and frees it at the end of the scope. Pass it by
// reference, since a copy would free the same box twice.
struct TBoxTree {
  TBox* Box = Create<TBox>(nullptr);
  ~TBoxTree() { Box->Free(); }
  // Makes the box both owner and parent. Create sets only the owner; the parent call is what
  // places the part inside the box, and ExpectSameBox checks both links.
  TBoxPart* AddPart(const std::string& name, int32_t size) {
    auto* p = Create<TBoxPart>(Box);
    p->SetName(name);
    p->SetParentComponent(Box);
    p->Size = size;
    return p;
  }
};

// Picks values that need different encodings: 300 does not fit in one byte, -70000 not in 16 bits,
// and 5000000000 is above 2^32. The second item and the empty line in Lines cover elements that
// have nothing of their own to write.
void FillBox(TBoxTree& t) {
  TBox& b = *t.Box;
  b.Count = 300;
  b.Ratio = -2.5;
  b.Caption = "It's \xC3\xA9t\xC3\xA9\r\n";
  b.Enabled = false;
  b.Kind = TBoxKind::bkSharp;
  b.Options = Flags<TBoxOption>{TBoxOption::boLeft, TBoxOption::boRight};
  b.Big = 5000000000LL;
  b.Pen.Color = 0x00FF8000;
  b.Pen.Width = 3;
  b.Lines.Add("first");
  b.Lines.Add("");
  auto* item = static_cast<TBoxItem*>(b.Items.Add());
  item->Caption = "one";
  item->Value = 0.1;
  b.Items.Add();
  // The explicit length is needed because the first byte is NUL; without it the string would be
  // empty.
  b.Blob = std::string("\x00\x01\xFF", 3);
  t.AddPart("Part1", 7);
  // Properties are written before children, so this reference comes ahead of Part2 itself. The
  // reader has to keep it pending until the part exists.
  b.Buddy = t.AddPart("Part2", -70000);
}

std::string Binary(TComponent* c) {
  TMemoryStream s;
  Streaming::WriteComponent(s, c);
  return s.DataString();
}

// Reads into the given instance, or creates the stored class when into is null; in that case the
// caller must free the result. The position is set back to 0 because writing leaves it at the end.
TComponent* ReadBinary(const std::string& bytes, TComponent* into) {
  TMemoryStream s;
  s.WriteString(bytes);
  s.SetPosition(0);
  return Streaming::ReadComponent(s, into);
}

std::string ToText(const std::string& bytes) {
  TMemoryStream in, out;
  in.WriteString(bytes);
  in.SetPosition(0);
  Streaming::ObjectBinaryToText(in, out);
  return out.DataString();
}

std::string ToBinary(const std::string& text) {
  TMemoryStream in, out;
  in.WriteString(text);
  in.SetPosition(0);
  Streaming::ObjectTextToBinary(in, out);
  return out.DataString();
}

// Here a is the source and b the copy, and a must have a Buddy, since its name is read without a
// check. A failed ASSERT only leaves this helper; the calling test goes on.
void ExpectSameBox(const TBox& a, const TBox& b) {
  EXPECT_EQ(a.Count, b.Count);
  EXPECT_EQ(a.Ratio, b.Ratio);
  EXPECT_EQ(a.Caption, b.Caption);
  EXPECT_EQ(a.Enabled, b.Enabled);
  EXPECT_EQ(a.Kind, b.Kind);
  EXPECT_EQ(a.Options, b.Options);
  EXPECT_EQ(a.Big, b.Big);
  EXPECT_EQ(a.Pen.Color, b.Pen.Color);
  EXPECT_EQ(a.Pen.Width, b.Pen.Width);
  EXPECT_EQ(a.Lines.GetText(), b.Lines.GetText());
  ASSERT_EQ(a.Items.Count(), b.Items.Count());
  for (int i = 0; i < a.Items.Count(); ++i) {
    EXPECT_EQ(a.Items.ItemAs<TBoxItem>(i)->Caption, b.Items.ItemAs<TBoxItem>(i)->Caption);
    EXPECT_EQ(a.Items.ItemAs<TBoxItem>(i)->Value, b.Items.ItemAs<TBoxItem>(i)->Value);
  }
  EXPECT_EQ(a.Blob, b.Blob);
  ASSERT_EQ(a.ComponentCount(), b.ComponentCount());
  for (int i = 0; i < a.ComponentCount(); ++i) {
    auto* pa = dynamic_cast<TBoxPart*>(a.Components(i));
    auto* pb = dynamic_cast<TBoxPart*>(b.Components(i));
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(pa->GetName(), pb->GetName());
    EXPECT_EQ(pa->Size, pb->Size);
    // Parent, and below it Buddy's owner, must be the new box. A name match alone would not show
    // that the links stay within the copy.
    EXPECT_EQ(pb->Parent, &b);
  }
  ASSERT_NE(b.Buddy, nullptr);
  EXPECT_EQ(b.Buddy->GetName(), a.Buddy->GetName());
  EXPECT_EQ(b.Buddy->Owner(), &b);
}

TEST(Streaming, BinaryRoundTripRestoresPropertiesSubObjectsChildrenAndReferences) {
  TBoxTree src;
  FillBox(src);
  const std::string bytes = Binary(src.Box);
  ASSERT_EQ(bytes.substr(0, 4), "TPF0");

  TBoxTree into;
  ReadBinary(bytes, into.Box);
  ExpectSameBox(*src.Box, *into.Box);
  // Each child must have been told exactly once that loading is over, and must have left the
  // loading state.
  for (int i = 0; i < into.Box->ComponentCount(); ++i) {
    auto* p = static_cast<TBoxPart*>(into.Box->Components(i));
    EXPECT_EQ(p->LoadedCalls, 1);
    EXPECT_FALSE(p->ComponentState.Contains(TComponentStateItem::csLoading));
  }

  // Without an instance the stored class is created by name.
  TComponent* created = ReadBinary(bytes, nullptr);
  auto* box = dynamic_cast<TBox*>(created);
  ASSERT_NE(box, nullptr);
  ExpectSameBox(*src.Box, *box);
  created->Free();
}

TEST(Streaming, DefaultsAreNotWritten) {
  TBoxTree t;
  // The box has no name, so the header is just the class. An empty collection is still written as
  // <>, while an empty Pen, Lines, Buddy or Blob gives no line.
  EXPECT_EQ(ToText(Binary(t.Box)), "object TBox\n  Items = <>\nend\n");
}

// The lines follow the order of the Property calls in TBox's class description, then come the Blob
// from DefineProperties and the children. Reordering those calls changes the expected text. The
// colour 0x00FF8000 appears in decimal as 16744448.
TEST(Streaming, TextFormHasItsExactLayout) {
  TBoxTree t;
  FillBox(t);
  t.Box->SetName("Box1");
  const char* expected =
      "object Box1: TBox\n"
      "  Count = 300\n"
      "  Ratio = -2.5\n"
      "  Caption = 'It''s '#233't'#233#13#10\n"
      "  Enabled = False\n"
      "  Kind = bkSharp\n"
      "  Options = [boLeft, boRight]\n"
      "  Big = 5000000000\n"
      "  Pen.Color = 16744448\n"
      "  Pen.Width = 3\n"
      "  Lines.Strings = (\n"
      "    'first'\n"
      "    '')\n"
      "  Items = <\n"
      "    item\n"
      "      Caption = 'one'\n"
      "      Value = 0.1\n"
      "    end\n"
      "    item\n"
      "    end>\n"
      "  Buddy = Part2\n"
      "  Blob = {\n"
      "    0001FF}\n"
      "  object Part1: TBoxPart\n"
      "    Size = 7\n"
      "  end\n"
      "  object Part2: TBoxPart\n"
      "    Size = -70000\n"
      "  end\n"
      "end\n";
  EXPECT_EQ(Streaming::ComponentToText(t.Box), expected);
}

TEST(Streaming, TextAndBinaryConvertIntoEachOtherUnchanged) {
  TBoxTree t;
  FillBox(t);
  t.Box->Ratio = 2;  // whole-numbered doubles stay doubles
  // 300 characters are more than a one-byte length can express, so this caption needs the long
  // string encoding.
  t.Box->Caption = std::string(300, 'x');
  t.Box->Blob = std::string(70, '\x5A');
  const std::string bytes = Binary(t.Box);
  const std::string text = ToText(bytes);
  EXPECT_NE(text.find("Ratio = 2.0\n"), std::string::npos);
  // The converter sees only the text, with no property types to consult. "2.0" keeps its decimal
  // point so that it turns back into a floating-point value and not an integer, which would change
  // the bytes.
  EXPECT_EQ(ToBinary(text), bytes);

  TBoxTree back;
  Streaming::TextToComponent(text, back.Box);
  ExpectSameBox(*t.Box, *back.Box);
}

// Keywords and enum names match in any letter case, $1F is hexadecimal for 31, and a plus sign
// continues a string on the next line. The caption joins 'a', 'b' and character 65 into "abA".
TEST(Streaming, TextReaderAcceptsHandWrittenForms) {
  TBoxTree t;
  Streaming::TextToComponent(
      "OBJECT TBox\n"
      "  Ratio = 1e3\n"
      "  Count = $1F\n"
      "  Caption = 'a' +\n"
      "    'b'#65\n"
      "  Options = []\n"
      "  Kind = BKROUND\n"
      "end\n",
      t.Box);
  EXPECT_EQ(t.Box->Ratio, 1000.0);
  EXPECT_EQ(t.Box->Count, 31);
  EXPECT_EQ(t.Box->Caption, "abA");
  EXPECT_EQ(t.Box->Kind, TBoxKind::bkRound);
}

TEST(Streaming, FloatsKeepEveryBitThroughText) {
  // Covers a fraction with no exact binary form, the largest finite double, the smallest denormal
  // and both infinities. NaN is handled apart below because it never compares equal to itself.
  for (double v : {0.1, -1e-300, 1.7976931348623157e308, 5e-324, std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()}) {
    TBoxTree t, back;
    t.Box->Ratio = v;
    Streaming::TextToComponent(Streaming::ComponentToText(t.Box), back.Box);
    EXPECT_EQ(back.Box->Ratio, v);
  }
  TBoxTree t, back;
  t.Box->Ratio = std::numeric_limits<double>::quiet_NaN();
  Streaming::TextToComponent(Streaming::ComponentToText(t.Box), back.Box);
  EXPECT_TRUE(std::isnan(back.Box->Ratio));
}

// Tries each proper prefix of the binary stream, from empty to one byte short. Children may remain
// in the box after a failure, but neither they nor the box may still be marked as loading.
TEST(Streaming, EveryTruncationOfAStreamRaisesAndLeavesNoPartialChild) {
  TBoxTree t;
  FillBox(t);
  const std::string bytes = Binary(t.Box);
  for (size_t n = 0; n < bytes.size(); ++n) {
    TBoxTree into;
    EXPECT_THROW(ReadBinary(bytes.substr(0, n), into.Box), EReadError) << "length " << n;
    for (int i = 0; i < into.Box->ComponentCount(); ++i) {
      auto* p = static_cast<TBoxPart*>(into.Box->Components(i));
      EXPECT_FALSE(p->ComponentState.Contains(TComponentStateItem::csLoading));
    }
    EXPECT_FALSE(into.Box->ComponentState.Contains(TComponentStateItem::csLoading));
  }
  const std::string text = ToText(bytes);
  // Samples every seventh length. The bound leaves out the prefix that lacks only the final
  // newline, since that one already ends in a complete "end".
  for (size_t n = 0; n + 1 < text.size(); n += 7) {
    TMemoryStream in, out;
    in.WriteString(text.substr(0, n));
    in.SetPosition(0);
    EXPECT_THROW(Streaming::ObjectTextToBinary(in, out), EParserError) << "length " << n;
  }
}

// Returns the message of the exception thrown by f, or a fixed text if none came, so that a
// missing error shows up as an ordinary string mismatch. Exceptions of other types pass through.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST(Streaming, ErrorsNameTheirCause) {
  auto read = [](const std::string& text) {
    // Returns a deferred read so that the exception is thrown inside Message. The text is captured
    // by value and stays valid after this lambda returns.
    return [text] {
      TBoxTree t;
      Streaming::TextToComponent(text, t.Box);
    };
  };
  struct TCase {
    std::string Text;
    std::string Message;
  };
  // Faults in the text itself report a line number, while faults found when assigning a property
  // report its path. The twenty-digit Count therefore fails by line, before any property is looked
  // up, but -1 gets as far as the setter.
  const TCase cases[] = {
      {"object TBox\n  object P: TNoSuchPart\n  end\nend\n", "Class TNoSuchPart not found"},
      {"object TBox\n  object P: TSecretPart\n  end\nend\n", "Class TSecretPart not found"},
      {"object TBox\n  object P: TBoxPen\n  end\nend\n", "Class TBoxPen cannot be created from a component stream"},
      {"object TBox\n  Colour = 3\nend\n", "Error reading TBox.Colour: Property Colour does not exist"},
      {"object TBox\n  Pen.Depth = 3\nend\n", "Error reading TBox.Pen.Depth: Property Pen.Depth does not exist"},
      {"object TBox\n  Count = 'many'\nend\n", "Error reading TBox.Count: Invalid property value (an integer expected)"},
      {"object TBox\n  Count = -1\nend\n", "Error reading TBox.Count: Count must not be negative"},
      {"object TBox\n  Kind = bkSquare\nend\n", "Error reading TBox.Kind: Invalid property value 'bkSquare'"},
      {"object TBox\n  Options = [boBottom]\nend\n", "Error reading TBox.Options: Invalid set element 'boBottom'"},
      {"object TBox\n  Buddy = Nobody\nend\n", "Error reading TBox.Buddy: Unresolved reference to 'Nobody'"},
      {"object TBox\n  Count = 99999999999999999999\nend\n", "Invalid text form on line 2: '99999999999999999999' is not an integer in range"},
      {"object TBox\n  Count 3\nend\n", "Invalid text form on line 2: '=' expected"},
      {"object TBox\n  Blob = {0A1}\nend\n", "Invalid text form on line 2: odd number of hexadecimal digits in binary data"},
      {"object TBox\nend\nextra", "Invalid text form on line 3: end of text expected after the last 'end'"},
      {"thing TBox\nend\n", "Invalid text form on line 1: 'object' expected"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Message(read(c.Text)), c.Message) << c.Text;

  EXPECT_EQ(Message([] { ReadBinary("TPF1", nullptr); }), "Invalid stream format: the signature TPF0 is missing");
  // The length is given because the data contains a NUL. Counting from 0, the signature takes
  // bytes 0 to 3, the class name 4 to 8, the empty name 9 and "Count" with its length 10 to 15, so
  // 7F, or 127, is byte 16. The literal is split because \x05C would be read as one escape.
  EXPECT_EQ(Message([] { ReadBinary(std::string("TPF0\x04TBox\x00\x05" "Count\x7F", 17), nullptr); }),
            "Invalid stream format at byte 16: unknown value type 127");
}

TEST(Streaming, AnAcceptedErrorSkipsOnlyTheBadValue) {
  std::vector<std::string> seen;
  TBoxTree t;
  TMemoryStream bin;
  // ToBinary accepts unknown properties because it does not consult the classes. The list under
  // Colour has to be skipped as a whole, or reading would resume in the middle of it.
  bin.WriteString(ToBinary("object TBox\n  Colour = (1 'two' [a] {00})\n  Count = 'x'\n  Ratio = 4.5\n"
                           "  Items = <\n    item\n      Caption = 'kept'\n      Size = 3\n    end>\nend\n"));
  bin.SetPosition(0);
  TReader reader(bin);
  // Returning true accepts the error and lets reading continue. Three are expected: the unknown
  // Colour, the string given to Count, and the item's unknown Size.
  reader.OnError = [&](TReader&, const std::string& m) {
    seen.push_back(m);
    return true;
  };
  reader.ReadRootComponent(t.Box);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(t.Box->Count, 0);
  EXPECT_EQ(t.Box->Ratio, 4.5);
  ASSERT_EQ(t.Box->Items.Count(), 1);
  EXPECT_EQ(t.Box->Items.ItemAs<TBoxItem>(0)->Caption, "kept");
}

// Both inputs open 100000 nested lists and close none. The reader must stop with an error at some
// depth instead of recursing once per level.
TEST(Streaming, HostileNestingIsRefusedWithoutExhaustingTheStack) {
  std::string text = "object TBox\n  Lines.Strings = ";
  text += std::string(100000, '(');
  EXPECT_THROW(Streaming::TextToComponent(text, nullptr), EReadError);
  std::string bin = "TPF0\x04TBox";
  // The NUL is added separately because appending a C string literal would stop at it. It is the
  // empty component name.
  bin += '\0';
  bin += "\x05Lines";
  bin += std::string(100000, '\x01');
  TBoxTree t;
  EXPECT_THROW(ReadBinary(bin, t.Box), EReadError);
}

TEST(Streaming, AnEmptyClassNameIsRefusedByBothBinaryReaders) {
  // A root without a class name, with and without a name. (A child cannot
  // have one: its empty class name is the end of the children.)
  const std::string streams[] = {std::string("TPF0\x00\x03" "Box\x00\x00", 11), std::string("TPF0\x00\x00\x00\x00", 8)};
  for (const std::string& bin : streams) {
    TBoxTree t;
    // The class name is required even when an instance is supplied and nothing has to be created.
    EXPECT_EQ(Message([&] { ReadBinary(bin, t.Box); }), "Invalid stream format: class name expected");
    EXPECT_EQ(Message([&] { ReadBinary(bin, nullptr); }), "Invalid stream format: class name expected");
    TMemoryStream in, out;
    in.WriteString(bin);
    in.SetPosition(0);
    EXPECT_EQ(Message([&] { Streaming::ObjectBinaryToText(in, out); }), "Invalid stream format: class name expected");
  }
}

TEST(Streaming, AChildFreedByItsOwnerWhileReadingGetsNoLoadedCallNorReference) {
  // The first part carries a reference that is still pending when the second
  // part replaces it; neither its Loaded() nor the reference may reach it.
  const std::string text =
      "object Box1: TBox\n"
      "  object Slot1: TSlot\n"
      "    object First: TSlotPart\n"
      "      Size = 1\n"
      "      Buddy = Box1\n"
      "    end\n"
      "    object Second: TSlotPart\n"
      "      Size = 2\n"
      "      Buddy = Slot1\n"
      "    end\n"
      "  end\n"
      "end\n";
  TComponent* read = Streaming::TextToComponent(text, nullptr);
  auto* box = dynamic_cast<TBox*>(read);
  ASSERT_NE(box, nullptr);
  auto* slot = dynamic_cast<TSlot*>(box->FindComponent("Slot1"));
  ASSERT_NE(slot, nullptr);
  // Second must be the part that remains, loaded once and with its own reference resolved.
  // Dropping what was pending for First must not disturb the entries of its successor.
  auto* part = dynamic_cast<TSlotPart*>(slot->Part);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->GetName(), "Second");
  EXPECT_EQ(part->Size, 2);
  EXPECT_EQ(part->Buddy, slot);
  EXPECT_EQ(part->LoadedCalls, 1);
  EXPECT_EQ(box->FindComponent("First"), nullptr);
  read->Free();
}

TEST(Streaming, NamesThatAreNotIdentifiersAreRefusedByBothConverters) {
  struct TBinaryCase {
    std::string Bytes;
    std::string Message;
  };
  // A short string: its length byte, then its bytes.
  auto sh = [](const std::string& v) { return std::string(1, char(v.size())) + v; };
  const std::string end(2, '\0');  // no more properties, no children
  // Each stream is laid out as class name, component name, then properties as a name, a type byte
  // and a value; a set is a run of names closed by an empty one. Each case breaks a single name. A
  // NUL is reported as #0 so the message stays readable.
  const TBinaryCase binary[] = {
      {"TPF0" + sh(std::string(1, '\0')) + sh("") + end, "Invalid stream format: #0 is not a class name"},
      {"TPF0" + sh("1Box") + sh("") + end, "Invalid stream format: '1Box' is not a class name"},
      {"TPF0" + sh("TBox") + sh("a b") + end, "Invalid stream format: 'a b' is not a component name"},
      {"TPF0" + sh("TBox") + sh("") + sh("Pen.") + "\x02\x01" + end, "Invalid stream format: 'Pen.' is not a property name"},
      {"TPF0" + sh("TBox") + sh("") + sh("Kind") + "\x07" + sh("a-") + end, "Invalid stream format: 'a-' is not an identifier"},
      {"TPF0" + sh("TBox") + sh("") + sh("Opts") + "\x0B" + sh("b;") + sh("") + end,
       "Invalid stream format: 'b;' is not a set element"},
  };
  for (const TBinaryCase& c : binary) {
    TMemoryStream in, out;
    in.WriteString(c.Bytes);
    in.SetPosition(0);
    EXPECT_EQ(Message([&] { Streaming::ObjectBinaryToText(in, out); }), c.Message);
  }
  struct TTextCase {
    std::string Text;
    std::string Message;
  };
  const TTextCase texts[] = {
      {"object T.Box\nend\n", "Invalid text form on line 1: 'T.Box' is not a valid identifier"},
      {"object B.x: TBox\nend\n", "Invalid text form on line 1: 'B.x' is not a valid identifier"},
      {"object TBox\n  Pen..Color = 1\nend\n", "Invalid text form on line 2: 'Pen..Color' is not a valid identifier"},
      {"object TBox\n  Pen. = 1\nend\n", "Invalid text form on line 2: 'Pen.' is not a valid identifier"},
      {"object TBox\n  Options = [64]\nend\n", "Invalid text form on line 2: '64' is not a set element"},
  };
  for (const TTextCase& c : texts) EXPECT_EQ(Message([&] { ToBinary(c.Text); }), c.Message) << c.Text;

  // What one converter writes the other reads: dotted paths, references to
  // other forms and sets stored by ordinal.
  const std::string text =
      "object Box1: TBox\n  Pen.Color = 1\n  Buddy = Form1.Part2\n  Options = [3, 63]\nend\n";
  // A dot is allowed in a property path or a reference, though not in a class or component name.
  // Set ordinal 63 passes here while 64 is refused above, and the converters do not ask whether
  // TBox names such elements.
  EXPECT_EQ(ToText(ToBinary(text)), text);
}

TEST(Streaming, HexadecimalIntegersKeepTheirRange) {
  struct TCase {
    std::string Value;
    int64_t Big;
  };
  // Without a sign, the digits are taken as a 64-bit pattern, so sixteen F digits give -1. With a
  // minus sign they are a magnitude of at most 2^63, which makes -$8000000000000000 the smallest
  // value and one more an error.
  const TCase accepted[] = {
      {"-$8000000000000000", std::numeric_limits<int64_t>::min()},
      {"-$7FFFFFFFFFFFFFFF", -std::numeric_limits<int64_t>::max()},
      {"$7FFFFFFFFFFFFFFF", std::numeric_limits<int64_t>::max()},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"-$1F", -31},
  };
  for (const TCase& c : accepted) {
    TBoxTree t;
    Streaming::TextToComponent("object TBox\n  Big = " + c.Value + "\nend\n", t.Box);
    EXPECT_EQ(t.Box->Big, c.Big) << c.Value;
  }
  for (const std::string value : {"-$8000000000000001", "-$FFFFFFFFFFFFFFFF", "$10000000000000000"}) {
    const std::string m = Message([&] { ToBinary("object TBox\n  Big = " + value + "\nend\n"); });
    EXPECT_NE(m.find("Invalid text form on line 2: "), std::string::npos) << value;
    // Only the negative values have their full message compared; for the seventeen-digit one the
    // line prefix is enough.
    if (value[0] == '-') {
      EXPECT_EQ(m, "Invalid text form on line 2: '" + value + "' is not an integer in range");
    }
  }
}

TEST(Streaming, HugeDeclaredLengthsAreRefusedBeforeAllocating) {
  // The four bytes after \x0C are a little-endian length of 0x7FFFFFFF, or 2147483647, and the
  // stream ends right there. The length has to be checked against what is left before memory is
  // reserved for it.
  std::string bin("TPF0\x04TBox\x00\x07" "Caption\x0C\xFF\xFF\xFF\x7F", 23);
  TBoxTree t;
  EXPECT_THROW(ReadBinary(bin, t.Box), EReadError);
  EXPECT_EQ(t.Box->Caption, "");
}

// Every string, well-formed UTF-8 or not, comes back from the text form as the
// bytes it was: the text of a binary stream converts back to that stream.
TEST(Streaming, EveryStringSurvivesTheTextForm) {
  struct TCase {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"above U+10FFFF", std::string("\xF4\x9C\x9C\x9C")},
      {"lone lead byte of four", std::string("\xF4")},
      {"lone lead byte of two, then text", std::string("\xC3x")},
      {"lone continuation bytes", std::string("\x80\xBF")},
      {"overlong slash", std::string("\xC0\xAF")},
      {"overlong NUL", std::string("\xC0\x80")},
      {"overlong of three bytes", std::string("\xE0\x80\xAF")},
      {"high surrogate", std::string("\xED\xA0\x80")},
      {"low surrogate", std::string("\xED\xBF\xBF")},
      {"cut four-byte character", std::string("\xF0\x9F\x98")},
      {"bytes never in UTF-8", std::string("\xFE\xFF\xF8")},
      {"NUL inside", std::string("a\0b", 3)},
      {"control characters", std::string("\t\r\n\x1B\x7F")},
      {"quotes and hashes", std::string("'#'' #$41 +'")},
      {"well-formed text", std::string("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF")},
      {"valid and invalid mixed", std::string("\xC3\xB4\xF4\xC3\xB4")},
  };
  // Uses a fresh box for each caption, so the streams differ in nothing but that string.
  const auto stream = [](const std::string& Caption) {
    TBoxTree t;
    t.Box->Caption = Caption;
    return Binary(t.Box);
  };
  for (const TCase& c : cases) {
    const std::string bytes = stream(c.Bytes);
    std::string text;
    ASSERT_NO_THROW(text = ToText(bytes)) << c.Name;
    std::string back;
    ASSERT_NO_THROW(back = ToBinary(text)) << c.Name << "\n" << text;
    EXPECT_EQ(back, bytes) << c.Name << "\n" << text;
    TBoxTree read;
    Streaming::TextToComponent(text, read.Box);
    EXPECT_EQ(read.Box->Caption, c.Bytes) << c.Name;
  }
  // A well-formed character keeps its code, so texts written before read the same.
  EXPECT_NE(ToText(stream("\xC3\xB4")).find("#244"), std::string::npos);
  // U+00F4, stored as C3 B4, and a lone byte F4 share the number 244. The decimal form stands for
  // the character and #$F4 for the raw byte; with one notation for both, the way back would be
  // ambiguous.
  EXPECT_NE(ToText(stream("\xF4")).find("#$F4"), std::string::npos);

  // The fixed seed gives the same captions on every run, so a failing round number can be
  // reproduced. Unsigned arithmetic wraps modulo 2^32, and the byte values are taken after a shift
  // by 8 because the lowest bits of such a generator repeat quickly.
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 500; ++round) {
    // Lengths run from 0 to 39, so empty captions can occur too.
    std::string caption(next() % 40, '\0');
    // Mostly high bytes, so that broken and whole characters both occur often.
    for (char& ch : caption) ch = static_cast<char>(next() % 3 == 0 ? (next() >> 8) % 128 : 0x80 + (next() >> 8) % 128);
    const std::string bytes = stream(caption);
    std::string back;
    ASSERT_NO_THROW(back = ToBinary(ToText(bytes))) << round;
    ASSERT_EQ(back, bytes) << round;
  }
}

TEST(Streaming, ByteCodesOutsideTheirRangeAreRefused) {
  // A byte code needs hexadecimal digits and may not exceed FF: the first has none, the second is
  // 256, and the third starts with a letter that is not a digit.
  for (const char* value : {"#$", "#$100", "#$G1"}) {
    const std::string text = std::string("object Box: TBox\n  Caption = ") + value + "\nend\n";
    EXPECT_THROW(ToBinary(text), EParserError) << value;
  }
}

}  // namespace

}  // namespace StreamingTests
