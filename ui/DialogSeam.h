// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QWidget;

// Every question, warning, colour and file dialog of the window goes through this seam, so tests can
// answer them without a modal loop. The Qt implementation is QtDialogs.
class DialogSeam {
  public:
    virtual ~DialogSeam() = default;

    // The information beep that precedes the questions and the refused zoom.
    virtual void Beep() = 0;
    // A warning box with Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* Parent, const QString& Text) = 0;
    // A warning box with one OK button.
    virtual void ShowWarning(QWidget* Parent, const QString& Text) = 0;
    // The colour dialog preset to Initial; a cancelled dialog gives Initial back.
    virtual QColor ChooseColor(QWidget* Parent, const QColor& Initial) = 0;
    // File dialogs with the filter "Kurvilon (*.kvl)"; an empty result means the user cancelled.
    virtual QString OpenFileName(QWidget* Parent, const QString& Directory) = 0;
    virtual QString SaveFileName(QWidget* Parent, const QString& Preset) = 0;
    // The save dialog for the curve picture, with the filters of every output format, starting at Preset.
    virtual QString SavePictureName(QWidget* Parent, const QString& Preset) = 0;
    // The size a plotter's file is drawn at, as --plot-size takes it ("180mm"), preset to Initial; an empty
    // result means the user cancelled.
    virtual QString AskPlotSize(QWidget* Parent, const QString& Initial) = 0;
    // The coordinate dialog of a vertex, preset to X and Y. Each confirmed entry goes to Accept, which
    // returns an empty text when it took the entry (the dialog closes) or the message to show in the dialog.
    using CoordinateCheck = std::function<QString(const QString& X, const QString& Y)>;
    virtual void EditCoordinates(QWidget* Parent, const QString& X, const QString& Y,
                                 const CoordinateCheck& Accept) = 0;
};
