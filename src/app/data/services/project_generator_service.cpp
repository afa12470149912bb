#include "app/data/services/project_generator_service.h"

namespace vantelo {

std::shared_ptr<ProjectGeneratorService> ProjectGeneratorService::s_instance;

std::shared_ptr<ProjectGeneratorService> ProjectGeneratorService::instance()
{
    if (!s_instance)
        s_instance = std::make_shared<ProjectGeneratorService>();
    return s_instance;
}

ProjectGeneratorService::ProjectGeneratorService() = default;

} // namespace vantelo
