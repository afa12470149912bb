#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace vantelo {

enum class ButtonType { primary, outlined };

// The application's button: a filled (optionally gradient) or outlined look,
// a busy state with a spinner, and a shadow that grows on hover.
class CustomButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(qreal hoverLevel READ hoverLevel WRITE setHoverLevel)
    Q_PROPERTY(qreal enabledLevel READ enabledLevel WRITE setEnabledLevel)

public:
    struct Options {
        QString text;
        std::function<void()> onPressed; // none: the button is disabled
        std::optional<QColor> backgroundColor; // default 0xFF667EEA
        std::optional<QColor> textColor;
        int width = 0; // 0: as wide as the content
        int height = 48;
        bool isLoading = false;
        QString icon; // a Material Icons glyph shown before the text
        QString key;
        ButtonType type = ButtonType::primary;
        bool useGradient = false;
    };

    explicit CustomButton(Options options, QWidget *parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return m_options.isLoading; }
    void setOnPressed(std::function<void()> action);
    void setLabel(const QString &text);
    bool isActive() const;

    QSize sizeHint() const override;
    // Never narrower than its text.
    QSize minimumSizeHint() const override { return sizeHint(); }

    qreal hoverLevel() const { return m_hoverLevel; }
    void setHoverLevel(qreal level);
    qreal enabledLevel() const { return m_enabledLevel; }
    void setEnabledLevel(qreal level);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void animate(const char *property, qreal to);
    void refreshState();
    QColor background() const;

    Options m_options;
    qreal m_hoverLevel = 0;
    qreal m_enabledLevel = 1;
    qreal m_spinnerAngle = 0;
    QPointer<QVariantAnimation> m_spinner;
};

} // namespace vantelo
