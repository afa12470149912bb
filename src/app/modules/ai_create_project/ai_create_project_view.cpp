/*
 * Builds the AI screen and redraws the parts of it that the controller names. The body holds one
 * of two faces, the prompt with its service choice or the review of a generated project, and
 * _refreshResponseSection() decides which and swaps them. The controller's regionsRefreshed signal
 * arrives in refresh(), which calls the matching _refresh methods; these read the controller
 * afresh and skip widgets that the current face does not have. User input runs the other way, from
 * widget callbacks into controller methods that change the state and signal again. Pixel sizes are
 * taken from DesignScale, so code that writes them into style sheets sits in callbacks that follow
 * the scale.
 */
#include "app/modules/ai_create_project/ai_create_project_view.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/logging.h"
#include "app/core/utils/user_messages.h"
#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/animated_background.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/clear_layout.h"
#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"
#include "app/core/widgets/custom_button.h"
#include "app/core/widgets/scaled.h"
#include "app/data/services/auth_service.h"
#include "app/modules/ai_create_project/ai_create_project_controller.h"
#include "app/core/widgets/code_viewer_widget.h"
#include "app/modules/ai_create_project/widgets/file_list_row.h"
#include "app/modules/ai_create_project/widgets/file_preview_header.h"
#include "app/routes/app_routes.h"
#include "app/shell/design_scale.h"
#include "app/shell/file_chooser.h"
#include "app/shell/fonts.h"
#include "app/shell/navigator.h"
#include "app/shell/theme.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vantelo {

using detail::FileListRow;
using detail::FilePreviewHeader;

namespace {

namespace glyphs {
// These code points lie in Unicode's private use area, so they show the intended picture only in
// the icon font. A label or button that displays one needs scaled::iconFont, as in glyphLabel().
constexpr char16_t arrowBack = 0xE5C4;
constexpr char16_t sparkles = 0xE65F; // auto_awesome
constexpr char16_t flask = 0xEA4B; // science
constexpr char16_t lightBulb = 0xE0F0;
constexpr char16_t robot = 0xF06C; // smart_toy
constexpr char16_t bolt = 0xEA0B;
constexpr char16_t checkCircle = 0xE86C;
constexpr char16_t check = 0xE5CA;
constexpr char16_t file = 0xE24D; // insert_drive_file
constexpr char16_t devices = 0xE1B1;
constexpr char16_t folder = 0xE2C7;
constexpr char16_t folderOpen = 0xE2C8;
constexpr char16_t codeOff = 0xE4F3;
constexpr char16_t rocket = 0xEB9B; // rocket_launch
constexpr char16_t refresh = 0xE5D5;
} // namespace glyphs

// The example chips and the architecture label write this colour out as rgba(102,126,234,...) in
// their style sheets, since 0x66, 0x7E, 0xEA are 102, 126, 234. Change them together.
const QColor kAccent{0x66, 0x7E, 0xEA};
const QColor kAmber{0xFF, 0xC1, 0x07};
const QColor kPanel{0x1E, 0x1E, 0x2E};
const QColor kCodeBackground{0x1E, 0x1E, 0x1E};
// Widths are in design units, not screen pixels; the scaled helpers and CustomButton receive them
// unconverted.
constexpr int kFileListWidth = 280;
constexpr int kCreateButtonWidth = 200;

using Regions = AiCreateProjectController;
// References rather than copies, so the controller stays the one place where a region is named. A
// name that differed between the two would make refresh() pass over that region silently.
const QString &kResponseSection = Regions::kResponseSection;
const QString &kPromptInput = Regions::kPromptInput;
const QString &kServiceSelector = Regions::kServiceSelector;
const QString &kGenerateButton = Regions::kGenerateButton;
const QString &kFileList = Regions::kFileList;
const QString &kFilePreview = Regions::kFilePreview;
const QString &kProjectPath = Regions::kProjectPath;
const QString &kCreateButton = Regions::kCreateProjectButton;
const QString &kCreationProgress = Regions::kCreationProgress;

// One QChar is enough because every code above fits in a single 16-bit unit; a code point beyond
// 0xFFFF would need a surrogate pair.
QString glyph(char16_t codePoint)
{
    return QString(QChar(codePoint));
}

QLabel *glyphLabel(char16_t codePoint, double size, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(glyph(codePoint), parent);
    scaled::iconFont(label, size);
    // HexArgb writes the colour as #AARRGGBB, which keeps a translucent colour translucent; the
    // plain name() would drop the alpha.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
    return label;
}

// An icon centred on a rounded tile tinted with its colour.
QLabel *iconTile(char16_t codePoint, double size, const QColor &colour, QWidget *parent)
{
    // The glyph takes 55% of the tile and the corner radius 25%: a 40-unit tile gets a 22-unit
    // glyph and a radius of 10.
    auto *tile = glyphLabel(codePoint, size * 0.55, colour, parent);
    QColor tint = colour;
    tint.setAlphaF(0.18);
    tile->setAlignment(Qt::AlignCenter);
    // Style sheets hold plain pixel numbers, so size and radius are worked out again inside this
    // callback rather than fixed at construction.
    DesignScale::follow(tile, [tile, size, colour, tint] {
        tile->setFixedSize(DesignScale::px(size), DesignScale::px(size));
        tile->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px;")
                                    .arg(colour.name(QColor::HexArgb), tint.name(QColor::HexArgb))
                                    .arg(DesignScale::px(size * 0.25)));
    });
    return tile;
}

