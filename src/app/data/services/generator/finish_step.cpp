#include "app/data/services/generator/finish_step.h"

#include "app/core/utils/logging.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/generator/creation_run.h"
#include "app/data/services/ide_service.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <limits>

namespace vantelo::FinishStep {

namespace {

QCoro::Task<void> analyzeProject(CreationRun &run)
{
    run.report(textOf(QStringLiteral("progress_analyzing")).arg(OutsideText::leftToRight(QStringLiteral("flutter analyze"))));
    const QStringList arguments = {QStringLiteral("analyze")};
    auto analyzing = run.runFlutterDirect(arguments, run.projectDirectory(), ProcessTimeouts::analyze);
    const ProcessResult result = co_await analyzing;
    const std::optional<AnalysisReport> report =
            readAnalyzeOutput(result.standardOutput + QLatin1Char('\n') + result.standardError);
    if (!report) {
        // No verdict: the analyzer itself did not run.
        run.report(textOf(QStringLiteral("progress_analyze_did_not_run")).arg(OutsideText::leftToRight(QStringLiteral("flutter analyze"))));
        run.addProblem(textOf(QStringLiteral("problem_analyze")).arg(OutsideText::leftToRight(QStringLiteral("flutter analyze"))),
                       arguments, result);
        co_return;
    }
    run.creationReport.analysis = report;
    run.report(report->issueCount == 0
                       ? textOf(QStringLiteral("progress_no_issues"))
                       : textOf(QStringLiteral("progress_issues_found"))
                                 .arg(OutsideText::leftToRight(QStringLiteral("flutter analyze")))
                                 .arg(report->issueCount));
}

} // namespace

std::optional<AnalysisReport> readAnalyzeOutput(const QString &output, int keepLines)
{
    static const QRegularExpression none(QStringLiteral("^\\s*No issues found"), QRegularExpression::MultilineOption);
    static const QRegularExpression count(QStringLiteral("^\\s*(\\d+) issues? found"),
                                          QRegularExpression::MultilineOption);
    if (none.match(output).hasMatch())
        return AnalysisReport{0, {}};
    const auto match = count.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    AnalysisReport report;
    bool isNumber = false;
    report.issueCount = match.captured(1).toInt(&isNumber);
    if (!isNumber)
        report.issueCount = std::numeric_limits<int>::max();
    // Issue lines read "  info • message • lib/main.dart:2:8 • rule_name".
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (report.firstLines.size() >= keepLines)
            break;
        if (line.contains(QStringLiteral(" • ")))
            report.firstLines.append(line.trimmed());
    }
    return report;
}

QCoro::Task<void> verifyAndOpen(CreationRun &run)
{
    QString path = run.projectDirectory();
    const bool exists = run.files().isDir(path);
    if (run.verifyWithAnalyze && exists)
        co_await analyzeProject(run);

    if (!exists) {
        qCWarning(lcGenerator).noquote() << QStringLiteral("Project directory does not exist: ") + path;
        path = run.config.projectPath;
    }
    if (run.isPlanning()) {
        // Opening starts an editor, which a plan must not do.
        if (run.config.ideOption != IDEOption::none)
            run.recordOpening(textOf(labelKey(run.config.ideOption)), path);
    } else {
        IDEService ide;
        auto opening = ide.openProjectInIDE(path, run.config.ideOption);
        co_await opening;
    }
    run.report(textOf(run.creationReport.hasProblems() ? QStringLiteral("progress_created_with_problems")
                                                       : QStringLiteral("progress_created")));
}

} // namespace vantelo::FinishStep
