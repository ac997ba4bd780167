/*
 * Carries field values between a FieldBinding and three Qt widgets. Each control connects the
 * binding's pushed signal to code that reads the field and shows it with the widget's signals
 * blocked, and connects the widget's user-input signal to a handler that writes through the
 * binding. A write the binding refuses with runtime::VbError goes to the binding's report, and the
 * field's stored value is shown again.
 */
#include "forms/boundcontrols.h"

#include "forms/fieldtext.h"

#include "ado/values.h"
#include "runtime/datetext.h"
#include "runtime/vberror.h"

#include <QSignalBlocker>

namespace forms {

namespace {
// MaxLength reports this value as 0, and SetMaxLength turns 0 or a negative length back into it.
constexpr int NoLimit = 32767; // QLineEdit's own
} // namespace

// ---- BoundLineEdit ----

BoundLineEdit::BoundLineEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(&m_binding, &FieldBinding::pushed, this, &BoundLineEdit::showField);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        try {
            m_binding.write(text);
            // A text the field took clears a refusal held from an earlier keystroke, so leaving
            // the field afterwards reports nothing.
            m_refused.reset();
        } catch (const runtime::VbError& e) {
            m_refused = e; // half-typed numbers and dates are normal: told when the user leaves
        }
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (!m_refused)
            return;
        // Copied out and cleared first, so the refusal is reported once; showField then puts the
        // stored value back over the refused text.
        const runtime::VbError error = *m_refused;
        m_refused.reset();
        m_binding.report(error);
        showField();
    });
}

int BoundLineEdit::MaxLength() const { return maxLength() == NoLimit ? 0 : maxLength(); }

void BoundLineEdit::SetMaxLength(int length) { setMaxLength(length > 0 ? length : NoLimit); }

void BoundLineEdit::showField()
{
    // A value pushed from the recordset replaces whatever was typed, so a held refusal no longer
    // applies.
    m_refused.reset();
    const QString text = fieldText(m_binding.value());
    if (text == this->text())
        return; // keeps the cursor where the user is typing
    const QSignalBlocker blocker(this);
    setText(text);
}

// ---- BoundDateEdit ----

BoundDateEdit::BoundDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setSpecialValueText(QStringLiteral(" ")); // the minimum date stands for Null
    connect(&m_binding, &FieldBinding::pushed, this, &BoundDateEdit::showField);
    connect(this, &QDateEdit::dateChanged, this, &BoundDateEdit::userChanged);
}

void BoundDateEdit::showField()
{
    const QVariant value = m_binding.value();
    // A date that does not convert gives an invalid QDate, and setDate below then shows the
    // minimum date, empty as for Null.
    const QDate shown = ado::isNull(value) ? minimumDate() : value.toDateTime().date();
    if (shown == date())
        return;
    const QSignalBlocker blocker(this);
    setDate(shown.isValid() ? shown : minimumDate());
}

void BoundDateEdit::userChanged(QDate date)
{
    try {
        // The minimum date is shown as the blank special value text, so choosing it writes Null.
        if (date == minimumDate()) {
            m_binding.write(QVariant());
            return;
        }
        const QVariant old = m_binding.value();
        // Keeps the field's time of day; a field that was Null gets midnight.
        const QTime time = ado::isNull(old) ? QTime(0, 0) : old.toDateTime().time();
        m_binding.write(runtime::naiveDateTime(date, time));
    } catch (const runtime::VbError& e) {
        m_binding.report(e);
        showField();
    }
}

// ---- BoundLabel ----

BoundLabel::BoundLabel(QWidget* parent) : QLabel(parent)
{
    connect(&m_binding, &FieldBinding::pushed, this, [this] {
        const QSignalBlocker blocker(this);
        setText(fieldText(m_binding.value()));
    });
}

} // namespace forms