// A rounded, faintly lit card; the key names it for its style sheet.
QFrame *card(const QString &key, QWidget *parent, const QColor &border = QColor(255, 255, 255, 30))
{
    auto *frame = new QFrame(parent);
    // The style below selects by this object name, which keeps the border and background on the
    // frame itself. An unqualified rule would also reach the labels and boxes inside it.
    frame->setObjectName(key);
    DesignScale::follow(frame, [frame, key, border] {
        frame->setStyleSheet(QStringLiteral("#%1 { background: rgba(255,255,255,0.05); border: 1px solid %2;"
                                            " border-radius: %3px; }")
                                     .arg(key, border.name(QColor::HexArgb))
                                     .arg(DesignScale::px(16)));
    });
    return frame;
}

QWidget *aiSpinner(double designSize, QWidget *parent)
{
    auto *spinner = new LoadingSpinner(designSize, kAccent, parent);
    spinner->setObjectName(QStringLiteral("ai_spinner"));
    return spinner;
}

// One of the two AI services: icon tile, name and subtitle; a check at its
// end while it is the chosen one.
class ServiceOption : public QAbstractButton
{
public:
    // Builds the row of children first and applies the selection last, because setSelected() uses
    // m_icon, m_name and m_check without testing them.
    ServiceOption(const QString &key, char16_t codePoint, const QString &name, const QString &subtitle,
                  QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(key);
        // The button's own text is set as well, although paintEvent() does not draw it; what the
        // user sees is the AppText below.
        setText(name);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *row = new QHBoxLayout(this);
        scaled::margins(row, AppPadding::kMedium);
        scaled::spacing(row, 12);
        m_icon = iconTile(codePoint, 40, AppColors::mutedText, this);
        row->addWidget(m_icon);
        auto *texts = new QVBoxLayout;
        scaled::spacing(texts, 2);
        m_name = new AppText(name, AppTextStyles::bodyLarge.withWeight(QFont::DemiBold), this);
        m_name->setObjectName(QStringLiteral("ai_service_name"));
        texts->addWidget(m_name);
        texts->addWidget(new AppText(subtitle, AppTextStyles::caption, this));
        row->addLayout(texts, 1);
        m_check = glyphLabel(glyphs::checkCircle, 22, kAccent, this);
        m_check->setObjectName(QStringLiteral("ai_service_check"));
        row->addWidget(m_check);
        // The tile's own scale callback writes the muted colour it was made with, so the
        // selection's colours are applied again from m_selected when the scale changes.
        DesignScale::follow(this, [this] { setSelected(m_selected); });
    }

    // Sets the colours of icon and name, shows or hides the check, and leaves border and fill to
    // paintEvent(), which reads m_selected. Calling it again with the same value just restyles the
    // option.
    void setSelected(bool selected)
    {
        m_selected = selected;
        const QColor colour = selected ? kAccent : AppColors::mutedText;
        QColor tint = colour;
        tint.setAlphaF(0.18);
        // Replaces the whole style that iconTile() wrote, so the radius has to be repeated: 10 is
        // a quarter of the 40-unit tile.
        m_icon->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px;")
                                      .arg(colour.name(QColor::HexArgb), tint.name(QColor::HexArgb))
                                      .arg(DesignScale::px(10)));
        m_name->setStyle(AppTextStyles::bodyLarge.withWeight(QFont::DemiBold).withColor(selected ? kAccent
                                                                                               : AppColors::text));
        m_check->setVisible(selected);
        // Showing or hiding the check changes the space the row needs, so the surrounding layout
        // has to ask for the size again; update() then repaints the frame.
        updateGeometry();
        update();
    }
    bool isSelected() const { return m_selected; }

    // The size comes from the row of children, as the button paints no text of its own. The
    // constructor installs that layout, so it exists whenever a size is asked for.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // Draws just the background and border; the child widgets paint themselves on top. The base
    // class is not called because its paintEvent is pure virtual.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal border = DesignScale::pxF(m_selected ? 2 : 1);
        QColor fill = m_selected ? kAccent : QColor(255, 255, 255);
        // Selection wins over hovering: 12% accent when chosen, otherwise 8% white under the mouse
        // and 4% white at rest.
        fill.setAlphaF(m_selected ? 0.12 : (underMouse() ? 0.08 : 0.04));
        painter.setBrush(fill);
        painter.setPen(QPen(m_selected ? kAccent : QColor(255, 255, 255, 40), border));
        const qreal radius = DesignScale::pxF(12);
        // A pen is centred on its path, so the rectangle is inset by half the border. With a
        // 2-pixel border on a 100-pixel width, the path runs from 1 to 99 and the stroke fills 0
        // to 100; without the inset its outer half would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), radius,
                                radius);
    }

private:
    QLabel *m_icon = nullptr;
    AppText *m_name = nullptr;
    QLabel *m_check = nullptr;
    bool m_selected = false;
};

QPushButton *chip(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(QStringLiteral("ai_example_chip"));
    button->setCursor(Qt::PointingHandCursor);
    // Font, radius and padding are all set in here, so a new scale changes the chip's size hint.
    // WrapRow notices this through a layout request and flows the chips again.
    DesignScale::follow(button, [button] {
        button->setFont(AppTextStyles::bodySmall.font());
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: rgba(102,126,234,0.15);"
                                             " border: 1px solid rgba(102,126,234,0.4); border-radius: %2px;"
                                             " padding: %3px %4px; }"
                                             "QPushButton:hover { background: rgba(102,126,234,0.3); }")
                                      .arg(AppColors::text.name())
                                      .arg(DesignScale::px(14))
                                      .arg(DesignScale::px(6))
                                      .arg(DesignScale::px(12)));
    });
    return button;
}

