#pragma once

#include <QWidget>

namespace vantelo {

// A screen frame without a title bar: layers stacked over the dark screen
// colour, typically an animated background under the content.
class AppScaffold : public QWidget
{
    Q_OBJECT

public:
    explicit AppScaffold(QWidget *parent = nullptr, const QString &key = {});

    // Adds a layer that fills the whole frame, above the earlier ones.
    void addLayer(QWidget *layer);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QWidget *> m_layers;
};

} // namespace vantelo
