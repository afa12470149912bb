#pragma once

#include "app/core/widgets/app_scaffold.h"

class QToolButton;
class QVBoxLayout;

namespace vantelo {

class AppTextField;
class CustomButton;

// The frame the three account screens share: the animated background, a back
// arrow at the top left, and a scrollable column at most 500 units wide with
// a large icon, a title and a subtitle above the form.
class AuthPage : public AppScaffold
{
    Q_OBJECT

public:
    AuthPage(const QString &key, const QString &icon, const QString &titleKey, const QString &subtitleKey,
             QWidget *parent = nullptr);

protected:
    // The column below the heading, where each screen puts its fields and buttons.
    QVBoxLayout *form() const { return m_form; }
    QToolButton *backButton() const { return m_back; }

    // A trailing eye button for a password field, showing the glyph for the given state.
    static QToolButton *makeEyeButton(const QString &key);
    // Enter in any of the page's one-line fields does what the button does,
    // and nothing while the button is disabled or busy.
    void submitOnEnter(CustomButton *button);
    static void showHidden(QToolButton *eye, AppTextField *field, bool hidden);

private:
    QVBoxLayout *m_form = nullptr;
    QToolButton *m_back = nullptr;
};

namespace icons {
inline const QString arrowBack = QString(QChar(0xE5C4));
inline const QString email = QString(QChar(0xE0BE));
inline const QString lock = QString(QChar(0xE897));
inline const QString lockPerson = QString(QChar(0xF8F3));
inline const QString personAdd = QString(QChar(0xE7FE));
inline const QString mailLock = QString(QChar(0xEC0A));
inline const QString visibility = QString(QChar(0xE8F4));
inline const QString visibilityOff = QString(QChar(0xE8F5));
} // namespace icons

} // namespace vantelo
