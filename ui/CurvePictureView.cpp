// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurvePictureView.h"

#include "CurveDocument.h"
#include "CurveStyle.h"
#include "DetailCurve.h"
#include "Expansion.h"
#include "ZoomClick.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <utility>

namespace {

constexpr int WheelNotch = 120; // QWheelEvent's angle delta of one notch

// The buttons the picture answers; back, forward and the rest do nothing there.
std::optional<MouseButton> ToMouseButton(Qt::MouseButton Button) {
    switch (Button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

// Everything a step of refinement reads, copied, so that the worker touches neither the widget nor the
// document.
struct RefineStep {
    Generator Gen;
    Viewport Sizes;
    std::shared_ptr<const DeepView> Deep; // shared by the steps of a picture: a deep view's address is long
    CurveSettings Settings;
    CurveBounds Fitted;
    std::optional<CurvePaint> Paint;
    QSize Size;
    Real PiecePixels = 1;
    int Depth = 0;
    std::shared_ptr<std::vector<DetailFrontier>> Frontiers; // the step's own copies of the arms' frontiers
};

// The step's image, as the curve streamed to a file would draw it; null when stopped or without a curve.
QImage DrawRefineStep(const RefineStep& Step, const std::atomic<bool>& Stop) {
    return RefinedDetailImage(Step.Gen, Step.Sizes, *Step.Deep, Step.Settings, Step.Fitted,
                              Step.Paint ? &*Step.Paint : nullptr, Step.Depth, Step.PiecePixels, Step.Size,
                              &Stop, Step.Frontiers.get());
}

} // namespace

CurvePictureView::CurvePictureView(const CurveDocument& Document, QWidget* Parent)
    : ImageView(Parent), Document(Document) {
    connect(this, &ImageView::MouseDown, this, &CurvePictureView::Press);
    connect(this, &ImageView::MouseMove, this, [this] { setCursor(ZoomCursor); });
    connect(this, &ImageView::MouseUp, this, &CurvePictureView::Release);
    connect(this, &ImageView::Wheel, this, &CurvePictureView::Turn);
    // A depth chosen again is drawn again.
    connect(&Document, &CurveDocument::Changed, this, [this](CurveDocument::Changes What) {
        if (What & CurveDocument::Change::Generator)
            StopRefining();
        if (What & CurveDocument::Change::Depth)
            BuildCurve();
    });
    Refiner.setMaxThreadCount(1);
}

// The running step reads only its own copies, but hands its image to this: it has to end first.
CurvePictureView::~CurvePictureView() {
    StopRefining();
    Refiner.waitForDone();
}

void CurvePictureView::SetSettings(const CurveSettings& Settings) {
    if (Settings != CurrentSettings)
        StopRefining();
    CurrentSettings = Settings;
}

void CurvePictureView::SetDetail(bool On) {
    if (On != Detail)
        StopRefining();
    Detail = On;
}

void CurvePictureView::SetStyle(const ViewOptions& Options) {
    if (!(Options == StyleChoices))
        StopRefining();
    StyleChoices = Options;
}

void CurvePictureView::hideEvent(QHideEvent* Event) {
    StopRefining();
    ImageView::hideEvent(Event);
}

void CurvePictureView::Resized() {
    StopRefining();
    SetPicture(QImage());
    CurrentView.ViewResized(width(), height());
    CurrentView.ResetView(width(), height());
    DeepFrames.reset();
}

void CurvePictureView::ResetView() {
    CurrentView.ResetView(width(), height());
    DeepFrames.reset();
    BuildCurve();
}

void CurvePictureView::BuildCurve() {
    ::BuildCurve(Document.Gen(), Line, Document.Depth(), [this] { DrawCurve(); });
}

void CurvePictureView::DrawCurve() {
    emit Drawing();
    StopRefining(); // a new picture: the last one's refinement ends
    // With detail the picture shows the limit curve in view; a generator without one keeps the plain curve.
    std::vector<const Tpolyline*> Shown{&Line};
    Viewport DrawView = CurrentView;
    bool DetailRefused = false;
    Real FirstPixels = 0; // the detailed picture's pieces, in the pixels it is refined down to
    std::optional<std::pair<DetailEnd, QPoint>> Cut;
    std::optional<CurvePaint> Paint = PlainPaint();
    if (Detail) {
        const CopyFrames Frames(Document.Gen());
        FollowViewport(Frames);
        // A fitted picture has a scale of its own and needs none that overflows.
        DeepView Fitted(CurrentView);
        if (!(std::isfinite(Fitted.BaseScale) && Fitted.BaseScale > 0))
            Fitted.BaseScale = 1;
        const DeepView& Seen = CurrentSettings.AutoFit ? Fitted : Deeper;
        std::optional<CurvePaint> Detailed = Paint;
        const DetailResult Result =
            BuildDetailArms(Document.Gen(), CurrentView, Seen, CurrentSettings, CurveBounds::Of(Line),
                            DetailLines, DetailLimits, Detailed, Document.Depth(), &DetailFrontiers);
        if (Result.DrawView) {
            Shown.clear();
            for (int A = 0; A < (Paint ? Paint->Style.Arms : 1); ++A)
                Shown.push_back(DetailLines[static_cast<std::size_t>(A)].get());
            Paint = std::move(Detailed);
            DrawView = *Result.DrawView;
            // Refined to the pixel, or to the pen where that is wider (auto-fit keeps the first picture).
            const Real Pen = CurrentSettings.PenWidthItem * PenUnitsPerItem / CurrentView.MetaRatio;
            if (!CurrentSettings.AutoFit)
                FirstPixels = Result.Pixel * DrawView.Scale / std::max<Real>(1, Pen);
            if (Result.CutAt) {
                // Clamped to the image: the cut may lie beyond it.
                const TFPoint At = DrawView.WorldToMeta(FPoint(Result.CutAt->X, Result.CutAt->Y));
                const auto Pixel = [&](Real V, int Size) {
                    return static_cast<int>(
                        std::clamp<Real>(std::round(V / DrawView.MetaRatio), 0, Size - 1));
                };
                Cut.emplace(Result.End, QPoint(Pixel(At.X, width()), Pixel(At.Y, height())));
            }
        }
        DetailRefused = !Result.DrawView;
    }
    // The refusal speaks of the shown picture: it goes with the detail, in the editor, or once drawn.
    emit DetailDrawn(!(DetailRefused && !isHidden()));
    if (Cut && !isHidden())
        emit DetailCutShort(Cut->first, Cut->second);
    const CurvePaint* Painted = Paint ? &*Paint : nullptr;
    // A hidden picture is only recorded; a shown one is stretched over the image while it is drawn.
    if (isHidden()) {
        Recorded = DrawCurvePicture(Shown, DrawView, CurrentSettings, Painted);
        return;
    }
    CurveDrawing Drawn =
        DrawCurvePictureAndImage(Shown, DrawView, CurrentSettings, DeviceSize(), DefaultThreads(), Painted);
    Recorded = std::move(Drawn.Picture);
    Drawn.Image.setDevicePixelRatio(devicePixelRatioF());
    SetPicture(Drawn.Image);
    // The first picture keeps to its budget; the shown image is then refined in steps down to the pixel,
    // in the background, while input goes on.
    if (Shown[0] != &Line && FirstPixels > 1)
        Refine(Refining, FirstPixels / 2);
}

std::optional<CurvePaint> CurvePictureView::PlainPaint() const {
    const CurveStyle Style = StyleChoices.Style(CurrentSettings.PenColor);
    if (Style.Plain() || Document.Depth() < 1)
        return std::nullopt;
    return MakeCurvePaint(Style, Document.Gen(), Document.Depth());
}

void CurvePictureView::Refine(int Generation, Real Pixels) {
    if (Generation != Refining || !Detail || isHidden() || CurrentSettings.AutoFit)
        return;
    const Real Pen = CurrentSettings.PenWidthItem * PenUnitsPerItem / CurrentView.MetaRatio;
    const Real PiecePixels = std::max<Real>(Pixels, 1) * std::max<Real>(1, Pen);
    if (RefiningView.second != Generation || !RefiningView.first)
        RefiningView = {std::make_shared<const DeepView>(Deeper), Generation};
    RefineStep Step{Document.Gen(),        CurrentView,
                    RefiningView.first,    CurrentSettings,
                    CurveBounds::Of(Line), PlainPaint(),
                    DeviceSize(),          PiecePixels,
                    Document.Depth(),      std::make_shared<std::vector<DetailFrontier>>()};
    for (const DetailFrontier& Kept : DetailFrontiers)
        Step.Frontiers->push_back(Kept.Copy());
    auto Stop = std::make_shared<std::atomic<bool>>(false);
    RefineStop = Stop;
    const qreal Ratio = devicePixelRatioF();
    // The worker only names this as the receiver of its image; the destructor waits for it.
    Refiner.start([this, Step = std::move(Step), Stop, Generation, Pixels, Ratio] {
        QImage Image = DrawRefineStep(Step, *Stop);
        if (Image.isNull())
            return;
        Image.setDevicePixelRatio(Ratio);
        QMetaObject::invokeMethod(
            this,
            [this, Generation, Pixels, PiecePixels = Step.PiecePixels, Image] {
                Refined(Generation, Pixels, PiecePixels, Image);
            },
            Qt::QueuedConnection);
    });
}

void CurvePictureView::Refined(int Generation, Real Pixels, Real PiecePixels, const QImage& Image) {
    if (Generation != Refining)
        return;
    RefineStop.reset();
    SetPicture(Image);
    emit RefineShown(PiecePixels, !(Pixels > 1));
    if (Pixels > 1)
        Refine(Generation, Pixels / 2);
}

void CurvePictureView::StopRefining() {
    ++Refining;
    if (RefineStop)
        RefineStop->store(true, std::memory_order_relaxed);
    RefineStop.reset();
}

QSize CurvePictureView::DeviceSize() const {
    // At device resolution, so pen width 0 stays one device pixel on HiDPI screens.
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

QImage CurvePictureView::CurveImage() const {
    QImage Image = Recorded->ToImage(DeviceSize());
    Image.setDevicePixelRatio(devicePixelRatioF());
    return Image;
}

void CurvePictureView::Press(QMouseEvent* Event) {
    if (!ToMouseButton(Event->button()))
        return;
    if (CurrentSettings.AutoFit) {
        emit ZoomRefused();
        return;
    }
    Pressing = true;
}

void CurvePictureView::Release(QMouseEvent* Event) {
    const std::optional<MouseButton> Button = ToMouseButton(Event->button());
    if (!Pressing || !Button)
        return;
    Pressing = false;
    const QPoint At = Event->position().toPoint();
    Zoom(*Button, KeySetFromQt(Event->modifiers(), Event->buttons()), At);
    Redraw();
}

void CurvePictureView::Zoom(MouseButton Button, KeySet Keys, QPoint At) {
    StopRefining(); // the shown picture's refinement is of no more use
    if (!Detail) {
        ApplyZoomClick(CurrentView, Button, Keys, At.x(), At.y(), width(), height());
        return;
    }
    // With detail the deep view is zoomed, and the Viewport follows it as far as Real can.
    const CopyFrames Frames(Document.Gen());
    FollowViewport(Frames);
    Deeper.Click(Frames, Button, Keys, At.x(), At.y(), width(), height());
    CurrentView = Deeper.Shadow(Frames, CurrentView);
    DeepSeen = CurrentView;
}

void CurvePictureView::FollowViewport(const CopyFrames& Frames) {
    if (DeepFrames && *DeepFrames == Frames && CurrentView == DeepSeen)
        return;
    Deeper = DeepView(CurrentView);
    Deeper.Settle(Frames, width(), height());
    DeepSeen = CurrentView;
    DeepFrames = Frames;
}

void CurvePictureView::Redraw() {
    // Without detail every input is drawn at once, as always.
    if (!Detail) {
        DrawCurve();
        return;
    }
    // Clicks and notches that came while a picture was drawn are all taken before the next one.
    if (DrawPending)
        return;
    DrawPending = true;
    QTimer::singleShot(0, this, [this] {
        DrawPending = false;
        DrawCurve();
    });
}

// A wheel notch zooms as a left (forwards) or right (backwards) click at the pointer would.
void CurvePictureView::Turn(QWheelEvent* Event) {
    // Trackpads send small steps; they add up to notches.
    WheelRest += Event->angleDelta().y();
    const int Notches = WheelRest / WheelNotch;
    if (Notches == 0)
        return;
    WheelRest -= Notches * WheelNotch;
    if (CurrentSettings.AutoFit) {
        WheelRest = 0;
        emit ZoomRefused();
        return;
    }
    const QPoint At = Event->position().toPoint();
    for (int n = 0; n < std::abs(Notches); ++n)
        Zoom(Notches > 0 ? MouseButton::Left : MouseButton::Right, KeySet{}, At);
    Redraw();
}
