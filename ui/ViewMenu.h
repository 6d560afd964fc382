// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeyTable.h"

#include <QKeySequence>
#include <QPoint>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class TMainform;

// The view menu, opened from empty editor space, the menu key and Shift+F10. Its items are made in one
// place, Build(); each is an action of the window, so its key works in both modes while the menu is
// closed, and each key is entered in the window's key table for the help.
class ViewMenu {
  public:
    ViewMenu(TMainform& Window, KeyTable& Keys);

    QMenu* Menu() const { return Root; }
    // Opens the menu at a position on the screen; the checkable items show the window's options.
    void Popup(QPoint Global);

  private:
    void Build();
    // An item that switches a boolean option of the window's ViewOptions.
    QAction* Toggle(QMenu* Into, const QString& Caption, const QKeySequence& Key, bool& Option);
    // An item that runs a command.
    QAction* Command(QMenu* Into, const QString& Caption, const QKeySequence& Key, std::function<void()> Run);
    // A submenu of exclusive choices for an option; its key steps to the next choice.
    template <typename T>
    QMenu* Choice(QMenu* Into, const QString& Caption, const QKeySequence& Key, T& Option,
                  std::initializer_list<std::pair<QString, T>> Choices);
    // Exclusive items for an option added to a menu; their values in menu order.
    template <typename T>
    std::vector<T> ChoiceItems(QMenu* Into, T& Option, std::initializer_list<std::pair<QString, T>> Choices);
    // The action behind every item: its key bound in the window and listed in the help.
    QAction* Item(QMenu* Into, const QString& Caption, const QKeySequence& Key, const QString& Meaning);
    // Binds Key, if any, to A in the whole window and lists it in the help with Meaning.
    void BindKey(QAction* A, const QKeySequence& Key, const QString& Meaning);
    // Shows the options in the menu after any of them changed.
    void Sync();
    // After an option changed: the menu and the window show it.
    void Changed();

    TMainform& Window;
    KeyTable& Keys;
    QMenu* Root = nullptr;
    std::vector<std::function<void()>> Syncs; // one per checkable item
};
