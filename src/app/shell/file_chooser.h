#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace vantelo {

// The system's file and directory choosers behind one small interface, so
// screens await them without blocking and tests can answer them instead.
class FileChooser
{
public:
    virtual ~FileChooser() = default;

    // A directory, or nothing when the user cancels.
    virtual QCoro::Task<std::optional<QString>> chooseDirectory(QWidget *parent) = 0;
    // One existing file; filter in the dialog's form, "Images (*.png *.jpg)".
    virtual QCoro::Task<std::optional<QString>> chooseFile(QWidget *parent, QString title, QString filter) = 0;

    // Callers keep the returned pointer across their co_await.
    static std::shared_ptr<FileChooser> instance();
    // Replaces the chooser; nullptr restores the system's dialogs.
    static void setInstance(std::shared_ptr<FileChooser> chooser);
};

} // namespace vantelo
