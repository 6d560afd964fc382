// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogSeam.h"

#include <QStringList>

#include <deque>
#include <utility>

// Answers the window's dialogs from scripts and records what was asked, so no test waits on a modal loop.
// Unscripted questions are answered No, colour dialogs cancelled, file dialogs cancelled.
class ScriptedDialogs final : public DialogSeam {
  public:
    std::deque<bool> Answers;
    std::deque<QColor> Colours;
    std::deque<QString> OpenNames;
    std::deque<QString> SaveNames;
    std::deque<QString> PictureNames;
    std::deque<QString> PlotSizes;
    // Entries typed into the coordinate dialog, in turn until one is taken; the dialog is then closed, or
    // cancelled when the script runs out.
    std::deque<std::pair<QString, QString>> CoordinateEntries;
    // "beep", "question: <text>", "warning: <text>", "colour", "open: <dir>", "save: <preset>",
    // "picture: <preset>", "plot size: <initial>", "coordinates: <x> <y>" when the coordinate dialog opens
    // and "refused: <message>" for each refusal in it
    QStringList Log;

    void Beep() override { Log << QStringLiteral("beep"); }
    bool AskYesNo(QWidget*, const QString& Text) override {
        Log << QStringLiteral("question: ") + Text;
        return Take(Answers, false);
    }
    void ShowWarning(QWidget*, const QString& Text) override { Log << QStringLiteral("warning: ") + Text; }
    QColor ChooseColor(QWidget*, const QColor& Initial) override {
        Log << QStringLiteral("colour");
        return Take(Colours, Initial);
    }
    QString OpenFileName(QWidget*, const QString& Directory) override {
        Log << QStringLiteral("open: ") + Directory;
        return Take(OpenNames, QString());
    }
    QString SaveFileName(QWidget*, const QString& Preset) override {
        Log << QStringLiteral("save: ") + Preset;
        return Take(SaveNames, QString());
    }
    QString SavePictureName(QWidget*, const QString& Preset) override {
        Log << QStringLiteral("picture: ") + Preset;
        return Take(PictureNames, QString());
    }
    QString AskPlotSize(QWidget*, const QString& Initial) override {
        Log << QStringLiteral("plot size: ") + Initial;
        return Take(PlotSizes, QString());
    }

    void EditCoordinates(QWidget*, const QString& X, const QString& Y,
                         const CoordinateCheck& Accept) override {
        Log << QStringLiteral("coordinates: ") + X + QLatin1Char(' ') + Y;
        while (!CoordinateEntries.empty()) {
            const auto [TypedX, TypedY] = CoordinateEntries.front();
            CoordinateEntries.pop_front();
            const QString Message = Accept(TypedX, TypedY);
            if (Message.isEmpty())
                return;
            Log << QStringLiteral("refused: ") + Message;
        }
    }

  private:
    template <typename T> static T Take(std::deque<T>& Script, T Default) {
        if (Script.empty())
            return Default;
        T Value = Script.front();
        Script.pop_front();
        return Value;
    }
};
