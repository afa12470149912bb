#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantelo {

// One file of a generated project, its path relative to the project folder.
struct GeneratedFile {
    QString path;
    QString content;
    QString description;

    // All "/"-pieces but the last, or "root" for a file at the top.
    QString folder() const;
    // Text after the last "." of the file name, case kept; "" without one.
    QString extension() const;

    bool operator==(const GeneratedFile &) const = default;
};

// A project as an AI model described it. Parsing never raises: a failed parse
// gives an empty project that carries the reason in `error`.
struct AiGeneratedProject {
    QString projectName;
    QString packageName;
    QStringList platforms{QStringLiteral("android"), QStringLiteral("ios")};
    QString architecture = QStringLiteral("GetX");
    QList<GeneratedFile> files;
    std::optional<QString> error;

    bool isValid() const { return !projectName.isEmpty() && !files.isEmpty() && !error.has_value(); }
    QString platformsDisplay() const { return platforms.join(QStringLiteral(", ")); }

    // Cleans up the model's answer (fences, prose, escapes JSON lacks) and
    // reads the project from it. `logName` tags the log lines ("GeminiAI").
    static AiGeneratedProject _parseAiResponse(const QString &text, const QString &logName);

    // Undoes a second level of escaping the models often add to file contents.
    static QString _unescapeContent(QString text);
    // Lower-case snake_case usable as a Dart package name.
    static QString _sanitizeProjectName(const QString &text);
};

} // namespace vantelo
