// The floor for the start-up benchmark: a bare Qt Widgets program that shows
// one empty window and reports its first frame the way the app does.

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {
class EmptyWindow : public QWidget
{
protected:
    bool event(QEvent *event) override
    {
        const bool handled = QWidget::event(event);
        if (!m_framed && event->type() == QEvent::UpdateRequest && isVisible()) {
            m_framed = true;
            std::fprintf(stderr, "first frame shown\n");
        }
        return handled;
    }

private:
    bool m_framed = false;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    EmptyWindow window;
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
