#pragma once

#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPropertyAnimation;

namespace vantelo::detail {

// The notice over the sign-in screen that the AI feature is paid, with the
// support link. It enters with a fade, a slide from the right and a springy
// growth; its close control hides it for as long as the screen stays open.
class AiFeaturePaidBanner : public QWidget
{
    Q_OBJECT
    // 0 at the start of the entrance, 1 once it has settled.
    Q_PROPERTY(qreal entrance READ entrance WRITE setEntrance)

public:
    // Hands a link to the system's handler for web links; false when it refused.
    using UrlOpener = std::function<bool(const QUrl &)>;

    static constexpr int kEntranceMs = 1200;
    static constexpr int kEdgeOffset = 20; // from the top and right edges, in design units

    explicit AiFeaturePaidBanner(const QString &supportUrl, QWidget *parent = nullptr);

    QString supportUrl() const { return m_supportUrl; }
    // For tests and other platforms; the default opens with QDesktopServices.
    void setUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }

    qreal entrance() const { return m_entrance; }
    void setEntrance(qreal value);

    // The entrance's look at a point of its course: opacity, sideways shift as
    // a share of the width, and scale relative to the settled size.
    struct Frame {
        qreal opacity = 1;
        qreal shift = 0;
        qreal scale = 1;
    };
    static Frame frameAt(qreal entrance);

    void _openSupportUrl();
    void _showUrlFallback();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_supportUrl;
    UrlOpener m_opener;
    QWidget *m_content = nullptr;
    QPixmap m_snapshot;
    qreal m_entrance = 1;
    bool m_entered = false;
};

} // namespace vantelo::detail
