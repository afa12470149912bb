#include "app/shell/file_chooser.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QPointer>

namespace vantelo {

namespace {

// Opens the dialog window-modal and awaits its end; the event loop keeps running.
QCoro::Task<std::optional<QString>> runDialog(QFileDialog *raw)
{
    QPointer<QFileDialog> dialog(raw);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    std::optional<QString> chosen;
    if (dialog->result() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().constFirst();
    dialog->deleteLater();
    co_return chosen;
}

class SystemFileChooser : public FileChooser
{
public:
    QCoro::Task<std::optional<QString>> chooseDirectory(QWidget *parent) override
    {
        auto *dialog = new QFileDialog(parent);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        auto task = runDialog(dialog);
        co_return co_await task;
    }

    QCoro::Task<std::optional<QString>> chooseFile(QWidget *parent, QString title, QString filter) override
    {
        auto *dialog = new QFileDialog(parent, title, QString(), filter);
        dialog->setFileMode(QFileDialog::ExistingFile);
        auto task = runDialog(dialog);
        co_return co_await task;
    }
};

std::shared_ptr<FileChooser> &current()
{
    static std::shared_ptr<FileChooser> chooser;
    return chooser;
}

} // namespace

std::shared_ptr<FileChooser> FileChooser::instance()
{
    if (!current())
        current() = std::make_shared<SystemFileChooser>();
    return current();
}

void FileChooser::setInstance(std::shared_ptr<FileChooser> chooser)
{
    current() = std::move(chooser);
}

} // namespace vantelo
