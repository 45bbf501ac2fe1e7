/*
 * Compares the date a web server reports for an archive with the date of the running program file,
 * and opens the archive's address when the server's day is later. The request goes through the
 * user seam, the "last-modified" header is parsed in one of three HTTP date forms, and the result
 * is turned into local time before the comparison. Each way the server's answer can fail ends as a
 * reason text shown in one message. Only calendar days are compared, not versions or file
 * contents.
 */
#include "app/UpdateCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <tuple>
#include <ctime>

#include "app/ResMainForm.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UserSeam.h"

namespace ResMainForm {

namespace {

// The order matters: Month takes the index plus one, so "Mar" at index 2 becomes 3.
constexpr std::array<std::string_view, 12> MonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> ShortDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 7> LongDays = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                                       "Friday", "Saturday", "Sunday"};

// Reads the date forms left to right; every step fails on anything unexpected.
class TDateCursor {
 public:
  // Keeps a view, not a copy: the text must outlive the cursor.
  explicit TDateCursor(std::string_view Text) : FText(Text) {}
  bool AtEnd() const { return FPos == FText.size(); }
  bool Char(char Ch) {
    if (FPos >= FText.size() || FText[FPos] != Ch) return false;
    ++FPos;
    return true;
  }
  bool Word(std::string_view W) {
    // A mismatch leaves the position where it was, as in the other single steps.
    if (FText.substr(FPos, W.size()) != W) return false;
    FPos += W.size();
    return true;
  }
  template <std::size_t N>
  std::optional<int32_t> OneOf(const std::array<std::string_view, N>& Names) {
    // The first name that fits wins. That is unambiguous because no name in these tables is the
    // beginning of another one in the same table.
    for (std::size_t i = 0; i < N; ++i)
      if (FText.substr(FPos, Names[i].size()) == Names[i]) {
        FPos += Names[i].size();
        return static_cast<int32_t>(i);
      }
    return std::nullopt;
  }
  // Exactly Digits decimal digits.
  std::optional<int32_t> Number(std::size_t Digits) {
    // The subtraction cannot wrap around, because FPos never passes the end of the text.
    if (FText.size() - FPos < Digits) return std::nullopt;
    int32_t value = 0;
    for (std::size_t i = 0; i < Digits; ++i) {
      const char ch = FText[FPos + i];
      if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
      // Builds the number digit by digit: "24" goes 0, 2, 24. The position moves only after all
      // the digits have passed.
      value = value * 10 + (ch - '0');
    }
    FPos += Digits;
    return value;
  }
  std::optional<int32_t> Month() {
    const auto m = OneOf(MonthNames);
    return m ? std::optional<int32_t>(*m + 1) : std::nullopt;
  }
  // "hh:mm:ss"
  bool Time(TSystemTime& T) {
    const auto h = Number(2);
    if (!h || !Char(':')) return false;
    const auto m = Number(2);
    if (!m || !Char(':')) return false;
    const auto s = Number(2);
    if (!s) return false;
    // T is written only when all three numbers were read. Their ranges are left to ValidDate.
    T.Hour = *h;
    T.Minute = *m;
    T.Second = *s;
    return true;
  }

