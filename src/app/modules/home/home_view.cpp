#include "app/modules/home/home_view.h"

#include "app/core/registry/service_registry.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/animated_background.h"
#include "app/modules/home/home_controller.h"
#include "app/modules/home/widgets/animated_section_title.h"
#include "app/modules/home/widgets/auth_protected_feature_box.h"
#include "app/modules/home/widgets/enhanced_version_info.h"
#include "app/modules/home/widgets/home_feature_box.h"
#include "app/modules/home/widgets/home_header.h"
#include "app/routes/app_routes.h"
#include "app/shell/design_scale.h"
#include "app/shell/navigator.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vantelo {

using home::HomeFeatureBox;

HomeView::HomeView(QWidget *parent)
    : AppScaffold(parent, QStringLiteral("home_screen"))
    , m_header(new home::HomeHeader)
{
    // The route's controller lives as long as this screen; nothing is read from it.
    ServiceRegistry::instance().find<HomeController>();

    // The background layer covers every pixel; the frame's own fill would be wasted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    addLayer(new AnimatedBackground);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addWidget(m_header);
    column->addStretch(1);
    column->addWidget(new home::AnimatedSectionTitle, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    DesignScale::follow(this, [column, row] {
        column->setContentsMargins(DesignScale::px(32), DesignScale::px(48), DesignScale::px(32), DesignScale::px(24));
        column->setSpacing(DesignScale::px(16));
        row->setSpacing(DesignScale::px(40));
    });
    row->addStretch(1);
    row->addWidget(new HomeFeatureBox({
        .title = textOf(QStringLiteral("project_generator")),
        .description = textOf(QStringLiteral("project_generator_desc")),
        .icon = QChar(0xEB9B), // rocket_launch
        .onTap =
            [] {
                if (Navigator *navigator = Navigator::instance())
                    navigator->toNamed(Routes::step1);
            },
        .delay = std::chrono::milliseconds(400),
        .isEnabled = true,
        .badgeText = std::nullopt,
        .gradientColors = {QColor(0x66, 0x7E, 0xEA), QColor(0x76, 0x4B, 0xA2)},
        .key = QStringLiteral("home_project_generator_box"),
    }));
    row->addWidget(new home::AuthProtectedFeatureBox({
        .title = textOf(QStringLiteral("ai_create_project")),
        .description = textOf(QStringLiteral("ai_project_generator_desc")),
        .icon = QChar(0xE65F), // auto_awesome
        .onTap = {},
        .delay = std::chrono::milliseconds(500),
        .isEnabled = true,
        .badgeText = std::nullopt,
        .gradientColors = {QColor(0xF0, 0x93, 0xFB), QColor(0xF5, 0x57, 0x6C)},
        .key = {},
    }));
    row->addWidget(new HomeFeatureBox({
        .title = textOf(QStringLiteral("flutter_environment")),
        .description = textOf(QStringLiteral("flutter_environment_desc")),
        .icon = QChar(0xE8B9), // settings_applications
        .onTap = {},
        .delay = std::chrono::milliseconds(600),
        .isEnabled = false,
        .badgeText = textOf(QStringLiteral("coming_soon")),
        .gradientColors = {QColor(0x11, 0x99, 0x8E), QColor(0x38, 0xEF, 0x7D)},
        .key = QStringLiteral("home_flutter_environment_box"),
    }));
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    column->addWidget(new home::EnhancedVersionInfo, 0, Qt::AlignHCenter);
    addLayer(content);
}

void HomeView::paintEvent(QPaintEvent *)
{
}

} // namespace vantelo
