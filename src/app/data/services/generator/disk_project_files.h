#pragma once

#include "app/data/services/generator/project_files.h"

namespace vantelo {

// The project's files on disk, through FileUtils.
class DiskProjectFiles : public ProjectFiles
{
public:
    bool exists(const QString &path) const override;
    bool isDir(const QString &path) const override;
    void makePath(const QString &path) override;
    void writeText(const QString &path, const QString &text) override;
    QString readText(const QString &path) const override;
    void copyFile(const QString &source, const QString &target) override;
    bool removeFile(const QString &path) override;
    bool editText(const QString &path, const std::function<std::optional<QString>(const QString &)> &edit,
                  const QString &change) override;
    void writeFrom(const QString &source, const QString &target, const std::function<QString(const QString &)> &make,
                   const QString &change) override;
    void madeByTool(const QString &, const QStringList &) override {}
};

} // namespace vantelo
