/*
 * Keeps a tree of registry keys in memory and mirrors it in one text file. A single TStore maps
 * folded full paths to keys; Store() compares the file's stamp with the last one seen and parses
 * the file again when they differ. TRegistry objects hold just a root, a current path and two
 * flags, and look their key up by path on each call, because pointers into the store do not
 * survive a refresh. A change is made in the map and the whole store is then written by Save; when
 * that fails, the next access goes back to what the file holds.
 */
#include "platform/rtl/Registry.h"

#include <QStandardPaths>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "platform/rtl/FileStore.h"

using SysUtils::Format;

namespace {

// Written as the first line by Save and skipped by Parse wherever it stands; a file without it is
// read all the same.
constexpr const char* kStoreHeader = "KelmVev2Er registry 1";

// Data holds each type as bytes, so its meaning depends on Type. An rdInteger has exactly 4 bytes,
// which ValueLine relies on when it calls BytesInt32.
struct TValue {
  std::string Name;
  TRegDataType Type = TRegDataType::rdString;
  std::string Data;  // text, 4 little-endian bytes, or raw bytes
};

// Path keeps the spelling for the file and for listings, while lookups use the folded map key.
// Names in Values are unique without regard to case, because Parse and PutValue look for an
// existing value before they add one.
struct TKey {
  std::string Path;  // as first created, e.g. "HKEY_CURRENT_USER\Software\KelmVev2er"
  std::vector<TValue> Values;

  // The pointer leads into Values, so it is good only until a value is added or erased or the
  // store is refreshed. An empty name finds the value that the file writes as @.
  TValue* Find(std::string_view name) {
    for (TValue& v : Values)
      if (SysUtils::SameText(v.Name, name)) return &v;
    return nullptr;
  }
};

const struct {
  HKEY Key;
  const char* Name;
} kRoots[] = {{HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
              {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
              {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
              {HKEY_USERS, "HKEY_USERS"},
              {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
              {HKEY_DYN_DATA, "HKEY_DYN_DATA"}};

// An unlisted handle still gets a name, so 0x80000004 gives HKEY_80000004. Nothing is found under
// it, since Parse, OpenKey and CreateKey accept listed roots only.
std::string RootName(HKEY key) {
  for (const auto& r : kRoots)
    if (r.Key == key) return r.Name;
  return "HKEY_" + SysUtils::IntToHex(int64_t(key), 8);
}

// Guards OpenKey and CreateKey, so that no key is stored under a root that Parse would drop at the
// next read.
bool IsKnownRoot(HKEY key) {
  for (const auto& r : kRoots)
    if (r.Key == key) return true;
  return false;
}

bool IsRootName(std::string_view name) {
  for (const auto& r : kRoots)
    if (SysUtils::SameText(r.Name, name)) return true;
  return false;
}

// Map keys and the prefixes compared with them go through this, so HKEY_USERS\App and
// hkey_users\app are one entry.
std::string Fold(std::string_view path) { return SysUtils::LowerCase(path); }

// Control characters would break the store's one-line key headers.
bool IsValidKeyPath(std::string_view path) {
  // The cast matters: where char is signed, the bytes of UTF-8 text from 0x80 up would be negative
  // and count as control characters.
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

// ---- text form of the store
std::string Escape(std::string_view s) {
  // Quotes and backslashes are escaped so that Unescape can tell where the text ends, and control
  // characters because the file is read line by line. Byte 0x01 becomes \x01; bytes from 0x80 up
  // pass unchanged.
  std::string r = "\"";
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\': r += "\\\\"; break;
      case '"': r += "\\\""; break;
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      case '\t': r += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) r += "\\x" + SysUtils::IntToHex(int64_t(c), 2);
        else r += ch;
    }
  }
  return r + "\"";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text at s[p]; false for a malformed one.
bool Unescape(std::string_view s, size_t& p, std::string& out) {
  // On success p ends just past the closing quote, so the caller can go on from there. On failure
  // p and out hold whatever was reached.
  if (p >= s.size() || s[p] != '"') return false;
  ++p;
  out.clear();
  while (p < s.size()) {
    char c = s[p++];
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (p >= s.size()) return false;
    char e = s[p++];
    switch (e) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Exactly two hexadecimal digits belong to the code, so \x41B gives the letter A followed
        // by B.
        if (p + 2 > s.size()) return false;
        int h = HexDigit(s[p]), l = HexDigit(s[p + 1]);
        if (h < 0 || l < 0) return false;
        out += char(h * 16 + l);
        p += 2;
        break;
      }
      default: return false;
    }
  }
  return false;
}

// Commas stand only between bytes: 0x01 and 0x20 give 01,20, and an empty value gives empty text.
std::string HexBytes(const std::string& data) {
  std::string r;
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) r += ',';
    r += SysUtils::IntToHex(int64_t(static_cast<unsigned char>(data[i])), 2);
  }
  return r;
}

