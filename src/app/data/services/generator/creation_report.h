#pragma once

#include "app/data/services/generator/creation_plan.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantelo {

// A step that failed without ending the creation: the project is on disk,
// but the user has something to finish by hand.
struct CreationProblem {
    QString step;            // what failed, e.g. "Fetching packages (pub get)"
    QStringList outputTail;  // the last lines the tool printed
    QString command;         // the command to run again in the project folder
};

// What `flutter analyze` said about the new project, when asked to check it.
struct AnalysisReport {
    int issueCount = 0;
    QStringList firstLines;  // the first few issue lines, as the tool printed them
};

// How the last creation ended, beyond success or failure.
struct CreationReport {
    QList<CreationProblem> problems;
    std::optional<AnalysisReport> analysis;
    // The entries pubspec.yaml was written with, dependencies first; empty
    // when the creation ended before writing it.
    QList<PlannedPackage> packages;

    // "Created with problems": the project stays, but is not ready to run as it is.
    bool hasProblems() const { return !problems.isEmpty() || (analysis && analysis->issueCount > 0); }
};

} // namespace vantelo