 private:
  std::string_view FText;
  // Grows only by the length of text that was matched, so it stays at or below the size. The
  // substr calls rely on this, as they throw beyond the end.
  std::size_t FPos = 0;
};

// Reads a date such as "Tue, 05 Mar 2024 10:20:30 GMT". The weekday must be a known name but is
// not compared with the date.
std::optional<TSystemTime> ParseRfc1123(std::string_view Text) {
  TDateCursor c(Text);
  TSystemTime t;
  if (!c.OneOf(ShortDays) || !c.Char(',') || !c.Char(' ')) return std::nullopt;
  const auto day = c.Number(2);
  if (!day || !c.Char(' ')) return std::nullopt;
  const auto month = c.Month();
  if (!month || !c.Char(' ')) return std::nullopt;
  const auto year = c.Number(4);
  // The checks run left to right and each one moves the cursor, so their order is the order of the
  // text.
  if (!year || !c.Char(' ') || !c.Time(t) || !c.Word(" GMT") || !c.AtEnd()) return std::nullopt;
  t.Year = *year;
  t.Month = *month;
  t.Day = *day;
  return t;
}

// The form with the full weekday and dashes: "Tuesday, 05-Mar-24 10:20:30 GMT" gives the year
// 2024.
std::optional<TSystemTime> ParseRfc850(std::string_view Text) {
  TDateCursor c(Text);
  TSystemTime t;
  if (!c.OneOf(LongDays) || !c.Char(',') || !c.Char(' ')) return std::nullopt;
  const auto day = c.Number(2);
  if (!day || !c.Char('-')) return std::nullopt;
  const auto month = c.Month();
  if (!month || !c.Char('-')) return std::nullopt;
  const auto year = c.Number(2);
  if (!year || !c.Char(' ') || !c.Time(t) || !c.Word(" GMT") || !c.AtEnd()) return std::nullopt;
  // Two-digit years: 70..99 are the last century, the rest this one.
  t.Year = *year >= 70 ? 1900 + *year : 2000 + *year;
  t.Month = *month;
  t.Day = *day;
  return t;
}

// The form with the year last and no zone: "Tue Mar  5 10:20:30 2024". The first blank after the
// month is taken by the month's check, the second by the choice between one and two digits.
std::optional<TSystemTime> ParseAsctime(std::string_view Text) {
  TDateCursor c(Text);
  TSystemTime t;
  if (!c.OneOf(ShortDays) || !c.Char(' ')) return std::nullopt;
  const auto month = c.Month();
  if (!month || !c.Char(' ')) return std::nullopt;
  // The day is two digits or a blank and one digit.
  std::optional<int32_t> day = c.Char(' ') ? c.Number(1) : c.Number(2);
  if (!day || !c.Char(' ') || !c.Time(t) || !c.Char(' ')) return std::nullopt;
  const auto year = c.Number(4);
  if (!year || !c.AtEnd()) return std::nullopt;
  t.Year = *year;
  t.Month = *month;
  t.Day = *day;
  return t;
}

bool ValidDate(const TSystemTime& T) {
  // The month is tested before DaysInAMonth is asked about it. Second 60 is let through for a leap
  // second.
  return T.Month >= 1 && T.Month <= 12 && T.Day >= 1 && T.Day <= SysUtils::DaysInAMonth(T.Year, T.Month) &&
         T.Hour <= 23 && T.Minute <= 59 && T.Second <= 60;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t Y, int64_t M, int64_t D) {
  // Years are counted from March, which puts the leap day at the end: January and February belong
  // to the year before.
  Y -= M <= 2;
  // Rounds down for negative years too, where plain division would round towards zero.
  const int64_t era = (Y >= 0 ? Y : Y - 399) / 400;
  const int64_t yoe = Y - era * 400;
  // Days since 1 March: March counts as month 0 and January as 10, so 1 January gives (153 * 10 +
  // 2) / 5 = 306.
  const int64_t doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days, and 719468 is the distance from 1 March of year 0 to
  // 1970-01-01. For that date, era 4 gives 584388 and doe is 135080, so the result is 0.
  return era * 146097 + doe - 719468;
}

bool Before(const TSystemTime& A, const TSystemTime& B) {
  // The time of day is left out: an archive from later on the same day does not count as newer.
  return std::tie(A.Year, A.Month, A.Day) < std::tie(B.Year, B.Month, B.Day);
}

void CouldNotCheck(const std::string& Reason) { Dialogs::ShowMessage("Could not check for updates: " + Reason); }

THttpResponse AskServer(const std::string& Url, int TimeoutMs) {
  THttpRequest request;
  request.Method = "HEAD";  // only the header is needed
  request.Url = Url;
  request.Headers = {{"User-Agent", "LastModifiedRss"}, {"Cache-Control", "no-cache"}};
  request.TimeoutMs = TimeoutMs;
  IUserSeam& seam = UserSeam::Current();
  THttpResponse response = seam.Http(request);
  // Some servers refuse HEAD; the same question as GET gives the same header.
  if (response.Status == 405 || response.Status == 501) {
    request.Method = "GET";
    response = seam.Http(request);
  }
  return response;
}

// Why a response carries no usable date; empty when it does (Date set).
std::string ServerDate(const THttpResponse& Response, TSystemTime& Date) {
  // Status 0 stands for no answer at all, so the transport's own error text is used if there is
  // one.
  if (Response.Status == 0)
    return Response.Error.empty() ? std::string("no connection to the server") : Response.Error;
  if (Response.Status < 200 || Response.Status >= 300)
    return "the server answered with status " + std::to_string(Response.Status);
  const auto header = Response.Headers.find("last-modified");
  if (header == Response.Headers.end()) return "the server gave no date of the archive";
  const auto parsed = ParseHttpDate(SysUtils::Trim(header->second));
  // An empty date passes this test to get its own message below. A day of "00", for example,
  // parses, but ValidDate would reject it as unreadable.
  if (!parsed || (!IsEmptyDate(*parsed) && !ValidDate(*parsed)))
    return "the archive's date \"" + header->second + "\" is not readable";
  if (IsEmptyDate(*parsed)) return "the server gave an empty date of the archive";
  Date = *parsed;
  return {};
}

}  // namespace