// Empty text is a valid empty value. Pairs must be separated, so 01,20 is two bytes and 0120 is
// refused; one comma after the last pair is accepted.
bool ParseHexBytes(std::string_view s, std::string& out) {
  out.clear();
  size_t p = 0;
  while (p < s.size()) {
    if (p + 2 > s.size()) return false;
    int h = HexDigit(s[p]), l = HexDigit(s[p + 1]);
    if (h < 0 || l < 0) return false;
    out += char(h * 16 + l);
    p += 2;
    if (p < s.size()) {
      if (s[p] != ',') return false;
      ++p;
    }
  }
  return true;
}

// Built by shifting rather than by copying memory, so the order does not depend on the machine:
// 258 gives 02 01 00 00.
std::string Int32Bytes(int32_t v) {
  auto u = static_cast<uint32_t>(v);
  std::string r(4, '\0');
  for (int i = 0; i < 4; ++i) r[size_t(i)] = char((u >> (8 * i)) & 0xFF);
  return r;
}

// Starts with the highest byte, so 02 01 00 00 gives 258 again. The text must hold at least 4
// bytes.
int32_t BytesInt32(const std::string& b) {
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[size_t(i)]);
  return static_cast<int32_t>(u);
}

// One value line: "name"=<data>; false when it is damaged.
bool ParseValueLine(std::string_view line, TValue& v) {
  // The line must not be empty, since its first character is read unchecked; Parse has passed over
  // empty lines before it calls this.
  size_t p = 0;
  if (line[0] == '@') {
    v.Name.clear();
    p = 1;
  } else if (!Unescape(line, p, v.Name)) {
    return false;
  }
  if (p >= line.size() || line[p] != '=') return false;
  std::string_view data = line.substr(p + 1);
  // A quoted value must end exactly at its closing quote. Anything after it, as in "a"b, makes the
  // whole line damaged.
  if (!data.empty() && data[0] == '"') {
    size_t q = 0;
    v.Type = TRegDataType::rdString;
    return Unescape(data, q, v.Data) && q == data.size();
  }
  if (data.substr(0, 7) == "expand:") {
    size_t q = 0;
    v.Type = TRegDataType::rdExpandString;
    data.remove_prefix(7);
    return Unescape(data, q, v.Data) && q == data.size();
  }
  if (data.substr(0, 6) == "dword:") {
    data.remove_prefix(6);
    // With exactly eight digits u cannot overflow, and the upper half of the range gives negative
    // numbers: ffffffff becomes -1.
    if (data.size() != 8) return false;
    std::string bytes;
    uint32_t u = 0;
    for (char c : data) {
      int h = HexDigit(c);
      if (h < 0) return false;
      u = u * 16 + uint32_t(h);
    }
    v.Type = TRegDataType::rdInteger;
    v.Data = Int32Bytes(static_cast<int32_t>(u));
    return true;
  }
  if (data.substr(0, 4) == "hex:") {
    v.Type = TRegDataType::rdBinary;
    return ParseHexBytes(data.substr(4), v.Data);
  }
  return false;
}

// Writes the form that ParseValueLine reads. A value without a name gets a bare @, so the integer
// 16 there gives @=dword:00000010.
std::string ValueLine(const TValue& v) {
  std::string r = v.Name.empty() ? "@" : Escape(v.Name);
  r += '=';
  switch (v.Type) {
    case TRegDataType::rdString: r += Escape(v.Data); break;
    case TRegDataType::rdExpandString: r += "expand:" + Escape(v.Data); break;
    case TRegDataType::rdInteger: r += "dword:" + SysUtils::IntToHex(BytesInt32(v.Data), 8); break;
    default: r += "hex:" + HexBytes(v.Data); break;
  }
  return r;
}

