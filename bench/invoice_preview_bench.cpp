/*
 * Times the drawing of the settings page's invoice preview without showing a window. The sample
 * company and its two images are prepared before the timed loop, so a pass covers only building,
 * measuring and painting.
 */
#include "core/pdf/pdf_document.h"
#include "screens/settings/invoice_preview_picture.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using zelk::InvoicePreviewPicture;
using Kind = InvoicePreviewPicture::Kind;

// Encodes the image through a buffer in memory, which must be open before save() can write to it.
QString pngBase64(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QString::fromLatin1(bytes.toBase64());
}

zelk::PreviewInputs sampleInputs() {
  Business b;
  b.id = 1;
  b.name = "Shree Traders";
  b.address = "12 MG Road, Pune";
  b.email = "accounts@shreetraders.in";
  b.phone = "9876543210";
  b.gstin = "27ABCDE1234F1Z5";
  b.state = "Maharashtra";
  b.tagline = "Wholesale since 1990";
  zelk::PreviewInputs in;
  in.company = b;
  in.details = zelk::PrintDetails::resolve([](const QString&) { return QString(); }, b);
  in.choices.logoBase64 = pngBase64(200, 200);
  in.choices.signatureBase64 = pngBase64(240, 80);
  return in;
}

// One redraw of the preview after a switch flips: the picture's tree built afresh from the
// page's values, measured at the width and painted into a widget-sized image.
void BM_PreviewPicture(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  const zelk::PreviewInputs in = sampleInputs();
  // Made once and painted over in each pass, so its allocation is not timed; anything below 1400
  // pixels is clipped.
  QImage target(width, 1400, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    const zelk::pdf::NodePtr tree = InvoicePreviewPicture::build(kind, in);
    // Painting needs a finished rectangle, so the height is measured first.
    const double height = zelk::pdf::measureNode(tree, width).height();
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    tree->paint(painter, QRectF(0, 0, width, height));
    painter.end();
    benchmark::DoNotOptimize(height);
  }
}
// Five pictures at two widths make ten cases. Each repetition is a single redraw, so the reported
// aggregates describe 100 separate redraws.
BENCHMARK(BM_PreviewPicture)
    ->ArgNames({"picture", "width"})
    ->ArgsProduct({{static_cast<int>(Kind::gstTheme2), static_cast<int>(Kind::gstTheme1),
                    static_cast<int>(Kind::gstTheme3), static_cast<int>(Kind::gstTheme4),
                    static_cast<int>(Kind::landscape)},
                   {420, 600}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(100)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform when constructed; the final 0 keeps a
  // value already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
