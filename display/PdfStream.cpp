// SPDX-License-Identifier: GPL-3.0-or-later
#include "PdfStream.h"

#include "RecordingCanvas.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

#include <algorithm>

namespace {
// Picture units are pixels of a 96 dpi reference screen.
constexpr qreal PointsPerUnit = 72.0 / 96.0;
constexpr int PdfResolution = 96;

// The writer is set up before the painter begins on it.
QPdfWriter& SetUp(QPdfWriter& Writer, int W, int H) {
    Writer.setCreator(QStringLiteral("Kurvilon"));
    Writer.setResolution(PdfResolution);
    const QSizeF PageSize(std::max(W, 1) * PointsPerUnit, std::max(H, 1) * PointsPerUnit);
    Writer.setPageLayout(QPageLayout(QPageSize(PageSize, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return Writer;
}
} // namespace

PdfStream::PdfStream(QIODevice& Device, int Width, int Height)
    : W(Width), H(Height), Writer(&Device), P(&SetUp(Writer, Width, Height)), Out(P) {}

QRectF PdfStream::Page() const {
    return QRectF(0, 0, Writer.width(), Writer.height());
}

PainterCanvas& PdfStream::Units() {
    if (!InUnits) {
        InUnits = true;
        RecordingCanvas::BeginPictureUnits(P, Page(), W, H);
    }
    Out.SetState(State());
    return Out;
}

void PdfStream::Polyline(std::span<const ScreenPoint> Pts) {
    Units().Polyline(Pts);
}
void PdfStream::Polygon(std::span<const ScreenPoint> Pts) {
    Units().Polygon(Pts);
}
void PdfStream::Ellipse(int X1, int Y1, int X2, int Y2) {
    Units().Ellipse(X1, Y1, X2, Y2);
}
void PdfStream::FillRect(int X1, int Y1, int X2, int Y2) {
    Units().FillRect(X1, Y1, X2, Y2);
}
void PdfStream::TextOut(int X, int Y, const QString& Text) {
    Units().TextOut(X, Y, Text);
}
void PdfStream::DrawLine(ScreenPoint From, ScreenPoint To) {
    PainterCanvas& C = Units();
    C.MoveTo(From.X, From.Y);
    C.LineTo(To.X, To.Y);
}

bool PdfStream::Finish() {
    if (InUnits)
        P.restore();
    return P.end();
}
