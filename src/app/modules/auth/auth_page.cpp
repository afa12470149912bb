#include "app/modules/auth/auth_page.h"

#include "app/core/values/app_padding.h"
#include "app/core/widgets/animated_background.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/custom_button.h"
#include "app/core/widgets/focus_order.h"
#include "app/core/widgets/scaled.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"
#include "app/shell/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantelo {

namespace {
constexpr int kMaxWidth = 500;
} // namespace

AuthPage::AuthPage(const QString &key, const QString &icon, const QString &titleKey, const QString &subtitleKey,
                   QWidget *parent)
    : AppScaffold(parent, key)
{
    addLayer(new AnimatedBackground);

    auto *content = new QWidget;
    auto *outer = new QVBoxLayout(content);
    scaled::margins(outer, AppPadding::kMedium);
    outer->setSpacing(0);

    m_back = new QToolButton(content);
    m_back->setObjectName(QStringLiteral("back_button"));
    m_back->setText(icons::arrowBack);
    scaled::iconFont(m_back, 28);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAutoRaise(true);
    m_back->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }")
                                  .arg(AppColors::text.name()));
    outer->addWidget(m_back, 0, Qt::AlignLeft | Qt::AlignTop);

    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    auto *viewport = new QWidget;
    viewport->setAutoFillBackground(false);
    auto *centring = new QHBoxLayout(viewport);
    scaled::margins(centring, AppPadding::kLarge);
    auto *column = new QWidget(viewport);
    scaled::maximumWidth(column, kMaxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centring->addWidget(column, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    scroll->setWidget(viewport);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(layout, AppPadding::kMedium);

    auto *bigIcon = new QLabel(icon, column);
    bigIcon->setObjectName(QStringLiteral("auth_icon"));
    scaled::iconFont(bigIcon, 80);
    bigIcon->setAlignment(Qt::AlignCenter);
    bigIcon->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::seed.name()));
    layout->addWidget(bigIcon);

    auto *title = AppText::fromKey(titleKey, AppTextStyles::h2, column);
    title->setObjectName(QStringLiteral("auth_title"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *subtitle = AppText::fromKey(subtitleKey, AppTextStyles::bodyLarge.withColor(AppColors::mutedText), column);
    subtitle->setObjectName(QStringLiteral("auth_subtitle"));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    layout->addWidget(subtitle);
    scaled::addSpacing(layout, AppPadding::kLarge);

    m_form = new QVBoxLayout;
    scaled::spacing(m_form, AppPadding::kMedium + 4);
    layout->addLayout(m_form);

    addLayer(content);
}

QToolButton *AuthPage::makeEyeButton(const QString &key)
{
    auto *eye = new QToolButton;
    eye->setObjectName(key);
    scaled::iconFont(eye, 20);
    eye->setCursor(Qt::PointingHandCursor);
    eye->setAutoRaise(true);
    eye->setFocusPolicy(Qt::NoFocus);
    eye->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }")
                               .arg(AppColors::mutedText.name()));
    return eye;
}

void AuthPage::showHidden(QToolButton *eye, AppTextField *field, bool hidden)
{
    // An open eye offers to show the hidden text, a crossed one to hide it again.
    eye->setText(hidden ? icons::visibility : icons::visibilityOff);
    field->setObscureText(hidden);
}

void AuthPage::submitOnEnter(CustomButton *button)
{
    // The form is complete now: Tab follows it from top to bottom (a field's
    // trailing eye button was made before its field).
    focus_order::followLayout(this);
    for (AppTextField *field : findChildren<AppTextField *>()) {
        if (auto *line = qobject_cast<QLineEdit *>(field->editor())) {
            connect(line, &QLineEdit::returnPressed, button, [button] {
                if (button->isEnabled() && button->isActive())
                    button->click();
            });
        }
    }
}

} // namespace vantelo