// Children flow left to right and wrap onto the next line when the row is full.
class WrapRow : public QWidget
{
public:
    explicit WrapRow(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // The row becomes the child's parent and so its owner. Children flow in the order they were
    // added, and updateGeometry() makes the surrounding layout ask for the new height.
    void add(QWidget *child)
    {
        child->setParent(this);
        m_children.append(child);
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    // Measures without moving anything: place() runs the same flow with apply off, so the height
    // promised here matches the one the children later take up.
    int heightForWidth(int width) const override { return place(width, false); }
    // A width of 400 design units is assumed for the hint; the real height follows from
    // heightForWidth() once the width is known.
    QSize sizeHint() const override { return {DesignScale::px(400), place(DesignScale::px(400), false)}; }
    // A minimum width of 0 lets the row shrink freely, with chips wrapping instead of pushing the
    // window wider. The height is the one for the present width, or for 400 while the width is
    // still 0.
    QSize minimumSizeHint() const override { return {0, place(width() > 0 ? width() : 400, false)}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(width(), true); }
    bool event(QEvent *event) override
    {
        // A chip changed its size (a new scale): flow them again.
        if (event->type() == QEvent::LayoutRequest) {
            // The parent is told first that the height may differ. The children are then placed at
            // once, because a new chip size need not change the row's own size, and without a
            // resize resizeEvent() would not run.
            updateGeometry();
            place(width(), true);
        }
        return QWidget::event(event);
    }

private:
    // Flows the children and returns the total height; they are moved only when apply is true.
    // With a width of 300, a gap of 8 and three chips of 120 by 30, the first two start at 0 and
    // 128. The third would end at 256 + 120 = 376, so it goes to x 0, y 38, and the result is 68.
    // Without children the result is 0.
    int place(int width, bool apply) const
    {
        const int gap = DesignScale::px(8);
        int x = 0;
        int y = 0;
        int lineHeight = 0;
        for (QWidget *child : m_children) {
            const QSize size = child->sizeHint();
            // The x > 0 test keeps a child wider than the whole row on the line it is on. Without
            // it, such a child at the start of a line would leave an empty line above itself; its
            // width is cut to the row's below.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += lineHeight + gap;
                lineHeight = 0;
            }
            if (apply)
                child->setGeometry(x, y, std::min(size.width(), width), size.height());
            x += size.width() + gap;
            // A line is as high as its tallest child, so chips of different heights cannot overlap
            // the line below.
            lineHeight = std::max(lineHeight, size.height());
        }
        return y + lineHeight;
    }

    // Plain pointers in flow order. Nothing removes an entry when a child is deleted, so children
    // must stay alive as long as the row is laid out.
    QList<QWidget *> m_children;
};

// Both the area and its viewport are kept from painting a background, so that the animation behind
// the page shows through. The resizable setting stretches the inner page to the viewport's width.
QScrollArea *transparentScroll(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

} // namespace

// Returns a reference to one shared list that the next call overwrites. A caller that keeps a text
// for later must copy it, as buildDescriptionCard() does for its chips.
const QList<AiCreateProjectView::Example> &AiCreateProjectView::examples()
{
    // Read again each time: the language may have changed since.
    static QList<Example> list;
    list = {
            {textOf(QStringLiteral("ai_example_shop")), textOf(QStringLiteral("ai_example_shop_prompt"))},
            {textOf(QStringLiteral("ai_example_todo")), textOf(QStringLiteral("ai_example_todo_prompt"))},
            {textOf(QStringLiteral("ai_example_weather")), textOf(QStringLiteral("ai_example_weather_prompt"))},
            {textOf(QStringLiteral("ai_example_notes")), textOf(QStringLiteral("ai_example_notes_prompt"))},
    };
    return list;
}

// The header is built once and stays; the body layout below it is the slot in which the two faces
// are exchanged.
AiCreateProjectView::AiCreateProjectView(QWidget *parent)
    : AppScaffold(parent, QStringLiteral("ai_create_project_screen"))
    , m_controller(ServiceRegistry::instance().find<AiCreateProjectController>())
{
    addLayer(new AnimatedBackground);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    scaled::margins(column, AppPadding::kLarge);
    scaled::spacing(column, AppPadding::kMedium);
    column->addWidget(buildHeader());
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodyLayout, 1);
    addLayer(content);

    connect(m_controller.get(), &AiCreateProjectController::regionsRefreshed, this, &AiCreateProjectView::refresh);
    // Builds the first face. m_body is still null, so the early return in there is not taken, and
    // a controller that already holds a valid project opens straight on the review. It must come
    // after buildHeader() and the body layout, both of which it uses.
    _refreshResponseSection();
}

AiCreateProjectView::~AiCreateProjectView() = default;

// Made once per screen, so the texts read here with textOf() keep the language they were built in.
QWidget *AiCreateProjectView::buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("ai_create_project_header"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(row, AppPadding::kMedium);

    auto *back = new QPushButton(glyph(glyphs::arrowBack), header);
    back->setObjectName(QStringLiteral("ai_back_button"));
    scaled::iconFont(back, 26);
    back->setCursor(Qt::PointingHandCursor);
    back->setFlat(true);
    back->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
                                .arg(AppColors::text.name()));
    // Going back from this screen signs the user out; _logout() then navigates home.
    connect(back, &QPushButton::clicked, this, [this] { _logout(); });
    row->addWidget(back);

    row->addWidget(iconTile(glyphs::sparkles, 48, QColor(0xF0, 0x93, 0xFB), header));
    auto *texts = new QVBoxLayout;
    scaled::spacing(texts, 2);
    auto *title = AppText::fromKey(QStringLiteral("ai_create_project"), AppTextStyles::h3, header);
    title->setObjectName(QStringLiteral("ai_title"));
    texts->addWidget(title);
    texts->addWidget(AppText::fromKey(QStringLiteral("ai_create_project_subtitle"), AppTextStyles::caption, header));
    row->addLayout(texts);
    row->addStretch(1);

    AiCreateProjectController *controller = m_controller.get();
    CustomButton::Options newOptions;
    newOptions.text = textOf(QStringLiteral("ai_new"));
    newOptions.onPressed = [controller] { controller->clearAll(); };
    newOptions.height = 40;
    newOptions.type = ButtonType::outlined;
    newOptions.key = QStringLiteral("ai_new_button");
    auto *newButton = new CustomButton(std::move(newOptions), header);
    row->addWidget(newButton);
    // Remembered so that _refreshResponseSection() can hide the button while there is no project
    // to discard.
    m_newButton = newButton;
    return header;
}

