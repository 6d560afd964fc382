// SPDX-License-Identifier: GPL-3.0-or-later
#include "PdfStream.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {
// Pixels of the shown image are those of a 96 dpi reference screen.
constexpr qreal PointsPerPixel = 72.0 / 96.0;
constexpr int PdfResolution = 96;

} // namespace

QSizeF PdfPageSize(QSize Shown) {
    return QSizeF(std::max(Shown.width(), 1) * PointsPerPixel, std::max(Shown.height(), 1) * PointsPerPixel);
}

namespace {
// The writer is set up before the painter begins on it.
QPdfWriter& SetUp(QPdfWriter& Writer, int W, QSize Shown) {
    Writer.setCreator(QStringLiteral("Kurvilon"));
    // Painted in about picture units, so the page's coordinates keep the picture's precision.
    const double UnitsPerPixel = static_cast<double>(W) / std::max(Shown.width(), 1);
    Writer.setResolution(std::max(1, static_cast<int>(std::lround(PdfResolution * UnitsPerPixel))));
    Writer.setPageLayout(
        QPageLayout(QPageSize(PdfPageSize(Shown), QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return Writer;
}
} // namespace

PdfStream::PdfStream(QIODevice& Device, int Width, int Height, QSize Shown)
    : W(Width), H(Height), Writer(&Device), P(&SetUp(Writer, Width, Shown)), Out(P) {}

QRectF PdfStream::Page() const {
    return QRectF(0, 0, Writer.width(), Writer.height());
}

PainterCanvas& PdfStream::Units() {
    if (!InUnits) {
        InUnits = true;
        BeginPictureUnits(P, Page(), W, H);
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

void StampCreationDate(QByteArray& Pdf) {
    bool Ok = false;
    const qint64 Epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&Ok);
    static const QByteArray Key = QByteArrayLiteral("/CreationDate ");
    const qsizetype At = Pdf.indexOf(Key);
    const qsizetype End = At < 0 ? -1 : Pdf.indexOf(')', At);
    if (!Ok || End < 0)
        return;
    const qsizetype Open = At + Key.size();
    const QByteArray Date =
        "(D:" + QDateTime::fromSecsSinceEpoch(Epoch, Qt::UTC).toString(u"yyyyMMddHHmmss").toLatin1() + "Z)";
    if (Date.size() <= End + 1 - Open)
        Pdf.replace(Open, End + 1 - Open, Date.leftJustified(End + 1 - Open, ' '));
}
