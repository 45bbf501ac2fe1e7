// kv_unwind_check <program>...
//
// Checks that the unwinder finds the frame description of every piece of code in
// each program, as an exception thrown through that code needs: the C++ runtime
// looks a return address up in the sorted table of the program's .eh_frame_hdr
// (the last entry that starts at or below the address) and takes the frame
// description that entry names only when its range holds the address. A program
// with a frame description of no length at the address where another piece of code
// starts (an empty cold part of a function, which GCC describes all the same) can
// get a table that names the empty one there, as lld's does: every exception thrown
// through the other piece ends the program instead of reaching its catch.
//
// Reads each file as it lies on disk (64-bit ELF of the build machine's byte order).
// Prints each piece of code the table does not lead to and exits with 1 when there
// is one, or when a file cannot be read as such a program; 0 otherwise.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Pointer encodings of the unwind tables (the DW_EH_PE_* values).
constexpr uint8_t EncOmit = 0xff;
constexpr uint8_t EncFormat = 0x0f;
constexpr uint8_t EncApplication = 0x70;
constexpr uint8_t EncIndirect = 0x80;
constexpr uint8_t EncPcRel = 0x10;
constexpr uint8_t EncDataRel = 0x30;

// The bytes of one program and its load addresses.
class TImage {
 public:
  explicit TImage(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}

  bool ReadHeaders(std::string& why) {
    if (FBytes.size() < sizeof(Elf64_Ehdr) || std::memcmp(FBytes.data(), ELFMAG, SELFMAG) != 0) {
      why = "not an ELF file";
      return false;
    }
    Elf64_Ehdr header;
    std::memcpy(&header, FBytes.data(), sizeof header);
    if (header.e_ident[EI_CLASS] != ELFCLASS64) {
      why = "not a 64-bit ELF file";
      return false;
    }
    for (size_t i = 0; i < header.e_phnum; ++i) {
      Elf64_Phdr segment;
      const uint64_t at = header.e_phoff + i * uint64_t{header.e_phentsize};
      if (at + sizeof segment > FBytes.size()) {
        why = "program headers beyond the end of the file";
        return false;
      }
      std::memcpy(&segment, FBytes.data() + at, sizeof segment);
      if (segment.p_type == PT_LOAD) FLoads.push_back(segment);
      if (segment.p_type == PT_GNU_EH_FRAME) FHeader = segment.p_vaddr;
    }
    if (!FHeader) {
      why = "no unwind table (.eh_frame_hdr)";
      return false;
    }
    return true;
  }

  uint64_t HeaderAddress() const { return *FHeader; }

  // The file bytes from load address `address` to the end of its segment's file part.
  const uint8_t* At(uint64_t address, uint64_t& left) const {
    for (const Elf64_Phdr& s : FLoads)
      if (address >= s.p_vaddr && address < s.p_vaddr + s.p_filesz) {
        left = s.p_vaddr + s.p_filesz - address;
        const uint64_t offset = s.p_offset + (address - s.p_vaddr);
        if (offset >= FBytes.size()) break;
        left = std::min<uint64_t>(left, FBytes.size() - offset);
        return FBytes.data() + offset;
      }
    left = 0;
    return nullptr;
  }

 private:
  std::vector<uint8_t> FBytes;
  std::vector<Elf64_Phdr> FLoads;
  std::optional<uint64_t> FHeader;
};

// Reads values at load addresses, moving on as it reads; a read past the data ends
// the walk (Ok becomes false).
class TCursor {
 public:
  TCursor(const TImage& image, uint64_t address) : FImage(image), FAddress(address) {}
  uint64_t Address() const { return FAddress; }
  void Seek(uint64_t address) { FAddress = address; }
  bool Ok() const { return FOk; }

  template <typename T>
  T Get() {
    T value{};
    uint64_t left = 0;
    const uint8_t* p = FImage.At(FAddress, left);
    if (!p || left < sizeof(T)) {
      FOk = false;
      return value;
    }
    std::memcpy(&value, p, sizeof(T));
    FAddress += sizeof(T);
    return value;
  }

  uint64_t Uleb() {
    uint64_t value = 0;
    for (int shift = 0; FOk && shift < 64; shift += 7) {
      const uint8_t b = Get<uint8_t>();
      value |= uint64_t{b & 0x7fu} << shift;
      if (!(b & 0x80)) return value;
    }
    FOk = false;
    return value;
  }

