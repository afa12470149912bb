#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

class QCommandLineParser;

// One function per command of vantelo-cli; each completes with the exit code.
namespace vantelo::cli {

QCoro::Task<int> createCommand(const QCommandLineParser *parser, bool json);
// The summary line of `create --json` for a command line that could not be read.
void printCreateUsageSummary(const QString &message);
QCoro::Task<int> aiCommand(const QCommandLineParser *parser, QString prompt);
QCoro::Task<int> releasesCommand(bool json);
QCoro::Task<int> searchCommand(QString query, int page, bool json);
QCoro::Task<int> idesCommand(bool json);
QCoro::Task<int> doctorCommand(bool json);
// The completion script for "bash", "zsh" or "fish".
int completionCommand(const QString &shell);
// The values the completion scripts ask for at run time ("flutter"), one a line.
QCoro::Task<int> completeCommand(QString kind);

// "12 Dec 2026", the day a saved catalogue was read, in the user's time.
QString savedDay(const QDateTime &savedAt);

} // namespace vantelo::cli