// ---- the store shared by every TRegistry of the process
class TStore {
 public:
  std::map<std::string, TKey> Keys;  // by folded full path
  std::string WriteFailure;          // the first failed write since it was last taken

  // Brings the store up to date with its file (first use, another process's write).
  void Refresh() {
    // The name is worked out again on each call because it depends on environment variables; a
    // changed folder forces a reload just as a changed stamp does.
    const std::string file = Registry::StoreFileName();
    // Taken before the file is read. If another process writes in between, the older stamp is kept
    // and the next Refresh reads again.
    FileStore::TStamp stamp = FileStore::StampOf(file);
    if (FLoaded && file == FFile && stamp == FStamp) return;
    // From here on, pointers to keys and values handed out earlier are dangling, so no caller may
    // hold one across another call of Store().
    Keys.clear();
    std::string bytes;
    FileStore::ReadFile(file, bytes);
    Parse(SysUtils::DecodeText(bytes));
    FFile = file;
    FStamp = stamp;
    FLoaded = true;
  }

  // Writes all keys in the order of their folded paths, which puts a key before its sub-keys.
  // FFile must be set already, which Store() sees to through Refresh.
  bool Save() {
    SysUtils::ForceDirectories(Registry::ConfigDir());
    std::string text = std::string(kStoreHeader) + "\n";
    for (const auto& [folded, key] : Keys) {
      text += "\n[" + key.Path + "]\n";
      for (const TValue& v : key.Values) text += ValueLine(v) + "\n";
    }
    std::string error;
    if (!FileStore::WriteFileAtomic(FFile, text, error)) {
      // The change made in Keys is given up this way: the next Refresh clears the map and parses
      // the file again.
      FLoaded = false;  // what is on disk counts
      if (WriteFailure.empty()) WriteFailure = "Unable to write to " + FFile + ": " + error;
      return false;
    }
    // Takes over the stamp of the file just written, so that Refresh does not parse this process's
    // own write again.
    FStamp = FileStore::StampOf(FFile);
    return true;
  }

  void Forget() { FLoaded = false; }

  TKey* Find(const std::string& path) {
    auto it = Keys.find(Fold(path));
    return it == Keys.end() ? nullptr : &it->second;
  }

  // Creates the key and every missing key above it; returns it.
  TKey& Ensure(const std::string& path) {
    // For A\B\C the entries A and A\B are added first. try_emplace leaves an existing entry alone,
    // so a key keeps its values and the spelling it was created with.
    size_t p = path.find('\\');
    while (p != std::string::npos) {
      std::string part = path.substr(0, p);
      Keys.try_emplace(Fold(part), TKey{part, {}});
      p = path.find('\\', p + 1);
    }
    return Keys.try_emplace(Fold(path), TKey{path, {}}).first->second;
  }

  // Damaged lines are skipped; values under a damaged header are dropped with it.
  void Parse(const std::string& text) {
    TStringList lines;
    lines.SetText(text);
    TKey* current = nullptr;
    for (int i = 0; i < lines.Count(); ++i) {
      // Trimming cannot shorten a text value, whose blanks stand inside the quotes.
      std::string line = SysUtils::Trim(lines[i]);
      if (line.empty() || line == kStoreHeader || line[0] == ';') continue;
      if (line[0] == '[') {
        current = nullptr;
        if (line.back() != ']') continue;
        std::string path = line.substr(1, line.size() - 2);
        size_t bs = path.find('\\');
        std::string root = path.substr(0, bs);
        // FullPath builds no path with an empty part or a backslash at the end, so a key stored in
        // such a form could not be found again.
        if (!IsRootName(root) || path.find("\\\\") != std::string::npos || (!path.empty() && path.back() == '\\'))
          continue;
        current = &Ensure(path);
        continue;
      }
      TValue v;
      if (!current || !ParseValueLine(line, v)) continue;
      // A name that occurs twice under a key keeps the place of its first line and takes the
      // contents of its last.
      if (TValue* old = current->Find(v.Name))
        *old = std::move(v);
      else
        current->Values.push_back(std::move(v));
    }
  }