  int64_t Sleb() {
    int64_t value = 0;
    int shift = 0;
    uint8_t b = 0x80;
    while (FOk && (b & 0x80) && shift < 64) {
      b = Get<uint8_t>();
      value |= int64_t{b & 0x7f} << shift;
      shift += 7;
    }
    if (shift < 64 && (b & 0x40)) value |= -(int64_t{1} << shift);
    return value;
  }

  std::string Text() {
    std::string text;
    for (char c; FOk && (c = static_cast<char>(Get<uint8_t>())) != '\0';) text += c;
    return text;
  }

  // A pointer in `encoding`; `dataBase` for data-relative values. Indirect pointers
  // (which name a cell, not the code) are returned as the cell's address.
  uint64_t Pointer(uint8_t encoding, uint64_t dataBase) {
    const uint64_t at = FAddress;
    uint64_t value = 0;
    switch (encoding & EncFormat) {
      case 0x00: value = Get<uint64_t>(); break;
      case 0x01: value = Uleb(); break;
      case 0x02: value = Get<uint16_t>(); break;
      case 0x03: value = Get<uint32_t>(); break;
      case 0x04: value = Get<uint64_t>(); break;
      case 0x09: value = static_cast<uint64_t>(Sleb()); break;
      case 0x0a: value = static_cast<uint64_t>(int64_t{Get<int16_t>()}); break;
      case 0x0b: value = static_cast<uint64_t>(int64_t{Get<int32_t>()}); break;
      case 0x0c: value = static_cast<uint64_t>(Get<int64_t>()); break;
      default: FOk = false; return 0;
    }
    switch (encoding & EncApplication) {
      case 0x00: break;
      case EncPcRel: value += at; break;
      case EncDataRel: value += dataBase; break;
      default: FOk = false; return 0;
    }
    return value;
  }

 private:
  const TImage& FImage;
  uint64_t FAddress;
  bool FOk = true;
};

// One frame description: where its code starts, how long it is, and where it lies.
struct TFrame {
  uint64_t Begin = 0;
  uint64_t Length = 0;
  uint64_t Record = 0;  // address of the record's length field
};

// Every frame description of .eh_frame, from its start to its terminating empty
// record (or the end of its segment).
bool ReadFrames(const TImage& image, uint64_t frames, std::vector<TFrame>& out, std::string& why) {
  TCursor c(image, frames);
  struct TCie {
    uint8_t Encoding = 0;
  };
  std::vector<std::pair<uint64_t, TCie>> cies;
  for (;;) {
    const uint64_t record = c.Address();
    uint64_t left = 0;
    if (!image.At(record, left) || left < 4) break;
    uint64_t length = c.Get<uint32_t>();
    if (length == 0) break;
    if (length == 0xffffffffu) length = c.Get<uint64_t>();
    const uint64_t body = c.Address();
    const uint64_t next = body + length;
    const uint32_t id = c.Get<uint32_t>();
    if (!c.Ok()) break;
    if (id == 0) {
      TCie cie;
      const uint8_t version = c.Get<uint8_t>();
      const std::string augmentation = c.Text();
      if (augmentation.find("eh") != std::string::npos) c.Get<uint64_t>();
      c.Uleb();
      c.Sleb();
      if (version == 1)
        c.Get<uint8_t>();
      else
        c.Uleb();
      if (!augmentation.empty() && augmentation[0] == 'z') {
        c.Uleb();
        for (size_t i = 1; i < augmentation.size() && c.Ok(); ++i) {
          switch (augmentation[i]) {
            case 'L': c.Get<uint8_t>(); break;
            case 'R': cie.Encoding = c.Get<uint8_t>(); break;
            case 'P': {
              const uint8_t enc = c.Get<uint8_t>();
              c.Pointer(enc & static_cast<uint8_t>(~EncIndirect), 0);
              break;
            }
            default: break;  // 'S', 'B' and the like carry no data
          }
        }
      }
      cies.emplace_back(record, cie);
    } else {
      // The CIE pointer counts back from its own field.
      const uint64_t cieAt = body - id;
      const auto cie = std::find_if(cies.begin(), cies.end(), [&](const auto& e) { return e.first == cieAt; });
      if (cie == cies.end()) {
        why = "a frame description names no known CIE";
        return false;
      }
      const uint8_t enc = cie->second.Encoding;
      TFrame frame;
      frame.Record = record;
      frame.Begin = c.Pointer(enc, 0);
      frame.Length = c.Pointer(enc & EncFormat, 0);
      if (!c.Ok()) {
        why = "a frame description runs past its segment";
        return false;
      }
      out.push_back(frame);
    }
    c.Seek(next);
  }
  return true;
}