// Puts the prompt page together from its cards and fills it from the controller at the end. The
// scroll area is returned without a parent; the body layout adopts it.
QWidget *AiCreateProjectView::buildPromptFace()
{
    auto *scroll = transparentScroll(nullptr);
    scroll->setObjectName(QStringLiteral("ai_prompt_view"));
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget(page);
    // On a wide window the column stops growing at 900 design units and stays centred, which keeps
    // the text lines readable.
    scaled::maximumWidth(inner, 900);
    centring->addWidget(inner, 1, Qt::AlignTop | Qt::AlignHCenter);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(column, 20);

    // The beta banner.
    QFrame *beta = card(QStringLiteral("ai_beta_banner"), inner, QColor(0xFF, 0xC1, 0x07, 90));
    auto *betaRow = new QHBoxLayout(beta);
    scaled::margins(betaRow, AppPadding::kMedium);
    scaled::spacing(betaRow, AppPadding::kMedium);
    betaRow->addWidget(iconTile(glyphs::flask, 44, kAmber, beta), 0, Qt::AlignTop);
    auto *betaTexts = new QVBoxLayout;
    auto *headingRow = new QHBoxLayout;
    auto *tag = new QLabel(QStringLiteral("BETA"), beta);
    DesignScale::follow(tag, [tag] {
        tag->setFont(AppTextStyles::caption.withWeight(QFont::Bold).font());
        tag->setStyleSheet(QStringLiteral("color: #0A0A1A; background: %1; border-radius: %2px; padding: 1px %3px;")
                                   .arg(kAmber.name())
                                   .arg(DesignScale::px(4))
                                   .arg(DesignScale::px(6)));
    });
    headingRow->addWidget(tag);
    headingRow->addWidget(AppText::fromKey(QStringLiteral("ai_experimental"),
                                      AppTextStyles::bodyLarge.withWeight(QFont::Bold), beta));
    headingRow->addStretch(1);
    betaTexts->addLayout(headingRow);
    auto *paragraph = new AppText(
            textOf(QStringLiteral("ai_experimental_note")),
            AppTextStyles::bodySmall.withColor(AppColors::mutedText), beta);
    paragraph->setWordWrap(true);
    betaTexts->addWidget(paragraph);
    auto *tipRow = new QHBoxLayout;
    tipRow->addWidget(glyphLabel(glyphs::lightBulb, 16, kAmber, beta));
    tipRow->addWidget(AppText::fromKey(QStringLiteral("ai_adjustments_tip"),
                                  AppTextStyles::bodySmall.withColor(kAmber), beta),
                      1);
    betaTexts->addLayout(tipRow);
    betaRow->addLayout(betaTexts, 1);
    column->addWidget(beta);

    column->addWidget(buildServiceSelector());
    column->addWidget(buildDescriptionCard());

    auto *generateArea = new QWidget(inner);
    // The suffix keeps this container's name apart from the button inside it, which gets
    // kGenerateButton itself as its key.
    generateArea->setObjectName(kGenerateButton + QStringLiteral("_region"));
    m_generateLayout = new QVBoxLayout(generateArea);
    m_generateLayout->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(m_generateLayout, 12);
    column->addWidget(generateArea);
    column->addStretch(1);

    scroll->setWidget(page);
    // These run last because they need the field, options and layout that the builders above have
    // just stored. They also bring the earlier prompt and service choice back when the user
    // returns from the review.
    _refreshServiceSelector();
    _refreshPromptInput();
    _refreshGenerateButton();
    return scroll;
}

QWidget *AiCreateProjectView::buildServiceSelector()
{
    auto *selector = new QWidget;
    selector->setObjectName(kServiceSelector);
    auto *column = new QVBoxLayout(selector);
    column->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(column, 12);
    auto *label = new QHBoxLayout;
    label->addWidget(glyphLabel(glyphs::robot, 20, kAccent, selector));
    label->addWidget(AppText::fromKey(QStringLiteral("ai_service"), AppTextStyles::label, selector));
    label->addStretch(1);
    column->addLayout(label);

    AiCreateProjectController *controller = m_controller.get();
    auto *options = new QHBoxLayout;
    scaled::spacing(options, 12);
    auto *groq = new ServiceOption(QStringLiteral("ai_service_groq"), glyphs::bolt, QStringLiteral("Groq (Llama 3.3)"),
                                   textOf(QStringLiteral("ai_groq_subtitle")), selector);
    // A click changes nothing here directly. The controller stores the choice and names the
    // selector region, and _refreshServiceSelector() then updates both options, so they cannot
    // both appear chosen.
    connect(groq, &QAbstractButton::clicked, this,
            [controller] { controller->updateAiService(AiServiceType::groq); });
    auto *gemini = new ServiceOption(QStringLiteral("ai_service_gemini"), glyphs::sparkles,
                                     QStringLiteral("Gemini 2.0"), QStringLiteral("Google AI"), selector);
    connect(gemini, &QAbstractButton::clicked, this,
            [controller] { controller->updateAiService(AiServiceType::gemini); });
    options->addWidget(groq, 1);
    options->addWidget(gemini, 1);
    column->addLayout(options);
    // Kept under a more general type, which _refreshServiceSelector() casts back to ServiceOption.
    // Nothing but a ServiceOption may be stored in these two members.
    m_groqOption = groq;
    m_geminiOption = gemini;
    return selector;
}

