#pragma once

#include "app/data/services/generator/creation_report.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace vantelo {

class CreationRun;

// Step 9: the optional `flutter analyze` check, then the project opened in
// the chosen IDE.
namespace FinishStep {

QCoro::Task<void> verifyAndOpen(CreationRun &run);

// What `flutter analyze` printed, read into a count and its first issue
// lines; nothing when the output holds no verdict.
std::optional<AnalysisReport> readAnalyzeOutput(const QString &output, int keepLines = 5);

} // namespace FinishStep
} // namespace vantelo
