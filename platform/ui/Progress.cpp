/*
 * Reports progress of long work, or moves the work to a thread of its own while a local event loop
 * keeps the windows alive. Progress drives a QProgressDialog, or without one just remembers the
 * value and the cancellation. runOffUiThread polls a flag from a timer and hands the work's
 * exception back to its caller.
 */
#include "platform/ui/Progress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

#include "platform/ui/DialogHost.h"

namespace korv::ui {

Progress::Progress(QWidget* parent, const QString& label, int maximum, const QString& cancelText)
{
    if (DialogHost::hook())
        return;
    m_dialog = std::make_unique<QProgressDialog>(label, cancelText, 0, maximum, parent);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
    // With both off, reaching the maximum neither hides nor resets the dialog.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

Progress::~Progress() = default;

void Progress::setLabelText(const QString& text)
{
    if (m_dialog)
        m_dialog->setLabelText(text);
}

void Progress::setMaximum(int maximum)
{
    if (m_dialog)
        m_dialog->setMaximum(maximum);
}

void Progress::setValue(int value)
{
    m_value = value;
    if (m_dialog) {
        m_dialog->setValue(value);
        return;
    }
    const DialogHook* hook = DialogHost::hook();
    // Steps may jump over the exact value: with 5 set, going from 3 to 6 still cancels.
    if (hook && hook->progressCancelValue() && value >= *hook->progressCancelValue())
        m_canceled = true;
}

bool Progress::wasCanceled() const
{
    return m_dialog ? m_dialog->wasCanceled() : m_canceled;
}

void runOffUiThread(const std::function<void()>& work, const std::function<void()>& tick, int tickMs)
{
    std::atomic_bool done{false};
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // Set after a failure too, or the loop below would never quit; error is written first and
        // read only after the join.
        done = true;
    });
    QEventLoop loop;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, &loop, [&] {
        if (tick)
            tick();
        if (done)
            loop.quit();
    });
    clock.start(tickMs);
    loop.exec();
    worker.join();
    if (tick)
        tick();
    if (error)
        std::rethrow_exception(error);
}

}  // namespace korv::ui