// The search table of .eh_frame_hdr: (start of code, address of its frame
// description), sorted by start.
bool ReadSearchTable(const TImage& image, std::vector<std::pair<uint64_t, uint64_t>>& table, uint64_t& frames,
                     std::string& why) {
  const uint64_t header = image.HeaderAddress();
  TCursor c(image, header);
  const uint8_t version = c.Get<uint8_t>();
  const uint8_t framesEnc = c.Get<uint8_t>();
  const uint8_t countEnc = c.Get<uint8_t>();
  const uint8_t tableEnc = c.Get<uint8_t>();
  if (!c.Ok() || version != 1) {
    why = "an unwind table header of an unknown version";
    return false;
  }
  frames = c.Pointer(framesEnc, header);
  if (countEnc == EncOmit || tableEnc == EncOmit) {
    why = "no search table in the unwind table header";
    return false;
  }
  const uint64_t count = c.Pointer(countEnc, header);
  for (uint64_t i = 0; i < count && c.Ok(); ++i) {
    const uint64_t start = c.Pointer(tableEnc, header);
    const uint64_t frame = c.Pointer(tableEnc, header);
    table.emplace_back(start, frame);
  }
  if (!c.Ok()) {
    why = "the search table runs past its segment";
    return false;
  }
  return true;
}

// Checks one program; prints what it finds.
bool CheckProgram(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  TImage image(std::move(bytes));
  std::vector<std::pair<uint64_t, uint64_t>> table;
  std::vector<TFrame> frames;
  uint64_t framesAt = 0;
  if (!in.good() && !in.eof()) why = "cannot be read";
  if (why.empty() && image.ReadHeaders(why) && ReadSearchTable(image, table, framesAt, why))
    ReadFrames(image, framesAt, frames, why);
  if (!why.empty() || frames.empty()) {
    std::printf("%s: %s\n", path.c_str(), why.empty() ? "no frame descriptions" : why.c_str());
    return false;
  }
  // The frame description the runtime's lookup takes for `pc`: the last table entry
  // that starts at or below it, when its range holds it.
  auto lookup = [&](uint64_t pc) -> std::optional<TFrame> {
    auto after = std::upper_bound(table.begin(), table.end(), pc,
                                  [](uint64_t v, const std::pair<uint64_t, uint64_t>& e) { return v < e.first; });
    if (after == table.begin()) return std::nullopt;
    const uint64_t record = std::prev(after)->second;
    const auto found = std::lower_bound(frames.begin(), frames.end(), record,
                                        [](const TFrame& f, uint64_t r) { return f.Record < r; });
    if (found == frames.end() || found->Record != record || pc < found->Begin || pc - found->Begin >= found->Length)
      return std::nullopt;
    return *found;
  };
  size_t lost = 0, checked = 0;
  for (const TFrame& f : frames) {
    if (f.Length == 0) continue;
    ++checked;
    for (const uint64_t pc : {f.Begin, f.Begin + f.Length - 1}) {
      const std::optional<TFrame> found = lookup(pc);
      if (found && found->Record == f.Record) continue;
      if (++lost <= 20)
        std::printf("%s: the code at 0x%llx (0x%llx bytes from 0x%llx) has no frame description the unwinder finds\n",
                    path.c_str(), static_cast<unsigned long long>(pc), static_cast<unsigned long long>(f.Length),
                    static_cast<unsigned long long>(f.Begin));
      break;
    }
  }
  if (lost > 0) {
    std::printf("%s: %zu of %zu pieces of code cannot be unwound through: an exception thrown there ends the program\n",
                path.c_str(), lost, checked);
    return false;
  }
  std::printf("%s: %zu pieces of code, each found by the unwinder\n", path.c_str(), checked);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <program>...\n", argv[0]);
    return 2;
  }
  bool ok = true;
  for (int i = 1; i < argc; ++i) ok = CheckProgram(argv[i]) && ok;
  return ok ? 0 : 1;
}
