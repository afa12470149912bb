#pragma once

#include "app/data/models/project_config.h"

#include <QObject>

#include <memory>

namespace vantelo {

// Owns the one ProjectConfig of the process and turns it into a project.
class ProjectGeneratorService : public QObject
{
    Q_OBJECT

public:
    // The process-wide instance, made and stored on first use; start-up and
    // every route binding share it, and with it the one ProjectConfig.
    static std::shared_ptr<ProjectGeneratorService> instance();

    ProjectGeneratorService();

    ProjectConfig &config() { return m_config; }
    const ProjectConfig &config() const { return m_config; }
    void resetConfig() { m_config = ProjectConfig{}; }

private:
    static std::shared_ptr<ProjectGeneratorService> s_instance;
    ProjectConfig m_config;
};

} // namespace vantelo
