// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Generator.h"
#include "SearchResults.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QSpinBox;

// 曲線を探す: a window beside the main one that searches every generator of N lattice steps for the
// chosen requirement on a thread of its own. The shapes appear as thumbnails while they are found; one
// activated (double-click or Enter) is handed on by OpenGenerator.
class CurveSearchWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int ThumbnailSide = 120;

    explicit CurveSearchWindow(QWidget* Parent = nullptr);
    ~CurveSearchWindow() override;

    // The query the controls describe; setting it sets the controls.
    SearchQuery Query() const;
    void SetQuery(const SearchQuery& Q);

    // Starts a search of Query(), stopping one that runs.
    void Start();
    // Stops the search; the shapes found so far stay.
    void Cancel();
    bool Running() const { return Worker.joinable() && !Finished; }

    // What has been found so far.
    const SearchResult& Result() const { return Found; }
    QListWidget* Shapes() const { return Grid; }
    QPushButton* StartButton() const { return StartBtn; }
    QPushButton* CancelButton() const { return CancelBtn; }
    QString CountText() const;

  signals:
    // Open this shape's generator in the editor.
    void OpenGenerator(const Generator& Gen);
    // The search ended, completely or cancelled.
    void SearchEnded(bool Complete);

  private:
    void Take(const SearchFind& Find, const QImage& Thumbnail, std::uint64_t Run);
    void Progressed(const SearchProgress& P, std::uint64_t Run);
    void Ended(bool Complete, std::int64_t Tried, std::uint64_t Run);
    void Join();
    void Activated(QListWidgetItem* Item);

    QComboBox* LatticeBox = nullptr;
    QSpinBox* SegmentsBox = nullptr;
    QComboBox* FamilyBox = nullptr;
    QComboBox* RequireBox = nullptr;
    QSpinBox* DepthBox = nullptr;
    QPushButton* StartBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QProgressBar* Bar = nullptr;
    QLabel* Counts = nullptr;
    QListWidget* Grid = nullptr;

    std::thread Worker;
    std::atomic<bool> Stop{false};
    std::atomic<bool> Finished{true};
    std::uint64_t CurrentRun = 0; // messages of an earlier run are dropped
    SearchResult Found;
};
