// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogSeam.h"

#include <QStringList>

#include <deque>

// Answers the window's dialogs from scripts and records what was asked, so no test waits on a modal loop.
// Unscripted questions are answered No, colour dialogs cancelled, file dialogs cancelled.
class ScriptedDialogs final : public DialogSeam {
  public:
    std::deque<bool> Answers;
    std::deque<QColor> Colours;
    std::deque<QString> OpenNames;
    std::deque<QString> SaveNames;
    std::deque<QString> PictureNames;
    QStringList Log; // "beep", "question: <text>", "warning: <text>", "colour", "open: <dir>", "save:
                     // <preset>", "picture: <preset>"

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

  private:
    template <typename T> static T Take(std::deque<T>& Script, T Default) {
        if (Script.empty())
            return Default;
        T Value = Script.front();
        Script.pop_front();
        return Value;
    }
};
