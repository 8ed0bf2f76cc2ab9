#pragma once

// The heads-up overlay shown while a further window is being started: the
// owner window is dimmed and blocked for the mouse, and a dark rounded panel
// in its middle shows a spinner above a message.

#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

class TLaunchHUD : public QWidget {
    Q_OBJECT
public:
    // Shows the overlay over owner with the message (built on the first call
    // and again for another owner) and starts the spinner.
    static void Show(QWidget* owner, const QString& message);
    static void Hide();
    static bool IsShown();
    // The overlay, or null before the first Show.
    static TLaunchHUD* instance();

    QString message() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit TLaunchHUD(QWidget* owner);
    QRect panelRect() const;
    void fitOwner();

    QLabel* m_text = nullptr;
    QTimer* m_spin = nullptr;
    int m_angle = 0;
    static QPointer<TLaunchHUD> s_hud;
};
