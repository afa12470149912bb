#pragma once

#include "app/core/widgets/selectable_tile.h"
#include "app/data/models/pub_package.h"
#include "app/data/models/selected_package.h"


#include <functional>
#include <optional>

class QLabel;

namespace vantelo {

class AppText;
class CustomButton;

// One registry package in the step-5 list: check box, name, description,
// points, the chosen version when selected, likes and popularity. Cards are
// reused as the list scrolls, so everything shown comes from setData().
class PackageCard : public SelectableTile
{
    Q_OBJECT

public:
    struct Data {
        PubPackage package;
        bool isSelected = false;
        bool isRequired = false;
        std::optional<SelectedPackage> selectedPackage;

        bool operator==(const Data &) const = default;
    };

    explicit PackageCard(QWidget *parent = nullptr);

    void setData(const Data &data);
    const Data &data() const { return m_data; }

    std::function<void(const PubPackage &)> onToggle;
    std::function<void(const PubPackage &)> onVersionTap;

    // The height the card takes for this data at this width, without
    // building one: the list sizes rows it has not made yet.
    static int heightFor(const Data &data, int width);
    // grantedPoints / maxPoints x 100, whole part; absent without both or when maxPoints is 0.
    static std::optional<int> pointsScore(const PubPackage &package);
    static QColor scoreColor(int score);

protected:
    void paintTile(QPainter &painter) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void toggle();
    void place();

    Data m_data;
    QWidget *m_banner = nullptr;
    QWidget *m_checkBox = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_requiredTag = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_star = nullptr;
    QLabel *m_points = nullptr;
    QWidget *m_versionBox = nullptr;
    QLabel *m_version = nullptr;
    CustomButton *m_versionsButton = nullptr;
    QLabel *m_likes = nullptr;
    QLabel *m_popularity = nullptr;
};

} // namespace vantelo
