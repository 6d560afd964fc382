// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Canvas.h"
#include "RasterCanvas.h"
#include "RecordingCanvas.h"

#include <QImage>
#include <QSize>

#include <memory>

// A canvas that records into a picture and, as it goes, paints what it records over an image of the
// given size: the image the picture's ToImage gives, pixel for pixel. Strokes are stamped on a second
// thread while they are still being drawn, so the image is ready soon after the last point. Pictures
// with more than fills and lines are left to ToImage when the image is taken.
class LivePicture final : public Canvas {
  public:
    // Picture must be empty and outlive this. Without KeepPicture only the first operation is recorded
    // (what the image's background depends on) and the image is all there is: then only fills and lines
    // may be drawn, and memory does not grow with them.
    LivePicture(RecordingCanvas& Picture, QSize Size, int Threads = DefaultThreads(),
                bool KeepPicture = true);

    void Polyline(std::span<const ScreenPoint> Pts) override;
    void Polygon(std::span<const ScreenPoint> Pts) override;
    void Ellipse(int X1, int Y1, int X2, int Y2) override;
    void FillRect(int X1, int Y1, int X2, int Y2) override;
    void TextOut(int X, int Y, const QString& Text) override;

    // The image of everything drawn so far. Ends the painting: what is drawn afterwards is only recorded.
    QImage TakeImage();

  protected:
    void DrawLine(ScreenPoint From, ScreenPoint To) override;

  private:
    // Called after each operation is recorded: the image starts white unless the first one fills it.
    void Begin();
    void Stroke(std::span<const ScreenPoint> Pts);
    // Stops painting; TakeImage replays the picture instead.
    void LeaveToReplay();

    // Whether the operation about to be drawn goes into the picture.
    bool Recording() const { return KeepPicture || Picture.Ops().empty(); }

    RecordingCanvas& Picture;
    QSize Size;
    bool KeepPicture;
    int Threads;
    bool Begun = false;
    // Destroyed in reverse: the raster before its image.
    QImage Img;
    std::unique_ptr<RasterCanvas> Raster; // null when the image is left to ToImage
};