 private:
  std::string FFile;
  FileStore::TStamp FStamp;
  bool FLoaded = false;
};

// Created at first use. The reference stays good for the life of the process, but the keys behind
// it may be replaced by the next call.
TStore& Store() {
  static TStore store;
  store.Refresh();
  return store;
}

[[noreturn]] void GetError(std::string_view name) {
  throw ERegistryException(Format("Failed to get data for '%s'", {std::string(name)}));
}

[[noreturn]] void TypeError(std::string_view name) {
  throw ERegistryException(Format("Invalid data type for '%s'", {std::string(name)}));
}

[[noreturn]] void SetError(std::string_view name) {
  throw ERegistryException(Format("Failed to set data for '%s'", {std::string(name)}));
}

}  // namespace

namespace Registry {

std::string ConfigDir() {
  // Variables that are set but empty are passed over. KV_CONFIG_DIR is taken as it stands, without
  // a folder added; XDG_CONFIG_HOME counts only as an absolute path, as the XDG base directory
  // specification asks.
  if (const char* dir = std::getenv("KV_CONFIG_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/kelmvev2er";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config/kelmvev2er";
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() + "/kelmvev2er";
}

std::string StoreFileName() { return ConfigDir() + "/registry.txt"; }

void ReloadStore() {
  Store().Forget();
}

void FinishInterruptedWrites() {
  // The files the program keeps in its folder: the store and the settings files beside it.
  std::vector<std::string> files{StoreFileName()};
  // Errors end the loop quietly through ec. When the folder does not exist, the iterator starts at
  // its end and the store file alone is passed on.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(ConfigDir(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.empty() && name[0] != '.' && it->is_regular_file(ec)) files.push_back(it->path().string());
  }
  FileStore::FinishInterruptedWrites(files);
}

std::string TakeWriteFailure() {
  // The call of Store() may reload the keys, but Refresh leaves WriteFailure alone, so the message
  // is not lost.
  return std::exchange(Store().WriteFailure, std::string());
}

}  // namespace Registry

// ---------------------------------------------------------------- TRegistry
KV_CLASS_IMPL(TRegistry, TObject) {}

TRegistry::TRegistry() = default;

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY Value) {
  // FCurrentPath begins with the name of the old root, so it cannot stay open under a new one.
  CloseKey();
  FRootKey = Value;
}

std::string TRegistry::FullPath(std::string_view Key) const {
  std::string path = (!Key.empty() && Key[0] == '\\') || !FOpen ? RootName(FRootKey) : FCurrentPath;
  size_t p = 0;
  while (p <= Key.size()) {
    size_t q = Key.find('\\', p);
    if (q == std::string_view::npos) q = Key.size();
    if (q > p) path += "\\" + std::string(Key.substr(p, q - p));
    p = q + 1;
  }
  return path;
}

bool TRegistry::OpenKey(std::string_view Key, bool CanCreate) {
  if (!IsKnownRoot(FRootKey)) return false;
  std::string path = FullPath(Key);
  TStore& store = Store();
  TKey* key = store.Find(path);
  // A root counts as existing even without an entry in the store, so it opens whatever CanCreate
  // says.
  if (!key && path != RootName(FRootKey)) {
    if (!CanCreate || !IsValidKeyPath(path)) return false;
    key = &store.Ensure(path);
    if (!store.Save()) return false;
    key = store.Find(path);
  }
  // Takes the spelling the key was created with, whatever case the caller used. The failures above
  // return before this point and leave the key that was open as it was.
  FCurrentPath = key ? key->Path : path;
  FOpen = true;
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view Key) {
  if (!OpenKey(Key, false)) return false;
  // Set after the call, because a successful OpenKey clears the flag.
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FOpen = false;
  FReadOnly = false;
  FCurrentPath.clear();
}

bool TRegistry::CreateKey(std::string_view Key) {
  if (!IsKnownRoot(FRootKey)) return false;
  std::string path = FullPath(Key);
  TStore& store = Store();
  // An existing key counts as success and causes no write. The open key stays the same in either
  // case.
  if (store.Find(path)) return true;
  if (!IsValidKeyPath(path)) return false;
  store.Ensure(path);
  return store.Save();
}

