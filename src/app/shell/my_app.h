#pragma once

#include <QWidget>

class QApplication;

namespace vantelo {

class Navigator;

// The application window: title, locale, theme, design-unit scaling, the
// route table and the notification layer. Opens "/home".
class MyApp : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kInitialRoute = "/home";

    explicit MyApp(QWidget *parent = nullptr);

    // Application-wide settings that belong to the process, not the window.
    static void configure(QApplication &app);

    Navigator *navigator() const { return m_navigator; }

Q_SIGNALS:
    void firstFrameShown();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLocale();

    Navigator *m_navigator = nullptr;
    bool m_framed = false;
};

} // namespace vantelo