QWidget *AiCreateProjectView::buildDescriptionCard()
{
    QFrame *box = card(QStringLiteral("ai_description_card"), nullptr);
    auto *column = new QVBoxLayout(box);
    scaled::margins(column, AppPadding::kLarge);
    scaled::spacing(column, 12);
    auto *label = new QHBoxLayout;
    label->addWidget(glyphLabel(glyphs::lightBulb, 20, kAmber, box));
    label->addWidget(AppText::fromKey(QStringLiteral("ai_prompt_label"), AppTextStyles::label, box));
    label->addStretch(1);
    column->addLayout(label);

    AiCreateProjectController *controller = m_controller.get();
    AppTextField::Options field;
    field.hint = textOf(QStringLiteral("ai_prompt_hint"));
    field.key = QStringLiteral("ai_prompt_field");
    field.maxLines = 6;
    // Typing sends the text to the controller, which signals the prompt region back to this view.
    // The round trip ends in _refreshPromptInput(), which finds the text equal and leaves the
    // field alone.
    field.onChanged = [controller](const QString &text) { controller->updatePrompt(text); };
    auto *prompt = new AppTextField(std::move(field), box);
    column->addWidget(prompt);
    m_promptField = prompt;

    column->addWidget(AppText::fromKey(QStringLiteral("ai_quick_examples"), AppTextStyles::bodySmall, box));
    auto *chips = new WrapRow(box);
    chips->setObjectName(QStringLiteral("ai_examples"));
    for (const Example &example : examples()) {
        QPushButton *button = chip(example.title, chips);
        // Copied, because the lambda outlives this loop and examples() rewrites its list on the
        // next call.
        const QString text = example.prompt;
        // The controller takes the text and has the field redrawn with it.
        connect(button, &QPushButton::clicked, this, [controller, text] { controller->updatePrompt(text); });
        chips->add(button);
    }
    column->addWidget(chips);
    return box;
}

// Builds the review from the project as it is now, with no later updates of name, count or
// platforms: a new project comes with a new face. The bottom bar, file list and preview have
// refresh methods of their own.
QWidget *AiCreateProjectView::buildReviewFace()
{
    // Needs a stored project, which _refreshResponseSection() checks before it calls this. The
    // reference is used while building and is captured by none of the callbacks.
    const AiGeneratedProject &project = *m_controller->generatedProject();
    auto *face = new QWidget;
    face->setObjectName(QStringLiteral("ai_review_view"));
    auto *column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(column, AppPadding::kMedium);

    // Summary bar.
    QFrame *summary = card(QStringLiteral("ai_project_summary"), face);
    auto *summaryRow = new QHBoxLayout(summary);
    scaled::margins(summaryRow, AppPadding::kMedium);
    scaled::spacing(summaryRow, AppPadding::kMedium);
    summaryRow->addWidget(iconTile(glyphs::check, 44, AppColors::success, summary));
    auto *summaryTexts = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    auto *name = new AppText(project.projectName, AppTextStyles::h4.withWeight(QFont::Bold), summary);
    name->setObjectName(QStringLiteral("ai_project_name"));
    nameRow->addWidget(name);
    auto *architecture = new QLabel(project.architecture, summary);
    architecture->setObjectName(QStringLiteral("ai_architecture_chip"));
    DesignScale::follow(architecture, [architecture] {
        architecture->setFont(AppTextStyles::caption.withWeight(QFont::DemiBold).font());
        architecture->setStyleSheet(QStringLiteral("color: %1; background: rgba(102,126,234,0.2);"
                                                   " border-radius: %2px; padding: 2px %3px;")
                                            .arg(kAccent.name())
                                            .arg(DesignScale::px(8))
                                            .arg(DesignScale::px(8)));
    });
    nameRow->addWidget(architecture);
    nameRow->addStretch(1);
    summaryTexts->addLayout(nameRow);
    auto *facts = new QHBoxLayout;
    facts->addWidget(glyphLabel(glyphs::file, 14, AppColors::mutedText, summary));
    auto *count = new AppText(QStringLiteral("%1 files").arg(project.files.size()), AppTextStyles::caption, summary);
    count->setObjectName(QStringLiteral("ai_file_count"));
    facts->addWidget(count);
    scaled::addSpacing(facts, AppPadding::kMedium);
    facts->addWidget(glyphLabel(glyphs::devices, 14, AppColors::mutedText, summary));
    auto *platforms = new AppText(project.platformsDisplay(), AppTextStyles::caption, summary);
    platforms->setObjectName(QStringLiteral("ai_platforms"));
    facts->addWidget(platforms);
    facts->addStretch(1);
    summaryTexts->addLayout(facts);
    summaryRow->addLayout(summaryTexts, 1);
    AiCreateProjectController *controller = m_controller.get();
    CustomButton::Options regenerate;
    regenerate.text = textOf(QStringLiteral("ai_regenerate"));
    regenerate.icon = glyph(glyphs::refresh);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. Regenerating discards the project and thereby replaces this very face during the
    // click, which works because the old face is deleted later rather than on the spot.
    regenerate.onPressed = [controller] { controller->regenerate(); };
    regenerate.height = 40;
    regenerate.type = ButtonType::outlined;
    regenerate.key = QStringLiteral("ai_regenerate_button");
    summaryRow->addWidget(new CustomButton(std::move(regenerate), summary));
    column->addWidget(summary);

    // Files beside the preview.
    auto *panels = new QHBoxLayout;
    scaled::spacing(panels, AppPadding::kMedium);
    QFrame *listPanel = card(QStringLiteral("ai_file_list_panel"), face);
    scaled::fixedWidth(listPanel, kFileListWidth);
    auto *listColumn = new QVBoxLayout(listPanel);
    scaled::margins(listColumn, 0, 12, 0, 8);
    scaled::spacing(listColumn, 8);
    auto *heading = new QHBoxLayout;
    scaled::margins(heading, AppPadding::kMedium, 0, AppPadding::kMedium, 0);
    heading->addWidget(glyphLabel(glyphs::folderOpen, 18, kAmber, listPanel));
    heading->addWidget(AppText::fromKey(QStringLiteral("ai_project_files"),
                                   AppTextStyles::caption.withWeight(QFont::Bold), listPanel));
    heading->addStretch(1);
    listColumn->addLayout(heading);
    QScrollArea *listScroll = transparentScroll(listPanel);
    auto *list = new QWidget;
    list->setObjectName(kFileList);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_fileRows.clear();
    for (int i = 0; i < project.files.size(); ++i) {
        const GeneratedFile &file = project.files.at(i);
        auto *row = new FileListRow(file.path, file.folder(), file.extension(), list);
        row->setObjectName(QStringLiteral("ai_file_row"));
        // The index is captured by value and serves both project.files and m_fileRows, so rows
        // must be added in file order with none left out.
        connect(row, &QAbstractButton::clicked, this, [controller, i] { controller->selectFile(i); });
        rows->addWidget(row);
        m_fileRows.append(row);
    }
    // Takes up the spare height below the rows, so a short list stays at the top instead of
    // spreading out.
    rows->addStretch(1);
    listScroll->setWidget(list);
    listColumn->addWidget(listScroll, 1);
    panels->addWidget(listPanel);

    auto *preview = new QFrame(face);
    // The name serves twice: it identifies the region, and the style sheet below selects the frame
    // by it, so that the border does not spread to the code viewer.
    preview->setObjectName(kFilePreview);
    DesignScale::follow(preview, [preview] {
        preview->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid rgba(255,255,255,0.08);"
                                              " border-radius: %3px; }")
                                       .arg(kFilePreview, kCodeBackground.name())
                                       .arg(DesignScale::px(12)));
    });
    m_previewLayout = new QVBoxLayout(preview);
    // One unit of margin keeps the header and viewer off the frame's border, which they would
    // otherwise cover.
    scaled::margins(m_previewLayout, 1);
    m_previewLayout->setSpacing(0);
    panels->addWidget(preview, 1);
    column->addLayout(panels, 1);

    column->addWidget(buildBottomBar());

    // Both calls depend on what was stored above: the rows in m_fileRows and the layout in
    // m_previewLayout. They mark the selected row and show its content from the start.
    _refreshFileList();
    _refreshFilePreview();
    return face;
}

