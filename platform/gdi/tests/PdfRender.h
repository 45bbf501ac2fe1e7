#pragma once
// Tests: a PDF page rendered back to pixels with poppler's pdftoppm.

#include <string>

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

}  // namespace PdfRender
