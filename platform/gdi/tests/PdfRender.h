#pragma once
// Tests: a PDF page rendered back to pixels with poppler's pdftoppm.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace PdfRender {

// Page 1 of a PDF file rendered at Dpi; a null image when pdftoppm is missing or fails.
inline QImage RenderPdf(const std::string& Pdf, int Dpi) {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) return {};
  const QString Stem = QString::fromStdString(Pdf) + ".render";
  QProcess P;
  P.start("pdftoppm", {"-r", QString::number(Dpi), "-png", "-singlefile", QString::fromStdString(Pdf), Stem});
  if (!P.waitForFinished(120000) || P.exitCode() != 0) return {};
  QImage Image(Stem + ".png");
  QFile::remove(Stem + ".png");
  return Image.convertToFormat(QImage::Format_RGB32);
}

// The page size, in millimetres, that the first page's MediaBox of a PDF
// document gives (width across, height down); none when there is no box of four
// numbers. Read without the locale, whose decimal mark may be a comma.
struct TPageSize {
  double Width, Height;
};
inline std::optional<TPageSize> FirstMediaBox(std::string_view Pdf) {
  const size_t At = Pdf.find("/MediaBox");
  if (At == std::string_view::npos) return std::nullopt;
  size_t Pos = Pdf.find('[', At);
  if (Pos == std::string_view::npos) return std::nullopt;
  double Box[4];
  for (double& V : Box) {
    ++Pos;
    while (Pos < Pdf.size() && Pdf[Pos] == ' ') ++Pos;
    const auto [End, Error] = std::from_chars(Pdf.data() + Pos, Pdf.data() + Pdf.size(), V);
    if (Error != std::errc()) return std::nullopt;
    Pos = size_t(End - Pdf.data());
  }
  constexpr double MMPerPoint = 25.4 / 72;
  return TPageSize{(Box[2] - Box[0]) * MMPerPoint, (Box[3] - Box[1]) * MMPerPoint};
}

}  // namespace PdfRender