// Builds the progress line, the path box and the holder of the create button. The three refresh
// calls at the end fill them, so the bar shows the controller's state even if it is rebuilt while
// a creation runs.
QWidget *AiCreateProjectView::buildBottomBar()
{
    QFrame *bar = card(QStringLiteral("ai_bottom_bar"), nullptr);
    auto *column = new QVBoxLayout(bar);
    scaled::margins(column, AppPadding::kMedium);
    scaled::spacing(column, AppPadding::kSmall);

    auto *progress = new QWidget(bar);
    progress->setObjectName(kCreationProgress);
    m_progressLayout = new QHBoxLayout(progress);
    m_progressLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(progress);

    auto *row = new QHBoxLayout;
    scaled::spacing(row, AppPadding::kMedium);
    QFrame *pathBox = card(kProjectPath, bar);
    auto *pathRow = new QHBoxLayout(pathBox);
    scaled::margins(pathRow, 12, 6, 6, 6);
    scaled::spacing(pathRow, 10);
    QLabel *folder = glyphLabel(glyphs::folder, 20, AppColors::mutedText, pathBox);
    folder->setObjectName(QStringLiteral("ai_project_path_icon"));
    pathRow->addWidget(folder);
    m_pathIcon = folder;
    auto *pathText = new AppText(QString(), AppTextStyles::bodyMedium, pathBox);
    pathText->setObjectName(QStringLiteral("ai_project_path_text"));
    pathText->setMaxLines(1);
    // An ignored size hint lets a long path be shortened to the space there is; otherwise its full
    // length would widen the bar and with it the window.
    pathText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pathRow->addWidget(pathText, 1);
    m_pathText = pathText;
    CustomButton::Options browse;
    browse.text = textOf(QStringLiteral("browse"));
    browse.onPressed = [this] { _browseProjectPath(); };
    browse.height = 36;
    browse.type = ButtonType::outlined;
    browse.key = QStringLiteral("ai_browse_button");
    pathRow->addWidget(new CustomButton(std::move(browse), pathBox));
    row->addWidget(pathBox, 1);

    auto *create = new QWidget(bar);
    // As with the generate button, the container takes a suffixed name because the button inside
    // carries the region's own name as its key.
    create->setObjectName(kCreateButton + QStringLiteral("_region"));
    m_createLayout = new QHBoxLayout(create);
    m_createLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(create);
    column->addLayout(row);

    _refreshCreationProgress();
    _refreshProjectPath();
    _refreshCreateButton();
    return bar;
}

void AiCreateProjectView::refresh(const QStringList &regions)
{
    // The response section has to come first, since it may swap the face and with it the widgets
    // the others draw into. After clearAll() on a review, for example, the prompt face is built
    // here, the prompt refresh then works on its new field, and the path and preview refreshes
    // return at once because their widgets are gone.
    if (regions.contains(kResponseSection))
        _refreshResponseSection();
    if (regions.contains(kPromptInput))
        _refreshPromptInput();
    if (regions.contains(kServiceSelector))
        _refreshServiceSelector();
    if (regions.contains(kGenerateButton))
        _refreshGenerateButton();
    if (regions.contains(kFileList))
        _refreshFileList();
    if (regions.contains(kFilePreview))
        _refreshFilePreview();
    if (regions.contains(kProjectPath))
        _refreshProjectPath();
    if (regions.contains(kCreateButton))
        _refreshCreateButton();
    if (regions.contains(kCreationProgress))
        _refreshCreationProgress();
}

