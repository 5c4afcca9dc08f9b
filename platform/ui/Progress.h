#pragma once

#include <QString>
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

}  // namespace korv::ui
