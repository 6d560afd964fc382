// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveAnalysis.h"
#include "Generator.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QThreadPool>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CurveDocument;
class QLabel;

// 曲線の情報: the facts of the current generator's curve at the current depth, in a window beside the main
// one that does not block it. The curve is expanded and analysed on a thread of its own, so the main
// window never waits for it; while the user drags, at most one analysis starts every RefreshInterval.
class CurveInfoWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int RefreshInterval = 100; // milliseconds
    static constexpr int Rows = 17;

    // Follows the document's generator and depth.
    explicit CurveInfoWindow(const CurveDocument& Document, QWidget* Parent = nullptr);
    ~CurveInfoWindow() override;

    // The generator or the depth may have changed. Nothing is computed while the window is hidden.
    void Request(const Generator& Gen, std::int32_t Depth, bool Dragging);

    // What the window shows; none before the first analysis has finished.
    const std::optional<CurveAnalysis>& Shown() const { return Facts; }
    // Whether an analysis is running or waiting to start.
    bool Busy() const { return Running || Pending.has_value(); }
    // The text of each row, for tests and for copying.
    QString RowText(int Row) const;

    static QString ContactText(SelfContact Kind);
    // A polynomial with integer coefficients, highest power first, as a formula in x: "x³ − x² − 2".
    static QString PolynomialText(const std::vector<std::int64_t>& Coefficients);
    // The straight pieces in the window's way of writing counts, exact however many there are.
    static QString PieceCountText(Real Pieces);
    // Where a window of size Own goes beside the frame Main within the screen's Available area: right of
    // it, else left, below, above, wherever it fits whole; otherwise the place on the screen that covers
    // the least of Main.
    static QPoint PlaceBeside(QSize Own, QRect Main, QRect Available);

  protected:
    void showEvent(QShowEvent* Event) override;

  private:
    struct Job {
        Generator Gen;
        std::int32_t Depth = 1;

        friend bool operator==(const Job&, const Job&) = default;
    };

    void Schedule();
    void Start();
    void Finished(const CurveAnalysis& A, Real Pieces);
    void Present();

    std::array<QLabel*, Rows> Values{};
    QLabel* Note = nullptr;

    std::optional<Job> Pending; // asked for, not yet started
    bool PendingDragging = false;
    std::optional<Job> Latest; // the last one started
    bool Running = false;
    std::optional<CurveAnalysis> Facts;
    Real Pieces = 1;     // of the shown facts, without the cap their count has
    bool Placed = false; // beside the main window, once, when first shown
    QElapsedTimer SinceStart;
    QTimer Throttle;
    // Touched only by the one job that runs at a time.
    std::unique_ptr<Tpolyline> Line;
    std::atomic<bool> Closing{false}; // ends a running analysis early when the window goes
    QThreadPool Pool;
};
