#include "app/core/widgets/app_text_field.h"

#include "app/core/values/app_text_styles.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/scaled.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"
#include "app/shell/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vantelo {

AppTextField::AppTextField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    if (!m_options.key.isEmpty())
        setObjectName(m_options.key);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(column, 8);

    if (!m_options.label.isEmpty()) {
        m_label = new AppText(m_options.label, AppTextStyles::label, this);
        column->addWidget(m_label);
    }

    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("field_frame"));
    m_frame->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(m_frame);
    scaled::margins(row, 12, 6, 8, 6);

    if (!m_options.prefixIcon.isEmpty()) {
        auto *icon = new QLabel(m_options.prefixIcon, m_frame);
        scaled::iconFont(icon, 20);
        icon->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::mutedText.name()));
        row->addWidget(icon);
    }

    const QString editorStyle = QStringLiteral("background: transparent; border: none; color: %1;")
                                    .arg(AppColors::text.name());
    if (m_options.maxLines > 1) {
        m_multi = new QPlainTextEdit(m_frame);
        m_multi->setPlaceholderText(m_options.hint);
        m_multi->setStyleSheet(editorStyle);
        DesignScale::follow(m_multi, [this] {
            m_multi->setFont(AppTextStyles::bodyMedium.font());
            m_multi->setFixedHeight(m_options.maxLines * m_multi->fontMetrics().lineSpacing()
                                    + DesignScale::px(16));
        });
        m_multi->installEventFilter(this);
        connect(m_multi, &QPlainTextEdit::textChanged, this, &AppTextField::changed);
        row->addWidget(m_multi, 1);
    } else {
        m_line = new QLineEdit(m_frame);
        m_line->setPlaceholderText(m_options.hint);
        m_line->setStyleSheet(editorStyle);
        DesignScale::follow(m_line, [this] {
            m_line->setFont(AppTextStyles::bodyMedium.font());
            // Room for the descenders of the typed text at every scale.
            m_line->setMinimumHeight(std::max(DesignScale::px(36), m_line->fontMetrics().lineSpacing() + 4));
        });
        m_line->setEchoMode(m_options.obscureText ? QLineEdit::Password : QLineEdit::Normal);
        if (m_options.keyboardType == KeyboardType::emailAddress)
            m_line->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
        m_line->installEventFilter(this);
        connect(m_line, &QLineEdit::textChanged, this, &AppTextField::changed);
        connect(m_line, &QLineEdit::returnPressed, this, [this] {
            if (m_options.onSubmitted)
                m_options.onSubmitted(text());
        });
        row->addWidget(m_line, 1);
    }
    if (m_options.suffix) {
        m_options.suffix->setParent(m_frame);
        row->addWidget(m_options.suffix);
    }
    column->addWidget(m_frame);

    m_error = new AppText(QString(), AppTextStyles::bodySmall.withColor(AppColors::error), this);
    m_error->setObjectName(m_options.errorKey.isEmpty() ? QStringLiteral("field_error") : m_options.errorKey);
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    // The frame's border radius follows the scale too.
    DesignScale::follow(m_frame, [this] { updateFrame(); });
}

QString AppTextField::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void AppTextField::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

void AppTextField::setObscureText(bool obscure)
{
    m_options.obscureText = obscure;
    if (m_line)
        m_line->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
}

QWidget *AppTextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : m_multi;
}

bool AppTextField::validate()
{
    const QString error = m_options.validator ? m_options.validator(text()) : QString();
    m_error->setFullText(error);
    m_error->setVisible(!error.isEmpty());
    updateFrame();
    return error.isEmpty();
}

QString AppTextField::errorText() const
{
    return m_error->fullText();
}

void AppTextField::changed()
{
    // An error shown earlier is checked again as the user types.
    if (m_error->isVisible())
        validate();
    if (m_options.onChanged)
        m_options.onChanged(text());
}

bool AppTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_focused = event->type() == QEvent::FocusIn;
        updateFrame();
    }
    return QWidget::eventFilter(watched, event);
}

void AppTextField::updateFrame()
{
    QColor border = QColor(255, 255, 255, 30);
    if (m_error->isVisible())
        border = AppColors::error;
    else if (m_focused)
        border = AppColors::seed;
    m_frame->setStyleSheet(QStringLiteral("#field_frame { background: rgba(255,255,255,13); "
                                          "border: %1px solid %2; border-radius: %3px; }")
                               .arg(m_focused || m_error->isVisible() ? 2 : 1)
                               .arg(border.name(QColor::HexArgb))
                               .arg(DesignScale::px(12)));
}

} // namespace vantelo
