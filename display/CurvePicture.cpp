// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurvePicture.h"

#include "CurveDrawer.h"
#include "CurveStyle.h"
#include "LivePicture.h"

#include <algorithm>

void Draw(const Tpolyline& Line, Canvas& C, const Viewport& View, bool AutoFit) {
    if (Line.Count < 1)
        return;
    CurveDrawer Drawer(C, View, AutoFit, CurveBounds::Of(Line));
    Drawer.Take(std::span<const TFPoint>(Line.Pts.data(), static_cast<std::size_t>(Line.Count) + 1));
    Drawer.Finish();
}

namespace {
// An empty picture for the curve, with room reserved for its runs.
RecordingCanvas NewCurvePicture(CurveLines Lines, const Viewport& View) {
    RecordingCanvas Meta(MetaWidth, View.MetaHeight, static_cast<double>(View.MetaRatio));
    std::size_t N = 0;
    for (const Tpolyline* Line : Lines)
        N += Line->Count < 0 ? 0 : static_cast<std::size_t>(Line->Count) + 1;
    const std::size_t Runs = N / (MaxRunPoints - 1) + 1;
    Meta.Reserve(Runs + 1, N + Runs + 2);
    return Meta;
}

void PaintBackground(Canvas& C, const Viewport& View, const CurveSettings& Settings) {
    C.SetBrushStyle(BrushStyle::Solid);
    C.SetPenColor(Settings.PenColor);
    C.SetBrushColor(Settings.BackColor);
    C.SetPenWidth(Settings.PenWidthItem * PenUnitsPerItem);
    C.FillRect(0, 0, MetaWidth + BackgroundOverhang, View.MetaHeight + BackgroundOverhang);
}

bool Styled(const CurvePaint* Paint) {
    return Paint && !Paint->Style.Plain();
}

// The box that holds every line.
CurveBounds BoundsOf(CurveLines Lines) {
    CurveBounds All = CurveBounds::Of(*Lines[0]);
    for (const Tpolyline* Line : Lines.subspan(1)) {
        if (Line->Count < 0)
            continue;
        All.Count = std::max<std::int64_t>(All.Count, Line->Count);
        Tpolyline::Widen(FPoint(Line->MinX, Line->MinY), All.MinX, All.MaxX, All.MinY, All.MaxY);
        Tpolyline::Widen(FPoint(Line->MaxX, Line->MaxY), All.MinX, All.MaxX, All.MinY, All.MaxY);
    }
    return All;
}

void PaintCurvePicture(Canvas& C, CurveLines Lines, const Viewport& View, const CurveSettings& Settings,
                       const CurvePaint* Paint) {
    PaintBackground(C, View, Settings);
    const Tpolyline& Line = *Lines[0];
    if (!Styled(Paint) || (Lines.size() == 1 && Line.Count < 1)) {
        Draw(Line, C, View, Settings.AutoFit);
        return;
    }
    // Every arm from the one line, unless the arms come as lines of their own.
    std::size_t Arm = 0;
    DrawStyled(C, View, Settings.AutoFit, BoundsOf(Lines), *Paint, [&](CurveSink& Sink) {
        const Tpolyline& L = *Lines[std::min(Arm++, Lines.size() - 1)];
        return L.Count < 1 ||
               Sink.Take(std::span<const TFPoint>(L.Pts.data(), static_cast<std::size_t>(L.Count) + 1));
    });
}
} // namespace

bool PaintStreamedCurve(Canvas& C, const CurveSource& Source, const CurveBounds& Box, const Viewport& View,
                        const CurveSettings& Settings, const CurvePaint* Paint) {
    return PaintStreamedCurve(C, std::span<const CurveSource>(&Source, 1), Box, View, Settings, Paint);
}

bool PaintStreamedCurve(Canvas& C, std::span<const CurveSource> Sources, const CurveBounds& Box,
                        const Viewport& View, const CurveSettings& Settings, const CurvePaint* Paint) {
    PaintBackground(C, View, Settings);
    const CurveSource& Source = Sources[0];
    if (Styled(Paint)) {
        bool Complete = true;
        std::size_t Arm = 0;
        DrawStyled(C, View, Settings.AutoFit, Box, *Paint, [&](CurveSink& Sink) {
            return Complete = Sources[std::min(Arm++, Sources.size() - 1)](Sink);
        });
        return Complete;
    }
    CurveDrawer Drawer(C, View, Settings.AutoFit, Box);
    const bool Complete = Source(Drawer);
    Drawer.Finish();
    return Complete;
}

QImage DrawStreamedCurveImage(const CurveSource& Source, const CurveBounds& Box, const Viewport& View,
                              const CurveSettings& Settings, QSize Size, int Threads,
                              const CurvePaint* Paint) {
    return DrawStreamedCurveImage(std::span<const CurveSource>(&Source, 1), Box, View, Settings, Size,
                                  Threads, Paint);
}

QImage DrawStreamedCurveImage(std::span<const CurveSource> Sources, const CurveBounds& Box,
                              const Viewport& View, const CurveSettings& Settings, QSize Size, int Threads,
                              const CurvePaint* Paint) {
    RecordingCanvas Picture(MetaWidth, View.MetaHeight);
    LivePicture Live(Picture, Size, Threads, false);
    PaintStreamedCurve(Live, Sources, Box, View, Settings, Paint);
    return Live.TakeImage();
}

RecordingCanvas DrawCurvePicture(const Tpolyline& Line, const Viewport& View, const CurveSettings& Settings,
                                 const CurvePaint* Paint) {
    const Tpolyline* Lines[] = {&Line};
    return DrawCurvePicture(Lines, View, Settings, Paint);
}

RecordingCanvas DrawCurvePicture(CurveLines Lines, const Viewport& View, const CurveSettings& Settings,
                                 const CurvePaint* Paint) {
    RecordingCanvas Meta = NewCurvePicture(Lines, View);
    PaintCurvePicture(Meta, Lines, View, Settings, Paint);
    return Meta;
}

CurveDrawing DrawCurvePictureAndImage(const Tpolyline& Line, const Viewport& View,
                                      const CurveSettings& Settings, QSize Size, int Threads,
                                      const CurvePaint* Paint) {
    const Tpolyline* Lines[] = {&Line};
    return DrawCurvePictureAndImage(Lines, View, Settings, Size, Threads, Paint);
}

CurveDrawing DrawCurvePictureAndImage(CurveLines Lines, const Viewport& View, const CurveSettings& Settings,
                                      QSize Size, int Threads, const CurvePaint* Paint) {
    CurveDrawing Out{NewCurvePicture(Lines, View), QImage()};
    LivePicture Live(Out.Picture, Size, Threads);
    PaintCurvePicture(Live, Lines, View, Settings, Paint);
    Out.Image = Live.TakeImage();
    return Out;
}
