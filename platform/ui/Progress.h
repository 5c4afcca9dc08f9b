#pragma once

#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace korv::ui {

// A progress window with a Cancel button for long work on the user-interface thread. Each
// setValue() lets the window repaint and take the click. Under a dialog hook nothing is shown
// and the hook decides at which value the user cancels.
class Progress {
public:
    Progress(QWidget* parent, const QString& label, int maximum,
             const QString& cancelText = QStringLiteral("Cancelar"));
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void setLabelText(const QString& text);
    void setMaximum(int maximum);
    void setValue(int value);
    int value() const { return m_value; }
    bool wasCanceled() const;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    int m_value = 0;
    bool m_canceled = false;
};

// Runs `work` on a worker thread while this thread keeps processing its events (the windows
// repaint and take clicks); `tick`, when given, runs here every `tickMs` milliseconds and once
// more at the end. Returns when the work is over; an exception of the work is thrown here.
void runOffUiThread(const std::function<void()>& work, const std::function<void()>& tick = {},
                    int tickMs = 30);

}  // namespace korv::ui
