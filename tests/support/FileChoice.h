#pragma once

#include <QString>
#include <functional>

class QWidget;

// An answer for ModalAnswerer::handle: chooses `path` in a file dialog as the user would, the
// file's name typed into the dialog's name field in its folder, then OK. `preset` receives the
// name the dialog offered.
std::function<void(QWidget *)> ChooseFile(const QString &path, QString *preset = nullptr);
