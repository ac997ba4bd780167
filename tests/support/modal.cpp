/*
 * Polls with single-shot timers until a modal widget is active, then runs the action on it. The
 * first check runs at once and each later one after 10 ms, for up to 500 retries, after which the
 * test fails. A 15 s timer then rejects or closes the found dialog if it is still visible.
 */
#include "support/modal.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace testsupport {

namespace {
void poll(std::function<void(QWidget*)> action, int attemptsLeft, bool first)
{
    QTimer::singleShot(first ? 0 : 10, [action, attemptsLeft] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // QPointer becomes null if the dialog is deleted before the guard fires.
            QPointer<QWidget> dialog = w;
            QTimer::singleShot(15000, [dialog] {
                if (!dialog || !dialog->isVisible())
                    return;
                // A question without Cancel ignores the close box; rejecting ends any dialog.
                if (auto* d = qobject_cast<QDialog*>(dialog.data()))
                    d->reject();
                else
                    dialog->close();
            });
            // The action runs inside the timer callback, that is, within the dialog's own event
            // loop.
            action(w);
        } else if (attemptsLeft > 0) {
            poll(action, attemptsLeft - 1, false);
        } else {
            ADD_FAILURE() << "no modal dialog showed";
        }
    });
}
} // namespace

void whenModal(std::function<void(QWidget*)> action) { poll(std::move(action), 500, true); }

} // namespace testsupport