bool IsEmptyDate(const TSystemTime& Date) { return Date.Year == 0 || Date.Month == 0 || Date.Day == 0; }

std::optional<TSystemTime> ParseHttpDate(std::string_view Text) {
  // The order cannot change the result, since each form differs right after the weekday:
  // "Tuesday," fails the first parser at the "s", where it expects a comma.
  for (auto parse : {ParseRfc1123, ParseRfc850, ParseAsctime})
    if (auto date = parse(Text)) return date;
  return std::nullopt;
}

TSystemTime UtcToLocal(const TSystemTime& Utc) {
  // Going through a count of seconds lets the date roll over with the zone: 23:30 on 5 March UTC
  // is 02:30 on 6 March three hours further east.
  const int64_t seconds =
      DaysFromCivil(Utc.Year, Utc.Month, Utc.Day) * 86400 + Utc.Hour * 3600 + Utc.Minute * 60 + Utc.Second;
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  // If the conversion fails, the UTC date is used unchanged.
  if (!localtime_r(&time, &local)) return Utc;
  // The C library counts years from 1900 and months from 0.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

TSystemTime ProgramFileDate() {
  SysUtils::TDateTime age = 0.0;
  if (!SysUtils::FileAge(Application->ExeName(), age)) return {};
  TSystemTime date;
  // Only the date is filled in, which is all that Before looks at.
  SysUtils::DecodeDate(age, date.Year, date.Month, date.Day);
  return date;
}

std::string UpdateUrl() {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  // The value counts only if it exists, is a string and is not blank after trimming. Otherwise the
  // built-in address is used.
  if (registry.OpenKeyReadOnly(SettingsKey) && registry.ValueExists("UpdateURL") &&
      registry.GetDataType("UpdateURL") == TRegDataType::rdString) {
    const std::string url = SysUtils::Trim(registry.ReadString("UpdateURL"));
    if (!url.empty()) return url;
  }
  return DefaultUpdateUrl;
}

// Returns true only when the server's date is later. False covers both a failed check and a
// program that is up to date, which the user can tell apart by the message.
bool CheckForUpdates(const std::string& Url, const TSystemTime& LocalDate, int TimeoutMs) {
  TSystemTime server;
  if (const std::string reason = ServerDate(AskServer(Url, TimeoutMs), server); !reason.empty()) {
    CouldNotCheck(reason);
    return false;
  }
  server = UtcToLocal(server);
  // An equal day also ends here, so the archive must be at least one calendar day newer.
  if (!Before(LocalDate, server)) {
    Dialogs::ShowMessage("Last version : " + std::to_string(server.Year) + " " + std::to_string(server.Month) +
                         " " + std::to_string(server.Day));
    return false;
  }
  // A failure to open the address is reported, but the result stays true because a newer archive
  // was found.
  if (!UserSeam::Current().ShellOpen(Url)) Dialogs::ShowMessage(Shell::OpenFailure(Url));
  return true;
}

bool CheckForUpdates(const std::string& Url) { return CheckForUpdates(Url, ProgramFileDate(), UpdateTimeoutMs); }

}  // namespace ResMainForm
