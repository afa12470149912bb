#include "app/core/widgets/animated_background.h"
#include "app/core/widgets/background_geometry.h"
#include "app/core/widgets/background_renderer.h"
#include "app/core/widgets/construction_stripes.h"
#include "app/core/widgets/image_blur.h"
#include "app/shell/animations.h"
#include "app/shell/loop_clock.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace vantelo;
using namespace vantelo::detail;

namespace {

bool near(double a, double b, double tolerance = 1e-6)
{
    return std::abs(a - b) <= tolerance;
}

bool near(QPointF a, QPointF b, double tolerance = 1e-6)
{
    return near(a.x(), b.x(), tolerance) && near(a.y(), b.y(), tolerance);
}

// Restores the motion switch however a test ends.
struct MotionSwitch {
    explicit MotionSwitch(bool enabled) { Animations::setEnabled(enabled); }
    ~MotionSwitch() { Animations::setEnabled(true); }
};

// Either animated widget behind one face, so the lifecycle rules are checked once for both.
struct Animated {
    std::unique_ptr<QWidget> screen = std::make_unique<QWidget>();
    QWidget *widget = nullptr;
    std::function<bool()> running;
    std::function<double()> value;
};

Animated makeAnimated(const QString &kind)
{
    Animated a;
    a.screen->resize(400, 300);
    if (kind == QLatin1String("background")) {
        auto *background = new AnimatedBackground(a.screen.get());
        background->resize(400, 300);
        a.widget = background;
        a.running = [background] { return background->isRunning(); };
        a.value = [background] { return background->clock(); };
    } else {
        auto *stripes = new ConstructionStripes(a.screen.get());
        stripes->resize(400, 8);
        a.widget = stripes;
        a.running = [stripes] { return stripes->isRunning(); };
        a.value = [stripes] { return stripes->progress(); };
    }
    return a;
}

} // namespace

