// The floor for the start-up benchmark: a bare Qt Widgets program that shows
// one empty window and reports its first frame the way the app does.

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {
const QEvent::Type kFrameShownEvent = QEvent::Type(QEvent::registerEventType());

class EmptyWindow : public QWidget
{
protected:
    // The same moment the app reports: right after the first paint has been flushed.
    bool event(QEvent *event) override
    {
        if (event->type() == kFrameShownEvent) {
            std::fprintf(stderr, "first frame shown\n");
            return true;
        }
        if (!m_framed && event->type() == QEvent::Paint) {
            m_framed = true;
            QCoreApplication::postEvent(this, new QEvent(kFrameShownEvent), Qt::HighEventPriority);
        }
        return QWidget::event(event);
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
