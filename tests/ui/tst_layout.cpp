// Every screen at several window sizes and in both languages: no text is cut
// or hidden by its parents, one-line texts that do not fit end in "…", and no
// screen grows wider than the window. Sizes follow the window's scale.
#include "app/core/registry/service_registry.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/custom_button.h"
#include "app/data/services/auth_service.h"
#include "app/data/services/firebase_config_service.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/ai_create_project/ai_create_project_controller.h"
#include "app/modules/ai_create_project/widgets/file_list_row.h"
#include "app/routes/app_routes.h"
#include "app/shell/animations.h"
#include "app/shell/app_style.h"
#include "app/shell/design_scale.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"
#include "app/shell/theme.h"
#include "support/stand_ins.h"
#include "support/test_server.h"
#include "support/wait_for.h"

#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QtTest>

using namespace vantelo;

namespace {

const QChar kEllipsis(0x2026);

QString longSegment(QChar letter, int length)
{
    return QString(length, letter);
}

// A folder path of 200 characters without a single space to break at.
QString longPath()
{
    return QStringLiteral("/home/ada/") + longSegment(u'p', 90) + QLatin1Char('/') + longSegment(u'q', 99);
}

const std::string kLongPackage = "an_uncommonly_long_package_name_for_network_image_caching_and_more";

// The AI's answer: a project whose files have underscores, long paths and
// long descriptions.
std::string aiProject()
{
    nlohmann::json files = nlohmann::json::array();
    files.push_back({{"path", "pubspec.yaml"}, {"content", "name: shop_app\n"}, {"description", ""}});
    files.push_back({{"path", "lib/app/routes/app_pages.dart"},
                     {"content", "class AppPages {}\n"},
                     {"description", "The routes of every page in the app, with their bindings and the "
                                     "transitions between them, gathered in one place"}});
    files.push_back({{"path", "lib/" + std::string(120, 'f') + "/deeply_nested_feature_with_a_long_name.dart"},
                     {"content", "void main() {}\n"},
                     {"description", "x"}});
    const nlohmann::json project = {
        {"projectName", "shop_app_with_a_rather_long_name_for_the_summary_bar"},
        {"packageName", "com.acme.shop"},
        {"platforms", {"android", "ios", "web", "windows", "macos", "linux"}},
        {"architecture", "GetX"},
        {"files", files},
    };
    return project.dump();
}

// The configuration document, the AI and the package registry on one local
// server.
class Backend : public test::TestServer
{
public:
    Backend()
    {
        routes().Get(R"(/api/packages/([^/]+)/score)", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(R"({"grantedPoints":140,"maxPoints":160,"likeCount":1234})", "application/json");
        });
        routes().Get(R"(/api/packages/([^/]+))", [](const httplib::Request &request, httplib::Response &response) {
            const std::string name = request.matches[1].str();
            const nlohmann::json details = {
                {"name", name},
                {"latest",
                 {{"version", "12.345.6789"},
                  {"pubspec",
                   {{"name", name},
                    {"description", "A package whose description runs on and on so that it must wrap or be cut "
                                    "somewhere: " + std::string(80, 'd')}}}}},
                {"versions", {{{"version", "12.345.6789"}}}},
            };
            response.set_content(details.dump(), "application/json");
        });
        routes().Get("/api/search", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(nlohmann::json{{"packages", {{{"package", kLongPackage}}}}}.dump(),
                                 "application/json");
        });
        routes().Post("/groq", [](const httplib::Request &, httplib::Response &response) {
            const nlohmann::json answer{
                {"choices", {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", aiProject()}}}}}}};
            response.set_content(answer.dump(), "application/json");
        });
        routes().Get(".*", [this](const httplib::Request &, httplib::Response &response) {
            response.set_content(test::configDocument(url().toStdString(), "https://support.example/" + std::string(120, 's')),
                                 "application/json");
        });
        start();
    }
};

bool isViewportOf(const QWidget *widget)
{
    auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

QString describe(const QWidget *widget)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    QString text;
    if (auto *app = qobject_cast<const AppText *>(widget))
        text = app->fullText();
    else if (auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    return QStringLiteral("%1 \"%2\"").arg(name, text.left(40));
}

// The widget lies inside each of its ancestors up to the window or to the
// scroll area that shows it.
QString outsideAncestor(const QWidget *widget)
{
    QRect box = widget->rect();
    const QWidget *child = widget;
    for (const QWidget *parent = widget->parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        // Content of a scroll area may lie beyond its view, above or below.
        if (isViewportOf(parent))
            break;
        box.translate(child->pos());
        if (!parent->rect().contains(box))
            return QStringLiteral("outside %1 (%2,%3 %4x%5 in %6x%7)")
                .arg(describe(parent))
                .arg(box.x())
                .arg(box.y())
                .arg(box.width())
                .arg(box.height())
                .arg(parent->width())
                .arg(parent->height());
        if (parent->isWindow())
            break;
    }
    return {};
}

// What is wrong with this visible text widget, if anything.
QStringList textProblems(const QWidget *widget)
{
    QStringList problems;
    const QString where = outsideAncestor(widget);
    if (!where.isEmpty())
        problems << where;

    if (auto *text = qobject_cast<const AppText *>(widget)) {
        if (text->fullText().isEmpty() || text->textFormat() != Qt::PlainText)
            return problems;
        const QFontMetricsF metrics(text->font());
        const QRect box = text->contentsRect().adjusted(text->margin(), text->margin(), -text->margin(),
                                                        -text->margin());
        const QStringList lines = text->shownLines();
        if (box.height() + 0.5 < lines.size() * metrics.lineSpacing())
            problems << QStringLiteral("%1 px tall for %2 line(s) of %3 px")
                            .arg(box.height())
                            .arg(lines.size())
                            .arg(metrics.lineSpacing());
        if (text->lineLimit() == 1 && metrics.horizontalAdvance(text->fullText()) > box.width()
            && (text->text() == text->fullText() || !text->text().endsWith(kEllipsis)))
            problems << QStringLiteral("too wide for %1 px and not cut with an ellipsis").arg(box.width());
        for (const QString &line : lines) {
            if (metrics.horizontalAdvance(line) > box.width() + 1)
                problems << QStringLiteral("line \"%1\" wider than %2 px").arg(line.left(30)).arg(box.width());
        }
        return problems;
    }

    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
            return problems;
        const QFontMetrics metrics(label->font());
        const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                         -label->margin());
        const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
        const QRect needed = metrics.boundingRect(QRect(0, 0, box.width(), 1 << 20), flags, label->text());
        if (box.height() < needed.height())
            problems << QStringLiteral("%1 px tall, its text needs %2").arg(box.height()).arg(needed.height());
        if (needed.width() > box.width() + 1)
            problems << QStringLiteral("%1 px wide, its text needs %2").arg(box.width()).arg(needed.width());
        return problems;
    }

    if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        // Buttons that draw their own children or their own cut text are checked by those.
        if (button->text().isEmpty() || !button->findChildren<QLabel *>().isEmpty()
            || button->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
            return problems;
        const QFontMetrics metrics(button->font());
        if (button->height() < metrics.height())
            problems << QStringLiteral("%1 px tall for text %2 px high").arg(button->height()).arg(metrics.height());
        if (button->width() < metrics.horizontalAdvance(button->text()))
            problems << QStringLiteral("%1 px wide for text %2 px wide")
                            .arg(button->width())
                            .arg(metrics.horizontalAdvance(button->text()));
    }
    return problems;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

    std::unique_ptr<Backend> m_backend;
    std::shared_ptr<FirebaseConfigService> m_config;
    std::unique_ptr<QTemporaryDir> m_bin;
    std::unique_ptr<MyApp> m_app;
    QByteArray m_savedPath;

    ProjectGeneratorService &generator() { return *ProjectGeneratorService::instance(); }

    // Long values everywhere a user can put them.
    void fillLongValues()
    {
        generator().updateProjectName(QStringLiteral("my_application_with_a_name_that_goes_on_and_on_forever_x"));
        generator().updatePackageName(QStringLiteral("com.example.") + longSegment(u'n', 120));
        generator().updateProjectPath(longPath());
        generator().togglePlatform(PlatformType::mobile);
        generator().togglePlatform(PlatformType::web);
        generator().updateFlutterVersion(QStringLiteral("3.27.1"), QStringLiteral("3.6.0"));
        generator().updateArchitecture(ArchitectureType::bloc);
        generator().config().customPackages = {QString::fromStdString(kLongPackage) + QStringLiteral(": ^1.2.3"),
                                               QStringLiteral("http: ^1.2.0"),
                                               longSegment(u'z', 150)};
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        QTest::qWait(20);
    }

    QStringList problemsOnScreen()
    {
        QStringList problems;
        QWidget *page = m_app->navigator();
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            if (!widget->isVisible() || widget->window() != m_app.get())
                continue;
            if (auto *row = qobject_cast<detail::FileListRow *>(widget)) {
                // It paints its two lines itself: both need their full line spacing.
                const int needed = QFontMetrics(row->nameFont()).lineSpacing()
                                   + QFontMetrics(row->folderFont()).lineSpacing();
                if (row->height() < needed)
                    problems << describe(row) + QStringLiteral(": %1 px tall for two lines of %2 px")
                                                    .arg(row->height())
                                                    .arg(needed);
                if (QFontMetrics(row->nameFont()).horizontalAdvance(row->name()) > row->width()
                    && !row->shownName().endsWith(kEllipsis))
                    problems << describe(row) + QStringLiteral(": name too wide and not cut");
                continue;
            }
            if (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)) {
                for (const QString &problem : textProblems(widget))
                    problems << describe(widget) + QStringLiteral(": ") + problem;
            }
            if (auto *scroll = qobject_cast<QScrollArea *>(widget)) {
                if (scroll->horizontalScrollBar()->isVisible() || scroll->horizontalScrollBar()->maximum() > 0)
                    problems << describe(scroll) + QStringLiteral(": scrolls sideways");
                if (scroll->widgetResizable() && scroll->widget()
                    && scroll->widget()->width() > scroll->viewport()->width())
                    problems << describe(scroll) + QStringLiteral(": content %1 px wide in a %2 px view")
                                                       .arg(scroll->widget()->width())
                                                       .arg(scroll->viewport()->width());
            }
        }
        return problems;
    }

    void openAiReview()
    {
        QVERIFY(m_app->navigator()->offAllNamed(Routes::aiCreateProject));
        auto controller = ServiceRegistry::instance().find<AiCreateProjectController>();
        controller->updatePrompt(QStringLiteral("A shop with a cart and a checkout"));
        controller->generateWithAI();
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->findChildren<QWidget *>(QStringLiteral("ai_file_row")).isEmpty(), 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        MyApp::configure(*qApp);
        Animations::setEnabled(false);
        m_backend = std::make_unique<Backend>();
        qputenv("PUB_HOSTED_URL", m_backend->url().toUtf8());
        qputenv("FLUTTER_STORAGE_BASE_URL", m_backend->url().toUtf8());
        FirestoreSettings settings = FirestoreSettings::fromBuild();
        settings.baseUrl = m_backend->url();
        m_config = std::make_shared<FirebaseConfigService>(settings);
        test::waitFor(m_config->initialize());
        QVERIFY(m_config->isInitialized);
        // No outside tool is found, so creating fails at once and shows its failure.
        m_savedPath = qgetenv("PATH");
        m_bin = std::make_unique<QTemporaryDir>();
        qputenv("PATH", QFile::encodeName(m_bin->path()));
    }

    void cleanupTestCase()
    {
        qputenv("PATH", m_savedPath);
        m_backend.reset();
    }

    void init()
    {
        ServiceRegistry &registry = ServiceRegistry::instance();
        registry.clear();
        registry.put(ProjectGeneratorService::instance());
        registry.put(m_config);
        registry.put(std::static_pointer_cast<AuthService>(std::make_shared<test::SignedInAuth>()));
        generator().resetConfig();
        generator()._setReport({});
        fillLongValues();
        m_app = std::make_unique<MyApp>();
    }

    void cleanup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!generator().isCreating(), 20000);
        m_app.reset();
        ServiceRegistry::instance().clear();
        AppTranslations::instance().setLocale(QLocale(QLocale::English));
    }

    void screens_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        const QStringList routes = {Routes::home,           Routes::step1,         Routes::step2,
                                    Routes::step3,          Routes::step4,         Routes::step5,
                                    Routes::step6,          Routes::creatingProject, Routes::projectSuccess,
                                    Routes::aiCreateProject, QStringLiteral("ai-review"), Routes::login,
                                    Routes::registerAccount, Routes::forgotPassword};
        for (const QString &route : routes) {
            for (const QSize size : {QSize(1024, 640), QSize(1440, 900), QSize(1920, 1080)}) {
                for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
                    const QByteArray name = QStringLiteral("%1 %2x%3 %4")
                                                .arg(route)
                                                .arg(size.width())
                                                .arg(size.height())
                                                .arg(language)
                                                .toUtf8();
                    QTest::newRow(name.constData()) << route << size << language;
                }
            }
        }
    }

    void screens()
    {
        QFETCH(QString, route);
        QFETCH(QSize, size);
        QFETCH(QString, language);
        AppTranslations::instance().setLocale(QLocale(language));
        m_app->resize(size);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        if (route == QLatin1String("ai-review"))
            openAiReview();
        else
            QVERIFY(m_app->navigator()->offAllNamed(route));
        if (route == Routes::creatingProject)
            QTRY_VERIFY_WITH_TIMEOUT(!generator().isCreating(), 20000);
        settle();
        const QStringList problems = problemsOnScreen();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n  "))));
    }

    // ---- texts that must fit ----------------------------------------------------------

    void textFits_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        const QString sentence = QStringLiteral("The AI Create Project feature is a premium paid feature. "
                                                "Support us to get access to your account.");
        for (double factor : {0.6, 1.0, 2.0}) {
            const QByteArray scale = QByteArray::number(factor);
            QTest::newRow(("one line, path, " + scale).constData()) << factor << 1 << false << longPath() << 160 << true;
            QTest::newRow(("one line, fits, " + scale).constData()) << factor << 1 << false << QStringLiteral("ok") << 400 << false;
            QTest::newRow(("unwrapped is one line, " + scale).constData()) << factor << 0 << false << sentence << 200 << true;
            QTest::newRow(("two lines, sentence, " + scale).constData()) << factor << 2 << true << sentence << 120 << true;
            QTest::newRow(("two lines, short, " + scale).constData()) << factor << 2 << true << QStringLiteral("ok") << 120 << false;
            QTest::newRow(("three lines, path, " + scale).constData()) << factor << 3 << true << longPath() << 120 << true;
            QTest::newRow(("wrapped, path, " + scale).constData()) << factor << 0 << true << longPath() << 150 << false;
        }
    }

    // However narrow, a text shows every line it keeps in full height, no line
    // wider than its room, and ends with "…" where it had to be cut.
    void textFits()
    {
        QFETCH(double, factor);
        QFETCH(int, maxLines);
        QFETCH(bool, wrap);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, cut);
        DesignScale::instance().setWindowSize(DesignScale::kDesignSize * factor);
        QCOMPARE(DesignScale::instance().factor(), factor);

        QWidget host;
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        auto *label = new AppText(text, AppTextStyles::bodyMedium, &host);
        label->setWordWrap(wrap);
        if (maxLines > 0)
            label->setMaxLines(maxLines);
        column->addWidget(label);
        column->addStretch(1);
        // The label never asks for more than a few characters of width.
        QVERIFY(label->minimumSizeHint().width() <= label->fontMetrics().horizontalAdvance(QStringLiteral("mmm") + kEllipsis) + 1);
        host.resize(width, 2000);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

        const QStringList lines = label->shownLines();
        const QFontMetricsF metrics(label->font());
        QCOMPARE(label->width(), width);
        QVERIFY2(label->height() >= lines.size() * metrics.lineSpacing(),
                 qPrintable(QStringLiteral("%1 px for %2 lines").arg(label->height()).arg(lines.size())));
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        const int limit = maxLines > 0 ? maxLines : (wrap ? 0 : 1);
        if (limit > 0)
            QVERIFY(lines.size() <= limit);
        if (cut) {
            QVERIFY2(lines.last().endsWith(kEllipsis), qPrintable(lines.last()));
            QCOMPARE(label->toolTip(), text);
        } else {
            QCOMPARE(lines.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
            QVERIFY(label->toolTip().isEmpty());
        }
        if (limit == 1)
            QCOMPARE(label->text(), lines.first());
        DesignScale::instance().setWindowSize(DesignScale::kDesignSize);
    }

    // ---- scroll bars ----------------------------------------------------------------------

    // The handle is drawn on the dark background in a faint light tone, lighter
    // under the mouse and in the brand colour while dragged; there are no
    // arrow buttons taking room from the track.
    void scrollBarStates()
    {
        AppStyle style;
        DesignScale::instance().setWindowSize(DesignScale::kDesignSize);
        QStyleOptionSlider bar;
        bar.orientation = Qt::Vertical;
        bar.rect = QRect(0, 0, style.pixelMetric(QStyle::PM_ScrollBarExtent), 300);
        bar.minimum = 0;
        bar.maximum = 200;
        bar.pageStep = 100;
        bar.sliderPosition = bar.sliderValue = 0;
        bar.subControls = QStyle::SC_All;
        bar.state = QStyle::State_Enabled;
        QCOMPARE(bar.rect.width(), 10);
        QVERIFY(style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarAddLine).isEmpty());
        const QRect handle = style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider);
        QCOMPARE(handle, QRect(0, 0, 10, 100)); // a third of the track for a third of the range
        QCOMPARE(style.hitTestComplexControl(QStyle::CC_ScrollBar, &bar, QPoint(5, 250)),
                 QStyle::SC_ScrollBarAddPage);

        auto handleColour = [&](QStyle::State extra) {
            QImage image(bar.rect.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(AppColors::background);
            QPainter painter(&image);
            QStyleOptionSlider option = bar;
            option.state |= extra;
            option.activeSubControls = extra ? QStyle::SC_ScrollBarSlider : QStyle::SC_None;
            style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
            painter.end();
            return QPair<QColor, QColor>(image.pixelColor(handle.center()), image.pixelColor(5, 250));
        };
        const auto [resting, restingTrack] = handleColour({});
        const auto [hovered, hoveredTrack] = handleColour(QStyle::State_MouseOver);
        const auto [pressed, pressedTrack] = handleColour(QStyle::State_MouseOver | QStyle::State_Sunken);
        QCOMPARE(restingTrack, AppColors::background);
        QVERIFY2(resting.lightness() > AppColors::background.lightness() && resting.lightness() < 110,
                 qPrintable(resting.name()));
        QVERIFY2(hovered.lightness() > resting.lightness(), qPrintable(hovered.name()));
        QVERIFY2(pressed.blue() > pressed.red() + 40, qPrintable(pressed.name()));
        QVERIFY(hoveredTrack.lightness() > AppColors::background.lightness());
        Q_UNUSED(pressedTrack);
    }

    // ---- one scale ----------------------------------------------------------------------

    // Buttons, text fields and layout margins keep in step with the window,
    // as text does.
    void sizesFollowTheWindow()
    {
        m_app->resize(1920, 1080);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        QVERIFY(m_app->navigator()->offAllNamed(Routes::login));
        settle();
        auto *button = m_app->findChild<CustomButton *>(QStringLiteral("login_button"));
        auto *field = m_app->findChild<AppTextField *>(QStringLiteral("login_email_field"));
        QVERIFY(button && field);
        auto *editor = qobject_cast<QLineEdit *>(field->editor());
        QWidget *frame = field->findChild<QWidget *>(QStringLiteral("field_frame"));
        QVERIFY(editor && frame);
        QCOMPARE(DesignScale::instance().factor(), 1.0);
        const int buttonHeight = button->height();
        const int editorHeight = editor->height();
        QCOMPARE(frame->layout()->contentsMargins().left(), 12);

        for (const QSize size : {QSize(1152, 648), QSize(1920, 1080)}) {
            m_app->resize(size);
            settle();
            const double factor = DesignScale::instance().factor();
            QCOMPARE(factor, double(size.width()) / DesignScale::kDesignSize.width());
            QCOMPARE(frame->layout()->contentsMargins().left(), DesignScale::px(12));
            QVERIFY2(qAbs(button->height() - buttonHeight * factor) <= 2,
                     qPrintable(QStringLiteral("button %1 px at %2").arg(button->height()).arg(factor)));
            QVERIFY2(qAbs(editor->height() - editorHeight * factor) <= 2,
                     qPrintable(QStringLiteral("field %1 px at %2").arg(editor->height()).arg(factor)));
            QCOMPARE(qApp->style()->pixelMetric(QStyle::PM_ScrollBarExtent), std::max(6, DesignScale::px(10)));
        }
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