void AiCreateProjectView::_refreshResponseSection()
{
    const auto &project = m_controller->generatedProject();
    // This button follows any stored project, even an invalid one, whereas the review face below
    // asks for a valid one. After an answer that could not be used, the prompt stays visible and
    // the result can still be discarded.
    if (m_newButton)
        m_newButton->setVisible(project.has_value());

    const Face wanted = project && project->isValid() ? Face::review : Face::prompt;
    // The prompt face stays as it is (caret, scroll) while it remains the face.
    if (wanted == Face::prompt && m_face == Face::prompt && m_body)
        return;
    m_face = wanted;
    // Clears the layout before the new face is built, so that there is just one face in it. The
    // pointers below must be reset before building too, because the builders store their new
    // widgets in the same members.
    clearLayout(m_bodyLayout);
    // The old face lingers hidden until deleted; no region may draw into it.
    m_promptField = nullptr;
    m_groqOption = nullptr;
    m_geminiOption = nullptr;
    m_generateLayout = nullptr;
    m_fileRows.clear();
    m_previewLayout = nullptr;
    m_progressLayout = nullptr;
    m_pathIcon = nullptr;
    m_pathText = nullptr;
    m_createLayout = nullptr;
    QWidget *body = wanted == Face::review ? buildReviewFace() : buildPromptFace();
    m_bodyLayout->addWidget(body);
    // Shown explicitly, because a widget added to a screen that is already visible would not
    // appear right away by itself.
    body->show();
    // From here on, the early return above can keep a prompt face in place; before the first build
    // m_body is null and forces one.
    m_body = body;
}

void AiCreateProjectView::_refreshPromptInput()
{
    if (!m_promptField)
        return;
    const QString text = m_controller->promptText();
    // Writing the text back unconditionally could move the caret on each keystroke. A difference
    // arises when an example was chosen, the form was cleared, or a new field was built.
    if (m_promptField->text() != text)
        m_promptField->setText(text);
}

void AiCreateProjectView::_refreshServiceSelector()
{
    const AiServiceType selected = m_controller->selectedService();
    // Null while the review face is shown, as _refreshResponseSection() resets both options; the
    // cast leaves null as null.
    if (auto *groq = static_cast<ServiceOption *>(m_groqOption.data()))
        groq->setSelected(selected == AiServiceType::groq);
    if (auto *gemini = static_cast<ServiceOption *>(m_geminiOption.data()))
        gemini->setSelected(selected == AiServiceType::gemini);
}

// The button is replaced instead of changed, because its text, icon and action are fixed when it
// is made. While a generation runs it gets no action, which keeps a second one from being started
// here.
void AiCreateProjectView::_refreshGenerateButton()
{
    if (!m_generateLayout)
        return;
    clearLayout(m_generateLayout);
    AiCreateProjectController *controller = m_controller.get();
    const bool generating = m_controller->isGenerating();
    CustomButton::Options options;
    options.text = textOf(generating ? QStringLiteral("ai_generating_code") : QStringLiteral("ai_generate_project"));
    if (!generating) {
        options.onPressed = [controller] { controller->generateWithAI(); };
        options.icon = glyph(glyphs::sparkles);
    }
    options.height = 56;
    options.key = kGenerateButton;
    options.useGradient = true;
    auto *button = new CustomButton(std::move(options));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_generateLayout->addWidget(button);

    // The card with the spinner exists only while a generation runs; clearLayout() above removes
    // it on the next refresh.
    if (generating) {
        QFrame *generatingCard = card(QStringLiteral("ai_generating_card"), nullptr);
        auto *row = new QHBoxLayout(generatingCard);
        scaled::margins(row, AppPadding::kMedium);
        row->addStretch(1);
        row->addWidget(aiSpinner(18, generatingCard));
        row->addWidget(AppText::fromKey(QStringLiteral("ai_generating_project"), AppTextStyles::bodyMedium,
                                   generatingCard));
        row->addStretch(1);
        m_generateLayout->addWidget(generatingCard);
    }
}

void AiCreateProjectView::_refreshFileList()
{
    // Besides saving work, this protects the clamp below: with no rows its upper bound would be
    // -1, under the lower bound of 0, which std::clamp does not allow.
    if (m_fileRows.isEmpty())
        return;
    // The stored index is not checked by the controller. With 3 files, an index of 7 selects row
    // 2; the preview clamps in the same way, so the marked row and the displayed file agree.
    const int selected = std::clamp(m_controller->selectedFileIndex(), 0, int(m_fileRows.size()) - 1);
    for (int i = 0; i < m_fileRows.size(); ++i)
        m_fileRows.at(i)->setSelected(i == selected);
}

