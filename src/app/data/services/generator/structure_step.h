#pragma once

#include "app/data/models/project_config.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace vantelo {

class CreationRun;

// Step 3: the architecture's folders under lib, or for GetX the starter
// template copied in and fitted to the flavor choice.
namespace StructureStep {

QCoro::Task<void> setupProjectStructure(CreationRun &run);

// Folders of an architecture, relative to lib, in creation order.
QStringList foldersFor(ArchitectureType architecture);
// The folder the starter template is read from.
QString localTemplatePath();

} // namespace StructureStep
} // namespace vantelo
