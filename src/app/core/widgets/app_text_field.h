#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace vantelo {

class AppText;

// A labelled single- or multi-line text field with an optional check whose
// error shows in red under the field.
class AppTextField : public QWidget
{
    Q_OBJECT

public:
    enum class KeyboardType { text, emailAddress };

    struct Options {
        QString label;
        QString hint;
        QString key;
        QString errorKey; // element key of the error line; "field_error" when empty
        std::function<QString(const QString &)> validator; // empty result: valid
        std::function<void(const QString &)> onChanged;
        std::function<void(const QString &)> onSubmitted;
        KeyboardType keyboardType = KeyboardType::text;
        bool obscureText = false;
        QString prefixIcon; // a Material Icons glyph
        QWidget *suffix = nullptr; // may be a button, for example an eye toggle
        int maxLines = 1;
    };

    explicit AppTextField(Options options, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setObscureText(bool obscure);

    // Runs the check, shows or clears its error; true when valid.
    bool validate();
    QString errorText() const;

    QWidget *editor() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void changed();
    void updateFrame();

    Options m_options;
    AppText *m_label = nullptr;
    QWidget *m_frame = nullptr;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    AppText *m_error = nullptr;
    bool m_focused = false;
};

} // namespace vantelo
