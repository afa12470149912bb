#pragma once

#include "app/modules/auth/auth_page.h"

#include <QPointer>

#include <memory>

namespace vantelo {

class LoginController;
namespace detail {
class AiFeaturePaidBanner;
}

// The sign-in screen, with the paid-feature banner over its top right corner.
class LoginView : public AuthPage
{
    Q_OBJECT

public:
    // Takes the controller that the route's binding registered.
    explicit LoginView(QWidget *parent = nullptr);
    explicit LoginView(std::shared_ptr<LoginController> controller, QWidget *parent = nullptr);

    detail::AiFeaturePaidBanner *banner() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBanner();

    std::shared_ptr<LoginController> m_controller;
    QPointer<detail::AiFeaturePaidBanner> m_banner;
};

} // namespace vantelo