// Rebuilds header and viewer for the selected file, or shows a placeholder when the project has no
// files. Does nothing on the prompt face or without a project.
void AiCreateProjectView::_refreshFilePreview()
{
    if (!m_previewLayout || !m_controller->generatedProject())
        return;
    clearLayout(m_previewLayout);
    // The frame that owns the preview layout becomes the parent of the new widgets, so they start
    // out inside it instead of as windows of their own.
    QWidget *panel = m_previewLayout->parentWidget();
    const QList<GeneratedFile> &files = m_controller->generatedProject()->files;
    if (files.isEmpty()) {
        auto *empty = new QWidget(panel);
        empty->setObjectName(QStringLiteral("ai_no_files"));
        auto *column = new QVBoxLayout(empty);
        column->addStretch(1);
        QLabel *crossed = glyphLabel(glyphs::codeOff, 48, AppColors::hint, empty);
        crossed->setAlignment(Qt::AlignCenter);
        column->addWidget(crossed);
        auto *text = AppText::fromKey(QStringLiteral("ai_no_files"), AppTextStyles::bodyMedium.withColor(AppColors::hint),
                                 empty);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        column->addStretch(1);
        m_previewLayout->addWidget(empty);
        empty->show();
        // Returning here also keeps an empty list away from the clamp and the at() call below.
        return;
    }
    const int index = std::clamp(m_controller->selectedFileIndex(), 0, int(files.size()) - 1);
    const GeneratedFile &file = files.at(index);
    auto *header = new FilePreviewHeader(file.path, file.description, file.extension(), file.content, panel);
    header->setObjectName(QStringLiteral("ai_preview_header"));
    m_previewLayout->addWidget(header);
    header->show();
    auto *viewer = new CodeViewerWidget(panel);
    viewer->setObjectName(QStringLiteral("ai_code_viewer"));
    viewer->setContent(file.content, file.extension());
    m_previewLayout->addWidget(viewer, 1);
    viewer->show();
}

void AiCreateProjectView::_refreshProjectPath()
{
    // Testing the text alone is enough for the icon as well: buildBottomBar() sets both pointers
    // and _refreshResponseSection() clears both.
    if (!m_pathText)
        return;
    const QString path = m_controller->projectPath();
    m_pathText->setFullText(path.isEmpty() ? textOf(QStringLiteral("ai_select_location")) : path);
    m_pathText->setStyle(path.isEmpty() ? AppTextStyles::hint : AppTextStyles::bodyMedium);
    const QColor colour = path.isEmpty() ? AppColors::mutedText : AppColors::success;
    m_pathIcon->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    // Exposes the state on the widget itself, so it can be read without comparing colours.
    m_pathIcon->setProperty("chosen", !path.isEmpty());
}

// The button has three states: running, with the "creating" text and no action; ready, with an
// action; and waiting for a folder, which looks ready but has no action. That is why choosing a
// path must refresh this region too.
void AiCreateProjectView::_refreshCreateButton()
{
    if (!m_createLayout)
        return;
    clearLayout(m_createLayout);
    AiCreateProjectController *controller = m_controller.get();
    CustomButton::Options options;
    options.key = kCreateButton;
    options.width = kCreateButtonWidth;
    options.height = 48;
    options.useGradient = true;
    if (m_controller->isCreating()) {
        options.text = textOf(QStringLiteral("creating"));
    } else {
        options.text = textOf(QStringLiteral("ai_create_now"));
        options.icon = glyph(glyphs::rocket);
        // createProject() checks the path again itself and reports an empty one; here the missing
        // action already keeps the click from reaching it.
        if (!m_controller->projectPath().isEmpty())
            options.onPressed = [controller] { controller->createProject(); };
    }
    auto *button = new CustomButton(std::move(options), m_createLayout->parentWidget());
    m_createLayout->addWidget(button);
    button->show();
}

void AiCreateProjectView::_refreshCreationProgress()
{
    if (!m_progressLayout)
        return;
    clearLayout(m_progressLayout);
    QWidget *region = m_progressLayout->parentWidget();
    const QString status = m_controller->creationStatus();
    // With no status the whole region is hidden, so the bar gives no room to an empty line. The
    // first status message brings it back.
    region->setVisible(!status.isEmpty());
    if (status.isEmpty())
        return;
    auto *spinner = aiSpinner(16, region);
    m_progressLayout->addWidget(spinner);
    auto *text = new AppText(status, AppTextStyles::bodySmall, region);
    text->setObjectName(QStringLiteral("ai_creation_status"));
    text->setMaxLines(1);
    // As with the path, a long status text is fitted into the row and does not widen it.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_progressLayout->addWidget(text, 1);
    spinner->show();
    text->show();
}

QCoro::Task<void> AiCreateProjectView::_logout()
{
    // The navigation below ends this screen; nothing here touches it after the await.
    try {
        // The service and the task are named locals, so the coroutine's frame keeps them until the
        // sign-out has ended.
        auto auth = ServiceRegistry::instance().find<AuthService>();
        auto signingOut = auth->signOut();
        co_await signingOut;
        qCInfo(lcAi).noquote() << "✅ [AiCreateProject] User logged out, navigating to home";
    } catch (const std::exception &error) {
        // A failed sign-out is logged and not shown to the user; the navigation home below takes
        // place either way.
        qCWarning(lcAi).noquote() << "⚠️ [AiCreateProject] Logout error: " + QString::fromUtf8(error.what());
    }
    // Reached through the static accessor, not through this view, which may have been destroyed
    // during the await. Without a navigator nothing happens.
    if (Navigator *navigator = Navigator::instance())
        navigator->offAllNamed(Routes::home);
}

QCoro::Task<void> AiCreateProjectView::_browseProjectPath()
{
    // The user may leave the screen while the folder dialog is open, so the view is tested again
    // before m_controller is used.
    const QPointer<AiCreateProjectView> self(this);
    std::optional<QString> path;
    try {
        auto chooser = FileChooser::instance();
        auto choosing = chooser->chooseDirectory(window());
        path = co_await choosing;
    } catch (const std::exception &error) {
        // Posted through the static UserMessages, which needs neither this view nor its
        // controller, so it works even if both went away while the dialog was open.
        UserMessages::post({.severity = MessageSeverity::error,
                            .title = textOf(QStringLiteral("error")),
                            .text = QString::fromUtf8(error.what())});
        co_return;
    }
    // No path means that no folder was chosen, and the earlier choice then stays as it was.
    if (!self || !path)
        co_return;
    m_controller->updateProjectPath(*path);
}

} // namespace vantelo