class TestAnimatedBackground : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layerValues_data()
    {
        QTest::addColumn<bool>("backAndForth");
        QTest::addColumn<double>("period");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("expected");
        QTest::newRow("aurora half way") << false << kAuroraPeriod << 7.5 << 0.5;
        QTest::newRow("aurora restarts") << false << kAuroraPeriod << 15.0 << 0.0;
        QTest::newRow("stars second lap") << false << kStarPeriod << 12.5 << 0.25;
        QTest::newRow("gradient rising") << true << kGradientPeriod << 2.0 << 0.5;
        QTest::newRow("gradient at the top") << true << kGradientPeriod << 4.0 << 1.0;
        QTest::newRow("gradient falling") << true << kGradientPeriod << 6.0 << 0.5;
        QTest::newRow("orbs back at rest") << true << kOrbPeriod << 6.0 << 0.0;
        QTest::newRow("orbs second lap") << true << kOrbPeriod << 7.5 << 0.5;
    }

    void layerValues()
    {
        QFETCH(bool, backAndForth);
        QFETCH(double, period);
        QFETCH(double, seconds);
        QFETCH(double, expected);
        const double value = backAndForth ? backAndForthValue(seconds, period) : loopValue(seconds, period);
        QVERIFY2(near(value, expected), qPrintable(QString::number(value)));
    }

    void clockWrapIsSeamlessForEveryLayer()
    {
        // The widget's clock wraps at kClockWrap; every layer must be back at its start there.
        for (double period : {kGradientPeriod, kAuroraPeriod, kParticlePeriod, kOrbPeriod, kWavePeriod, kStarPeriod}) {
            QVERIFY2(near(loopValue(kClockWrap, period), 0), qPrintable(QString::number(period)));
            QVERIFY(near(backAndForthValue(kClockWrap, period), 0));
        }
    }

    void layerColours_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QRgb>("rgb");
        QTest::addColumn<int>("alpha");
        // Alphas are opacity x 255 rounded: 0.05 gives 13 (12.75), 0.01 gives 3 (2.55).
        QTest::newRow("aurora 0 first") << auroraColours(0)[0] << QRgb(0x667EEA) << 8;
        QTest::newRow("aurora 0 second") << auroraColours(0)[1] << QRgb(0x764BA2) << 5;
        QTest::newRow("aurora 1 first") << auroraColours(1)[0] << QRgb(0x764BA2) << 8;
        QTest::newRow("aurora 1 second") << auroraColours(1)[1] << QRgb(0x11998E) << 8;
        QTest::newRow("aurora 2 first") << auroraColours(2)[0] << QRgb(0x11998E) << 10;
        QTest::newRow("aurora 2 second") << auroraColours(2)[1] << QRgb(0x667EEA) << 13;
        QTest::newRow("wave 0") << waveColour(0) << QRgb(0x667EEA) << 8;
        QTest::newRow("wave 1") << waveColour(1) << QRgb(0x667EEA) << 5;
        QTest::newRow("wave 2") << waveColour(2) << QRgb(0x667EEA) << 3;
    }

    void layerColours()
    {
        QFETCH(QColor, colour);
        QFETCH(QRgb, rgb);
        QFETCH(int, alpha);
        QCOMPARE(colour.rgb() & 0xFFFFFF, rgb);
        QCOMPARE(colour.alpha(), alpha);
    }

    void gradientMiddleStopMoves()
    {
        QCOMPARE(gradientStops(0).size(), 3);
        QCOMPARE(gradientStops(0).at(0), QGradientStop(0.0, QColor(0x0A, 0x0A, 0x1A)));
        QCOMPARE(gradientStops(0).at(1), QGradientStop(0.5, QColor(0x1A, 0x1A, 0x3A)));
        QCOMPARE(gradientStops(1).at(1), QGradientStop(0.7, QColor(0x0F, 0x1A, 0x2A)));
        const QGradientStop half = gradientStops(0.5).at(1);
        QVERIFY(near(half.first, 0.6));
        QCOMPARE(half.second, QColor(21, 26, 50));
        QCOMPARE(gradientStops(0.5).at(2), QGradientStop(1.0, QColor(0x0A, 0x0A, 0x1A)));
    }

    void shootingStar_data()
    {
        QTest::addColumn<double>("phase");
        QTest::addColumn<double>("t");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QPointF>("head");
        QTest::addColumn<QPointF>("tail");
        QTest::addColumn<double>("brightness");
        // startX 0.5, startY 0.1, activeFraction 0.4, length 50, on 1000 x 500.
        QTest::newRow("brightening") << 0.0 << 0.1 << true << QPointF(575, 75) << QPointF(550, 62.5) << 0.5;
        QTest::newRow("brightest") << 0.0 << 0.2 << true << QPointF(650, 100) << QPointF(600, 75) << 1.0;
        QTest::newRow("fading") << 0.0 << 0.3 << true << QPointF(725, 125) << QPointF(700, 112.5) << 0.5;
        QTest::newRow("done for this lap") << 0.0 << 0.4 << false << QPointF() << QPointF() << 0.0;
        QTest::newRow("phase wraps past 1") << 0.9 << 0.2 << true << QPointF(575, 75) << QPointF(550, 62.5) << 0.5;
        QTest::newRow("waiting for its phase") << 0.5 << 0.2 << false << QPointF() << QPointF() << 0.0;
    }

    void shootingStar()
    {
        QFETCH(double, phase);
        QFETCH(double, t);
        QFETCH(bool, visible);
        QFETCH(QPointF, head);
        QFETCH(QPointF, tail);
        QFETCH(double, brightness);
        const ShootingStar star{0.5, 0.1, phase, 0.4, 50};
        const auto trail = starAt(star, QSizeF(1000, 500), t);
        QCOMPARE(trail.has_value(), visible);
        if (!visible)
            return;
        QVERIFY(near(trail->head, head));
        QVERIFY(near(trail->tail, tail));
        QVERIFY(near(trail->brightness, brightness));
        // The paint fades left to right over the full length, whatever the brightness.
        QVERIFY(near(trail->gradientStart.x(), head.x() - 50));
        QVERIFY(near(trail->gradientEnd.x(), head.x()));
        QCOMPARE(trail->gradientStart.y(), trail->gradientEnd.y());
    }

    void particle_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("t");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("halo");
        // startX 0.5, startY 0.9, speed 0.3, baseOpacity 0.6, wobble 1.5 Hz x 0.02, on 1000 x 500.
        QTest::newRow("start") << 3.0 << 0.0 << QPointF(500, 450) << 0.33 << true;
        QTest::newRow("wobble right") << 3.0 << 1.0 / 6 << QPointF(520, 475) << 0.315 << true;
        QTest::newRow("wrapped to the top, wobble left") << 3.0 << 0.5 << QPointF(480, 25) << 0.585 << true;
        QTest::newRow("radius 2 has no halo") << 2.0 << 0.0 << QPointF(500, 450) << 0.33 << false;
    }

    void particle()
    {
        QFETCH(double, radius);
        QFETCH(double, t);
        QFETCH(QPointF, centre);
        QFETCH(double, opacity);
        QFETCH(bool, halo);
        Particle particle;
        particle.startX = 0.5;
        particle.startY = 0.9;
        particle.radius = radius;
        particle.speed = 0.3;
        particle.baseOpacity = 0.6;
        particle.wobbleFrequency = 1.5;
        particle.wobbleAmplitude = 0.02;
        const ParticleState state = particleAt(particle, QSizeF(1000, 500), t);
        QVERIFY2(near(state.centre, centre), qPrintable(QStringLiteral("%1,%2").arg(state.centre.x()).arg(state.centre.y())));
        QVERIFY(near(state.opacity, opacity));
        QCOMPARE(state.hasHalo, halo);
        QVERIFY(near(state.haloOpacity, halo ? 0.18 : 0.0));
    }

    void randomRecordsStayInRange()
    {
        QRandomGenerator rng(42);
        const QList<QRgb> palette{0xFF667EEA, 0xFF764BA2, 0xFF11998E, 0xFF38EF7D, 0xFFF093FB, 0xFFFFECD2};
        for (int i = 0; i < 500; ++i) {
            const ShootingStar s = ShootingStar::random(rng);
            QVERIFY(s.startX >= 0 && s.startX < 1);
            QVERIFY(s.startY >= 0 && s.startY < 0.3);
            QVERIFY(s.activeFraction >= 0.2 && s.activeFraction < 0.5);
            QVERIFY(s.length >= 30 && s.length < 80);
            const Particle p = Particle::random(rng);
            QVERIFY(p.radius >= 1 && p.radius < 5);
            QVERIFY(p.speed >= 0.1 && p.speed < 0.4);
            QVERIFY(p.baseOpacity >= 0.2 && p.baseOpacity < 0.7);
            QVERIFY(p.wobbleFrequency >= 1 && p.wobbleFrequency < 3);
            QVERIFY(p.wobbleAmplitude >= 0 && p.wobbleAmplitude < 0.02);
            QVERIFY(palette.contains(p.colour.rgba()));
        }
    }

    void ripplePaths_data()
    {
        QTest::addColumn<bool>("aurora");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("t");
        QTest::addColumn<int>("samples");
        QTest::addColumn<double>("firstY");
        QTest::addColumn<double>("lastSampleX");
        // Aurora on 1000 x 500: 30 sin(c) + 20 sin(1.5 c) + 75 at x = 0.
        QTest::newRow("aurora 0 at a quarter") << true << 0 << 1000.0 << 0.25 << 101 << 75 + 30 + 20 * std::sin(0.75 * M_PI) << 1000.0;
        QTest::newRow("aurora 1 shifted by a third of pi") << true << 1 << 1000.0 << 0.0 << 101 << 75 + 30 * std::sin(M_PI / 3) + 20 * std::sin(M_PI / 2) << 1000.0;
        QTest::newRow("aurora stops short of an odd width") << true << 0 << 995.0 << 0.0 << 100 << 75.0 << 990.0;
        // Waves in their 100-high strip: 20 sin(c) + 10 sin(1.5 c) + 50 - 15 i.
        QTest::newRow("wave 0") << false << 0 << 1000.0 << 0.0 << 201 << 50.0 << 1000.0;
        QTest::newRow("wave 2") << false << 2 << 1000.0 << 0.0 << 201 << 20 + 20 * std::sin(2 * M_PI / 3) << 1000.0;
    }

    void ripplePaths()
    {
        QFETCH(bool, aurora);
        QFETCH(int, index);
        QFETCH(double, width);
        QFETCH(double, t);
        QFETCH(int, samples);
        QFETCH(double, firstY);
        QFETCH(double, lastSampleX);
        const QPainterPath path = aurora ? auroraBand(index, QSizeF(width, 500), t) : wave(index, width, t);
        const double step = aurora ? 10 : 5;
        // Start point (0.2 H for the aurora, the strip's bottom for a wave: both 100 here),
        // the samples, then the closing corners.
        QCOMPARE(QPointF(path.elementAt(0)), QPointF(0, 100));
        QVERIFY2(near(path.elementAt(1).y, firstY), qPrintable(QString::number(path.elementAt(1).y)));
        for (int i = 1; i <= samples; ++i)
            QVERIFY(near(path.elementAt(i).x, (i - 1) * step));
        QVERIFY(near(path.elementAt(samples).x, lastSampleX));
        if (aurora) {
            QCOMPARE(QPointF(path.elementAt(samples + 1)), QPointF(width, 0));
            QCOMPARE(QPointF(path.elementAt(samples + 2)), QPointF(0, 0));
        } else {
            QCOMPARE(QPointF(path.elementAt(samples + 1)), QPointF(width, 100));
        }
        QCOMPARE(QPointF(path.elementAt(path.elementCount() - 1)), QPointF(path.elementAt(0)));
    }

    void orbs_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("t");
        QTest::addColumn<int>("orb");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<double>("opacity");
        const QSizeF design(1920, 1080);
        QTest::newRow("blue from the right") << design << 0.0 << 0 << QRectF(1720, 50, 300, 300) << 0.15;
        QTest::newRow("blue moved in") << design << 1.0 << 0 << QRectF(1690, 70, 300, 300) << 0.2;
        QTest::newRow("purple from the bottom") << design << 0.0 << 1 << QRectF(-80, 680, 250, 250) << 0.12;
        QTest::newRow("purple moved out") << design << 1.0 << 1 << QRectF(-100, 650, 250, 250) << 0.16;
        QTest::newRow("teal") << design << 0.5 << 2 << QRectF(1620, 350, 180, 180) << 0.095;
        QTest::newRow("pink swings right") << design << 0.25 << 3 << QRectF(80, 200, 120, 120) << 0.065;
        // Half size: positions halve, diameters follow the shared design scale (at least 0.6).
        QTest::newRow("half window") << QSizeF(960, 540) << 0.0 << 0 << QRectF(830, 25, 180, 180) << 0.15;
    }

    void orbs()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, t);
        QFETCH(int, orb);
        QFETCH(QRectF, bounds);
        QFETCH(double, opacity);
        const Orb o = orbsAt(size, t)[orb];
        QVERIFY2(near(o.bounds.topLeft(), bounds.topLeft()) && near(o.bounds.width(), bounds.width())
                     && near(o.bounds.height(), bounds.height()),
                 qPrintable(QStringLiteral("%1,%2 %3").arg(o.bounds.x()).arg(o.bounds.y()).arg(o.bounds.width())));
        QVERIFY(near(o.opacity, opacity));
    }

    void stripes_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("firstStart");
        QTest::addColumn<int>("periods");
        // 100 x 8 strip: periods start at 36 t - 36 and continue while below 136.
        QTest::newRow("start") << 0.0 << -36.0 << 5;
        QTest::newRow("quarter") << 0.25 << -27.0 << 5;
        QTest::newRow("half") << 0.5 << -18.0 << 5;
        QTest::newRow("nearly a full period") << 0.99 << -0.36 << 4;
    }

    void stripes()
    {
        QFETCH(double, t);
        QFETCH(double, firstStart);
        QFETCH(int, periods);
        const QList<Stripe> stripes = constructionStripes(QSizeF(100, 8), t);
        QCOMPARE(stripes.size(), 2 * periods);
        for (int k = 0; k < periods; ++k) {
            const double s = firstStart + 36 * k;
            const Stripe &orange = stripes[2 * k];
            const Stripe &dark = stripes[2 * k + 1];
            QCOMPARE(orange.colour, QColor(0xFF, 0xA7, 0x26));
            QCOMPARE(dark.colour, QColor(0x1A, 0x1A, 0x2E));
            const QList<QPointF> orangeCorners{{s, 0}, {s + 18, 0}, {s + 26, 8}, {s + 8, 8}};
            const QList<QPointF> darkCorners{{s + 18, 0}, {s + 36, 0}, {s + 44, 8}, {s + 26, 8}};
            for (int c = 0; c < 4; ++c) {
                QVERIFY2(near(orange.shape[c], orangeCorners[c]), qPrintable(QStringLiteral("period %1 corner %2").arg(k).arg(c)));
                QVERIFY(near(dark.shape[c], darkCorners[c]));
            }
        }
    }

    void boxWidthsMatchTheNormalVariance_data()
    {
        QTest::addColumn<double>("sigma");
        QTest::newRow("particle core") << kParticleSigma;
        QTest::newRow("aurora, reduced") << kAuroraSigma / 8;
        QTest::newRow("particle halo") << kParticleHaloSigma;
        QTest::newRow("aurora, full size") << kAuroraSigma;
    }

    void boxWidthsMatchTheNormalVariance()
    {
        QFETCH(double, sigma);
        double variance = 0;
        for (int width : boxWidthsForSigma(sigma)) {
            QCOMPARE(width % 2, 1);
            variance += (double(width) * width - 1) / 12;
        }
        // Whole odd widths can only approach sigma^2.
        QVERIFY2(std::abs(variance - sigma * sigma) <= 0.1 * sigma * sigma + 1, qPrintable(QString::number(variance)));
    }

    void blurSpreadsAnEdgeLikeANormalBlur()
    {
        // Left half opaque white; after a blur of sigma 6 the edge follows the normal
        // distribution, and the image's own border counts as transparent.
        const double sigma = 6;
        QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.fillRect(0, 0, 100, 40, Qt::white);
        }
        blurImage(image, sigma);
        const int row = 20;
        auto alphaAt = [&](int x) { return qAlpha(image.pixel(x, row)); };
        // Coverage of [0, 100) under a normal blur, at pixel centres.
        auto phi = [&](double x) { return 0.5 * std::erfc(-x / (sigma * std::sqrt(2.0))); };
        auto expected = [&](int x) { return 255 * (phi(x + 0.5) - phi(x + 0.5 - 100)); };
        // The right edge in the middle, and the left one at the image's border.
        for (int x : {0, 3, 8, 15, 50, 88, 94, 97, 100, 103, 106, 112, 130}) {
            QVERIFY2(std::abs(alphaAt(x) - expected(x)) <= 4,
                     qPrintable(QStringLiteral("x %1: %2, expected %3").arg(x).arg(alphaAt(x)).arg(expected(x))));
        }
        // Premultiplied colour never exceeds its alpha.
        for (int x = 0; x < image.width(); ++x)
            QVERIFY(qRed(image.pixel(x, row)) <= alphaAt(x));
    }

    void waveFillMatchesAnAntialiasedPathFill_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("t");
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("wave 0") << 0 << 640.0 << 0.3 << qreal(1);
        // Rises above the strip's top edge, into the headroom.
        QTest::newRow("wave 2, highest") << 2 << 640.0 << 0.8 << qreal(1);
        // The last sample falls short of the width: a slope down to the corner remains.
        QTest::newRow("odd width") << 1 << 643.0 << 0.55 << qreal(1);
        QTest::newRow("high density screen") << 0 << 320.0 << 0.1 << qreal(2);
    }

    void waveFillMatchesAnAntialiasedPathFill()
    {
        QFETCH(int, index);
        QFETCH(double, width);
        QFETCH(double, t);
        QFETCH(qreal, dpr);
        const QPainterPath path = wave(index, width, t);
        const QSize pixels = (QSizeF(width, 120) * dpr).toSize();
        QImage reference(pixels, QImage::Format_ARGB32_Premultiplied);
        reference.setDevicePixelRatio(dpr);
        reference.fill(Qt::transparent);
        {
            QPainter p(&reference);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(0, 20);
            p.fillPath(path, Qt::white);
        }
        QImage filled(pixels, QImage::Format_ARGB32_Premultiplied);
        filled.setDevicePixelRatio(dpr);
        filled.fill(Qt::transparent);
        fillBelow(filled, path, Qt::white, QPointF(0, 20));

        qint64 referenceTotal = 0;
        qint64 filledTotal = 0;
        int worst = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const int a = qAlpha(reference.pixel(x, y));
                const int b = qAlpha(filled.pixel(x, y));
                referenceTotal += a;
                filledTotal += b;
                worst = std::max(worst, std::abs(a - b));
                QCOMPARE(qRed(filled.pixel(x, y)), b);
            }
        }
        // Only edge pixels may differ: a few levels on the gentle slopes, more on the steep end.
        QVERIFY2(worst <= 32, qPrintable(QString::number(worst)));
        QVERIFY2(std::abs(referenceTotal - filledTotal) <= referenceTotal / 500,
                 qPrintable(QStringLiteral("%1 vs %2").arg(filledTotal).arg(referenceTotal)));
    }

    void allWavesInOnePassMatchOneByOne_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("t");
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("crests apart") << 640.0 << 0.3 << qreal(1);
        QTest::newRow("highest wave above the strip") << 640.0 << 0.8 << qreal(1);
        QTest::newRow("odd width") << 643.0 << 0.55 << qreal(1);
        QTest::newRow("high density screen") << 320.0 << 0.1 << qreal(2);
    }

    void allWavesInOnePassMatchOneByOne()
    {
        QFETCH(double, width);
        QFETCH(double, t);
        QFETCH(qreal, dpr);
        QList<QPainterPath> waves;
        QList<QColor> colours;
        for (int i = 0; i < kWaveCount; ++i) {
            waves.append(wave(i, width, t));
            // Strong colours, so an error in the blending order shows.
            colours.append(QColor::fromHsv(120 * i, 200, 255, 90 + 40 * i));
        }
        const QSize pixels = (QSizeF(width, 120) * dpr).toSize();
        QImage oneByOne(pixels, QImage::Format_ARGB32_Premultiplied);
        oneByOne.setDevicePixelRatio(dpr);
        oneByOne.fill(Qt::transparent);
        for (int i = 0; i < kWaveCount; ++i)
            fillBelow(oneByOne, waves[i], colours[i], QPointF(0, 20));
        // Left over from an earlier frame: the one pass replaces it all.
        QImage together(pixels, QImage::Format_ARGB32_Premultiplied);
        together.setDevicePixelRatio(dpr);
        together.fill(QColor(255, 0, 0, 128));
        fillAllBelow(together, waves, colours, QPointF(0, 20));
        QCOMPARE(together, oneByOne);

        // With a memo, a later position written over an earlier one (rows
        // the memo says are unchanged are skipped) equals a fresh fill.
        WaveFillMemo memo;
        QImage followed(pixels, QImage::Format_ARGB32_Premultiplied);
        followed.setDevicePixelRatio(dpr);
        QList<QPainterPath> later;
        for (int i = 0; i < kWaveCount; ++i)
            later.append(wave(i, width, t + 0.7));
        fillAllBelow(followed, waves, colours, QPointF(0, 20), &memo);
        QCOMPARE(followed, oneByOne);
        fillAllBelow(followed, later, colours, QPointF(0, 20), &memo);
        QImage fresh(pixels, QImage::Format_ARGB32_Premultiplied);
        fresh.setDevicePixelRatio(dpr);
        fillAllBelow(fresh, later, colours, QPointF(0, 20));
        QCOMPARE(followed, fresh);
    }

    void diagonalGradientMatchesALinearGradientFill_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("landscape") << QSize(480, 270) << qreal(1);
        QTest::newRow("portrait") << QSize(200, 500) << qreal(1);
        QTest::newRow("one row") << QSize(300, 1) << qreal(1);
        QTest::newRow("high density screen") << QSize(240, 150) << qreal(2);
    }

    void diagonalGradientMatchesALinearGradientFill()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, dpr);
        // Strong colours so a misplaced row would show as a large difference.
        const QGradientStops stops = {{0, QColor(255, 0, 0)}, {0.5, QColor(0, 255, 0)}, {1, QColor(0, 0, 255)}};
        const QSize pixels = (QSizeF(size) * dpr).toSize();
        QImage reference(pixels, QImage::Format_ARGB32_Premultiplied);
        reference.setDevicePixelRatio(dpr);
        {
            QPainter p(&reference);
            QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), size.height()));
            gradient.setStops(stops);
            p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), gradient);
        }
        QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(dpr);
        drawn.fill(Qt::black);
        {
            QPainter p(&drawn);
            drawDiagonalGradient(p, diagonalGradientRow(pixels, stops), pixels, dpr);
        }
        // Half a pixel of shift at most: one step of the gradient, a few levels here.
        const int steepest = int(std::ceil(2 * 255.0 / std::hypot(pixels.width(), pixels.height()) * 2)) + 2;
        int worst = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb a = reference.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        }
        QVERIFY2(worst <= steepest, qPrintable(QStringLiteral("%1 > %2").arg(worst).arg(steepest)));
    }

    void waveFillBlendsOverWhatIsThere()
    {
        // Three waves of the same colour build up like three painted layers.
        QImage strip(10, 120, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        QPainterPath flat(QPointF(0, 100));
        flat.lineTo(0, 50);
        flat.lineTo(10, 50);
        flat.lineTo(10, 100);
        flat.closeSubpath();
        for (int i = 0; i < 3; ++i)
            fillBelow(strip, flat, QColor(0x66, 0x7E, 0xEA, 128));
        QImage expected(strip.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter p(&expected);
            for (int i = 0; i < 3; ++i)
                p.fillRect(QRect(0, 50, 10, 70), QColor(0x66, 0x7E, 0xEA, 128));
        }
        for (int y : {10, 49, 50, 80, 119}) {
            const QRgb got = strip.pixel(5, y);
            const QRgb want = expected.pixel(5, y);
            QVERIFY2(std::abs(qAlpha(got) - qAlpha(want)) <= 2 && std::abs(qBlue(got) - qBlue(want)) <= 2,
                     qPrintable(QStringLiteral("row %1: %2 vs %3").arg(y).arg(got, 8, 16).arg(want, 8, 16)));
        }
    }

    void cachedLayersFollowSizeAndTime()
    {
        // A renderer that has painted other sizes and times must paint what a fresh one paints.
        QRandomGenerator rng(7);
        QList<ShootingStar> stars;
        QList<Particle> particles;
        for (int i = 0; i < kStarCount; ++i)
            stars.append(ShootingStar::random(rng));
        for (int i = 0; i < kParticleCount; ++i)
            particles.append(Particle::random(rng));
        stars[0] = ShootingStar{0.2, 0.1, 0.0, 0.5, 60}; // bright at the compared time

        auto render = [](BackgroundRenderer &renderer, QSize size, double seconds) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            renderer.paint(painter, size, seconds);
            return image;
        };
        BackgroundRenderer used;
        used.setStars(stars);
        used.setParticles(particles);
        render(used, QSize(320, 180), 0);
        render(used, QSize(480, 270), 11.0);
        const QImage again = render(used, QSize(480, 270), 37.3 + 2.5);

        BackgroundRenderer fresh;
        fresh.setStars(stars);
        fresh.setParticles(particles);
        const QImage expected = render(fresh, QSize(480, 270), 37.3 + 2.5);
        QCOMPARE(again, expected);
        QVERIFY(expected != render(fresh, QSize(480, 270), 11.0));

        // New particles replace the old sprites.
        particles[0].colour = QColor(0xFF, 0xEC, 0xD2);
        particles[0].radius = 4.5;
        used.setParticles(particles);
        fresh = BackgroundRenderer();
        fresh.setStars(stars);
        fresh.setParticles(particles);
        QCOMPARE(render(used, QSize(480, 270), 3.0), render(fresh, QSize(480, 270), 3.0));
    }

    void partialFrameMatchesAFullOne_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<bool>("whole");
        // Backdrop steps fall on quarter seconds, orb frames on fifteenths.
        QTest::newRow("next frame") << 10.01 << 10.045 << false;
        QTest::newRow("orbs move on") << 10.06 << 10.07 << false;
        QTest::newRow("star goes out") << 5.08 << 5.12 << false;
        QTest::newRow("star comes in") << 1.18 << 1.22 << false;
        QTest::newRow("backdrop steps") << 10.24 << 10.26 << true;
        QTest::newRow("across the wrap") << kClockWrap - 0.01 << 0.02 << true;
    }

    void partialFrameMatchesAFullOne()
    {
        // A frame painted only where changedArea() says must equal a frame painted whole.
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(bool, whole);
        QRandomGenerator rng(11);
        QList<ShootingStar> stars;
        QList<Particle> particles;
        for (int i = 0; i < kStarCount; ++i)
            stars.append(ShootingStar::random(rng));
        for (int i = 0; i < kParticleCount; ++i)
            particles.append(Particle::random(rng));
        stars[0] = ShootingStar{0.2, 0.1, 0.0, 0.51, 60}; // goes out at 5.1 s
        stars[1] = ShootingStar{0.6, 0.2, 0.88, 0.3, 70}; // comes in at 1.2 s
        const QSize size(960, 540);
        BackgroundRenderer renderer;
        renderer.setStars(stars);
        renderer.setParticles(particles);
        auto paint = [&](QImage &image, double seconds, const QRegion &area) {
            QPainter painter(&image);
            renderer.paint(painter, size, seconds, area);
        };
        QImage frame(size, QImage::Format_RGB32);
        paint(frame, from, {});
        const QRegion changed = renderer.changedArea(size, from, to);
        paint(frame, to, changed);
        QImage expected(size, QImage::Format_RGB32);
        paint(expected, to, {});
        QCOMPARE(frame, expected);

        qint64 changedPixels = 0;
        for (const QRect &rect : changed)
            changedPixels += qint64(rect.width()) * rect.height();
        if (whole)
            QCOMPARE(changed, QRegion(QRect(QPoint(0, 0), size)));
        else // what moves is a small part of the window
            QVERIFY2(changedPixels < qint64(size.width()) * size.height() / 2, qPrintable(QString::number(changedPixels)));
        QVERIFY(renderer.changedArea(size, to, to).isEmpty());
    }

    void paintsTheDarkBaseWithTheLayersOverIt()
    {
        MotionSwitch still(false);
        AnimatedBackground background;
        background.resize(480, 270);
        // The first frame is the plain base colour; the layers follow once their caches are built.
        const QImage first = background.grab().toImage();
        QCOMPARE(first.pixelColor(240, 135), kBaseColour);
        QCoreApplication::processEvents();
        const QImage frame = background.grab().toImage();
        // Bottom-right corner: the gradient's base colour under the faint waves.
        const QColor corner = frame.pixelColor(477, 267);
        QVERIFY2(corner.red() >= 0x0A && corner.red() <= 0x0A + 12 && corner.blue() >= 0x1A
                     && corner.blue() <= 0x1A + 24,
                 qPrintable(corner.name()));
        // The middle of the gradient is lighter than its corners.
        QVERIFY(frame.pixelColor(240, 135).blue() > corner.blue() + 10);
    }

    void lifecycle_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("background") << QStringLiteral("background");
        QTest::newRow("construction stripes") << QStringLiteral("stripes");
    }

    void lifecycle()
    {
        QFETCH(QString, kind);
        MotionSwitch moving(true);
        Animated a = makeAnimated(kind);
        a.screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(a.screen.get()));
        QTRY_VERIFY(a.running());
        QTRY_VERIFY(a.value() > 0.05);

        // Leaving the screen stops it where it was.
        a.screen->hide();
        QVERIFY(!a.running());
        const double stoppedAt = a.value();
        QTest::qWait(100);
        QCOMPARE(a.value(), stoppedAt);

        // Coming back runs it again.
        a.screen->show();
        QTRY_VERIFY(a.running());
        QTRY_VERIFY(a.value() != stoppedAt);

        // Destroyed while running: the clock goes with it and nothing touches the dead widget.
        QPointer<LoopClock> clock = a.widget->findChild<LoopClock *>();
        QVERIFY(clock && clock->isRunning());
        a.screen.reset();
        QVERIFY(clock.isNull());
        QTest::qWait(100);
    }

    void newPatternEachTimeTheBackgroundStarts()
    {
        MotionSwitch moving(true);
        QWidget screen;
        auto *background = new AnimatedBackground(&screen);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const double firstX = background->particles().first().startX;
        const double firstStar = background->stars().first().phase;
        QTRY_VERIFY(background->clock() > 0.1);
        screen.hide();
        screen.show();
        QVERIFY(background->clock() < 0.1);
        QVERIFY(background->particles().first().startX != firstX);
        QVERIFY(background->stars().first().phase != firstStar);
        QCOMPARE(background->particles().size(), kParticleCount);
        QCOMPARE(background->stars().size(), kStarCount);
    }

    void stillWhenAnimationsAreOff_data() { lifecycle_data(); }

    void stillWhenAnimationsAreOff()
    {
        QFETCH(QString, kind);
        MotionSwitch still(false);
        Animated a = makeAnimated(kind);
        a.screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(a.screen.get()));
        QTest::qWait(150);
        QVERIFY(!a.running());
        QCOMPARE(a.value(), 0.0);
        QVERIFY(!a.widget->findChild<LoopClock *>()->isRunning());
    }

    void loopClockPausesAndResumesWhereItWas()
    {
        LoopClock clock(10000);
        QList<double> ticks;
        connect(&clock, &LoopClock::ticked, this, [&ticks](double value) { ticks.append(value); });
        clock.start();
        QTRY_VERIFY(ticks.size() >= 3);
        QVERIFY(ticks.last() > ticks.first());

        clock.pause();
        const double pausedAt = clock.value();
        const qsizetype ticksAtPause = ticks.size();
        QTest::qWait(150);
        QCOMPARE(clock.value(), pausedAt);
        QCOMPARE(ticks.size(), ticksAtPause);

        QElapsedTimer sinceResume;
        sinceResume.start();
        clock.resume();
        QTRY_VERIFY(ticks.size() > ticksAtPause);
        // Carried on from where it was: it moved by no more than the time since it
        // resumed, so the pause was not counted (however slow the machine).
        const double advanced = ticks.at(ticksAtPause) - pausedAt;
        QVERIFY(advanced >= 0);
        QVERIFY2(advanced <= sinceResume.elapsed() / 10000.0 + 0.001, qPrintable(QString::number(advanced)));

        clock.stop();
        QVERIFY(!clock.isRunning());
        QCOMPARE(clock.value(), 0.0);
    }

    void loopClockFollowsItsWindow()
    {
        QWidget window;
        window.resize(300, 200);
        auto *content = new QWidget(&window);
        LoopClock clock(10000);
        clock.followWindowOf(content); // before it is shown: the window is found when it is
        int ticks = 0;
        connect(&clock, &LoopClock::ticked, this, [&ticks] { ++ticks; });
        clock.start();
        QVERIFY(clock.isHeld());
        QCOMPARE(clock.framesPerSecond(), 0);

        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(clock.framesPerSecond(), LoopClock::kFramesPerSecond);
        QTRY_VERIFY(ticks >= 3);

        // Another window takes the focus: fewer ticks, still moving.
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(clock.framesPerSecond(), LoopClock::kInactiveFramesPerSecond);
        ticks = 0;
        QElapsedTimer inactive;
        inactive.start();
        QTRY_VERIFY(ticks >= 3);
        QTest::qWait(300);
        // At most one tick per tenth of a second, however the waits fall.
        QVERIFY2(ticks <= inactive.elapsed() / 100 + 1,
                 qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(inactive.elapsed())));

        // Active again: full rate.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(clock.framesPerSecond(), LoopClock::kFramesPerSecond);

        // Minimised, then hidden: no ticks, and the position holds.
        for (const QString &way : {QStringLiteral("minimised"), QStringLiteral("hidden")}) {
            if (way == QLatin1String("minimised"))
                window.showMinimized();
            else
                window.hide();
            QTRY_VERIFY2(clock.isHeld(), qPrintable(way));
            // The system's word that the window lost the focus comes after: wait for it, so
            // the activation below is a new one.
            if (way == QLatin1String("hidden"))
                QTRY_VERIFY(!window.isActiveWindow());
            QCOMPARE(clock.framesPerSecond(), 0);
            const double heldAt = clock.value();
            ticks = 0;
            QTest::qWait(200);
            QVERIFY2(ticks == 0, qPrintable(way));
            QCOMPARE(clock.value(), heldAt);

            QElapsedTimer back;
            back.start();
            window.showNormal();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // The window is shown again once the system says so.
            QTRY_COMPARE(clock.framesPerSecond(), LoopClock::kFramesPerSecond);
            QTRY_VERIFY(ticks > 0);
            // Carried on from where it was, the held time not counted.
            const double moved = clock.value() - heldAt;
            QVERIFY2(moved >= 0 && moved <= back.elapsed() / 10000.0 + 0.001,
                     qPrintable(QStringLiteral("%1: moved %2").arg(way).arg(moved)));
        }
        QVERIFY(clock.isRunning());
    }

    void backgroundStopsWithItsWindow()
    {
        MotionSwitch moving(true);
        QWidget window;
        window.resize(400, 300);
        auto *background = new AnimatedBackground(&window);
        background->resize(window.size());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(background->isRunning());
        QTRY_VERIFY(background->clock() > 0.05);

        window.showMinimized();
        QTRY_VERIFY(!background->isRunning());
        const double heldAt = background->clock();
        QTest::qWait(150);
        QCOMPARE(background->clock(), heldAt);

        // Back again, it carries on rather than starting a new pattern.
        const double firstX = background->particles().first().startX;
        window.showNormal();
        QTRY_VERIFY(background->isRunning());
        QTRY_VERIFY(background->clock() != heldAt);
        QVERIFY(background->clock() > heldAt);
        QCOMPARE(background->particles().first().startX, firstX);
    }

    void loopClockWrapsAtItsPeriod()
    {
        LoopClock clock(100);
        double highest = 0;
        bool wrapped = false;
        connect(&clock, &LoopClock::ticked, this, [&](double value) {
            QVERIFY(value >= 0 && value < 1);
            wrapped = wrapped || value < highest;
            highest = std::max(highest, value);
        });
        clock.start();
        QTRY_VERIFY(wrapped);
    }
};

QTEST_MAIN(TestAnimatedBackground)
#include "tst_animated_background.moc"
