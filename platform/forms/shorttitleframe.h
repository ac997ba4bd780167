#pragma once
// A frame (group box) in a layout whose title claims no room: the frame is as wide as its
// contents need and the layout gives it, and a title wider than the frame shows shortened
// at its end, whole as the frame's tooltip. The title follows the frame's width and font.
//
//     forms::ShortTitleFrame* frame = fraPlayer1.create(parent);
//     frame->setFullTitle(QStringLiteral("Maximilian-Alexander Schwarzenberger-Hohenlohe"));

#include <QGroupBox>

namespace forms {

class ShortTitleFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit ShortTitleFrame(QWidget* parent = nullptr);

    // The title as given; title() is what the frame shows of it.
    void setFullTitle(const QString& title);
    QString fullTitle() const { return m_fullTitle; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showTitle();

    QString m_fullTitle;
};

} // namespace forms
