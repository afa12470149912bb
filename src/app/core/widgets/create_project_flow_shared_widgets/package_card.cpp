/*
 * Shows one package as a selectable card whose parts are placed by hand instead of by an outer
 * layout. geometryFor() computes every rectangle from the data, the width and the shared fonts;
 * place() applies them to the child widgets, and heightFor() returns the height from the same
 * computation without needing a card. setData() refills an existing card, so one card can serve
 * different packages in turn. Clicks do not change the stored data: they go out through onToggle
 * and onVersionTap, and a new selection state comes back in through setData().
 */
#include "app/core/widgets/create_project_flow_shared_widgets/package_card.h"

#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/custom_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace vantelo {

namespace {

namespace glyphs {
inline constexpr char16_t architecture = 0xEA3B;
inline constexpr char16_t star = 0xE838;
inline constexpr char16_t favorite = 0xE87D;
inline constexpr char16_t trendingUp = 0xE8E5;
} // namespace glyphs

// Design sizes of the card.
constexpr double kPad = 16;
// These sizes feed both geometryFor() and the version box's layout, so a change to a box size
// reaches the computed height and the real contents together.
constexpr double kCheck = 22;
constexpr double kCheckGap = 12;
constexpr double kBanner = 28;
constexpr double kBannerGap = 10;
constexpr double kScoreWidth = 64;
constexpr double kBoxGap = 12;
constexpr double kBoxPad = 10;
constexpr double kButton = 32;
constexpr double kRowGap = 6;
constexpr double kStatsGap = 10;
// A registry description can be any length; two lines never show more.
constexpr qsizetype kDescriptionLimit = 400;

const QColor kYellow(0xFF, 0xD5, 0x4F);

// Fonts and the measurements taken from them, shared by all cards and by the height computation,
// so that measuring a card and drawing it agree.
struct Fonts {
    // Starts at a value meant to match no real scale, so the first call of fonts() fills the
    // struct.
    double factor = -1;
    QFont name, tag, description, points, label, caption, icon, smallIcon, banner, version;
    int nameHeight = 0, descriptionLine = 0, captionHeight = 0, labelHeight = 0, tagWidth = 0;
    int bannerLine = 0, bannerHeight = 0;
};

const Fonts &fonts()
{
    // One object refilled in place when the scale factor changes. The returned reference stays
    // valid, but what it refers to changes with the scale, so widgets that copied a font must be
    // given the new one.
    static Fonts f;
    const double factor = DesignScale::instance().factor();
    if (f.factor == factor)
        return f;
    f.factor = factor;
    f.name = AppTextStyles::bodyLarge.withWeight(QFont::DemiBold).font();
    f.tag = TextStyle{10, QFont::Bold, Qt::white}.font();
    f.description = AppTextStyles::bodySmall.font();
    f.points = AppTextStyles::bodyMedium.withWeight(QFont::DemiBold).font();
    f.label = AppTextStyles::label.font();
    f.caption = AppTextStyles::caption.font();
    f.banner = AppTextStyles::bodySmall.withWeight(QFont::DemiBold).font();
    f.version = AppTextStyles::caption.withColor(AppColors::seed).withWeight(QFont::DemiBold).font();
    f.bannerLine = QFontMetrics(f.banner).lineSpacing();
    f.icon.setFamilies({AppFonts::icons()});
    f.icon.setPixelSize(std::max(8, DesignScale::px(16)));
    f.smallIcon = f.icon;
    f.smallIcon.setPixelSize(std::max(8, DesignScale::px(14)));
    // Each text gets at least its line spacing, so descenders and underscores show whole.
    f.nameHeight = QFontMetrics(f.name).lineSpacing();
    f.descriptionLine = QFontMetrics(f.description).lineSpacing();
    f.captionHeight = QFontMetrics(f.caption).lineSpacing();
    f.labelHeight = QFontMetrics(f.label).lineSpacing();
    // The banner grows when its text is taller than the design height allows. If px() leaves sizes
    // unchanged, a 20 px line keeps the height at 28, while a 26 px line makes it 32.
    f.bannerHeight = std::max(DesignScale::px(kBanner), f.bannerLine + DesignScale::px(6));
    f.tagWidth = QFontMetrics(f.tag).horizontalAdvance(QStringLiteral("REQUIRED")) + DesignScale::px(12);
    return f;
}

QString plainDescription(const std::optional<QString> &description)
{
    if (!description || description->isEmpty())
        return {};
    // Cutting comes first, so the whitespace pass handles 400 characters at most. simplified()
    // also turns line breaks into single spaces, which lets geometryFor() measure the text as one
    // line; a text of blanks alone ends up empty and counts as no description.
    return description->left(kDescriptionLimit).simplified();
}

// Where each part of a card goes, for one set of data and one width.
struct Geometry {
    // A rectangle left null means the part is absent; place() hides its widget.
    QRect banner, checkBox, name, tag, description, star, points, versionBox, likes, popularity;
    int descriptionLines = 0;
    int height = 0;
};

// Works down the card with y as the running top edge: banner, name row with description, version
// box, statistics. It reads nothing from a widget, which is what lets heightFor() size a card in
// advance. place() uses it too, so a part added here needs its counterpart there.
Geometry geometryFor(const PackageCard::Data &data, int width)
{
    const Fonts &f = fonts();
    const int pad = DesignScale::px(kPad);
    Geometry g;
    int y = pad;
    if (data.isRequired) {
        g.banner = QRect(pad, y, width - 2 * pad, f.bannerHeight);
        y += g.banner.height() + DesignScale::px(kBannerGap);
    }

    const int check = DesignScale::px(kCheck);
    const int versionLine = std::max(f.captionHeight, QFontMetrics(f.version).lineSpacing());
    // Centres the check box on the name line; if the box is the taller one, it starts at the
    // line's top instead of above it.
    g.checkBox = QRect(pad, y + std::max(0, (f.nameHeight - check) / 2), check, check);
    const int textLeft = pad + check + DesignScale::px(kCheckGap);
    const std::optional<int> score = PackageCard::pointsScore(data.package);
    // A missing score and a score of 0 both give up the score column and leave its width to the
    // text.
    const int scoreWidth = score && *score > 0 ? DesignScale::px(kScoreWidth) : 0;
    // With px() leaving sizes unchanged and a width of 400, the text starts at 16 + 22 + 12 = 50.
    // It gets 400 - 16 - 64 - 50 = 270 beside a score, or 334 without one. The floor of 10 keeps
    // the width positive on very narrow cards.
    const int textWidth = std::max(10, width - pad - scoreWidth - textLeft);
    if (scoreWidth > 0) {
        const int starSide = f.nameHeight;
        g.star = QRect(width - pad - scoreWidth + DesignScale::px(8), y, starSide, f.nameHeight);
        // QRect::right() is left + width - 1, so adding 1 gives the true edge on which the next
        // part can start.
        const int pointsLeft = g.star.right() + 1 + DesignScale::px(4);
        g.points = QRect(pointsLeft, y, std::max(1, width - pad - pointsLeft), f.nameHeight);
    }

    const int tagRoom = data.isRequired ? f.tagWidth + DesignScale::px(8) : 0;
    // The name takes only the width it needs, so the tag can sit right behind it. A long name is
    // limited to the text width less the tag's room, which keeps the tag clear of the score
    // column.
    const int nameWidth = std::min(QFontMetrics(f.name).horizontalAdvance(data.package.package) + 2,
                                   std::max(10, textWidth - tagRoom));
    g.name = QRect(textLeft, y, nameWidth, f.nameHeight);
    if (data.isRequired)
        g.tag = QRect(g.name.right() + 1 + DesignScale::px(8), y + 2, f.tagWidth, f.nameHeight - 4);

    int rowHeight = f.nameHeight;
    const QString description = plainDescription(data.package.description);
    if (!description.isEmpty()) {
        // One line when it fits whole, else two with an ellipsis.
        g.descriptionLines = QFontMetrics(f.description).horizontalAdvance(description) <= textWidth ? 1 : 2;
        g.description = QRect(textLeft, y + f.nameHeight + DesignScale::px(4), textWidth,
                              g.descriptionLines * f.descriptionLine);
        rowHeight += DesignScale::px(4) + g.description.height();
    }
    // The row is at least as tall as the check box, so the parts below cannot overlap it when the
    // name is small and there is no description.
    y += std::max(rowHeight, check);

    if (data.isSelected) {
        y += DesignScale::px(kBoxGap);
        const int boxPad = DesignScale::px(kBoxPad);
        // Must equal what the version box's layout needs: top margin, button, row spacing, text
        // line, bottom margin. With sizes unchanged that is 10 + 32 + 6 + 10 = 58 plus the text
        // line, which is the taller of the two fonts sharing that row.
        const int boxHeight = boxPad + DesignScale::px(kButton) + DesignScale::px(kRowGap) + versionLine + boxPad;
        g.versionBox = QRect(pad, y, width - 2 * pad, boxHeight);
        y += boxHeight;
    }

    // These test whether a value is present, not whether it is above zero, so a package with 0
    // likes still gets the row. Popularity moves to the left half when there are no likes.
    if (data.package.likes || data.package.popularity) {
        y += DesignScale::px(kStatsGap);
        const int half = (width - 2 * pad) / 2;
        if (data.package.likes)
            g.likes = QRect(pad, y, half, f.captionHeight);
        if (data.package.popularity)
            g.popularity = QRect(data.package.likes ? pad + half : pad, y, half, f.captionHeight);
        y += f.captionHeight;
    }
    g.height = y + pad;
    return g;
}

// Breaks the text into at most two lines joined by a line break. QTextLayout finds the break
// points; if text remains after the second line, everything from that line's start is passed to
// elidedText(), which shortens it to the width with an ellipsis. Shorter text comes back whole.
QString twoLines(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    const QFontMetrics metrics(font);
    QStringList lines;
    layout.beginLayout();
    for (int n = 0; n < 2; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const qsizetype start = line.textStart();
        if (n == 1 && start + line.textLength() < text.size())
            lines.append(metrics.elidedText(text.mid(start), Qt::ElideRight, width));
        else
            lines.append(text.mid(start, line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

QLabel *textLabel(const QFont &font, const QColor &color, QWidget *parent, const QString &key)
{
    auto *label = new QLabel(parent);
    label->setObjectName(key);
    // Names, versions and descriptions come from package data; as plain text, any markup in them
    // is shown literally instead of being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

void setTextColor(QLabel *label, const QColor &color)
{
    // palette() gives read-only access, so the colour is changed in a copy that is then set back.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The square check box at the start of a card; the card takes its clicks.
class CardCheckBox : public QWidget
{
public:
    explicit CardCheckBox(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("package_checkbox"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setChecked(bool checked)
    {
        if (m_checked != checked) {
            m_checked = checked;
            update();
        }
    }
    bool isChecked() const { return m_checked; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by a pixel so that the outline, which is centred on the path, is not clipped at
        // the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        const qreal radius = DesignScale::pxF(5);
        if (m_checked) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(creator::brandGradient(box));
            painter.drawRoundedRect(box, radius, radius);
            // The font is read at paint time, so this widget needs no handler of its own for scale
            // changes.
            painter.setFont(fonts().icon);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, creator::glyph(creator::icons::check));
        } else {
            painter.setPen(QPen(AppColors::hint, DesignScale::pxF(1.5)));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, radius, radius);
        }
    }

private:
    bool m_checked = false;
};

} // namespace

PackageCard::PackageCard(QWidget *parent)
    : SelectableTile(parent)
{
    setCheckable(true);
    setAutoToggle(false);
    const Fonts &f = fonts();
    // A click only reports the wish to toggle; the checked state itself is set in setData().
    connect(this, &QAbstractButton::clicked, this, [this] { toggle(); });

    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("package_required_banner"));
    m_banner->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *bannerRow = new QHBoxLayout(m_banner);
    auto *bannerIcon = textLabel(f.smallIcon, AppColors::seed, m_banner, QString());
    bannerIcon->setText(creator::glyph(glyphs::architecture));
    bannerRow->addWidget(bannerIcon);
    auto *bannerText = textLabel(f.banner, AppColors::seed, m_banner, QStringLiteral("package_required_banner_text"));
    bannerText->setText(textOf(QStringLiteral("required_by_architecture_banner")));
    bannerRow->addWidget(bannerText, 1);

    m_checkBox = new CardCheckBox(this);
    m_name = textLabel(f.name, AppColors::text, this, QStringLiteral("package_name"));
    m_requiredTag = textLabel(f.tag, Qt::white, this, QStringLiteral("package_required_tag"));
    m_requiredTag->setText(textOf(QStringLiteral("required_tag")));
    m_requiredTag->setAlignment(Qt::AlignCenter);
    m_requiredTag->setAutoFillBackground(true);
    QPalette tagPalette = m_requiredTag->palette();
    tagPalette.setColor(QPalette::Window, AppColors::brandEnd);
    m_requiredTag->setPalette(tagPalette);
    m_description = textLabel(f.description, AppColors::mutedText, this, QStringLiteral("package_description"));
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_star = textLabel(f.icon, kYellow, this, QString());
    m_star->setText(creator::glyph(glyphs::star));
    m_star->setAlignment(Qt::AlignCenter);
    m_points = textLabel(f.points, AppColors::success, this, QStringLiteral("package_points"));
    m_points->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_versionBox = new QWidget(this);
    m_versionBox->setObjectName(QStringLiteral("package_version_box"));
    auto *box = new QVBoxLayout(m_versionBox);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    auto *versionLabel = textLabel(f.label, AppColors::text, m_versionBox, QString());
    versionLabel->setText(textOf(QStringLiteral("version")));
    top->addWidget(versionLabel);
    top->addStretch(1);
    CustomButton::Options buttonOptions;
    buttonOptions.text = textOf(QStringLiteral("view_all_versions"));
    // m_data is read when the button is pressed, not when it is built, so a reused card reports
    // the package it shows at that moment.
    buttonOptions.onPressed = [this] {
        if (onVersionTap)
            onVersionTap(m_data.package);
    };
    buttonOptions.height = int(kButton);
    buttonOptions.key = QStringLiteral("view_versions_button");
    buttonOptions.type = ButtonType::outlined;
    m_versionsButton = new CustomButton(std::move(buttonOptions), m_versionBox);
    top->addWidget(m_versionsButton);
    box->addLayout(top);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    auto *caption = textLabel(f.caption, AppColors::mutedText, m_versionBox, QString());
    caption->setText(textOf(QStringLiteral("selected_version_label")));
    bottom->addWidget(caption);
    m_version = textLabel(f.version, AppColors::seed, m_versionBox, QStringLiteral("selected_version"));
    bottom->addWidget(m_version, 1);
    box->addLayout(bottom);

    m_likes = textLabel(f.caption, AppColors::mutedText, this, QStringLiteral("package_likes"));
    m_popularity = textLabel(f.caption, AppColors::mutedText, this, QStringLiteral("package_popularity"));

    // The capture copies the local layout and label pointers, which the callback needs after the
    // constructor has returned. Fonts are fetched again because the labels hold copies, and
    // place() comes last because new font sizes move every part.
    DesignScale::follow(this, [=, this] {
        const Fonts &now = fonts();
        bannerRow->setContentsMargins(DesignScale::px(10), 0, DesignScale::px(10), 0);
        bannerRow->setSpacing(DesignScale::px(8));
        bannerIcon->setFont(now.smallIcon);
        bannerText->setFont(now.banner);
        m_name->setFont(now.name);
        m_requiredTag->setFont(now.tag);
        m_description->setFont(now.description);
        m_star->setFont(now.icon);
        m_points->setFont(now.points);
        const int boxPad = DesignScale::px(kBoxPad);
        box->setContentsMargins(boxPad, boxPad, boxPad, boxPad);
        box->setSpacing(DesignScale::px(kRowGap));
        versionLabel->setFont(now.label);
        m_versionsButton->setFixedHeight(DesignScale::px(kButton));
        caption->setFont(now.caption);
        m_version->setFont(now.version);
        m_likes->setFont(now.caption);
        m_popularity->setFont(now.caption);
        place();
    });
}

std::optional<int> PackageCard::pointsScore(const PubPackage &package)
{
    if (!package.grantedPoints || !package.maxPoints || *package.maxPoints == 0)
        return std::nullopt;
    // The share of granted points in whole percent, rounded down: 130 of 140 is 92.86 and gives
    // 92. A tiny share such as 1 of 140 gives 0, which the card treats like no score. The check
    // above keeps a maximum of 0 out of the division.
    return int(double(*package.grantedPoints) / double(*package.maxPoints) * 100.0);
}

QColor PackageCard::scoreColor(int score)
{
    // Lower bounds are inclusive: 80 is green, 79 and 60 are yellow, 59 is red.
    if (score >= 80)
        return AppColors::success;
    if (score >= 60)
        return kYellow;
    return AppColors::error;
}

int PackageCard::heightFor(const Data &data, int width)
{
    // Gives the height place() will lay out for at the same data, width and scale, so a caller can
    // reserve the right space before any card exists.
    return geometryFor(data, width).height;
}

void PackageCard::setData(const Data &data)
{
    setObjectName(QStringLiteral("package_card_") + data.package.package);
    // Equal data needs no work, except on a new card: its empty name shows that it was never
    // filled, even if the data happens to equal the default.
    if (data == m_data && !m_name->text().isEmpty())
        return;
    // Must be compared before m_data is overwritten, or it would always be true.
    const bool samePackage = data.package.package == m_data.package.package;
    m_data = data;
    const PubPackage &package = m_data.package;
    static_cast<CardCheckBox *>(m_checkBox)->setChecked(m_data.isSelected);
    setChecked(m_data.isSelected);
    if (!samePackage)
        settle(); // a reused card shows another package: no animation between the two
    setAccessibleName(package.package);
    setCursor(m_data.isRequired ? Qt::ArrowCursor : Qt::PointingHandCursor);
    m_name->setText(package.package);
    setTextColor(m_name, m_data.isSelected ? QColor(Qt::white) : AppColors::mutedText);

    const std::optional<int> score = pointsScore(package);
    // Without a score the old text stays in the label; that does no harm, because place() hides
    // the star and the points then.
    if (score && *score > 0) {
        m_points->setText(QString::number(*score));
        setTextColor(m_points, scoreColor(*score));
    }
    // The version chosen for a selected package takes precedence over the one in the package's own
    // data.
    m_version->setText(m_data.selectedPackage ? m_data.selectedPackage->version
                                              : package.version.value_or(QStringLiteral("N/A")));
    m_likes->setText(package.likes ? creator::glyph(glyphs::favorite) + QStringLiteral("  ")
                                         + QString::number(*package.likes) + QStringLiteral(" likes")
                                   : QString());
    m_popularity->setText(package.popularity ? creator::glyph(glyphs::trendingUp) + QStringLiteral("  ")
                                                   + QString::number(*package.popularity)
                                                   + QStringLiteral("% popularity")
                                             : QString());
    // Comes after m_data is stored, since the new data can add or remove whole parts and change
    // how the description wraps.
    place();
    update();
}

void PackageCard::resizeEvent(QResizeEvent *event)
{
    SelectableTile::resizeEvent(event);
    // Only the children are moved here, not the card itself, so this cannot trigger another resize
    // of the card.
    place();
}

void PackageCard::place()
{
    const Geometry g = geometryFor(m_data, width());
    // Visibility follows the rectangle alone: a null one hides the widget and leaves its old
    // position untouched.
    auto put = [](QWidget *widget, const QRect &rect) {
        widget->setVisible(!rect.isNull());
        if (!rect.isNull())
            widget->setGeometry(rect);
    };
    put(m_banner, g.banner);
    put(m_checkBox, g.checkBox);
    put(m_name, g.name);
    put(m_requiredTag, g.tag);
    put(m_star, g.star);
    put(m_points, g.points);
    put(m_versionBox, g.versionBox);
    put(m_likes, g.likes);
    put(m_popularity, g.popularity);
    // The likes and popularity labels mix the icon font's glyph with text.
    const QString description = plainDescription(m_data.package.description);
    // Wrapped to exactly the width geometryFor() used when it chose one or two lines, so the text
    // matches the height reserved for it.
    m_description->setText(description.isEmpty() ? QString()
                                                 : twoLines(description, fonts().description, g.description.width()));
    // The tooltip carries the full text whenever the label differs from it. A mere break into two
    // lines counts as a difference too, because a line break then replaces the space.
    m_description->setToolTip(m_description->text() != description ? description : QString());
    put(m_description, g.description);
}

void PackageCard::toggle()
{
    // A required package stays selected: its card ignores taps.
    if (!m_data.isRequired && onToggle)
        onToggle(m_data.package);
}

void PackageCard::paintTile(QPainter &painter)
{
    // The look switches at the halfway point of both values rather than blending between the two
    // states.
    const bool selected = selection() > 0.5;
    const bool hovered = hover() > 0.5;
    const qreal radius = DesignScale::pxF(14);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (selected) { // soft glow
        painter.setPen(Qt::NoPen);
        QColor glow = AppColors::seed;
        glow.setAlphaF(0.18);
        painter.setBrush(glow);
        // The glow fills the whole widget while the tile is inset by 2, so a rim of 2 px stays
        // visible. The radius grows by the same 2 to keep the corners parallel.
        painter.drawRoundedRect(QRectF(rect()), radius + 2, radius + 2);
    }
    QColor fill(255, 255, 255, hovered ? 20 : 10);
    if (selected)
        fill = QColor(0x66, 0x7E, 0xEA, hovered ? 48 : 36);
    // An opaque base goes down first, because the fill above it is nearly transparent and the glow
    // would otherwise show through the tile.
    painter.setBrush(QColor(0x12, 0x12, 0x24));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(box, radius, radius);
    painter.setBrush(fill);
    const QColor border = selected ? AppColors::seed : QColor(255, 255, 255, hovered ? 60 : 26);
    painter.setPen(QPen(border, DesignScale::pxF(selected ? 1.5 : 1)));
    painter.drawRoundedRect(box, radius, radius);

    // Tints the area behind a child widget. The card paints before its children, so their text and
    // buttons appear on top; a null rectangle stands for a hidden child and draws nothing.
    auto panel = [&](const QRect &rect, const QColor &color, qreal alpha) {
        if (rect.isNull())
            return;
        QColor tint = color;
        tint.setAlphaF(alpha);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect), DesignScale::pxF(8), DesignScale::pxF(8));
    };
    panel(m_banner->isVisible() ? m_banner->geometry() : QRect(), AppColors::seed, 0.15);
    panel(m_versionBox->isVisible() ? m_versionBox->geometry() : QRect(), Qt::white, 0.05);
}

} // namespace vantelo
