// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtDialogs.h"

#include "CoordinateDialog.h"
#include "PictureFormat.h"
#include "PlotSizeDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace {
const QString FileFilter = QStringLiteral("Kurvilon (*.kvl)");
const QString PictureTitle = QStringLiteral("図を保存");
} // namespace

void QtDialogs::Beep() {
#ifndef Q_OS_WIN
    // Windows message boxes sound by themselves; elsewhere the beep has to be asked for.
    QApplication::beep();
#endif
}

bool QtDialogs::AskYesNo(QWidget* Parent, const QString& Text) {
    QMessageBox Box(QMessageBox::Warning, QApplication::applicationDisplayName(), Text,
                    QMessageBox::Yes | QMessageBox::No, Parent);
    return Box.exec() == QMessageBox::Yes;
}

void QtDialogs::ShowWarning(QWidget* Parent, const QString& Text) {
    QMessageBox Box(QMessageBox::Warning, QApplication::applicationDisplayName(), Text, QMessageBox::Ok,
                    Parent);
    Box.exec();
}

QColor QtDialogs::ChooseColor(QWidget* Parent, const QColor& Initial) {
    const QColor Chosen = QColorDialog::getColor(Initial, Parent);
    return Chosen.isValid() ? Chosen : Initial;
}

QString QtDialogs::OpenFileName(QWidget* Parent, const QString& Directory) {
    return QFileDialog::getOpenFileName(Parent, QString(), Directory, FileFilter);
}

QString QtDialogs::SaveFileName(QWidget* Parent, const QString& Preset) {
    // The dialog asks before an existing file is replaced; it adds no extension of its own.
    return QFileDialog::getSaveFileName(Parent, QString(), Preset, FileFilter);
}

QString QtDialogs::SavePictureName(QWidget* Parent, const QString& Preset) {
    // The chosen filter's extension is added to a name typed without one.
    QFileDialog Dialog(Parent, PictureTitle, Preset, PictureFilters());
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    Dialog.setDefaultSuffix(PictureFormats().front().Suffixes.front());
    QObject::connect(&Dialog, &QFileDialog::filterSelected, &Dialog, [&Dialog](const QString& Filter) {
        for (const PictureFormat& Format : PictureFormats())
            if (Format.Filter == Filter)
                Dialog.setDefaultSuffix(Format.Suffixes.front());
    });
    return Dialog.exec() == QDialog::Accepted ? Dialog.selectedFiles().value(0) : QString();
}

QString QtDialogs::AskPlotSize(QWidget* Parent, const QString& Initial) {
    PlotSizeDialog Dialog(Parent, Initial);
    return Dialog.exec() == QDialog::Accepted ? Dialog.Text() : QString();
}

void QtDialogs::EditCoordinates(QWidget* Parent, const QString& X, const QString& Y,
                                const CoordinateCheck& Accept) {
    CoordinateDialog Dialog(Parent, X, Y, Accept);
    Dialog.exec();
}
