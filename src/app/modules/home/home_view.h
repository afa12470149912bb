#pragma once

#include "app/core/widgets/app_scaffold.h"

namespace vantelo {

namespace home {
class AuthProtectedFeatureBox;
class HomeFeatureBox;
class HomeHeader;
} // namespace home

// The start screen: the animated header, the section title, the three
// feature boxes and the version pill over the animated background.
class HomeView : public AppScaffold
{
    Q_OBJECT

public:
    explicit HomeView(QWidget *parent = nullptr);

    home::HomeHeader *header() const { return m_header; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    home::HomeHeader *m_header;
};

} // namespace vantelo
