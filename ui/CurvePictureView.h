// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CopyFrames.h"
#include "CullingWalk.h"
#include "CurvePicture.h"
#include "CurveStyle.h"
#include "DeepView.h"
#include "DetailCurve.h"
#include "DetailView.h"
#include "ImageView.h"
#include "RecordingCanvas.h"
#include "Tpolyline.h"
#include "ViewOptions.h"
#include "Viewport.h"
#include "ZoomClick.h"

#include <QCursor>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CurveDocument;

// The curve picture: the document's generator expanded at its depth, seen through a view that clicks and
// the wheel zoom. It owns what it draws with (view, settings, the recorded picture, the detailed curve);
// the controls that change a setting write it here, and nothing is read back from them.
class CurvePictureView : public ImageView {
    Q_OBJECT
  public:
    explicit CurvePictureView(const CurveDocument& Document, QWidget* Parent = nullptr);
    ~CurvePictureView() override;

    const Viewport& View() const { return CurrentView; }
    // The view the detailed picture is drawn for, as it was after the last zoom with detail.
    const DeepView& Deep() const { return Deeper; }
    const CurveSettings& Settings() const { return CurrentSettings; }
    // Takes new settings without drawing: a change of pen or colour wants DrawCurve, one of the fit
    // BuildCurve.
    void SetSettings(const CurveSettings& Settings);
    // Whether the picture shows the limit curve in view, expanded to the pixel.
    void SetDetail(bool On);
    // The view menu's colours, corners and arms, with the settings' pen colour at the time of drawing.
    void SetStyle(const ViewOptions& Options);
    // What a detailed picture may cost; tests lift the clock so that what they see does not depend on how
    // busy the machine is.
    void SetDetailLimits(const DetailBudget& Limits) { DetailLimits = Limits; }
    // The cursor over the picture, set at the first move.
    void SetZoomCursor(const QCursor& Cursor) { ZoomCursor = Cursor; }
    // The recorded picture last drawn, shown or not; none before the first drawing.
    const std::optional<RecordingCanvas>& Meta() const { return Recorded; }
    // The expanded curve of the document's depth.
    const Tpolyline& Curve() const { return Line; }
    // Whether a zoom click has been pressed and not yet released.
    bool Pressed() const { return Pressing; }
    // Whether a step of refinement is still at work, a stopped one that is ending included. Once none is,
    // the image of the last one has been queued to this, if it was to be shown.
    bool RefineRunning() const { return Refiner.activeThreadCount() > 0; }

    // After a resize: the view fits the new size and the shown image is dropped until the next drawing.
    void Resized();
    // The view back to the whole generator, then BuildCurve.
    void ResetView();
    // Expands the document's generator at its depth, then DrawCurve.
    void BuildCurve();
    // Records the picture and, when shown, stretches it over the image.
    void DrawCurve();
    // The recorded picture at the image's size in device pixels.
    QImage CurveImage() const;

  signals:
    // Before each drawing.
    void Drawing();
    // A zoom was asked while the settings fit the curve to the picture; the view stays.
    void ZoomRefused();
    // After each drawing: false when the shown picture asked for detail and could not have it (a generator
    // that does not shrink), true otherwise, so a refusal's message can go with what caused it.
    void DetailDrawn(bool Drawn);
    // After DetailDrawn, when the shown detailed picture was cut short (Why) from the image point At on.
    void DetailCutShort(DetailEnd Why, QPoint At);
    // A step of refinement is shown: its pieces are PiecePixels pixels long; Last when no finer one follows.
    void RefineShown(Real PiecePixels, bool Last);

  protected:
    void hideEvent(QHideEvent* Event) override;

  private:
    void Press(QMouseEvent* Event);
    void Release(QMouseEvent* Event);
    void Turn(QWheelEvent* Event);
    // A click's zoom, on the deep view with detail (the Viewport following), on the Viewport without.
    void Zoom(MouseButton Button, KeySet Keys, QPoint At);
    // Takes the Viewport into the deep view when it was changed some other way (a reset, a zoom without
    // detail) or the generator changed.
    void FollowViewport(const CopyFrames& Frames);
    // After a zoom: at once without detail; with detail once the input already queued is taken.
    void Redraw();
    // Starts one step of refining the shown detailed picture on the worker: pieces of Pixels pixels (at
    // least the finest). A step of an older picture (Generation) does nothing.
    void Refine(int Generation, Real Pixels);
    // The view menu's colours, corners and arms for the plain curve at the document's depth; none when
    // they are all off.
    std::optional<CurvePaint> PlainPaint() const;
    // A step's image back from the worker: shown while its picture is still the current one, and then,
    // while the pieces were longer than the finest, a step with half as long ones.
    void Refined(int Generation, Real Pixels, Real PiecePixels, const QImage& Image);
    // Ends the shown picture's refinement: its running step stops at its next block and is not shown.
    void StopRefining();
    QSize DeviceSize() const;

    const CurveDocument& Document;
    Viewport CurrentView;
    DeepView Deeper;                               // the view for the detailed picture
    Viewport DeepSeen;                             // CurrentView when Deeper was last set
    std::optional<CopyFrames> DeepFrames;          // the copies Deeper's address runs through
    bool DrawPending = false;                      // a detailed picture waits for the input queued before it
    int Refining = 0;                              // the picture the refinement steps belong to
    std::pair<std::shared_ptr<const DeepView>, int> RefiningView; // Deeper for the steps of that picture
    std::shared_ptr<std::atomic<bool>> RefineStop; // set to end the step that runs, if any
    CurveSettings CurrentSettings;
    bool Detail = false;
    DetailBudget DetailLimits;
    ViewOptions StyleChoices;
    QCursor ZoomCursor;
    Tpolyline Line;
    std::vector<std::unique_ptr<Tpolyline>> DetailLines; // the detailed curve's arms, made when first drawn
    std::vector<DetailFrontier> DetailFrontiers;         // what each arm's picture keeps for the next
    std::optional<RecordingCanvas> Recorded;
    bool Pressing = false;
    int WheelRest = 0;   // wheel turn not yet making a whole notch, in eighths of a degree
    QThreadPool Refiner; // one step at a time, on a thread of its own
};