bool TRegistry::DeleteKey(std::string_view Key) {
  std::string path = FullPath(Key);
  if (path == RootName(FRootKey)) return false;  // a root cannot go
  TStore& store = Store();
  const std::string folded = Fold(path);
  if (!store.Keys.count(folded)) return false;
  // The backslash belongs to the compared prefix: without it, deleting A\App would also take
  // A\Apple.
  std::erase_if(store.Keys, [&](const auto& kv) {
    return kv.first == folded || kv.first.compare(0, folded.size() + 1, folded + "\\") == 0;
  });
  const std::string cur = Fold(FCurrentPath);
  // An open key at or below the deleted one is closed; otherwise a later write through it would
  // create the key again in PutValue.
  if (FOpen && (cur == folded || cur.compare(0, folded.size() + 1, folded + "\\") == 0)) CloseKey();
  return store.Save();
}

bool TRegistry::KeyExists(std::string_view Key) const {
  std::string path = FullPath(Key);
  return path == RootName(FRootKey) || Store().Find(path) != nullptr;
}

bool TRegistry::HasSubKeys() const {
  TStringList names;
  GetKeyNames(&names);
  return names.Count() > 0;
}

void TRegistry::GetKeyNames(TStrings* Strings) const {
  if (!Strings) return;
  Strings->BeginUpdate();
  Strings->Clear();
  if (FOpen) {
    const std::string prefix = Fold(FCurrentPath) + "\\";
    TStore& store = Store();
    // The map is sorted, so the entries below the open key lie together from lower_bound on. A
    // further backslash marks a deeper key: under A, the key A\B is listed and A\B\C is not.
    // Cutting the name from Path relies on folding keeping the number of bytes.
    for (auto it = store.Keys.lower_bound(prefix); it != store.Keys.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
      if (it->first.find('\\', prefix.size()) == std::string::npos) Strings->Add(it->second.Path.substr(prefix.size()));
  }
  Strings->EndUpdate();
}

void TRegistry::GetValueNames(TStrings* Strings) const {
  if (!Strings) return;
  Strings->BeginUpdate();
  Strings->Clear();
  if (FOpen)
    if (TKey* key = Store().Find(FCurrentPath))
      for (const TValue& v : key->Values) Strings->Add(v.Name);
  Strings->EndUpdate();
}

namespace {

// Looks the key up afresh, so a change by another process is seen. The pointer is good until the
// next call of Store().
TValue* FindValue(bool open, const std::string& path, std::string_view name) {
  if (!open) return nullptr;
  TKey* key = Store().Find(path);
  return key ? key->Find(name) : nullptr;
}

}  // namespace

bool TRegistry::ValueExists(std::string_view Name) const { return FindValue(FOpen, FCurrentPath, Name) != nullptr; }

bool TRegistry::DeleteValue(std::string_view Name) {
  if (!FOpen || FReadOnly) return false;
  TStore& store = Store();
  TKey* key = store.Find(FCurrentPath);
  if (!key) return false;
  const size_t before = key->Values.size();
  std::erase_if(key->Values, [&](const TValue& v) { return SysUtils::SameText(v.Name, Name); });
  // The file is written only when something was removed; an unknown name gives false without a
  // write.
  return key->Values.size() != before && store.Save();
}

bool TRegistry::GetDataInfo(std::string_view Name, TRegDataInfo& Info) const {
  TValue* v = FindValue(FOpen, FCurrentPath, Name);
  if (!v) {
    // Reset so that GetDataType answers rdUnknown for an absent value.
    Info = TRegDataInfo{};
    return false;
  }
  Info.RegData = v->Type;
  // Texts count their terminating zero, as the platform's sizes do.
  Info.DataSize = int(v->Data.size()) +
                  (v->Type == TRegDataType::rdString || v->Type == TRegDataType::rdExpandString ? 1 : 0);
  return true;
}

TRegDataType TRegistry::GetDataType(std::string_view Name) const {
  TRegDataInfo info;
  GetDataInfo(Name, info);
  return info.RegData;
}

int TRegistry::GetDataSize(std::string_view Name) const {
  TRegDataInfo info;
  return GetDataInfo(Name, info) ? info.DataSize : -1;
}

void TRegistry::CheckWritable(std::string_view Name) const {
  if (!FOpen || FReadOnly) SetError(Name);
}

namespace {

void PutValue(const std::string& path, std::string_view name, TRegDataType type, std::string data) {
  TStore& store = Store();
  // Ensure brings the key back if it was deleted after this object opened it, for example by
  // another process.
  TKey& key = store.Ensure(path);
  if (TValue* v = key.Find(name)) {
    // An existing value takes the new type as well, and keeps its place and the spelling of its
    // name.
    v->Type = type;
    v->Data = std::move(data);
  } else {
    key.Values.push_back(TValue{std::string(name), type, std::move(data)});
  }
  if (!store.Save()) SetError(name);
}

const TValue& GetValue(bool open, const std::string& path, std::string_view name) {
  TValue* v = FindValue(open, path, name);
  if (!v) GetError(name);
  return *v;
}

}  // namespace

std::string TRegistry::ReadString(std::string_view Name) const {
  TValue* v = FindValue(FOpen, FCurrentPath, Name);
  if (!v) return {};
  if (v->Type != TRegDataType::rdString && v->Type != TRegDataType::rdExpandString) TypeError(Name);
  return v->Data;
}

void TRegistry::WriteString(std::string_view Name, std::string_view Value) {
  CheckWritable(Name);
  PutValue(FCurrentPath, Name, TRegDataType::rdString, std::string(Value));
}

void TRegistry::WriteExpandString(std::string_view Name, std::string_view Value) {
  CheckWritable(Name);
  PutValue(FCurrentPath, Name, TRegDataType::rdExpandString, std::string(Value));
}

int32_t TRegistry::ReadInteger(std::string_view Name) const {
  const TValue& v = GetValue(FOpen, FCurrentPath, Name);
  if (v.Type != TRegDataType::rdInteger || v.Data.size() != 4) TypeError(Name);
  return BytesInt32(v.Data);
}

void TRegistry::WriteInteger(std::string_view Name, int32_t Value) {
  CheckWritable(Name);
  PutValue(FCurrentPath, Name, TRegDataType::rdInteger, Int32Bytes(Value));
}

bool TRegistry::ReadBool(std::string_view Name) const { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(std::string_view Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

double TRegistry::ReadFloat(std::string_view Name) const {
  const TValue& v = GetValue(FOpen, FCurrentPath, Name);
  if (v.Type != TRegDataType::rdBinary || v.Data.size() != sizeof(double)) TypeError(Name);
  double d = 0;
  // The bytes are the machine's own layout of a double, as WriteFloat stored them; copying avoids
  // an unaligned read from the text buffer.
  std::memcpy(&d, v.Data.data(), sizeof d);
  return d;
}

void TRegistry::WriteFloat(std::string_view Name, double Value) {
  WriteBinaryData(Name, &Value, sizeof Value);
}

TDateTime TRegistry::ReadDateTime(std::string_view Name) const { return ReadFloat(Name); }

void TRegistry::WriteDateTime(std::string_view Name, TDateTime Value) { WriteFloat(Name, Value); }

int TRegistry::ReadBinaryData(std::string_view Name, void* Buffer, int BufSize) const {
  const TValue& v = GetValue(FOpen, FCurrentPath, Name);
  if (v.Type != TRegDataType::rdBinary) TypeError(Name);
  if (BufSize < int(v.Data.size())) GetError(Name);  // never hand back a cut-off value
  if (!v.Data.empty()) std::memcpy(Buffer, v.Data.data(), v.Data.size());
  return int(v.Data.size());
}

void TRegistry::WriteBinaryData(std::string_view Name, const void* Buffer, int BufSize) {
  CheckWritable(Name);
  // A null Buffer is accepted only with size 0, which stores an empty value.
  if (BufSize < 0 || (BufSize > 0 && !Buffer)) SetError(Name);
  PutValue(FCurrentPath, Name, TRegDataType::rdBinary,
           BufSize > 0 ? std::string(static_cast<const char*>(Buffer), size_t(BufSize)) : std::string());
}
