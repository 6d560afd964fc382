// SPDX-License-Identifier: GPL-3.0-or-later
#include "LivePicture.h"

#include <array>

LivePicture::LivePicture(RecordingCanvas& Picture, QSize Size, int Threads, bool KeepPicture)
    : Picture(Picture), Size(Size), KeepPicture(KeepPicture), Threads(Threads) {
    if (!Picture.Ops().empty() || Picture.Width() < 1 || Picture.Height() < 1 || Size.isEmpty())
        return;
    Img = QImage(Size, QImage::Format_RGB32);
    if (Img.isNull())
        return;
    Raster = std::make_unique<RasterCanvas>(Img, Picture.Width(), Picture.Height(), Threads);
}

void LivePicture::Begin() {
    if (Begun)
        return;
    Begun = true;
    if (!Picture.FirstFillCoversAll())
        Img.fill(Qt::white);
}

void LivePicture::LeaveToReplay() {
    Raster.reset();
    Img = QImage();
}

void LivePicture::Stroke(std::span<const ScreenPoint> Pts) {
    if (!Raster)
        return;
    Begin();
    Raster->SetState(State());
    Raster->Polyline(Pts);
}

void LivePicture::Polyline(std::span<const ScreenPoint> Pts) {
    if (Recording()) {
        Picture.SetState(State());
        Picture.Polyline(Pts);
    }
    Stroke(Pts);
}

void LivePicture::DrawLine(ScreenPoint From, ScreenPoint To) {
    if (Recording()) {
        Picture.SetState(State());
        Picture.MoveTo(From.X, From.Y);
        Picture.LineTo(To.X, To.Y);
    }
    const std::array<ScreenPoint, 2> Pts{From, To};
    Stroke(Pts);
}

void LivePicture::FillRect(int X1, int Y1, int X2, int Y2) {
    if (Recording()) {
        Picture.SetState(State());
        Picture.FillRect(X1, Y1, X2, Y2);
    }
    if (!Raster)
        return;
    if (!RasterCanvas::PaintsFill(State())) {
        LeaveToReplay();
        return;
    }
    Begin();
    Raster->SetState(State());
    Raster->FillRect(X1, Y1, X2, Y2);
}

void LivePicture::Polygon(std::span<const ScreenPoint> Pts) {
    Picture.SetState(State());
    Picture.Polygon(Pts);
    LeaveToReplay();
}

void LivePicture::Ellipse(int X1, int Y1, int X2, int Y2) {
    Picture.SetState(State());
    Picture.Ellipse(X1, Y1, X2, Y2);
    LeaveToReplay();
}

void LivePicture::TextOut(int X, int Y, const QString& Text) {
    Picture.SetState(State());
    Picture.TextOut(X, Y, Text);
    LeaveToReplay();
}

QImage LivePicture::TakeImage() {
    if (!Raster)
        return Picture.ToImage(Size, Threads);
    Begin();
    Raster->Flush();
    QImage Out = std::move(Img);
    LeaveToReplay();
    return Out;
}
