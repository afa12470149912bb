#pragma once

#include <QString>

namespace vantelo::Routes {

inline const QString home = QStringLiteral("/home");
inline const QString step1 = QStringLiteral("/");
inline const QString step2 = QStringLiteral("/step2-platforms");
inline const QString step3 = QStringLiteral("/step3-flutter-version");
inline const QString step4 = QStringLiteral("/step4-architecture");
inline const QString step5 = QStringLiteral("/step5-features");
inline const QString step6 = QStringLiteral("/step6-review");
inline const QString creatingProject = QStringLiteral("/creating-project");
inline const QString projectSuccess = QStringLiteral("/project-success");
inline const QString aiCreateProject = QStringLiteral("/ai-create-project");
inline const QString login = QStringLiteral("/login");
inline const QString registerAccount = QStringLiteral("/register");
inline const QString forgotPassword = QStringLiteral("/forgot-password");

} // namespace vantelo::Routes
